// The checkpoint of a search: which search it is, how far it got, and what its matches file
// (matchesFileOf the checkpoint's path) held at that point, in one small file that is replaced as
// a whole (a temporary file and a rename), so that a search killed at any moment leaves the
// previous checkpoint or the new one, never a torn one. Its last line is the CRC-32 of the lines
// before it, so that a checkpoint changed by hand or damaged is told from one find wrote.
//   worldtool find checkpoint 2
//   search --lakes 2 --from 0 --to 9999 --shard 1/4 --json
//   next 3072
//   matches 12
//   bytes 700
//   crc32 1a2b3c4d
//   closed no
//   check 5e6f7a8b
// A search with --funnel keeps its funnel so far in one more line before the check: the seeds
// searched, then how many met each criterion in the order the search decides them.
//   funnel 3072 410 12
// Checkpoints that find wrote before the matches had a file of their own (version 1) hold the
// match lines themselves after the line "next", and no figures or check: they are still read.
#pragma once

#include "worldtool/matchfile.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qm {

struct Checkpoint {
    std::string search; // the search's command line, in find's own words; only that search may resume
    int64_t next;       // every seed of the search before this one has been searched
    Kept kept;          // what the matches file held, the matches of the seeds before `next`
    bool closed;        // the matches file ended with the line that ends the output (the shard line)
    std::vector<int64_t> funnel; // the funnel's numbers, for a search with --funnel; else none
};

std::string formatCheckpoint(const Checkpoint& checkpoint);

// What a checkpoint file starts with: a whole checkpoint of this version, or the first lines of
// one of version 1, whose match lines follow from `linesAt` on (their `kept` left at zero).
struct CheckpointHead {
    int version; // 1 or 2
    Checkpoint checkpoint;
    size_t linesAt;
};

// The most bytes a checkpoint's head takes: its search line is find's own options, and short.
constexpr size_t MAX_CHECKPOINT_HEAD = 4096;

// The head of a checkpoint file from its first bytes (at most MAX_CHECKPOINT_HEAD of them are
// looked at), when they have the checkpoint's form; nothing for any other text.
std::optional<CheckpointHead> readCheckpointHead(std::string_view text);

}  // namespace qm
