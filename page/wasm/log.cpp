// The module's log, in place of the programs' console log: a module has no console, so its lines
// are kept until the script takes them and shows them in the browser's console.
#include "page/wasm/exchange.h"

#include "core/log.h"
#include "core/loglevel.h"

namespace {

std::string kept;

} // namespace

void log(const std::string& message, int level) {
    const char* word = levelWord(level);
    if (*word)
        kept += std::string(word) + ": ";
    kept += message + "\n";
}

// Answers the lines logged since the last call, and forgets them.
PAGE_EXPORT int takeLog() {
    int size = answer(std::move(kept));
    kept.clear();
    return size;
}
