// Times one start of a window program to its first painted frame: from the fork to the moment the
// bottom-right pixel of its window titled "Quillonmarsh" shows the given colour, read through X.
// Usage: first_frame RRGGBB program [arguments...]   (on $DISPLAY, in the current directory)
// Prints the milliseconds; exits 1 when no such frame appears.
#include "xwindow/xwindow.h"

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace qm {

namespace {

constexpr const char* TITLE = "Quillonmarsh";
constexpr int PROBE = 749; // the last pixel of a 750 x 750 window, across and down
const XSession::Timeout TIMEOUT{30000};

pid_t start(char** argv) {
    pid_t child = fork();
    if (child == 0) {
        int quiet = open("/dev/null", O_WRONLY);
        dup2(quiet, 1);
        dup2(quiet, 2);
        execv(argv[0], argv);
        _exit(127);
    }
    return child;
}

} // namespace

}  // namespace qm

using namespace qm;

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s RRGGBB program [arguments...]\n", argv[0]);
        return 2;
    }
    uint32_t colour = static_cast<uint32_t>(std::strtoul(argv[1], nullptr, 16));
    const char* display = std::getenv("DISPLAY");
    XSession x(display ? display : "");

    auto begin = std::chrono::steady_clock::now();
    pid_t child = start(argv + 2);
    if (child < 0) {
        std::fprintf(stderr, "cannot start %s: %s\n", argv[2], std::strerror(errno));
        return 1;
    }
    WindowId window = x.waitForWindow(TITLE, TIMEOUT);
    bool painted = window != NO_WINDOW && x.waitForPixel(window, PROBE, PROBE, colour, TIMEOUT);
    auto end = std::chrono::steady_clock::now();

    kill(child, SIGTERM);
    waitpid(child, nullptr, 0);
    if (!painted) {
        std::fprintf(stderr, "%s showed no frame with #%06X at (%d, %d)\n", argv[2], colour, PROBE, PROBE);
        return 1;
    }
    std::printf("%.3f\n", std::chrono::duration<double, std::milli>(end - begin).count());
    return 0;
}
