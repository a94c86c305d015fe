// The console log: level word, label, message and reset, written as one piece.
#include "core/log.h"

#include "core/loglevel.h"

#include <cstdio>

namespace qm {

std::string process;

void log(const std::string& message, int level) {
    std::string line = levelColour(level);
    line += levelWord(level);
    line += "[";
    line += process;
    line += "]: ";
    line += message;
    line += "\x1b[0m\n";
    std::fwrite(line.data(), 1, line.size(), stdout);
}

}  // namespace qm
