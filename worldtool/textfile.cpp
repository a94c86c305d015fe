// Whole-file reads with the OS reason kept for the error line.
#include "worldtool/textfile.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

// Reads by descriptor until read returns 0 rather than asking for a size first, so errno is at
// hand for readFailure to put into words.
int readTextFile(const std::string& path, std::string& content) {
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return errno;
    content.clear();
    char buffer[16384];
    int error = 0;
    for (;;) {
        ssize_t got = read(fd, buffer, sizeof buffer);
        if (got > 0) {
            content.append(buffer, static_cast<size_t>(got));
        } else if (got == 0) {
            // A read cut short by a signal (EINTR) falls through both branches and is tried again.
            break;
        } else if (errno != EINTR) {
            error = errno;
            break;
        }
    }
    close(fd);
    return error;
}

std::string readFailure(const std::string& path, int error) {
    return "cannot read " + path + ": " + std::strerror(error);
}
