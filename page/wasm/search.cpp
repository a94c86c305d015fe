// The search's decision for a block of seeds, made by find's own code: the seed search's eight
// lanes in WebAssembly SIMD128 (the stages find runs in AVX2), its matches written as find --json
// writes them. Each of the page's search workers runs this in its own instance of the module.
#include "page/wasm/exchange.h"

#include "seedsearch/matchline.h"
#include "seedsearch/seedsearch.h"

#include <memory>
#include <vector>

namespace {

Criteria asked;
std::unique_ptr<SeedSearch> searcher; // for `asked`, made again when the criteria change
std::vector<Match> found;

bool same(const Criteria& a, const Criteria& b) {
    return a.lakes == b.lakes && a.trees == b.trees && a.minOre == b.minOre && a.longestFlat == b.longestFlat;
}

} // namespace

// Searches the seeds from `first` to `last` (first <= last) for the criteria (Criteria::ANY, -1,
// leaves one free) and answers the matches' lines of find --json, in seed order.
PAGE_EXPORT int searchSeeds(int32_t first, int32_t last, int lakes, int trees, int minOre, int longestFlat) {
    Criteria criteria;
    criteria.lakes = lakes;
    criteria.trees = trees;
    criteria.minOre = minOre;
    criteria.longestFlat = longestFlat;
    if (!searcher || !same(criteria, asked)) {
        asked = criteria;
        searcher = std::make_unique<SeedSearch>(criteria, Lanes::VECTOR);
    }
    found.clear();
    searcher->search(first, last, found);
    std::string lines;
    for (const Match& match : found)
        lines += matchLine(match, true);
    return answer(std::move(lines));
}
