// The module's log, in place of the programs' console log: a module has no console, so its lines
// are kept until the script takes them and shows them in the browser's console.
#include "page/wasm/exchange.h"

#include "core/log.h"

std::string process = "PAGE";

namespace {

std::string kept;

const char* levelWord(int level) {
    switch (level) {
    case LOG_WARNING:
        return "WARNING: ";
    case LOG_ERROR:
        return "ERROR: ";
    default:
        return "";
    }
}

} // namespace

void log(const std::string& message, int level) { kept += levelWord(level) + message + "\n"; }

// Answers the lines logged since the last call, and forgets them.
PAGE_EXPORT int takeLog() {
    int size = answer(std::move(kept));
    kept.clear();
    return size;
}
