// The module's log, in place of the programs' console log (log.cpp): a module has no console, so
// its lines are kept until the call's answer carries them to the script.
#pragma once

#include <string>
#include <vector>

// The lines logged since the last call of this, each as the console would show it without its
// colour ("WARNING: Node x not found"); forgets them.
std::vector<std::string> takeLoggedLines();
