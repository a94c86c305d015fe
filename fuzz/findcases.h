// The fuzz cases of find's own files, which merge, a resumed search and `page --matches` read, and
// which a scheduler's crash, a full disk or a hand can damage. Shared by the fuzz programs and by
// the test that replays their corpora. Each writes its input to fixed files below the current
// directory, reads them as the command does, and returns "" when every property held, or one
// line saying which failed: what is taken is exactly what its lines say (each match line a line
// find writes, for a seed of its search, in order, with the figures the generator and the survey
// give that seed, where the reader vouches for them), and what is refused is refused in one line
// that names the file.
#pragma once

#include <string>

namespace qm {

// A checkpoint, a NUL byte, then its matches file, taken up for the search --lakes 2 --from 0
// --to 2999 --shard 1/3.
std::string checkpointCase(const std::string& input);
// The output of one shard, read back as merge reads it.
std::string shardFileCase(const std::string& input);
// A matches file for the page's gallery, read as `page --matches` reads it.
std::string pageMatchesCase(const std::string& input);

}  // namespace qm
