// The console log and the start-up sequence shared by every program.
#include "core/game.h"

#include "core/mods.h"
#include "core/node.h"
#include "core/paths.h"

#include <cstdio>
#include <cstdlib>

std::string process;

namespace {

struct LevelPrefix {
    int level;
    const char* prefix;
};

const LevelPrefix LEVEL_PREFIXES[] = {
    {LOG_WARNING, "\x1b[31mWARNING"},
    {LOG_ERROR, "\x1b[31m\x1b[1mERROR"},
    {LOG_INFO, "\x1b[33mINFO"},
};

const char* prefixFor(int level) {
    for (const LevelPrefix& entry : LEVEL_PREFIXES)
        if (entry.level == level)
            return entry.prefix;
    return "";
}

} // namespace

void log(const std::string& message, int level) {
    std::string line = prefixFor(level);
    line += "[";
    line += process;
    line += "]: ";
    line += message;
    line += "\x1b[0m\n";
    std::fwrite(line.data(), 1, line.size(), stdout);
}

void GameInit(const std::string& label) {
    process = label;
    log("Initializing");
    log("Initializing Mods");
    // The child writes to the same console: what we logged must reach it first.
    std::fflush(stdout);
    // The mod script reports its own failures; start-up goes on with the node list it left.
    (void)std::system(MOD_COMMAND);
    log("Initializing Nodes");
    new Node("unknown", 0, 0, 0);
    registerNodes();
    log("Starting");
}
