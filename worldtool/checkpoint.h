// The checkpoint of a search: which search it is, how far it got, and the match lines found so
// far, kept in one file that is replaced as a whole (a temporary file and a rename), so that a
// search killed at any moment leaves the previous checkpoint or the new one, never a torn one.
//   worldtool find checkpoint 1
//   search --lakes 2 --from 0 --to 9999 --shard 1/4 --json
//   next 3072
//   {"seed":2507,"lakes":2,"trees":3,"ore":9,"longest_flat":6}
#pragma once

#include <cstdint>
#include <optional>
#include <string>

struct Checkpoint {
    std::string search; // the search's command line, in find's own words; only that search may resume
    int64_t next;       // every seed of the search before this one has been searched
    std::string lines;  // the match lines found up to there, as printed, each with its line feed
};

std::string formatCheckpoint(const Checkpoint& checkpoint);

// What a checkpoint file's text holds, when it has the checkpoint's form; the lines are
// taken as they stand, for the caller to check against its search.
std::optional<Checkpoint> readCheckpoint(const std::string& text);
