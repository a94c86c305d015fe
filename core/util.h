// Random integers for terrain generation, drawn from libc's rand or from any other draw source.
#pragma once

#include <cstdlib>

namespace qm {

// server's draw source: the next value of libc's global rand, which it seeds from its clock.
struct LibcDraws {
    int operator()() { return std::rand(); }
};

// min + (draw mod (max - min + 1)), both bounds included, one draw per call.
// An empty range (max below min) yields min and makes no draw.
template <class Draws>
int random(Draws& draws, int min, int max) {
    if (max < min)
        return min;
    return min + draws() % (max - min + 1);
}

}  // namespace qm
