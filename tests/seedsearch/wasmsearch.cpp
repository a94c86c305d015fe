// The seed search compiled to WebAssembly as the world page's module builds it, its eight lanes
// in SIMD128, for the test that holds it to the native search under node (wasmsearch.js).
#include "seedsearch/matchline.h"
#include "seedsearch/seedsearch.h"

#include <emscripten.h>

#include <optional>
#include <string>
#include <vector>

namespace qm {

namespace {

std::string input;
std::string lines;

} // namespace

// Room for `size` bytes of input for the next call, which the runner writes there.
extern "C" EMSCRIPTEN_KEEPALIVE char* inputBuffer(int size) {
    input.assign(static_cast<size_t>(size), '\0');
    return input.data();
}

// Whether the module runs its lanes: 1 when it was built with SIMD128.
extern "C" EMSCRIPTEN_KEEPALIVE int vectorLanes() { return vectorLanesAvailable() ? 1 : 0; }

// Searches the seeds from `first` to `last` (first <= last) for the criteria that the input gives
// as find's JSON of them: on the lanes when `path` is 1, on the plain path when it is 0, and as a
// list of those seeds, each lane seeded from its own, when it is 2; answers the size of the
// matches' lines of find --json, which start at outputText(), or -1 for input that is not such
// criteria.
extern "C" EMSCRIPTEN_KEEPALIVE int searchSeeds(int32_t first, int32_t last, int path) {
    std::optional<Criteria> criteria = readCriteria(input, true);
    if (!criteria)
        return -1;
    std::vector<Match> matches;
    SeedSearch search(*criteria, path ? Lanes::VECTOR : Lanes::PLAIN);
    if (path == 2) {
        std::vector<int32_t> listed;
        for (int64_t seed = first; seed <= last; seed++)
            listed.push_back(static_cast<int32_t>(seed));
        search.searchList(listed.data(), listed.size(), matches);
    } else {
        search.search(first, last, matches);
    }
    lines.clear();
    for (const Match& match : matches)
        lines += matchLine(match, *criteria, true);
    return static_cast<int>(lines.size());
}

extern "C" EMSCRIPTEN_KEEPALIVE const char* outputText() { return lines.data(); }

}  // namespace qm
