// Files compared by identity where they exist and by resolved path where they do not yet.
#include "worldtool/samefile.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace qm {

namespace {

// Decides whether two named files are one: by device and inode when both can be looked up,
// otherwise by comparing paths as text. sharedFile tries the pairs through sameFile and stops at
// the first hit; sameFile asks identity about each file and falls back on resolved, which finishes
// in plainPath. An open descriptor takes precedence over the path beside it. Nothing is opened or
// created, so the answer holds only for the moment of the call.
bool identity(const NamedFile& file, struct stat& about) {
    return file.fd >= 0 ? fstat(file.fd, &about) == 0 : stat(file.path.c_str(), &about) == 0;
}

// `path` made absolute and plain: "." and empty components dropped, ".." taking the one before.
std::string plainPath(const std::string& path) {
    std::string absolute = path;
    if (path.empty() || path[0] != '/') {
        char here[PATH_MAX];
        absolute = std::string(getcwd(here, sizeof here) ? here : "") + "/" + path;
    }
    std::vector<std::string> parts;
    // min turns "not found" into the end of the string, so the last component's end + 1 passes the
    // size and ends the loop.
    for (size_t start = 0; start <= absolute.size();) {
        size_t end = std::min(absolute.find('/', start), absolute.size());
        std::string part = absolute.substr(start, end - start);
        if (part == "..") {
            // ".." at the root stays there: "/../r.txt" gives "/r.txt".
            if (!parts.empty())
                parts.pop_back();
        } else if (!part.empty() && part != ".") {
            parts.push_back(part);
        }
        start = end + 1;
    }
    std::string plain;
    for (const std::string& part : parts)
        plain += "/" + part;
    return plain.empty() ? "/" : plain;
}

// Where a path leads: its directory resolved when that exists, its last component kept.
std::string resolved(const std::string& path) {
    size_t slash = path.rfind('/');
    std::string dir = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
    std::string name = path.substr(slash == std::string::npos ? 0 : slash + 1);
    char real[PATH_MAX];
    // The last component may not exist yet, so only the directory goes to realpath. A path ending
    // in "/", "." or ".." has no file name to split off and is compared as text.
    if (name.empty() || name == "." || name == ".." || !realpath(dir.c_str(), real))
        return plainPath(path);
    return plainPath(std::string(real) + "/" + name);
}

} // namespace

bool sameFile(const NamedFile& a, const NamedFile& b) {
    struct stat first, second;
    // `second` is filled only if the first lookup succeeded, so neither is read unless both did.
    bool bothExist = identity(a, first) && identity(b, second);
    if (bothExist)
        return first.st_dev == second.st_dev && first.st_ino == second.st_ino;
    return a.fd < 0 && b.fd < 0 && resolved(a.path) == resolved(b.path);
}

std::optional<std::string> sharedFile(const std::vector<NamedFile>& written, const std::vector<NamedFile>& read) {
    for (size_t i = 0; i < written.size(); i++) {
        // Only later written files are added, so no file meets itself and no pair comes twice; two
        // read files may be the same.
        std::vector<NamedFile> others(written.begin() + static_cast<long>(i) + 1, written.end());
        others.insert(others.end(), read.begin(), read.end());
        for (const NamedFile& other : others)
            if (sameFile(written[i], other))
                return written[i].what + " and " + other.what + " name the same file";
    }
    return std::nullopt;
}

}  // namespace qm
