// Plain writes.
#include "core/writefile.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace qm {

// Writes a string through a descriptor until no bytes are left, either one already open or one
// opened for a path.
int writeAll(int fd, const std::string& content) {
    const char* data = content.data();
    size_t left = content.size();
    while (left > 0) {
        ssize_t written = write(fd, data, left);
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        // After 4 of 10 bytes, the next call gets the remaining 6.
        data += written;
        left -= static_cast<size_t>(written);
    }
    return 0;
}

int writeFile(const std::string& path, const std::string& content) {
    int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        return errno;
    int error = writeAll(fd, content);
    // A close error counts only when the write succeeded, so the first failure is reported.
    if (close(fd) != 0 && error == 0)
        error = errno;
    return error;
}

}  // namespace qm
