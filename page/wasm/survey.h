// What worldtool info says of a world, for the page's answer of that world (survey.cpp).
#pragma once

#include "core/json.h"
#include "core/map.h"

namespace qm {

class Registry;

// Adds to the open object, for `map` in nodes of `registry`, the members "figures", the members
// of worldtool info --json from "nodes" to "trees" made by info's own code, and "marks" (32-bit
// integers carried beside the answer: see int32s), where the page's layers find what was counted:
// per cell, column-major like the map (cell (x, y) at x * MAP_SIZE + y), the number of its lake
// (its index in the figures' lakes, plus one; 0 for none) in the low 16 bits, then a bit for a
// trunk (1 << 16), ore (1 << 17) and the column's surface (1 << 18).
void writeSurvey(const Registry& registry, const Map& map, JsonWriter& json);

}  // namespace qm
