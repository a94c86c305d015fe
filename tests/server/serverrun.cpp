// Helpers for tests that run the real server.
#include "tests/server/serverrun.h"
#include "tests/support/loglines.h"

#include "tests/server/maphash.h"
#include "tests/support/registry.h"

#include "core/game.h"
#include "core/log.h"
#include "core/map.h"
#include "terrain/mapgen.h"
#include "core/save.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <thread>

namespace qm {

namespace fs = std::filesystem;

// Builds the command for a real server run and works out in-process what such a run should write
// and log. The command carries its clock and any fault in environment variables, which the
// preloaded shims read. The in-process side registers a node list, seeds the C library's random
// generator, generates a map and formats it as text for comparison with the file. The remaining
// helpers look at what a run left in "world" and wait for a process to become a given program.
Command serverCommand(const GameDir& dir, long long seconds, std::vector<std::string> args,
                      std::vector<std::string> env, const Fault* fault) {
    std::vector<std::string> argv = {SERVER_BINARY};
    argv.insert(argv.end(), args.begin(), args.end());
    Command command(argv, dir.path());
    std::string preload = CLOCK_SHIM;
    if (fault) {
        preload += std::string(":") + FAULT_SHIM;
        // This assignment replaces the whole list, so it has to come before the entries pushed
        // below.
        command.env = {"FAULT_CALL=" + fault->call, "FAULT_PATH=" + fault->pattern,
                       "FAULT_AT=" + std::to_string(fault->at), "FAULT_DO=" + fault->action};
    }
    command.env.push_back("LD_PRELOAD=" + preload);
    command.env.push_back("TEST_CLOCK_SECONDS=" + std::to_string(seconds));
    // A sanitized server must accept a shim ahead of its runtime.
    command.env.push_back("ASAN_OPTIONS=" + envOr("ASAN_OPTIONS") + ":verify_asan_link_order=0");
    command.env.insert(command.env.end(), env.begin(), env.end());
    return command;
}

std::string cleanRunLog() {
    return startUpLines("SERVER") + serverLine("Generating Map") + serverLine("Saving Map");
}

Generation generate(int seed, const std::string& nodelist) {
    Generation result;
    process = "SERVER";
    Registry registry(log);
    testing::internal::CaptureStdout();
    registerNodeList(registry, nodelist);
    std::fflush(stdout);
    result.registrationLog = testing::internal::GetCapturedStdout();
    testing::internal::CaptureStdout();
    // The random state is shared by the whole process, so it is set right before the generator is
    // built, whose constructor does all the work. A negative seed wraps: -1 becomes 4294967295.
    std::srand(static_cast<unsigned>(seed));
    Map map;
    Mapgen generator(registry, &map);
    std::fflush(stdout);
    result.generationLog = testing::internal::GetCapturedStdout();
    result.map = formatMap(&map);
    return result;
}

std::string generatedMap(int seed) { return generate(seed, shippedNodeList()).map; }

std::vector<std::string> generatedMaps(int first, int count) {
    const Registry& registry = shippedRegistry();
    std::vector<std::string> maps;
    for (int seed = first; seed < first + count; seed++) {
        // Seeding again for each map makes it independent of the ones before, so maps[i] is the
        // map of seed first + i. That sum must fit in an int.
        std::srand(static_cast<unsigned>(seed));
        Map map;
        Mapgen generator(registry, &map);
        maps.push_back(formatMap(&map));
    }
    return maps;
}

unsigned long long mapHash(const std::string& text) { return fingerprint(text.data(), text.size()); }

std::vector<std::string> leftovers(const GameDir& dir) {
    std::vector<std::string> names;
    if (!fs::is_directory(dir / "world"))
        return names;
    for (const fs::directory_entry& entry : fs::directory_iterator(dir / "world")) {
        std::string name = entry.path().filename().string();
        if (name != "map" && name != "seed" && name != ".lock")
            names.push_back(name);
    }
    return names;
}

void waitUntilRunning(pid_t pid, const std::string& path) {
    // The link in /proc holds a resolved path, so the given one is resolved too, or a symlink in
    // it would keep the two from ever matching. The loop has no time limit of its own.
    const fs::path program = fs::canonical(path);
    const fs::path exe = "/proc/" + std::to_string(pid) + "/exe";
    for (;;) {
        std::error_code error;
        fs::path running = fs::read_symlink(exe, error);
        if (error || running == program) // an ended process has no executable any more
            return;
        std::this_thread::yield();
    }
}

}  // namespace qm
