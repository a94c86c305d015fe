// The search's decision for a block of seeds, made by find's own code: the seed search's eight
// lanes in WebAssembly SIMD128 (the stages find runs in AVX2), its matches written as find --json
// writes them. Each of the page's search workers runs this in its own instance of the module.
#include "page/wasm/exchange.h"

#include "seedsearch/matchline.h"
#include "seedsearch/seedsearch.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

// Seeds searched at a time while counting, so that the matches held stay few whatever the block.
constexpr int64_t COUNTED_AT_A_TIME = 1 << 16;

// The search made for the criteria asked last (as their text), kept while they stay the same: a
// worker searches block after block of one search.
std::string asked;
std::unique_ptr<SeedSearch> searcher;

SeedSearch& searchFor(const Criteria& criteria, const std::string& text) {
    if (!searcher || text != asked) {
        asked = text;
        searcher = std::make_unique<SeedSearch>(criteria, Lanes::VECTOR);
    }
    return *searcher;
}

} // namespace

// Searches the seeds from `first` to `last` (first <= last) for the criteria that the input bytes
// give as find's JSON shard line gives them (`{"lakes":2,"min_ore":10}`, `{}` for none). Answers
// {"matches": the lines of find --json (without their line feeds) of the first `keep` matches, in
// seed order, "count": the number of all the matches}; refuses any other criteria text. With no
// criteria every seed matches, so the seeds past the first `keep` are counted without being
// searched.
PAGE_EXPORT int searchSeeds(int32_t first, int32_t last, int keep) {
    std::optional<Criteria> criteria = readCriteria(pageInput(), true);
    if (!criteria)
        return refuse("the search's criteria are not find's: " + pageInput());
    SeedSearch& search = searchFor(*criteria, pageInput());
    const int64_t seeds = int64_t{last} - first + 1;
    // With every figure left free, every world is accepted.
    const bool counted = criteriaJson(*criteria) == criteriaJson(Criteria());
    const int64_t searched = counted ? std::min<int64_t>(seeds, std::max(keep, 0)) : seeds;
    return answer([&](JsonWriter& json) {
        std::vector<Match> found;
        int64_t matches = 0;
        json.key("matches").beginArray();
        for (int64_t start = first; start < int64_t{first} + searched; start += COUNTED_AT_A_TIME) {
            int64_t end = std::min(int64_t{first} + searched, start + COUNTED_AT_A_TIME) - 1;
            found.clear();
            search.search(static_cast<int32_t>(start), static_cast<int32_t>(end), found);
            for (const Match& match : found)
                if (matches++ < keep) {
                    std::string line = matchLine(match, true);
                    line.pop_back(); // its line feed
                    json.string(line);
                }
        }
        json.endArray().key("count").number(counted ? seeds : matches);
    });
}
