// The display asked for with a connection opened and closed at once, before GLUT opens its own.
#include "viewer/display.h"

#include "core/printable.h"

#include <X11/Xlib.h>
#include <cstdlib>
#include <cstring>

namespace qm {

namespace {

constexpr const char* DISPLAY_OPTION = "-display";

// The value after the last "-display" argument, else DISPLAY; "" when neither names one. A
// "-display" without a value is GLUT's to report.
std::string displayName(int argc, char** argv) {
    const char* name = std::getenv("DISPLAY");
    for (int i = 1; i + 1 < argc; i++)
        if (std::strcmp(argv[i], DISPLAY_OPTION) == 0)
            name = argv[++i];
    return name ? name : "";
}

} // namespace

std::string unreachableDisplay(int argc, char** argv) {
    std::string name = displayName(argc, argv);
    if (name.empty())
        return "cannot open a display: DISPLAY is not set";
    Display* display = XOpenDisplay(name.c_str());
    if (!display)
        return "cannot open the display " + printable(name);
    XCloseDisplay(display);
    return "";
}

}  // namespace qm
