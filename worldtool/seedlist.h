// The seeds that find --seeds searches: those of an earlier search's results, read from the output
// of find or merge (text or JSON Lines: each match line's seed, the shard lines passed over) or
// from plain seeds one a line, then put in seed order with each seed once.
#pragma once

#include "worldtool/shardline.h"

#include <cstdint>
#include <string>
#include <vector>

namespace qm {

// How find names standard input as a --seeds file.
constexpr const char* SEEDS_FROM_STANDARD_INPUT = "-";

// Reads the seeds listed in `path` ("-" for standard input) into `seeds`, rising. Returns 0 when
// every line is a seed, a match line or a shard line; else, with `problem` set to one line that
// names the file (and the line: "FILE:LINE: why"), the errno value of a failed read, or -1 for a
// line that is none of these.
int readSeedList(const std::string& path, std::vector<int32_t>& seeds, std::string& problem);

// What tells the list apart from another: its count and the CRC-32 of its seeds' decimal lines.
ListedSeeds listedSeeds(const std::vector<int32_t>& seeds);

}  // namespace qm
