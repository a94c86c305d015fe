// The rare real worlds, found by a scan of many seeds and each checked on its own against full
// generation: profiles that reach the bedrock rows (about 3 in 100,000), tree searches that give
// up, trees on grass in row 0, the longest tree searches and the tree count draws farthest past
// the ore (the most bedrock and inset draws). Each is searched for on both paths, with criteria
// it meets and ones it misses.
#include "seedsearch/drawnworld.h"
#include "seedsearch/seedsearch.h"

#include "tests/seedsearch/reference.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <mutex>
#include <thread>
#include <vector>

namespace qm {

namespace {

constexpr int32_t SCAN_FROM = 0;
constexpr size_t MOST_OF_A_KIND = 50;

struct Rare {
    int32_t seed;
    int deepestRow; // the profile's lowest surface row
    int treeCountDraw; // the tree count draw's place after the ore draws: bedrock's draws and the insets'
    bool trunkAboveTheGrid; // a tree planted on grass in row 0
    DrawnWorld world;
};

// The MOST_OF_A_KIND rares with the most of `key`.
class Most {
public:
    explicit Most(int (*key)(const Rare&)) : key(key) {}
    void add(const Rare& rare) {
        rares.push_back(rare);
        if (rares.size() > 2 * MOST_OF_A_KIND)
            keepMost();
    }
    void add(const Most& other) { rares.insert(rares.end(), other.rares.begin(), other.rares.end()); }
    void keepMost() {
        std::sort(rares.begin(), rares.end(), [this](const Rare& a, const Rare& b) { return key(a) > key(b); });
        rares.resize(std::min(rares.size(), MOST_OF_A_KIND));
    }
    std::vector<Rare> rares;

private:
    int (*key)(const Rare&);
};

struct Scan {
    std::vector<Rare> deep;              // a surface row of 47 or lower
    std::vector<Rare> gaveUp;            // the tree search ended early
    std::vector<Rare> trunkAboveTheGrid; // a tree that counts none
    Most longestSearches{[](const Rare& r) { return r.world.treeDraws; }};
    Most farthestTreeCounts{[](const Rare& r) { return r.treeCountDraw; }};
};

Rare examine(int32_t seed, OreHits& hits) {
    DrawStream profileDraws(seed);
    Relief relief;
    drawRelief(profileDraws, relief);
    profileDraws.skip(relief.oreDraws);
    Bedrock bedrock;
    drawBedrock(profileDraws, bedrock);
    int treeCountDraw = 2 * relief.lakeCount;
    for (int rows : bedrock.rows)
        treeCountDraw += rows == 1 ? 1 : 2;
    DrawStream draws(seed);
    Rare rare{seed, *std::max_element(std::begin(relief.h), std::end(relief.h)), treeCountDraw, false, drawWorld(draws, hits)};
    for (int t = 0; t < rare.world.treesPlanted; t++)
        rare.trunkAboveTheGrid |= relief.h[rare.world.treeColumns[t]] < 1;
    return rare;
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
                    if (world.trunkAboveTheGrid)
                        mine.trunkAboveTheGrid.push_back(world);
                    mine.longestSearches.add(world);
                    mine.farthestTreeCounts.add(world);
                }
                std::lock_guard<std::mutex> lock(guard);
                for (auto [into, from] : {std::pair{&all.deep, &mine.deep}, {&all.gaveUp, &mine.gaveUp},
                                          {&all.trunkAboveTheGrid, &mine.trunkAboveTheGrid}})
                    into->insert(into->end(), from->begin(), from->end());
                all.longestSearches.add(mine.longestSearches);
                all.farthestTreeCounts.add(mine.farthestTreeCounts);
            });
        for (std::thread& worker : workers)
            worker.join();
        all.longestSearches.keepMost();
        all.farthestTreeCounts.keepMost();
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
// both paths: with every feature free, with criteria it meets exactly, with ones it misses.
void expectAsGenerated(const Rare& rare) {
    Figures generated = referenceFigures(rare.seed);
    EXPECT_EQ(rare.world.figures, generated) << "seed " << rare.seed;
    Criteria exact = exactlyThese(generated);
    Criteria longer, otherTrees, moreOre;
    longer[Criterion::FLAT] = Span{generated.longestFlat + 1, MAP_SIZE};
    int other = (generated.trees + 1) % TREE_COUNTS;
    otherTrees[Criterion::TREES] = Span{other, other};
    moreOre[Criterion::ORE] = Span{generated.ore + 1, rowOf(Criterion::ORE).reach.last};
    for (Lanes lanes : {Lanes::VECTOR, Lanes::PLAIN}) {
        const char* path = lanes == Lanes::VECTOR ? "vector" : "plain";
        std::vector<Match> one = {{rare.seed, generated}};
        EXPECT_EQ(searchOne(rare.seed, Criteria(), lanes), one) << path;
        EXPECT_EQ(searchOne(rare.seed, exact, lanes), one) << path;
        for (const Criteria& misses : {longer, otherTrees, moreOre})
            EXPECT_EQ(searchOne(rare.seed, misses, lanes), std::vector<Match>()) << path;
    }
}

// One test, so that one scan serves every kind.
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

    ASSERT_FALSE(found.trunkAboveTheGrid.empty());
    for (const Rare& rare : found.trunkAboveTheGrid) {
        SCOPED_TRACE("seed " + std::to_string(rare.seed) + ": a tree on grass in row 0");
        expectAsGenerated(rare);
    }

    ASSERT_EQ(found.longestSearches.rares.size(), MOST_OF_A_KIND);
    for (const Rare& rare : found.longestSearches.rares) {
        SCOPED_TRACE("seed " + std::to_string(rare.seed) + ": " + std::to_string(rare.world.treeDraws) + " tree candidates");
        expectAsGenerated(rare);
    }

    ASSERT_EQ(found.farthestTreeCounts.rares.size(), MOST_OF_A_KIND);
    for (const Rare& rare : found.farthestTreeCounts.rares) {
        SCOPED_TRACE("seed " + std::to_string(rare.seed) + ": the tree count draw " + std::to_string(rare.treeCountDraw) +
                     " draws past the ore");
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

}  // namespace qm
