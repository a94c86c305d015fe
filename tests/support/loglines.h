// The console lines tests expect, written out in the log's own format: level word, bracketed
// label, message, attribute reset, newline.
#pragma once

#include <string>

namespace qm {

// One line as the console shows it; level 1 is a WARNING, 2 an ERROR, anything else plain.
std::string logLine(const std::string& label, const std::string& message, int level = 0);

// The same under each program's label.
std::string serverLine(const std::string& message, int level = 0);
std::string clientLine(const std::string& message, int level = 0);
std::string worldtoolLine(const std::string& message, int level = 0);

// The lines start-up writes under `label`, from "Initializing" to "Starting".
std::string startUpLines(const std::string& label);

}  // namespace qm
