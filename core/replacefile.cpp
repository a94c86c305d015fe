// Atomic file replacement through an exclusive temporary file in the target's own directory.
//
// The temporary is named ".<name>.<pid>.tmp": created with O_EXCL | O_NOFOLLOW, so nothing
// planted at that name is ever followed or written through, and unique among live writers. A
// file kept for putting back is a hard link ".<name>.<pid>.old", made with link(), which never
// follows a symlink nor replaces what is at its name. What a killed writer left under either name
// is removed by the next write, so nothing piles up.
#include "core/replacefile.h"

#include "core/writefile.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

namespace qm {

namespace {

struct Place {
    std::string dir;  // "." for a bare name
    std::string name; // the last component of the path
};

Place splitPath(const std::string& path) {
    size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return {".", path};
    return {slash == 0 ? "/" : path.substr(0, slash), path.substr(slash + 1)};
}

std::string tempPrefix(const Place& place) { return "." + place.name + "."; }
constexpr std::string_view TEMP_SUFFIX = ".tmp";
constexpr std::string_view KEPT_SUFFIX = ".old";
constexpr std::string_view OUR_SUFFIXES[] = {TEMP_SUFFIX, KEPT_SUFFIX};

// ".<name>.<pid><suffix>" beside the path.
std::string ourName(const Place& place, std::string_view suffix) {
    return place.dir + "/" + tempPrefix(place) + std::to_string(getpid()) + std::string(suffix);
}

bool endsWith(std::string_view text, std::string_view suffix) {
    return text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}

// The pid in the name of a temporary or a kept file, or 0 when the name is not one of ours.
pid_t tempOwner(std::string_view entry, const std::string& prefix) {
    std::string_view suffix;
    for (std::string_view ours : OUR_SUFFIXES)
        if (endsWith(entry, ours))
            suffix = ours;
    if (suffix.empty() || entry.size() <= prefix.size() + suffix.size() || entry.substr(0, prefix.size()) != prefix)
        return 0;
    std::string_view digits = entry.substr(prefix.size(), entry.size() - prefix.size() - suffix.size());
    pid_t pid = 0;
    for (char c : digits) {
        if (c < '0' || c > '9' || pid > 99999999)
            return 0;
        pid = pid * 10 + (c - '0');
    }
    return pid;
}

// Removes the temporaries and kept files of writers that no longer run, and our own pid's from
// an earlier life.
void removeStaleTemps(const Place& place) {
    DIR* dir = opendir(place.dir.c_str());
    if (!dir)
        return;
    std::string prefix = tempPrefix(place);
    while (dirent* entry = readdir(dir)) {
        pid_t owner = tempOwner(entry->d_name, prefix);
        if (owner > 0 && (owner == getpid() || (kill(owner, 0) == -1 && errno == ESRCH)))
            unlinkat(dirfd(dir), entry->d_name, 0);
    }
    closedir(dir);
}

int syncDir(const std::string& dir) {
    int fd = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return errno;
    int error = fsync(fd) == 0 ? 0 : errno;
    close(fd);
    return error;
}

} // namespace

std::string directoryOf(const std::string& path) { return splitPath(path).dir; }

Replacement::Replacement(const std::string& path) : path(path) {}

Replacement::~Replacement() {
    if (prepared && !done)
        unlink(temp.c_str());
    if (kept == Kept::LINKED)
        unlink(keptName.c_str());
}

int Replacement::prepare(const std::string& content) {
    Place place = splitPath(path);
    removeStaleTemps(place);
    std::string name = ourName(place, TEMP_SUFFIX);
    int fd = open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0)
        return errno;
    int error = writeAll(fd, content);
    if (error == 0 && fsync(fd) != 0)
        error = errno;
    if (close(fd) != 0 && error == 0)
        error = errno;
    if (error != 0) {
        unlink(name.c_str());
        return error;
    }
    temp = name;
    prepared = true;
    return 0;
}

int Replacement::commit() {
    if (rename(temp.c_str(), path.c_str()) != 0)
        return errno;
    done = true;
    return syncDir(directoryOf(path));
}

int Replacement::keep() {
    struct stat about;
    if (lstat(path.c_str(), &about) != 0) {
        if (errno != ENOENT)
            return errno;
        kept = Kept::NOTHING_STOOD;
        return 0;
    }
    if (S_ISDIR(about.st_mode))
        return 0;
    std::string name = ourName(splitPath(path), KEPT_SUFFIX);
    if (link(path.c_str(), name.c_str()) != 0)
        return errno;
    keptName = name;
    kept = Kept::LINKED;
    return 0;
}

int Replacement::restore() {
    if (kept == Kept::LINKED) {
        if (rename(keptName.c_str(), path.c_str()) != 0)
            return errno;
        kept = Kept::NOTHING;
    } else if (kept == Kept::NOTHING_STOOD && unlink(path.c_str()) != 0) {
        return errno;
    }
    return syncDir(directoryOf(path));
}

int replaceFile(const std::string& path, const std::string& content) {
    Replacement replacement(path);
    if (int error = replacement.prepare(content))
        return error;
    return replacement.commit();
}

}  // namespace qm
