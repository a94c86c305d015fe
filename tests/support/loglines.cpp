// Expected console lines for tests.
#include "tests/support/loglines.h"

namespace qm {

std::string logLine(const std::string& label, const std::string& message, int level) {
    // The prefix carries the colour as well as the level word: red for a warning, red and bold for
    // an error.
    const char* prefix = level == 2 ? "\x1b[31m\x1b[1mERROR" : level == 1 ? "\x1b[31mWARNING" : "";
    // The reset is written even for a plain line, which set no colour: label SERVER and message
    // Starting give "[SERVER]: Starting", the reset and a newline.
    return prefix + ("[" + label + "]: " + message) + "\x1b[0m\n";
}

std::string serverLine(const std::string& message, int level) { return logLine("SERVER", message, level); }

std::string clientLine(const std::string& message, int level) { return logLine("CLIENT", message, level); }

std::string worldtoolLine(const std::string& message, int level) { return logLine("WORLDTOOL", message, level); }

std::string startUpLines(const std::string& label) {
    std::string text;
    for (const char* message : {"Initializing", "Initializing Mods", "Initializing Nodes", "Starting"})
        text += logLine(label, message);
    return text;
}

}  // namespace qm
