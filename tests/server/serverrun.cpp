// Helpers for tests that run the real server.
#include "serverrun.h"

#include "registry.h"

#include "game.h"
#include "map.h"
#include "mapgen.h"
#include "save.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

namespace fs = std::filesystem;

Command serverCommand(const GameDir& dir, long long seconds, std::vector<std::string> args,
                      std::vector<std::string> env, const Fault* fault) {
    std::vector<std::string> argv = {SERVER_BINARY};
    argv.insert(argv.end(), args.begin(), args.end());
    Command command(argv, dir.path());
    std::string preload = CLOCK_SHIM;
    if (fault) {
        preload += std::string(":") + FAULT_SHIM;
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

std::string logLine(const std::string& message, int level) {
    const char* prefix = level == LOG_ERROR ? "\x1b[31m\x1b[1mERROR" : level == LOG_WARNING ? "\x1b[31mWARNING" : "";
    return prefix + ("[SERVER]: " + message) + "\x1b[0m\n";
}

std::string cleanRunLog() {
    std::string text;
    for (const char* message :
         {"Initializing", "Initializing Mods", "Initializing Nodes", "Starting", "Generating Map", "Saving Map"})
        text += logLine(message);
    return text;
}

std::string generatedMap(int seed, const std::string& nodelist) {
    registerNodeList(nodelist);
    testing::internal::CaptureStdout(); // the warnings of names the list lacks
    std::srand(static_cast<unsigned>(seed));
    Map map;
    Mapgen generate(&map);
    testing::internal::GetCapturedStdout();
    return formatMap(&map);
}

std::string generatedMap(int seed) { return generatedMap(seed, shippedNodeList()); }

std::vector<std::string> leftovers(const GameDir& dir) {
    std::vector<std::string> names;
    if (!fs::is_directory(dir / "world"))
        return names;
    for (const fs::directory_entry& entry : fs::directory_iterator(dir / "world")) {
        std::string name = entry.path().filename().string();
        if (name != "map" && name != "seed")
            names.push_back(name);
    }
    return names;
}

bool waitUntilStopped(pid_t pid, int timeoutSeconds) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeoutSeconds);
    while (std::chrono::steady_clock::now() < deadline) {
        std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
        std::string line;
        std::getline(stat, line);
        size_t close = line.rfind(')'); // the state follows the command name in parentheses
        if (close == std::string::npos || close + 2 >= line.size())
            return false;
        char state = line[close + 2];
        if (state == 'T')
            return true;
        if (state == 'Z' || state == 'X')
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
}
