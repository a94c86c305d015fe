// The module's log: lines kept with their level's word for the next call's answer.
#include "page/wasm/log.h"

#include "core/loglevel.h"

namespace qm {

namespace {

std::vector<std::string> kept;

} // namespace

void keepLogLine(const std::string& message, int level) {
    const char* word = levelWord(level);
    kept.push_back(*word ? std::string(word) + ": " + message : message);
}

std::vector<std::string> takeLoggedLines() {
    std::vector<std::string> lines;
    lines.swap(kept);
    return lines;
}

}  // namespace qm
