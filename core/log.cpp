// The console log: level word, label, message and reset, written as one piece.
#include "core/log.h"

#include <cstdio>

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
