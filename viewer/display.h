// The X display the window opens on, asked for before GLUT is: GLUT ends the program with a line
// of its own when it cannot open a display, and the viewer says so in its own log instead.
#pragma once

#include <string>

namespace qm {

// What keeps the display that GLUT would open from being opened (the one named after the last
// "-display" argument, as GLUT reads it, or else DISPLAY), as a message naming it or saying that
// DISPLAY is not set; "" when it opens.
std::string unreachableDisplay(int argc, char** argv);

}  // namespace qm
