// The log levels' words and console colours.
#include "core/loglevel.h"

#include "core/log.h"

namespace qm {

namespace {

struct LevelLook {
    int level;
    const char* colour;
    const char* word;
};

const LevelLook LEVEL_LOOKS[] = {
    {LOG_WARNING, "\x1b[31m", "WARNING"},
    {LOG_ERROR, "\x1b[31m\x1b[1m", "ERROR"},
    {LOG_INFO, "\x1b[33m", "INFO"},
};

// Empty strings, not null: the console log builds its line from both pointers.
const LevelLook PLAIN = {0, "", ""};

// Searches the table by level, so its order is free; level 0, like 7, matches no row and falls
// through to PLAIN.
const LevelLook& lookOf(int level) {
    for (const LevelLook& look : LEVEL_LOOKS)
        if (look.level == level)
            return look;
    return PLAIN;
}

} // namespace

const char* levelWord(int level) { return lookOf(level).word; }
const char* levelColour(int level) { return lookOf(level).colour; }

}  // namespace qm
