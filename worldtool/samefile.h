// Whether the files a command writes are apart from each other and from the files it reads: a
// command given the same file twice (an output that is also a checkpoint or an input, however it
// is spelt) would write over what it needs, so it refuses before it begins.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace qm {

// A file a command works on, as its command line names it.
struct NamedFile {
    std::string what; // how a message names it: "-o r.txt", "standard output"
    std::string path; // "" when `fd` names it instead
    int fd = -1;      // an open descriptor of it (standard output), or -1
};

// Whether two files are one: the same device and inode where both exist, else the same path once
// made absolute, with the directory it is in resolved where that exists (so "d/x/../r.txt" and
// "d/r.txt" are one where d/x is a directory, and a symlinked directory leads where it points).
bool sameFile(const NamedFile& a, const NamedFile& b);

// The message that refuses the first file of `written` that is another of `written` or one of
// `read` ("-o r.txt and --checkpoint d/../r.txt name the same file"), or nothing when all are apart.
std::optional<std::string> sharedFile(const std::vector<NamedFile>& written, const std::vector<NamedFile>& read);

}  // namespace qm
