// The numbers that shape the generator's terrain, named once for the generator and for the
// searches that work a world's figures out from its draws without generating it.
#pragma once

#include "core/map.h"

namespace qm {

constexpr int FIRST_SURFACE_MIN = 20;        // column 0's surface row is random(20, 25)
constexpr int FIRST_SURFACE_MAX = 25;
constexpr int ORE_DEPTH = 10;                // ore draws start this many rows under the surface
constexpr int ORE_LAST_ROW = MAP_SIZE - 2;   // and end in this row
constexpr int ORE_ODDS = 100;                // an ore draw mod this of 0 places ore
constexpr int MIN_LAKE_RUN = 9;              // a flat run this long or longer makes a lake
constexpr int LAKE_DEPTH = 3;                // rows of water, from the run's surface row down
constexpr int SAND_REACH = 2;                // a lake's sand reaches this many columns past its run
constexpr int TREE_COUNTS = 5;               // the tree count is a draw mod this: 0 to 4
constexpr int TREE_SPACING = 3;              // trees stand at least this many columns apart

}  // namespace qm
