// Temporary game directories for tests.
#include "tests/support/gamedir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace qm {

namespace fs = std::filesystem;

GameDir::GameDir(Contents contents) {
    std::string pattern = (fs::temp_directory_path() / "quillonmarsh-test-XXXXXX").string();
    // mkdtemp overwrites the six X's in the string's own buffer, so afterwards the pattern holds
    // the real path.
    if (!mkdtemp(pattern.data()))
        throw std::runtime_error("cannot make a temporary directory");
    root = pattern;
    if (contents == SHIPPED_GAME) {
        // The root already exists, so the shipped directory's contents land directly in it, not in
        // a subdirectory.
        fs::copy(QUILLONMARSH_GAME_DIR, root, fs::copy_options::recursive);
        // Only the game itself, never what an earlier run left in the source tree.
        for (const char* dir : {"world", "tmp"}) {
            fs::remove_all(fs::path(root) / dir);
            // Made again empty, so both directories exist even if the source tree had neither.
            fs::create_directory(fs::path(root) / dir);
        }
    }
}

GameDir::~GameDir() {
    std::error_code ignored;
    // A test may have taken away the root's permissions, and deleting its entries needs them. Only
    // the root itself is restored, not what lies below it. Errors go to the ignored code, because
    // a destructor must not throw.
    fs::permissions(root, fs::perms::owner_all, fs::perm_options::add, ignored);
    fs::remove_all(root, ignored);
}

void GameDir::write(const std::string& relative, const std::string& content) const {
    fs::path file = fs::path(root) / relative;
    fs::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << content;
    if (!out)
        ADD_FAILURE() << "cannot write " << file;
}

std::string GameDir::read(const std::string& relative) const { return readFile(root + "/" + relative); }

bool GameDir::exists(const std::string& relative) const { return fs::exists(fs::path(root) / relative); }

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        ADD_FAILURE() << "cannot read " << path;
    std::ostringstream content;
    content << in.rdbuf();
    return content.str();
}

// The old directory is saved before the change. It belongs to the whole process, so nested guards
// must end in reverse order.
WorkingDir::WorkingDir(const std::string& dir) : previous(fs::current_path().string()) { fs::current_path(dir); }

WorkingDir::~WorkingDir() { fs::current_path(previous); }

}  // namespace qm
