// The surface profile, the generator's first draws: a random walk from column 0 rightwards, then
// smoothed in place. Shared by the generator and the searches that work worlds out from draws.
#pragma once

#include "core/map.h"
#include "core/util.h"
#include "terrain/rules.h"

namespace qm {

// Surface rows after the 50 profile draws; they may leave the grid (-29 to 74).
template <class Draws>
void drawProfile(Draws& draws, int (&h)[MAP_SIZE]) {
    h[0] = random(draws, FIRST_SURFACE_MIN, FIRST_SURFACE_MAX);
    for (int x = 1; x < MAP_SIZE; x++)
        h[x] = h[x - 1] + random(draws, -1, 1);
}

// In place: each column meets its left neighbour as already smoothed. Columns 0 and 49 stay. A
// column above both neighbours goes down one, one below both goes up one (without a branch: a
// search smooths every profile it draws, and which way a column goes is a toss-up).
inline void smoothProfile(int (&h)[MAP_SIZE]) {
    for (int x = 1; x < MAP_SIZE - 1; x++)
        h[x] += (h[x] < h[x + 1] && h[x] < h[x - 1]) - (h[x] > h[x + 1] && h[x] > h[x - 1]);
}

}  // namespace qm
