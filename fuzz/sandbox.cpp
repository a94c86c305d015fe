// The fuzz programs' temporary game directory and console.
#include "fuzz/sandbox.h"

#include "core/game.h"
#include "core/paths.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qm {

namespace {

const char* const SANDBOX_DIRS[] = {"tmp", "world"};
// The files the cases write their inputs to (cases.h, findcases.h).
const char* const SANDBOX_FILES[] = {NODELIST_PATH, MAP_PATH, "search.checkpoint", ".search.checkpoint.matches",
                                     "shard.txt", "found.jsonl"};

std::string sandbox;
int console = -1;

[[noreturn]] void failSetUp(const std::string& what, const std::string& path) {
    log("cannot " + what + " " + path + ": " + std::strerror(errno), LOG_ERROR);
    std::exit(1);
}

void removeSandbox() {
    // The names below are relative, so without this directory change the calls could remove files
    // elsewhere.
    if (chdir(sandbox.c_str()) != 0)
        return;
    // Files that no case wrote make unlink fail, which is ignored.
    for (const char* file : SANDBOX_FILES)
        unlink(file);
    for (const char* dir : SANDBOX_DIRS)
        rmdir(dir);
    if (chdir("/") == 0)
        rmdir(sandbox.c_str());
}

} // namespace

void enterSandbox() {
    process = "FUZZ";
    const char* base = std::getenv("TMPDIR");
    // mkdtemp writes the final name over the X's, so the string must be writable.
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/quillonmarsh-fuzz-XXXXXX";
    if (!mkdtemp(pattern.data()))
        failSetUp("make the directory", pattern);
    sandbox = pattern;
    if (chdir(sandbox.c_str()) != 0)
        failSetUp("enter", sandbox);
    // Registered before the steps that can still fail, so that the exit in failSetUp cleans up
    // too.
    std::atexit(removeSandbox);
    for (const char* dir : SANDBOX_DIRS)
        if (mkdir(dir, 0700) != 0)
            failSetUp("make the directory", sandbox + "/" + dir);
    // The real console is kept before dup2 replaces it, for failInput to restore.
    console = dup(STDOUT_FILENO);
    int quiet = open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (console < 0 || quiet < 0 || dup2(quiet, STDOUT_FILENO) < 0)
        failSetUp("silence the console through", "/dev/null");
    close(quiet);
}

void failInput(const std::string& what) {
    // Sends lines still buffered to /dev/null; after the switch they would appear on the real
    // console.
    std::fflush(stdout);
    if (console >= 0)
        dup2(console, STDOUT_FILENO);
    log("fuzz input broke a property: " + what, LOG_ERROR);
    std::fflush(stdout);
    // Does not run the atexit handlers, so the sandbox and the failing input's files stay on disk.
    std::abort();
}

}  // namespace qm
