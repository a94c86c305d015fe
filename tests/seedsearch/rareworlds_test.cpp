// The rare real worlds, found by a scan of many seeds and each checked on its own against full
// generation: profiles that reach the bedrock rows (about 3 in 100,000), tree searches that give
// up, and the longest tree searches. Each is searched for on both paths, with criteria it meets
// and one it misses.
#include "seedsearch/drawnworld.h"
#include "seedsearch/seedsearch.h"

#include "tests/seedsearch/reference.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <mutex>
#include <thread>
#include <vector>

namespace {

constexpr int32_t SCAN_FROM = 0;
constexpr size_t LONGEST_SEARCHES = 50;

struct Rare {
    int32_t seed;
    int deepestRow; // the profile's lowest surface row
    DrawnWorld world;
};

struct Scan {
    std::vector<Rare> deep;            // a surface row of 47 or lower
    std::vector<Rare> gaveUp;          // the tree search ended early
    std::vector<Rare> longestSearches; // the most candidate draws
};

Rare examine(int32_t seed, OreHits& hits) {
    DrawStream profileDraws(seed);
    Relief relief;
    drawRelief(profileDraws, relief);
    DrawStream draws(seed);
    return {seed, *std::max_element(std::begin(relief.h), std::end(relief.h)), drawWorld(draws, hits)};
}

// Ten times a sweep's seeds, on every core.
const Scan& scan() {
    static const Scan found = [] {
        Scan all;
        std::mutex guard;
        const int64_t seeds = 10 * sweepSeeds(1000003);
        const int threads = usableCores();
        std::vector<std::thread> workers;
        for (int t = 0; t < threads; t++)
            workers.emplace_back([&, t] {
                OreHits hits;
                Scan mine;
                for (int64_t seed = SCAN_FROM + seeds * t / threads; seed < SCAN_FROM + seeds * (t + 1) / threads; seed++) {
                    Rare world = examine(static_cast<int32_t>(seed), hits);
                    if (world.deepestRow >= BEDROCK_DECIDED_ROW - 1)
                        mine.deep.push_back(world);
                    if (world.world.treesGaveUp)
                        mine.gaveUp.push_back(world);
                    mine.longestSearches.push_back(world);
                    auto longerFirst = [](const Rare& a, const Rare& b) { return a.world.treeDraws > b.world.treeDraws; };
                    if (mine.longestSearches.size() > 2 * LONGEST_SEARCHES) {
                        std::sort(mine.longestSearches.begin(), mine.longestSearches.end(), longerFirst);
                        mine.longestSearches.resize(LONGEST_SEARCHES);
                    }
                }
                std::lock_guard<std::mutex> lock(guard);
                for (auto [into, from] : {std::pair{&all.deep, &mine.deep}, {&all.gaveUp, &mine.gaveUp},
                                          {&all.longestSearches, &mine.longestSearches}})
                    into->insert(into->end(), from->begin(), from->end());
            });
        for (std::thread& worker : workers)
            worker.join();
        std::sort(all.longestSearches.begin(), all.longestSearches.end(),
                  [](const Rare& a, const Rare& b) { return a.world.treeDraws > b.world.treeDraws; });
        all.longestSearches.resize(std::min(all.longestSearches.size(), LONGEST_SEARCHES));
        return all;
    }();
    return found;
}

std::vector<Match> searchOne(int32_t seed, const Criteria& criteria, Lanes lanes) {
    std::vector<Match> matches;
    SeedSearch(criteria, lanes).search(seed, seed, matches);
    return matches;
}

// The world's figures as full generation gives them, from the drawn world and from searches on
// both paths: with every feature free, with criteria it meets exactly, with one it misses.
void expectAsGenerated(const Rare& rare) {
    Figures generated = referenceFigures(rare.seed);
    EXPECT_EQ(rare.world.figures, generated) << "seed " << rare.seed;
    Criteria exact = exactlyThese(generated);
    Criteria longer;
    longer[Criterion::FLAT] = Span{generated.longestFlat + 1, MAP_SIZE};
    for (Lanes lanes : {Lanes::VECTOR, Lanes::PLAIN}) {
        const char* path = lanes == Lanes::VECTOR ? "vector" : "plain";
        std::vector<Match> one = {{rare.seed, generated}};
        EXPECT_EQ(searchOne(rare.seed, Criteria(), lanes), one) << path;
        EXPECT_EQ(searchOne(rare.seed, exact, lanes), one) << path;
        EXPECT_EQ(searchOne(rare.seed, longer, lanes), std::vector<Match>()) << path;
    }
}

// One test, so that one scan serves all three kinds.
TEST(RareWorlds, AreSurveyedAsGeneratedOnBothPaths) {
    ASSERT_TRUE(vectorLanesAvailable()) << "this processor cannot run the vector path";
    const Scan& found = scan();

    ASSERT_FALSE(found.deep.empty());
    EXPECT_TRUE(std::any_of(found.deep.begin(), found.deep.end(),
                            [](const Rare& r) { return r.deepestRow >= BEDROCK_DECIDED_ROW; }))
        << "no surface in row 48 or lower, where bedrock decides the surveyed row";
    for (const Rare& rare : found.deep) {
        SCOPED_TRACE("seed " + std::to_string(rare.seed) + ": surface down to row " + std::to_string(rare.deepestRow));
        expectAsGenerated(rare);
    }

    ASSERT_FALSE(found.gaveUp.empty());
    for (const Rare& rare : found.gaveUp) {
        SCOPED_TRACE("seed " + std::to_string(rare.seed) + ": the tree search gave up");
        expectAsGenerated(rare);
    }

    ASSERT_EQ(found.longestSearches.size(), LONGEST_SEARCHES);
    for (const Rare& rare : found.longestSearches) {
        SCOPED_TRACE("seed " + std::to_string(rare.seed) + ": " + std::to_string(rare.world.treeDraws) + " tree candidates");
        expectAsGenerated(rare);
    }
}

// Seeds found once by a scan of the whole signed range, for what is rarest in it.
struct KnownSeed {
    const char* name;
    int32_t seed;
    bool (*holds)(const Relief& relief); // what makes it rare, as its profile tells
};

int lakeTop(const Relief& relief, int lake) { return relief.h[relief.lakes[lake].end]; }
int deepestRow(const Relief& relief) { return *std::max_element(std::begin(relief.h), std::end(relief.h)); }
int highestRow(const Relief& relief) { return *std::min_element(std::begin(relief.h), std::end(relief.h)); }

bool hasLakeAt(const Relief& relief, int top) {
    for (int lake = 0; lake < relief.lakeCount; lake++)
        if (lakeTop(relief, lake) == top)
            return true;
    return false;
}

const KnownSeed KNOWN_SEEDS[] = {
    {"LakeEightRowsAboveTheGrid", 781030942, [](const Relief& r) { return hasLakeAt(r, -8); }},
    {"LakeThreeRowsAboveTheGrid", -1424165316, [](const Relief& r) { return hasLakeAt(r, -3); }},
    {"LakeWithOneWaterRowOnTheGrid", -1072732456, [](const Relief& r) { return hasLakeAt(r, -2); }},
    {"LakeInRow49", 1081350725, [](const Relief& r) { return hasLakeAt(r, 49); }},
    {"LakeInRow50BelowTheGrid", 128301, [](const Relief& r) { return hasLakeAt(r, 50); }},
    {"LakeInRow53BelowTheGrid", 532726700, [](const Relief& r) { return hasLakeAt(r, 53); }},
    {"DeepestSurfaceRow60", -543181513, [](const Relief& r) { return deepestRow(r) == 60; }},
    // Row -12: the ore draws of that column start two rows above the grid.
    {"HighestSurfaceRowMinus12", -1004432696, [](const Relief& r) { return highestRow(r) == -12; }},
};

void PrintTo(const KnownSeed& known, std::ostream* out) { *out << known.name; }

class KnownRareSeeds : public testing::TestWithParam<KnownSeed> {};

TEST_P(KnownRareSeeds, AreSurveyedAsGeneratedOnBothPaths) {
    const KnownSeed& known = GetParam();
    DrawStream draws(known.seed);
    Relief relief;
    drawRelief(draws, relief);
    ASSERT_TRUE(known.holds(relief)) << "seed " << known.seed << " is no longer what its name says";
    OreHits hits;
    expectAsGenerated(examine(known.seed, hits));
}

INSTANTIATE_TEST_SUITE_P(Seeds, KnownRareSeeds, testing::ValuesIn(KNOWN_SEEDS),
                         [](const testing::TestParamInfo<KnownSeed>& info) { return info.param.name; });

} // namespace
