// The line that ends a shard's output and tells merge what the file holds: the search's
// criteria, its whole range (or the list of seeds it searched), which shard of how many, the
// seeds the shard searched, the number of matches and, for a search with --funnel, the shard's
// funnel: the seeds searched, then how many met each criterion in the order the search decides
// them. find writes it only once every seed of the shard has been searched, so the line also
// proves the shard done.
//   text:  # find --lakes 2 --from 0 --to 9999 --shard 1/4: searched seeds 2500 to 4999, 12 matches
//          (", 1 match" for one, though ", 1 matches", which find once wrote, is read too)
//   JSON:  {"shard":1,"shards":4,"from":0,"to":9999,"first":2500,"last":4999,"matches":12,"criteria":{"lakes":2}}
//   a list:        # find --lakes 2 --seeds 800 listed, crc32 1a2b3c4d --shard 1/4: searched seeds ...
//                  {"shard":1,"shards":4,"listed":800,"crc32":"1a2b3c4d","first":...}
//   with a funnel: # find ...: searched seeds 2500 to 4999, 12 matches; funnel 2500 310 12
//                  {"shard":1,...,"criteria":{"lakes":2,"trees":4},"funnel":[2500,310,12]}
// The text form starts with "#" and the JSON form has no "seed" key, so neither is taken for a
// match, and a JSON shard output stays JSON Lines.
#pragma once

#include "seedsearch/criteria.h"
#include "seedsearch/seedsearch.h"
#include "worldtool/shard.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace qm {

// The seeds that a search of earlier results (find --seeds) lists: how many, and the CRC-32 of
// their decimal lines in seed order, which tells one list from another.
struct ListedSeeds {
    int64_t count;
    uint32_t crc;

    bool operator==(const ListedSeeds& other) const { return count == other.count && crc == other.crc; }
};

struct ShardLine {
    bool json;
    std::string criteria; // in the line's own form: criteriaOptions as text, criteriaJson as JSON
    Criteria asked;       // the same criteria, read
    // The seeds of the whole search: a range, or for a list the positions 0 to count - 1 in it.
    SeedRange range;
    std::optional<ListedSeeds> listed;
    Shard shard;
    SeedRange seeds; // the shard's own seeds, from the first to the last it searched
    int64_t matches;
    std::optional<Funnel> funnel;

    // The number of seeds the shard searched.
    int64_t searched() const { return shardSeeds(range, shard).size(); }
    // What must be the same for shards to make one search, in words for a message.
    std::string search() const;
};

// The line, with its line feed.
std::string formatShardLine(const ShardLine& line);

// What a line (without its line feed) says when it is exactly a shard line as find writes it,
// for a valid cut (no shard empty), criteria that find takes and a funnel that adds up; nothing
// for any other line.
std::optional<ShardLine> readShardLine(std::string_view line);

}  // namespace qm
