// Where find puts its results once the search is done (its -o), from the matches file it wrote
// them into as they were found: standard output; a file written through (a device, a FIFO or a
// symlink, as the shell's ">" writes them); or a regular file replaced as a whole, by a rename, so
// that a reader sees the previous file or the whole new one. A replaced file is checked before the
// search, so that a path that cannot take it fails at once rather than once the search is done.
#pragma once

#include "worldtool/matchfile.h"

#include <cstdio>
#include <string>

namespace qm {

// Whether results can be put at `path` once a search is done: standard output always; a file
// written through when it can be opened for writing; a replaced file when its directory takes a
// new file. Returns 0, or the errno value that tells why not (EISDIR for a directory).
int checkOutput(const std::string& path);

// Whether `path` names a regular file to replace (or a new one), not standard output nor a file
// written through.
bool replacesOutput(const std::string& path);

// Puts everything `matches` holds (as of its last sync) at `path`, standard output being `out`.
// A replaced file gets the matches file itself: renamed into place when `renamed`, when it lives
// beside the path; else hard-linked, or where that cannot be (another file system) copied, into a
// temporary beside the path that is renamed into place. Returns 0, or the errno value of the failure.
int placeResults(MatchFile& matches, const std::string& path, bool renamed, FILE* out);

}  // namespace qm
