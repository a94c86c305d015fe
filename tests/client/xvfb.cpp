// Starting and stopping a private Xvfb.
#include "tests/client/xvfb.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <stdexcept>
#include <unistd.h>

namespace qm {

namespace {

constexpr const char* XVFB = "Xvfb";
constexpr const char* SCREEN = "1280x1024x24";
constexpr int START_TIMEOUT_MS = 15000;
constexpr int STOP_TIMEOUT_SECONDS = 10;

// Reads what Xvfb writes to its -displayfd pipe once it is ready: the display number and a newline.
// Empty when the pipe closes first (Xvfb ended) or the timeout passes.
std::string readDisplayNumber(int fd) {
    std::string text;
    for (int waited = 0; text.find('\n') == std::string::npos;) {
        pollfd wanted{fd, POLLIN, 0};
        int step = 100;
        int ready = poll(&wanted, 1, step);
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready == 0) {
            if ((waited += step) >= START_TIMEOUT_MS)
                return "";
            continue;
        }
        char buffer[16];
        ssize_t got = read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return "";
        text.append(buffer, static_cast<size_t>(got));
    }
    return text.substr(0, text.find('\n'));
}

} // namespace

Xvfb::Xvfb() {
    int ends[2];
    if (pipe(ends) != 0)
        throw std::runtime_error(std::string("cannot make a pipe for Xvfb: ") + std::strerror(errno));
    fcntl(ends[0], F_SETFD, FD_CLOEXEC); // only the write end is Xvfb's
    Command command(
        {onPath(XVFB, "xvfb"), "-displayfd", std::to_string(ends[1]), "-screen", "0", SCREEN, "-nolisten", "tcp", "-noreset"});
    command.mergeErrors = true;
    server = std::make_unique<Process>(command);
    close(ends[1]);
    std::string number = readDisplayNumber(ends[0]);
    close(ends[0]);
    if (number.empty())
        throw std::runtime_error("Xvfb did not report a display within " + std::to_string(START_TIMEOUT_MS) +
                                 " ms; its output: " + server->outputSoFar());
    name = ":" + number;
}

Xvfb::~Xvfb() {
    server->kill(SIGTERM);
    server->wait(STOP_TIMEOUT_SECONDS);
}

}  // namespace qm
