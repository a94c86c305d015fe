// The module's log: a module has no console, so the lines of its registry's warnings are kept
// until the call's answer carries them to the script.
#pragma once

#include <string>
#include <vector>

namespace qm {

// Keeps one line of `level`, as core/log's log() would write it: the sink of the module's registry.
void keepLogLine(const std::string& message, int level);

// The lines kept since the last call of this, each as the console would show it without its
// colour and label ("WARNING: Node x not found"); forgets them.
std::vector<std::string> takeLoggedLines();

}  // namespace qm
