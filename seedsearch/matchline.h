// The line a search prints for each match, as text or as a JSON object: written by this one
// function wherever matches are listed (worldtool find, and the world page's own search), so that
// the same match always reads the same, byte for byte.
#pragma once

#include "seedsearch/criteria.h"

#include <optional>
#include <string>

namespace qm {

// A match as its line lists it: the seed and each figure listed (a value as a span of one, a lake
// as its columns, a trunk as its column twice), nothing for a figure not listed.
struct ListedMatch {
    int32_t seed;
    std::optional<Span> figures[CRITERION_COUNT];

    bool operator==(const ListedMatch& other) const;
    bool operator!=(const ListedMatch& other) const { return !(*this == other); }
};

// What the line of `match` lists for a search of `criteria`: every figure that each line lists
// (the lakes, trees, ore and longest flat stretch), then the figure that each other criterion
// asked reads (readingOf); a criterion asked whose lake or trunk the world lacks, which no match
// has, is listed as nothing.
ListedMatch listedMatch(const Match& match, const Criteria& criteria);

// The line, with its line feed: the figures listed in the table's order.
//   text:  seed 1400: lakes 2, trees 4, ore 10, longest flat 7, highest 14, lake at 12..20, tree at 31
//   JSON:  {"seed":1400,"lakes":2,"trees":4,"ore":10,"longest_flat":7,"highest":14,"lake_in":[12,20],"tree_in":31}
std::string matchLine(const ListedMatch& match, bool json);
inline std::string matchLine(const Match& match, const Criteria& criteria, bool json) {
    return matchLine(listedMatch(match, criteria), json);
}

}  // namespace qm
