// The line that ends a shard's output and tells merge what the file holds: the search's
// criteria, its whole range, which shard of how many, and the number of matches. find writes it
// only once every seed of the shard has been searched, so the line also proves the shard done.
//   text:  # find --lakes 2 --from 0 --to 9999 --shard 1/4: searched seeds 2500 to 4999, 12 matches
//          (", 1 match" for one, though ", 1 matches", which find once wrote, is read too)
//   JSON:  {"shard":1,"shards":4,"from":0,"to":9999,"first":2500,"last":4999,"matches":12,"criteria":{"lakes":2}}
// The text form starts with "#" and the JSON form has no "seed" key, so neither is taken for a
// match, and a JSON shard output stays JSON Lines.
#pragma once

#include "seedsearch/criteria.h"
#include "worldtool/shard.h"

#include <optional>
#include <string>
#include <string_view>

struct ShardLine {
    bool json;
    std::string criteria; // in the line's own form: criteriaOptions as text, criteriaJson as JSON
    Criteria asked;       // the same criteria, read
    SeedRange range;      // the seeds of the whole search
    Shard shard;
    int64_t matches;

    SeedRange seeds() const { return shardSeeds(range, shard); }
    // What must be the same for shards to make one search, in words for a message.
    std::string search() const;
};

// The line, with its line feed.
std::string formatShardLine(const ShardLine& line);

// What a line (without its line feed) says when it is exactly a shard line as find writes it,
// for a valid cut (no shard empty) and criteria that find takes; nothing for any other line.
std::optional<ShardLine> readShardLine(std::string_view line);
