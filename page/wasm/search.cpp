// The search's decision for a block of seeds, made by find's own code: the seed search's eight
// lanes in WebAssembly SIMD128 (the stages find runs in AVX2), its matches written as find --json
// writes them. Each of the page's search workers runs this in its own instance of the module.
#include "page/wasm/exchange.h"

#include "seedsearch/matchline.h"
#include "seedsearch/seedsearch.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace {

// Seeds searched at a time while counting, so that the matches held stay few whatever the block.
constexpr int64_t COUNTED_AT_A_TIME = 1 << 16;

Criteria asked;
std::unique_ptr<SeedSearch> searcher; // for `asked`, made again when the criteria change
std::vector<Match> found;

// With every figure left free, every world is accepted.
bool everySeedMatches(const Criteria& c) { return !c.any(); }

// A figure asked as the page's form asks it: exactly `value`, or at least it, or nothing for -1.
void ask(Criteria& criteria, Criterion criterion, int value, bool atLeast) {
    if (value >= 0)
        criteria[criterion] = Span{value, atLeast ? rowOf(criterion).reach.last : value};
}

} // namespace

// Searches the seeds from `first` to `last` (first <= last) for the criteria (Criteria::ANY, -1,
// leaves one free): answers the lines of find --json of the first `keep` matches, in seed order,
// and returns the number of all the matches (a double, which holds any count of int32 seeds
// exactly). With no criteria every seed matches, so the seeds past the first `keep` are counted
// without being searched.
PAGE_EXPORT double searchSeeds(int32_t first, int32_t last, int lakes, int trees, int minOre, int longestFlat,
                               int keep) {
    Criteria criteria;
    ask(criteria, Criterion::LAKES, lakes, false);
    ask(criteria, Criterion::TREES, trees, false);
    ask(criteria, Criterion::ORE, minOre, true);
    ask(criteria, Criterion::FLAT, longestFlat, true);
    if (!searcher || criteria != asked) {
        asked = criteria;
        searcher = std::make_unique<SeedSearch>(criteria, Lanes::VECTOR);
    }
    const int64_t seeds = int64_t{last} - first + 1;
    const bool counted = everySeedMatches(criteria);
    const int64_t searched = counted ? std::min<int64_t>(seeds, std::max(keep, 0)) : seeds;
    std::string lines;
    int64_t matches = 0;
    for (int64_t start = first; start < int64_t{first} + searched; start += COUNTED_AT_A_TIME) {
        int64_t end = std::min(int64_t{first} + searched, start + COUNTED_AT_A_TIME) - 1;
        found.clear();
        searcher->search(static_cast<int32_t>(start), static_cast<int32_t>(end), found);
        for (const Match& match : found)
            if (matches++ < keep)
                lines += matchLine(match, criteria, true);
    }
    answer(std::move(lines));
    return static_cast<double>(counted ? seeds : matches);
}
