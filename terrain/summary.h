// What worldtool info says of a world beside its file's deviations: the count of each node and
// the survey, and the same as JSON. info prints it, and the world page's module makes it for the
// world the page shows, so both give the same figures in the same bytes.
#pragma once

#include "core/json.h"
#include "core/map.h"
#include "terrain/survey.h"

#include <vector>

namespace qm {

class Registry;

struct WorldSummary {
    std::vector<int> counts; // by node id, for every node registered
    int empty = 0;           // cells that hold no node
    Survey world;
};

// Counts the nodes of `map`, which holds nodes of `registry` alone, and surveys it.
WorldSummary summarise(const Registry& registry, const Map& map);

// The summary as members of the JSON object open in `json`, in this order: "nodes" (id, name and
// count of each node of `registry`, the one it was made under), "no_node", "surface" (highest and
// lowest row with its column, or null), "longest_flat" (length, start), "ore", "lakes" (left,
// right, top, cells) and "trees" (column, ground).
void writeSummaryJson(const Registry& registry, const WorldSummary& summary, JsonWriter& json);

}  // namespace qm
