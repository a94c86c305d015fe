// find's results put in place: by rename, by a hard link and a rename, or by a copy through one
// buffer, never by reading them into memory.
#include "worldtool/outputfile.h"

#include "core/replacefile.h"
#include "core/writefile.h"
#include "worldtool/commands.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qm {

namespace {

// The temporary a replaced file goes through: the name the core gives its own, ".NAME.PID.tmp"
// beside the path, so that one left by a process killed at that moment is removed as theirs are.
std::string temporaryFor(const std::string& path) {
    size_t slash = path.rfind('/');
    std::string name = path.substr(slash == std::string::npos ? 0 : slash + 1);
    return directoryOf(path) + "/." + name + "." + std::to_string(getpid()) + ".tmp";
}

int syncDirectory(const std::string& path) {
    int fd = open(directoryOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return errno;
    int error = fsync(fd) == 0 ? 0 : errno;
    close(fd);
    return error;
}

int copyInto(const MatchFile& matches, int fd) {
    int written = 0;
    int error = matches.read(matches.kept().bytes, [&](const char* data, size_t size) {
        written = writeAll(fd, std::string(data, size));
        return written == 0;
    });
    return error ? error : written;
}

// A copy of the matches into a new file at `temp`, flushed to disk.
int copyTo(const MatchFile& matches, const std::string& temp) {
    int fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0)
        return errno;
    int error = copyInto(matches, fd);
    if (error == 0 && fsync(fd) != 0)
        error = errno;
    if (close(fd) != 0 && error == 0)
        error = errno;
    return error;
}

int replace(MatchFile& matches, const std::string& path, bool renamed) {
    if (renamed) {
        if (int error = matches.renameTo(path))
            return error;
        return syncDirectory(path);
    }
    std::string temp = temporaryFor(path);
    unlink(temp.c_str()); // this process's own name, left by an earlier one of the same pid
    int error = link(matches.path().c_str(), temp.c_str()) == 0 ? 0 : copyTo(matches, temp);
    if (error == 0 && rename(temp.c_str(), path.c_str()) != 0)
        error = errno;
    if (error) {
        unlink(temp.c_str());
        return error;
    }
    return syncDirectory(path);
}

} // namespace

bool replacesOutput(const std::string& path) {
    struct stat about;
    return !namesStandardOutput(path) && (lstat(path.c_str(), &about) != 0 || S_ISREG(about.st_mode));
}

int checkOutput(const std::string& path) {
    struct stat about;
    if (namesStandardOutput(path))
        return 0;
    if (lstat(path.c_str(), &about) == 0 && S_ISDIR(about.st_mode))
        return EISDIR;
    if (!replacesOutput(path))
        return access(path.c_str(), W_OK) == 0 ? 0 : errno;
    std::string temp = temporaryFor(path);
    int fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0)
        return errno;
    close(fd);
    unlink(temp.c_str());
    return 0;
}

int placeResults(MatchFile& matches, const std::string& path, bool renamed, FILE* out) {
    if (namesStandardOutput(path)) {
        int error = matches.read(matches.kept().bytes, [&](const char* data, size_t size) {
            return std::fwrite(data, 1, size, out) == size;
        });
        if (error == 0 && (std::fflush(out) != 0 || std::ferror(out)))
            error = errno ? errno : EIO;
        return error;
    }
    if (replacesOutput(path))
        return replace(matches, path, renamed);
    int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        return errno;
    int error = copyInto(matches, fd);
    if (close(fd) != 0 && error == 0)
        error = errno;
    return error;
}

}  // namespace qm
