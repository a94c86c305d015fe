// File failure lines. Hints say only what is true of this path: the game's own files live in
// directories of the game directory, any other path's directory is looked at as it is.
#include "core/fileerror.h"

#include "core/paths.h"
#include "core/printable.h"
#include "core/replacefile.h"

#include <cerrno>
#include <cstring>
#include <sys/stat.h>

namespace qm {

namespace {

enum class Access { READ, WRITE };

const char* const GAME_FILES[] = {MAP_PATH, SEED_PATH, NODELIST_PATH, WORLD_LOCK_PATH};

bool isGameFile(const std::string& path) {
    for (const char* file : GAME_FILES)
        if (path == file)
            return true;
    return false;
}

// What stands in the way in the path's directory, if the directory is what is missing.
std::string directoryHint(const std::string& path) {
    std::string dir = directoryOf(path);
    struct stat about;
    bool missing = stat(dir.c_str(), &about) != 0;
    if (!missing && S_ISDIR(about.st_mode))
        return "";
    if (isGameFile(path))
        return "the directory " + quotedPrintable(dir) + " must exist in the game directory";
    return missing ? "the directory " + quotedPrintable(dir) + " does not exist"
                   : quotedPrintable(dir) + " is not a directory";
}

std::string hint(Access access, const std::string& path, int error) {
    if (error == ENOENT || error == ENOTDIR) {
        if (access == Access::READ && path == MAP_PATH)
            return "run server in the game directory first to generate a world";
        return directoryHint(path);
    }
    if (error == EEXIST && access == Access::WRITE)
        return "its temporary name in " + quotedPrintable(directoryOf(path)) +
               " is taken by something this program did not make";
    return "";
}

std::string failure(Access access, const std::string& path, int error) {
    std::string line = std::string(access == Access::READ ? "cannot read " : "cannot write ") + printable(path) + ": " +
                       std::strerror(error);
    std::string why = hint(access, path, error);
    return why.empty() ? line : line + " (" + why + ")";
}

} // namespace

std::string readFailure(const std::string& path, int error) { return failure(Access::READ, path, error); }

std::string writeFailure(const std::string& path, int error) { return failure(Access::WRITE, path, error); }

}  // namespace qm
