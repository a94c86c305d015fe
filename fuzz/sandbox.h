// The fuzz programs' surroundings: a throw-away game directory to work in and a quiet console.
#pragma once

#include <string>

namespace qm {

// Makes a fresh temporary directory holding "tmp" and "world", works in it and removes it at
// exit; sends the readers' own log lines (their warnings about bad input) nowhere.
void enterSandbox();

// Logs why the input failed as an ERROR line on the real console and aborts, so that the fuzzer
// records the input as a crash.
[[noreturn]] void failInput(const std::string& what);

}  // namespace qm
