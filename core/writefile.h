// Writing bytes to a file as they are, without a temporary: for what is not a regular file to be
// replaced (a device, a FIFO, a symlink the user points through), and the writes behind a replace.
#pragma once

#include <string>

namespace qm {

// Writes all of `content` to the open descriptor, across short and interrupted writes. Returns 0,
// or the errno value of the failure.
int writeAll(int fd, const std::string& content);

// Opens `path` for writing, following symlinks, creating a missing file and truncating a regular
// one, as a shell's ">" does, and writes `content`. Returns 0, or the errno value of the failure.
int writeFile(const std::string& path, const std::string& content);

}  // namespace qm
