// The module's log, in place of the programs' console log: a module has no console, so its lines
// are kept until the script takes them and shows them in the browser's console.
#include "page/wasm/exchange.h"

#include "core/log.h"

namespace {

std::string kept;

struct LevelWord {
    int level;
    const char* word;
};

const LevelWord LEVEL_WORDS[] = {{LOG_WARNING, "WARNING: "}, {LOG_ERROR, "ERROR: "}, {LOG_INFO, "INFO: "}};

const char* levelWord(int level) {
    for (const LevelWord& entry : LEVEL_WORDS)
        if (entry.level == level)
            return entry.word;
    return "";
}

} // namespace

void log(const std::string& message, int level) { kept += levelWord(level) + message + "\n"; }

// Answers the lines logged since the last call, and forgets them.
PAGE_EXPORT int takeLog() {
    int size = answer(std::move(kept));
    kept.clear();
    return size;
}
