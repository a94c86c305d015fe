// Matches files: one descriptor opened for appending, one buffer of whole lines, the CRC-32 of
// each buffer taken as it is written out.
#include "worldtool/matchfile.h"

#include "core/writefile.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>
#include <zlib.h>

namespace qm {

namespace {

// Large enough that a write costs little beside the lines it carries.
constexpr size_t BUFFER_BYTES = 1 << 16;
const char* const UNNAMED_TEMPLATE = "/.worldtool-find-XXXXXX";

} // namespace

// Passing the CRC of earlier bytes continues it, so taking a file in pieces gives the same value
// as taking it whole; 0 stands for no bytes yet.
uint32_t crcAfter(uint32_t crc, const char* data, size_t size) {
    return static_cast<uint32_t>(crc32_z(crc, reinterpret_cast<const Bytef*>(data), size));
}

// For "out/a.json" this gives "out/.a.json.matches", and for "a.json", with no slash,
// ".a.json.matches".
std::string matchesFileOf(const std::string& path) {
    size_t slash = path.rfind('/');
    std::string dir = slash == std::string::npos ? "" : path.substr(0, slash + 1);
    return dir + "." + path.substr(slash == std::string::npos ? 0 : slash + 1) + ".matches";
}

// The name goes before the descriptor is closed, so the lock is still held while the file can be
// found by its path.
MatchFile::~MatchFile() {
    if (temporary)
        remove();
    if (fd >= 0)
        close(fd);
}

int MatchFile::open(const std::string& path, bool& made) {
    made = false;
    // Trying O_EXCL first is what tells a file made here from one already there; only EEXIST leads
    // to the second open. O_NOFOLLOW makes either fail on a symbolic link at the path.
    int opened = ::open(path.c_str(), O_RDWR | O_APPEND | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (opened >= 0)
        made = true;
    else if (errno == EEXIST)
        opened = ::open(path.c_str(), O_RDWR | O_APPEND | O_NOFOLLOW | O_CLOEXEC);
    if (opened < 0)
        return errno;
    // A file system without locks still takes the file: only a lock held elsewhere refuses it.
    if (flock(opened, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK) {
        close(opened);
        return EWOULDBLOCK;
    }
    fd = opened;
    name = path;
    buffer.reserve(BUFFER_BYTES);
    return 0;
}

int MatchFile::openUnnamed(const std::string& dir) {
    std::string pattern = dir + UNNAMED_TEMPLATE;
    std::vector<char> path(pattern.begin(), pattern.end());
    path.push_back('\0');
    int opened = mkostemp(path.data(), O_APPEND | O_CLOEXEC);
    if (opened < 0)
        return errno;
    // The open descriptor keeps the file alive without its name, so it vanishes even if the
    // process is killed. `name` stays empty, which makes remove() do nothing.
    unlink(path.data());
    fd = opened;
    buffer.reserve(BUFFER_BYTES);
    return 0;
}

// The count and CRC are taken over from `kept` without reading the file, and ftruncate lengthens a
// shorter file with zeros, so the caller has to compare the contents first. Later writes land at
// the new end because of O_APPEND.
int MatchFile::cut(const Kept& kept) {
    if (ftruncate(fd, kept.bytes) != 0)
        return errno;
    held = kept;
    count = kept.count;
    buffer.clear();
    return 0;
}

void MatchFile::append(std::string_view line) {
    if (failure)
        return;
    // Flushing before the line is added keeps lines whole in each buffer: with 65,500 bytes held,
    // a 60-byte line would pass 65,536, so the 65,500 go out first.
    if (buffer.size() + line.size() > BUFFER_BYTES)
        failure = flush();
    buffer.append(line);
    count++;
}

int MatchFile::flush() {
    if (int error = writeAll(fd, buffer))
        return error;
    // Reached only after the whole buffer was written, so `held` describes bytes handed to the
    // file and `count` has no line still waiting.
    held.crc = crcAfter(held.crc, buffer.data(), buffer.size());
    held.bytes += static_cast<int64_t>(buffer.size());
    held.count = count;
    buffer.clear();
    return 0;
}

int MatchFile::sync() {
    if (failure == 0)
        failure = flush();
    if (failure == 0 && fsync(fd) != 0)
        failure = errno;
    return failure;
}

int MatchFile::read(int64_t bytes, const std::function<bool(const char* data, size_t size)>& take) const {
    std::vector<char> piece(BUFFER_BYTES);
    for (int64_t at = 0; at < bytes;) {
        size_t want = static_cast<size_t>(std::min<int64_t>(bytes - at, static_cast<int64_t>(piece.size())));
        // pread takes its own offset, so reading back does not disturb appending. It may return
        // less than asked, and the loop goes on from what it got.
        ssize_t got = pread(fd, piece.data(), want, at);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return errno;
        if (got == 0)
            return EIO;
        at += got;
        if (!take(piece.data(), static_cast<size_t>(got)))
            break;
    }
    return 0;
}

int MatchFile::size(int64_t& bytes) const {
    struct stat about;
    if (fstat(fd, &about) != 0)
        return errno;
    bytes = about.st_size;
    return 0;
}

void MatchFile::remove() {
    if (!name.empty())
        unlink(name.c_str());
    name.clear();
}

int MatchFile::renameTo(const std::string& other) {
    if (rename(name.c_str(), other.c_str()) != 0)
        return errno;
    name = other;
    // Without this the destructor would delete the file under its new name.
    temporary = false;
    return 0;
}

}  // namespace qm
