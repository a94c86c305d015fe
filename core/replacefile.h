// Replacing a file as a whole: readers see the old content or the new, never a torn file,
// and a failed write leaves the old file as it was.
#pragma once

#include <string>

namespace qm {

// New content for `path` on its way in, in two steps, so that several files can be made ready
// before any of them is put in place: prepare writes a fresh temporary beside the path and
// flushes it to disk, commit renames it over the path. A temporary never committed is removed
// when the replacement ends. For files that must change together, what stood can be kept
// before the commit and put back after it.
class Replacement {
public:
    explicit Replacement(const std::string& path);
    ~Replacement();
    Replacement(const Replacement&) = delete;
    Replacement& operator=(const Replacement&) = delete;

    // Returns 0, or the errno value of the step that failed (the temporary is then removed).
    int prepare(const std::string& content);
    // Only after a successful prepare. Returns 0, or the errno value of the rename or of the
    // flush of the directory after it; placed() tells whether the new file is in place.
    int commit();
    bool placed() const { return done; }

    // After prepare, before commit: keeps the file that stands at the path under a hard link
    // beside it, ".<name>.<pid>.old", for restore. Nothing is kept where nothing stands, nor for
    // a directory, over which the commit fails. Returns 0, or the errno value of the failure.
    // A kept file that is not put back is removed when the replacement ends.
    int keep();
    // After a commit that placed the new file, of a replacement that kept what stood: puts the
    // kept file back at the path, or removes the new file where nothing stood, then flushes the
    // directory. Returns 0, or the errno value of the failure.
    int restore();

private:
    enum class Kept { NOTHING, NOTHING_STOOD, LINKED };

    std::string path;
    std::string temp;
    std::string keptName;
    bool prepared = false;
    bool done = false;
    Kept kept = Kept::NOTHING;
};

// Prepares and commits at once. Returns 0, or the errno value of the step that failed.
int replaceFile(const std::string& path, const std::string& content);

// The directory a path's file lives in: "." for a bare name.
std::string directoryOf(const std::string& path);

}  // namespace qm
