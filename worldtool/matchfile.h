// The matches file of a search: its match lines appended as they are found, through a buffer,
// with the count, the bytes and the CRC-32 of what it holds kept as they go, so that a checkpoint
// can record exactly what the file held when it was written, and a resumed search can check the
// file against that and cut it back to it. The matches are never held in memory: a search keeps
// the same few kilobytes whatever it finds.
//
// A search holds a lock on its matches file while it has it open, so that a second search started
// with the same checkpoint or output waits for nothing and writes nothing into it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace qm {

// What a matches file holds from its start: that many lines (its match lines, and the line that
// ends the output once that is written), in that many bytes, with that CRC-32.
struct Kept {
    int64_t count = 0;
    int64_t bytes = 0;
    uint32_t crc = 0;

    bool operator==(const Kept& other) const {
        return count == other.count && bytes == other.bytes && crc == other.crc;
    }
};

// The CRC-32 of `size` more bytes after `crc`.
uint32_t crcAfter(uint32_t crc, const char* data, size_t size);

// The matches file kept beside a checkpoint or an output file at `path`: ".NAME.matches" in the
// same directory, a name that a resumed search, in another process, finds again.
std::string matchesFileOf(const std::string& path);

class MatchFile {
public:
    MatchFile() = default;
    ~MatchFile(); // closes the file; one of no name is gone with it, as is one removeWhenClosed names
    MatchFile(const MatchFile&) = delete;
    MatchFile& operator=(const MatchFile&) = delete;

    // Opens the file at `path` for reading and appending, made when missing (`made` tells), and
    // takes its lock. Returns 0, or the errno value of the failure: EWOULDBLOCK when another
    // search holds the lock.
    int open(const std::string& path, bool& made);
    // Opens a file of no name in directory `dir`, for a search that keeps its matches only until
    // they are written where they belong. Returns 0, or the errno value of the failure.
    int openUnnamed(const std::string& dir);

    // Takes `kept` as what the file holds from its start, cutting off anything after it: for a
    // search that resumes where a checkpoint says. Returns 0, or the errno value of the failure.
    int cut(const Kept& kept);
    // Appends a line, with its line feed. A failed write is kept in error(), and nothing more is
    // written after it.
    void append(std::string_view line);
    // Writes out what the buffer holds and flushes the file to disk. Returns 0, or the errno
    // value of the first write or flush that failed.
    int sync();
    // The errno value of the first failed write, or 0.
    int error() const { return failure; }
    // What the file holds, as of the last sync.
    const Kept& kept() const { return held; }

    // Hands the first `bytes` bytes of the file to `take`, a piece at a time, in order, until
    // `take` returns false. Returns 0, or the errno value of the failure (EIO when the file is
    // shorter).
    int read(int64_t bytes, const std::function<bool(const char* data, size_t size)>& take) const;

    // The file's size in `bytes`. Returns 0, or the errno value of the failure.
    int size(int64_t& bytes) const;

    const std::string& path() const { return name; } // "" for a file of no name
    // Removes the file's name, for a search that ends with nothing in it worth keeping.
    void remove();
    // Has the file's name removed when it is closed, unless it was renamed by then: for a file
    // that only this run needs.
    void removeWhenClosed() { temporary = true; }
    // Keeps it after all: a checkpoint now records it.
    void keepWhenClosed() { temporary = false; }
    // Gives the file's name over to `other` (a rename): the file is then known by that name.
    int renameTo(const std::string& other);

private:
    int flush();

    int fd = -1;
    std::string name;
    std::string buffer;
    Kept held;
    int64_t count = 0; // lines appended, the buffered ones among them
    int failure = 0;
    bool temporary = false;
};

}  // namespace qm
