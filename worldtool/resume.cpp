// A checkpoint's head read whole, then the match lines after it (version 1) or in its matches
// file (version 2) read through one small buffer, each line checked as it comes.
#include "worldtool/resume.h"

#include "core/fileerror.h"
#include "worldtool/checkpoint.h"
#include "worldtool/funnel.h"
#include "worldtool/matchline.h"
#include "worldtool/stopsignals.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace qm {

namespace {

// Longer than any line find writes: a longer one is no line of find's, and is not read on.
constexpr size_t MAX_LINE = 512;
constexpr size_t PIECE = 1 << 16;

// Lines cut out of pieces of a file as they come, handed on whole, without their line feeds.
class LineCutter {
public:
    // Whether every line so far was taken; false from the first that `take` refused or that was too long.
    bool feed(const char* data, size_t size, const std::function<bool(std::string_view line)>& take) {
        for (size_t at = 0; at < size && good();) {
            const char* end = static_cast<const char*>(memchr(data + at, '\n', size - at));
            size_t length = end ? static_cast<size_t>(end - data) - at : size - at;
            if (partial.size() + length > MAX_LINE) {
                overlong = true;
                break;
            }
            partial.append(data + at, length);
            if (!end)
                break;
            refused = !take(partial);
            partial.clear();
            at += length + 1;
        }
        return good();
    }
    bool good() const { return !refused && !overlong; }
    bool tooLong() const { return overlong; }
    // Whether what was fed ends where a line ends.
    bool atLineEnd() const { return partial.empty(); }

private:
    std::string partial;
    bool refused = false;
    bool overlong = false;
};

struct Reading {
    const SavedSearch& search;
    const std::string& path;
    MatchFile& matches;

    Resumed refuse(const std::string& why, bool withMatchesFile) const {
        std::string remove = withMatchesFile ? "remove it and its matches file " + matches.path() : "remove it";
        return {Resumed::REFUSED,
                "checkpoint " + path + " is damaged" + (why.empty() ? "" : " (" + why + ")") + "; " + remove +
                    " to search anew"};
    }
    Resumed failRead(const std::string& file, int error) const { return {Resumed::FAILED, readFailure(file, error)}; }
};

// Reads from `fd` until its end, handing each piece on, unless a stop signal comes or `take`
// refuses. Returns 0, or the errno value of a failed read.
int readOn(int fd, const std::function<bool(const char*, size_t)>& take) {
    std::vector<char> piece(PIECE);
    while (!StopSignals::received()) {
        ssize_t got = read(fd, piece.data(), piece.size());
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return got < 0 ? errno : 0;
        if (!take(piece.data(), static_cast<size_t>(got)))
            return 0;
    }
    return 0;
}

// A version 1 checkpoint's match lines, from `lines` and then the rest of `fd`, checked and
// written into the matches file.
Resumed resumeBefore(const Reading& r, const Checkpoint& checkpoint, std::string_view lines, int fd) {
    const SavedSearch& search = r.search;
    MatchLines check(search.json, {search.seeds.first, checkpoint.next - 1}, search.criteria, true, search.listed);
    if (int error = r.matches.cut(Kept{}))
        return {Resumed::FAILED, writeFailure(r.matches.path(), error)};
    LineCutter cutter;
    std::string problem;
    auto take = [&](std::string_view line) {
        if (!check.next(line, problem)) {
            problem = "its match line " + std::to_string(check.count() + 1) + ": " + problem;
            return false;
        }
        std::string kept(line);
        kept += '\n';
        r.matches.append(kept);
        return r.matches.error() == 0;
    };
    auto feed = [&](const char* data, size_t size) { return cutter.feed(data, size, take); };
    int error = feed(lines.data(), lines.size()) ? readOn(fd, feed) : 0;
    if (StopSignals::received())
        return {Resumed::STOPPED, ""};
    if (error)
        return r.failRead(r.path, error);
    if (r.matches.error() || r.matches.sync())
        return {Resumed::FAILED, writeFailure(r.matches.path(), r.matches.error())};
    if (!problem.empty())
        return r.refuse(problem, false);
    if (cutter.tooLong())
        return r.refuse("its match line " + std::to_string(check.count() + 1) + " is too long", false);
    if (!cutter.atLineEnd())
        return r.refuse("its last line is cut short", false);
    if (search.limit > 0 && check.count() > search.limit)
        return r.refuse("more matches than the limit", false);
    return {Resumed::RESUMED, "", checkpoint.next, check.count(), false};
}

// A checkpoint's matches file checked against what the checkpoint says it held, then cut back to it.
Resumed resumeFile(const Reading& r, const Checkpoint& checkpoint) {
    const SavedSearch& search = r.search;
    const Kept& kept = checkpoint.kept;
    const std::string& file = r.matches.path();
    if (search.limit > 0 && kept.count > search.limit)
        return r.refuse("more matches than the limit", true);
    int64_t size = 0;
    if (int error = r.matches.size(size))
        return r.failRead(file, error);
    if (size < kept.bytes)
        return r.refuse("its matches file " + file + " holds " + std::to_string(size) + " bytes, not the " +
                            std::to_string(kept.bytes) + " it held",
                        true);
    // Its funnel, checked against the seeds before its position and the matches it holds.
    int64_t found = checkpoint.closed && search.closing ? kept.count - 1 : kept.count;
    std::optional<Funnel> funnel;
    if (search.funnel &&
        !(funnel = funnelOf(search.criteria, checkpoint.funnel, search.searchedBefore(checkpoint.next), found)))
        return r.refuse("its funnel does not add up to the seeds searched and the matches it holds", true);
    MatchLines check(search.json, {search.seeds.first, checkpoint.next - 1}, search.criteria, false, search.listed);
    // The line that ends the output, where the checkpoint says the file ends with it.
    std::string ending;
    LineCutter cutter;
    std::string problem;
    int64_t lineEnd = 0;
    uint32_t crc = 0;
    auto take = [&](std::string_view line) {
        lineEnd += static_cast<int64_t>(line.size()) + 1;
        if (checkpoint.closed && lineEnd == kept.bytes && search.closing)
            ending = search.closing(check.count(), funnel.value_or(Funnel()));
        if (!ending.empty()) {
            bool closes = ending.size() == line.size() + 1 && ending.compare(0, line.size(), line) == 0;
            if (!closes)
                problem = "line " + std::to_string(check.count() + 1) + " is not the line that ends the output";
            return closes;
        }
        if (!check.next(line, problem)) {
            problem = "line " + std::to_string(check.count() + 1) + ": " + problem;
            return false;
        }
        return true;
    };
    int error = r.matches.read(kept.bytes, [&](const char* data, size_t size) {
        crc = crcAfter(crc, data, size);
        return !StopSignals::received() && cutter.feed(data, size, take);
    });
    if (StopSignals::received())
        return {Resumed::STOPPED, ""};
    if (error)
        return r.failRead(file, error);
    if (!problem.empty())
        return r.refuse("its matches file " + file + ", " + problem, true);
    int64_t lines = check.count() + (ending.empty() ? 0 : 1);
    if (!cutter.good() || !cutter.atLineEnd() || lines != kept.count || crc != kept.crc)
        return r.refuse("its matches file " + file + " does not hold what it held when the checkpoint was written", true);
    if (int cut = r.matches.cut(kept))
        return {Resumed::FAILED, writeFailure(file, cut)};
    return {Resumed::RESUMED, "", checkpoint.next, check.count(), checkpoint.closed, funnel.value_or(Funnel())};
}

} // namespace

Resumed resume(const SavedSearch& search, const std::string& path, MatchFile& matches) {
    Reading r{search, path, matches};
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0 && errno == ENOENT) {
        if (int error = matches.cut(Kept{}))
            return {Resumed::FAILED, writeFailure(matches.path(), error)};
        return {Resumed::FRESH, ""};
    }
    if (fd < 0)
        return r.failRead(path, errno);
    std::string head;
    int error = readOn(fd, [&](const char* data, size_t size) {
        head.append(data, size);
        return head.size() <= MAX_CHECKPOINT_HEAD;
    });
    Resumed resumed{Resumed::STOPPED, ""};
    if (StopSignals::received())
        resumed = {Resumed::STOPPED, ""};
    else if (error)
        resumed = r.failRead(path, error);
    else if (std::optional<CheckpointHead> read = readCheckpointHead(head); !read)
        resumed = r.refuse("", false);
    else if (read->checkpoint.search != search.words)
        resumed = {Resumed::REFUSED, "checkpoint " + path + " belongs to another search (" + read->checkpoint.search +
                                         ") than this one (" + search.words +
                                         "); give another path, or remove it to search anew"};
    else if (read->checkpoint.next < search.seeds.first || read->checkpoint.next > search.seeds.last + 1)
        resumed = r.refuse("its position, seed " + std::to_string(read->checkpoint.next) + ", lies outside the seeds " +
                               std::to_string(search.seeds.first) + " to " + std::to_string(search.seeds.last),
                           read->version > 1);
    else if (search.funnel != !read->checkpoint.funnel.empty() || (search.funnel && read->version == 1))
        resumed = r.refuse(search.funnel ? "it keeps no funnel" : "it keeps a funnel of no search", read->version > 1);
    else if (read->version == 1)
        resumed = resumeBefore(r, read->checkpoint, std::string_view(head).substr(read->linesAt), fd);
    else
        resumed = resumeFile(r, read->checkpoint);
    close(fd);
    return resumed;
}

}  // namespace qm
