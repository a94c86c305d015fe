// Whole-file reads through one buffer, retried across interrupted calls.
#include "core/readfile.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace qm {

// Passes a file to the callback in pieces of at most 16384 bytes, all through the same stack
// buffer, so the callback must copy whatever it needs later.
int readFile(const std::string& path, const std::function<void(const char* data, size_t size)>& take) {
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return errno;
    char buffer[16384];
    int error = 0;
    for (;;) {
        ssize_t got = read(fd, buffer, sizeof buffer);
        if (got > 0) {
            take(buffer, static_cast<size_t>(got));
        } else if (got == 0) {
            break;
        } else if (errno != EINTR) {
            // Saved before close, which may change errno.
            error = errno;
            break;
        }
    }
    close(fd);
    return error;
}

}  // namespace qm
