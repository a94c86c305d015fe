// Child processes for tests, captured through files so that no pipe can fill up and block them.
#include "tests/support/process.h"

#include "tests/support/gamedir.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace qm {

namespace {

// Names are compared up to the first '=', so "PATH=/x" drops the inherited "PATH=/usr/bin" before
// the overrides are appended. An entry without '=' counts as a name in full.
std::vector<std::string> mergedEnvironment(const std::vector<std::string>& overrides) {
    std::vector<std::string> result;
    auto nameOf = [](const std::string& entry) { return entry.substr(0, entry.find('=')); };
    for (char** entry = environ; *entry; entry++) {
        std::string current = *entry;
        bool replaced = false;
        for (const std::string& override : overrides)
            replaced = replaced || nameOf(override) == nameOf(current);
        if (!replaced)
            result.push_back(current);
    }
    result.insert(result.end(), overrides.begin(), overrides.end());
    return result;
}

// The result points into the given strings, which must outlive it and stay unchanged until execve.
// The closing null marks the end of the array for execve.
std::vector<char*> pointers(std::vector<std::string>& strings) {
    std::vector<char*> result;
    for (std::string& s : strings)
        result.push_back(s.data());
    result.push_back(nullptr);
    return result;
}

} // namespace

Process::Process(const Command& command) {
    std::string pattern = (std::filesystem::temp_directory_path() / "quillonmarsh-run-XXXXXX").string();
    if (!mkdtemp(pattern.data()))
        throw std::runtime_error("cannot make a capture directory");
    captureDir = pattern;
    std::vector<std::string> args = command.argv;
    std::vector<std::string> env = mergedEnvironment(command.env);
    // Both arrays are built before the fork, because a child forked from a process with several
    // threads must not allocate memory before execve.
    std::vector<char*> argp = pointers(args);
    std::vector<char*> envp = pointers(env);
    // Opened before the fork, so the capture files exist from the first moment the child does.
    int out = open((captureDir + "/out").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    // When merged, both streams share one open file and its offset, so their writes follow each
    // other instead of overwriting.
    int err = command.mergeErrors ? out : open((captureDir + "/err").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    int in = open("/dev/null", O_RDONLY | O_CLOEXEC);
    if (out < 0 || err < 0 || in < 0)
        throw std::runtime_error("cannot open the capture files in " + captureDir);
    // Taken before the fork, so that the child can tell whether its parent is still the test.
    pid_t parent = getpid();
    child = fork();
    if (child == 0) {
        // The death signal only covers a parent that dies after this call. If the test died
        // earlier, the child has a new parent, the ids differ and it exits here.
        if (command.endsWithTest && (prctl(PR_SET_PDEATHSIG, SIGKILL) != 0 || getppid() != parent))
            _exit(126);
        // The new group's id is the child's own pid, which is what killGroup relies on.
        if (command.ownGroup)
            setpgid(0, 0);
        if (chdir(command.cwd.c_str()) != 0)
            _exit(126);
        // The copies dup2 makes do not carry the close-on-exec flag, so 0, 1 and 2 survive execve
        // while the originals close.
        dup2(in, 0);
        dup2(out, 1);
        dup2(err, 2);
        // Has to follow the dup2 calls, which would open these descriptors again.
        for (int fd : command.closed)
            close(fd);
        // execve does not search PATH, so argv[0] must be a path; a relative one is resolved from
        // the command's cwd, entered above.
        execve(argp[0], argp.data(), envp.data());
        // Reached only if execve fails. _exit skips the exit handlers and stdio buffers copied
        // from the test process.
        _exit(127);
    }
    close(in);
    close(out);
    if (err != out)
        close(err);
    if (child < 0)
        throw std::runtime_error("cannot fork");
}

Process::~Process() {
    // A child already reaped by wait must not be signalled, since its pid may belong to another
    // process by now. Otherwise it is killed and reaped, leaving no zombie.
    if (!ended) {
        kill(SIGKILL);
        waitpid(child, nullptr, 0);
    }
    std::error_code ignored;
    std::filesystem::remove_all(captureDir, ignored);
}

std::string Process::outputSoFar() const { return readFile(captureDir + "/out"); }

void Process::kill(int signal) { ::kill(child, signal); }

void Process::killGroup(int signal) { ::kill(-child, signal); }

Outcome Process::wait(int timeoutSeconds) {
    Outcome outcome;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeoutSeconds);
    int status = 0;
    rusage usage = {};
    // wait4 returns 0 while the child still runs. It also reports the resource use of this one
    // child, which the peak memory below comes from.
    while (wait4(child, &status, WNOHANG, &usage) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            ADD_FAILURE() << "child " << child << " still ran after " << timeoutSeconds << " s; killed";
            ::kill(child, SIGKILL);
            // Blocks until the killed child is reaped, so the outcome still carries its signal and
            // the output written so far.
            wait4(child, &status, 0, &usage);
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    ended = true;
    outcome.peakKilobytes = usage.ru_maxrss;
    if (WIFEXITED(status))
        outcome.exitCode = WEXITSTATUS(status);
    else if (WIFSIGNALED(status))
        outcome.signal = WTERMSIG(status);
    outcome.out = readFile(captureDir + "/out");
    // With mergeErrors no such file was made, and err stays empty.
    if (std::filesystem::exists(captureDir + "/err"))
        outcome.err = readFile(captureDir + "/err");
    return outcome;
}

// The outcome holds its own copies of the output, so it outlasts the temporary Process and its
// capture directory.
Outcome run(const Command& command, int timeoutSeconds) { return Process(command).wait(timeoutSeconds); }

bool waitUntil(const std::function<bool()>& done, int timeoutSeconds, std::chrono::milliseconds every) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeoutSeconds);
    // The condition is tried before the clock, so it is tested at least once even with a timeout
    // of 0.
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(every);
    }
    return true;
}

bool waitUntilStopped(pid_t pid, int timeoutSeconds) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeoutSeconds);
    while (std::chrono::steady_clock::now() < deadline) {
        std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
        std::string line;
        std::getline(stat, line);
        // The last parenthesis is sought because the name may contain some itself: in "42 (a) b) T
        // 1" the state is the T two places after the last one.
        size_t close = line.rfind(')'); // the state follows the command name in parentheses
        // A process that is gone has no stat file, which leaves the line empty and ends here.
        if (close == std::string::npos || close + 2 >= line.size())
            return false;
        char state = line[close + 2];
        if (state == 'T')
            return true;
        // Z is a zombie and X a dead process; neither can stop any more.
        if (state == 'Z' || state == 'X')
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
}

const char* const ENDLESS_MOD = "io.open('mod-started', 'w'):close()\n"
                                "while true do end\n";

Outcome interruptDuringTheModScript(Command command, int signal) {
    std::string started = command.cwd + "/mod-started";
    std::filesystem::create_directories(command.cwd + "/mods/endless");
    // The temporary stream closes at the end of this statement, so the script is complete before
    // the process starts.
    std::ofstream(command.cwd + "/mods/endless/init.lua") << ENDLESS_MOD;
    // Without its own group, the child would have no group under its pid for killGroup to reach.
    command.ownGroup = true;
    Process process(command);
    EXPECT_TRUE(waitUntil([&] { return std::filesystem::exists(started); })) << "the mod never ran";
    process.killGroup(signal);
    return process.wait(30);
}

std::string onPath(const std::string& program, const std::string& package) {
    std::istringstream dirs(envOr("PATH"));
    // Directories are tried in PATH order and the first executable match wins. An unset PATH gives
    // no directories and ends in the throw.
    for (std::string dir; std::getline(dirs, dir, ':');) {
        std::string candidate = dir + "/" + program;
        if (access(candidate.c_str(), X_OK) == 0)
            return candidate;
    }
    throw std::runtime_error(program + " not found on PATH: install the Debian package " + package);
}

Command underFileSizeLimit(Command command, long bytes) {
    // For 4096 bytes and "./prog" the command becomes prlimit --fsize=4096 -- ./prog. The "--"
    // keeps prlimit from reading the command's own options.
    std::vector<std::string> argv = {onPath("prlimit", "util-linux"), "--fsize=" + std::to_string(bytes), "--"};
    command.argv.insert(command.argv.begin(), argv.begin(), argv.end());
    return command;
}

std::string envOr(const char* name, const std::string& fallback) {
    const char* value = std::getenv(name);
    // A variable that is set but empty gives "", not the fallback.
    return value ? value : fallback;
}

}  // namespace qm
