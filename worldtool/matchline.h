// Reading back the lines find prints for each match (seedsearch/matchline), for the tools that
// take find's output in (merge, a resumed search, the world page's gallery).
#pragma once

#include "seedsearch/matchline.h"
#include "worldtool/search.h"
#include "worldtool/shard.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The match a line (without its line feed) holds when it is exactly a line that matchLine writes
// in that form; nothing for any other line.
std::optional<Match> readMatchLine(std::string_view line, bool json);

// Checks that `lines` (each ending in a line feed) are match lines of one form whose seeds rise
// within `seeds`, as one search prints them. Returns their number, or nothing with `problem`
// set to "LINE: what is wrong" (lines counted from 1).
std::optional<int64_t> countMatchLines(std::string_view lines, bool json, SeedRange seeds, std::string& problem);

// The whole numbers of a line in order (a '-' right before a digit makes it negative), for
// reading back lines this program wrote: the caller writes the line again from them and
// compares, so only exactly such lines are taken. Nothing when a number does not fit.
std::optional<std::vector<int64_t>> numbersIn(std::string_view line);
