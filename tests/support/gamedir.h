// A throw-away game directory for a test: made empty or as a copy of the shipped game directory,
// with helpers to write and read the files the programs exchange. Removed at the end of the test.
#pragma once

#include <string>

namespace qm {

class GameDir {
public:
    enum Contents { EMPTY, SHIPPED_GAME };
    explicit GameDir(Contents contents = SHIPPED_GAME);
    ~GameDir();
    GameDir(const GameDir&) = delete;
    GameDir& operator=(const GameDir&) = delete;

    const std::string& path() const { return root; }
    std::string operator/(const std::string& relative) const { return root + "/" + relative; }

    // Writes a file below the directory, creating its parent directories.
    void write(const std::string& relative, const std::string& content) const;
    std::string read(const std::string& relative) const;
    bool exists(const std::string& relative) const;

private:
    std::string root;
};

// Makes the calling process work in `dir` until the guard ends, for tests of the core in-process.
class WorkingDir {
public:
    explicit WorkingDir(const std::string& dir);
    ~WorkingDir();
    WorkingDir(const WorkingDir&) = delete;
    WorkingDir& operator=(const WorkingDir&) = delete;

private:
    std::string previous;
};

// The whole content of a file; fails the test when it cannot be read.
std::string readFile(const std::string& path);

}  // namespace qm
