// The console log every program writes through: one line per message, under the process label.
#pragma once

#include <string>

namespace qm {

// Log levels with a coloured prefix; any other level prints a plain line.
constexpr int LOG_WARNING = 1;
constexpr int LOG_ERROR = 2;
constexpr int LOG_INFO = -1;

// The label shown in brackets on every log line ("SERVER", "CLIENT"); empty until GameInit.
extern std::string process;

// Writes one line to standard output: coloured level word, "[process]: ", message, attribute reset.
void log(const std::string& message, int level = 0);

}  // namespace qm
