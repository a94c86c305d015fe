// A private virtual X display for one test: Xvfb picks a free display number itself, so tests
// running in parallel never meet; it is stopped when the test ends.
#pragma once

#include "tests/support/process.h"

#include <memory>
#include <string>

namespace qm {

class Xvfb {
public:
    // Starts Xvfb and waits until it accepts clients; throws std::runtime_error saying what failed.
    Xvfb();
    ~Xvfb();
    Xvfb(const Xvfb&) = delete;
    Xvfb& operator=(const Xvfb&) = delete;

    // The display name for DISPLAY or XOpenDisplay, ":N".
    const std::string& display() const { return name; }

private:
    std::unique_ptr<Process> server;
    std::string name;
};

}  // namespace qm
