// The seed search compiled to WebAssembly as the world page's module builds it, its eight lanes
// in SIMD128, for the test that holds it to the native search under node (wasmsearch.js).
#include "seedsearch/matchline.h"
#include "seedsearch/seedsearch.h"

#include <emscripten.h>

#include <string>
#include <vector>

namespace {

std::string lines;

} // namespace

// Whether the module runs its lanes: 1 when it was built with SIMD128.
extern "C" EMSCRIPTEN_KEEPALIVE int vectorLanes() { return vectorLanesAvailable() ? 1 : 0; }

// Searches the seeds from `first` to `last` (first <= last) for the criteria (-1 leaves one free),
// on the lanes when `inLanes` is 1 and on the plain path otherwise; answers the size of the
// matches' lines of find --json, which start at outputText().
extern "C" EMSCRIPTEN_KEEPALIVE int searchSeeds(int32_t first, int32_t last, int lakes, int trees, int minOre,
                                                int longestFlat, int inLanes) {
    Criteria criteria;
    criteria.lakes = lakes;
    criteria.trees = trees;
    criteria.minOre = minOre;
    criteria.longestFlat = longestFlat;
    std::vector<Match> matches;
    SeedSearch(criteria, inLanes ? Lanes::VECTOR : Lanes::PLAIN).search(first, last, matches);
    lines.clear();
    for (const Match& match : matches)
        lines += matchLine(match, true);
    return static_cast<int>(lines.size());
}

extern "C" EMSCRIPTEN_KEEPALIVE const char* outputText() { return lines.data(); }
