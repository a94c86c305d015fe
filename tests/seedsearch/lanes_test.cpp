// The eight-lane stages one by one against what they stand for: the profile's figures in lanes
// against each seed's relief worked out one at a time, over tame and wild profiles and every set
// of figures, and the whole relief from rows already smoothed likewise; the ore and the bedrock in
// lanes against each draw taken mod 100, drawBedrock and oreSeen; and the sieve's tree count draw
// against the one the generator takes, found from the draws it took and the bedrock it laid, up
// to the farthest the tree count draw can lie (every bedrock column taking two draws, five
// lakes' insets), with lanes of unlike ore draws side by side. Each on every target this
// processor runs (AVX-512 and AVX2 where it has both), so that the one the search leaves unused
// here is held to the same oracles.
#include "seedsearch/lanes.h"
#include "seedsearch/seedsearch.h"

#include "core/map.h"
#include "core/node.h"
#include "terrain/nodenames.h"
#include "terrain/terrain.h"
#include "tests/support/registry.h"
#include "tests/terrain/plan.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <iterator>
#include <random>
#include <tuple>
#include <utility>
#include <string>
#include <vector>

namespace qm {

namespace {

// The eight-lane targets this processor runs, fastest first.
std::vector<const LaneTarget*> targets() {
    std::vector<const LaneTarget*> found;
    for (int k = 0; const LaneTarget* target = laneTarget(k); k++)
        found.push_back(target);
    return found;
}

std::string targetName(const testing::TestParamInfo<const LaneTarget*>& info) { return info.param->name; }

TEST(LaneTargets, ThisProcessorRunsOne) {
    EXPECT_NE(laneTarget(0), nullptr) << "this processor cannot run the vector path";
}

// Eight consecutive seeds from `first` in lanes, as the search starts them.
SeedLanes seedLanes(int32_t first) {
    SeedLanes seeds;
    seeds.first = first;
    SeedWords seeding(first);
    for (int lane = 0; lane < LANES; lane++) {
        for (int i = 1; i < STREAM_LAG; i++)
            seeds.multiples[i][lane] = seeding.multiples()[i];
        if (seeding.seed() < INT32_MAX)
            seeding.next();
    }
    return seeds;
}

struct FiguresCase {
    const char* name;
    unsigned figures;
};

const FiguresCase FIGURE_CASES[] = {
    {"Lakes", LAKES},
    {"Flat", FLAT},
    {"LakesAndGrass", LAKES | GRASS},
    {"WholeRelief", LAKES | FLAT | LAKE_RUNS | GRASS},
};

struct Stretch {
    const char* name;
    int32_t first;
};

// Stretches that start at the rare profiles the whole range holds, so that their batches are wild.
const Stretch STRETCHES[] = {
    {"AroundZero", -4096},
    {"BottomOfTheSignedRange", INT_MIN},
    {"DeepestSurfaceRow60", -543181513},
    {"HighestSurfaceRowMinus12", -1004432696},
    {"LakeEightRowsAboveTheGrid", 781030942},
    {"LakeInRow50BelowTheGrid", 128301},
    {"TopOfTheSignedRange", INT_MAX - PROFILE_BATCHES * LANES * 512 + 1},
};

void PrintTo(const FiguresCase& c, std::ostream* out) { *out << c.name; }
void PrintTo(const Stretch& stretch, std::ostream* out) { *out << stretch.name; }

class ProfileFigures : public testing::TestWithParam<std::tuple<FiguresCase, Stretch, const LaneTarget*>> {};

TEST_P(ProfileFigures, AreEachSeedsReliefWorkedOutAlone) {
    const LaneTarget& target = *std::get<2>(GetParam());
    const unsigned figures = std::get<0>(GetParam()).figures;
    const int32_t first = std::get<1>(GetParam()).first;
    SeedLanes seeds = seedLanes(first);
    ProfileLanes lanes[PROFILE_BATCHES];
    int wrong = 0;
    for (int64_t start = first; start + PROFILE_BATCHES * LANES - 1 <= int64_t{first} + PROFILE_BATCHES * LANES * 512 - 1;
         start += PROFILE_BATCHES * LANES) {
        target.profile(seeds, figures, lanes);
        for (int b = 0; b < PROFILE_BATCHES; b++)
            for (int lane = 0; lane < LANES; lane++) {
                const int32_t seed = static_cast<int32_t>(start + b * LANES + lane);
                const ProfileLanes& got = lanes[b];
                DrawStream draws(seed);
                Relief relief;
                drawRelief(draws, relief);
                std::string where = "seed " + std::to_string(seed);
                for (int x = 0; x < MAP_SIZE; x++)
                    ASSERT_EQ(got.h[x][lane], relief.h[x]) << where << ", column " << x;
                ASSERT_EQ(got.oreDraws[lane], relief.oreDraws) << where;
                if (figures & LAKES) {
                    ASSERT_EQ(got.lakesSeen[lane], relief.lakesSeen) << where;
                    ASSERT_EQ(got.lakeCount[lane], relief.lakeCount) << where;
                }
                for (int lake = 0; lake < relief.lakeCount && (figures & LAKE_RUNS); lake++) {
                    ASSERT_EQ(got.lakes[lane][lake].start, relief.lakes[lake].start) << where;
                    ASSERT_EQ(got.lakes[lane][lake].end, relief.lakes[lake].end) << where;
                }
                if (figures & FLAT) {
                    ASSERT_EQ(got.longestFlat[lane], relief.longestFlat) << where;
                    ASSERT_EQ(got.deep[lane] != 0, relief.deep) << where;
                }
                if (figures & GRASS) {
                    ASSERT_EQ(got.sureGrass[lane], sureGrass(relief)) << where;
                }
                StreamWindow after;
                for (int i = 0; i < STREAM_LAG; i++)
                    after[i] = got.after[i][lane];
                DrawStream resumed(after);
                for (int i = 0; i < 2 * STREAM_LAG; i++)
                    if (resumed() != draws())
                        wrong++;
                ASSERT_EQ(wrong, 0) << where << ": the stream after the profile";
            }
    }
}

INSTANTIATE_TEST_SUITE_P(Stretches, ProfileFigures,
                         testing::Combine(testing::ValuesIn(FIGURE_CASES), testing::ValuesIn(STRETCHES),
                                          testing::ValuesIn(targets())),
                         [](const testing::TestParamInfo<ProfileFigures::ParamType>& info) {
                             return std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param).name + "_" +
                                    std::get<2>(info.param)->name;
                         });

// The whole relief from rows already smoothed, as the search works it out for the seeds left
// open: over the same stretches, so that some batches hold a wild lane among tame ones.
class ReliefFromRows : public testing::TestWithParam<std::tuple<Stretch, const LaneTarget*>> {};

TEST_P(ReliefFromRows, IsEachSeedsReliefWorkedOutAlone) {
    constexpr int AT_ONCE = PROFILE_BATCHES * LANES;
    const LaneTarget& target = *std::get<1>(GetParam());
    const int32_t first = std::get<0>(GetParam()).first;
    for (int64_t start = first; start + AT_ONCE - 1 <= int64_t{first} + AT_ONCE * 512 - 1; start += AT_ONCE) {
        Relief alone[AT_ONCE];
        int32_t h[MAP_SIZE][AT_ONCE];
        for (int i = 0; i < AT_ONCE; i++) {
            DrawStream draws(static_cast<int32_t>(start + i));
            drawRelief(draws, alone[i]);
            for (int x = 0; x < MAP_SIZE; x++)
                h[x][i] = alone[i].h[x];
        }
        ProfileLanes lanes[PROFILE_BATCHES];
        target.relief(h, lanes);
        for (int i = 0; i < AT_ONCE; i++) {
            const ProfileLanes& got = lanes[i / LANES];
            const int lane = i % LANES;
            const Relief& relief = alone[i];
            std::string where = "seed " + std::to_string(start + i);
            ASSERT_EQ(got.oreDraws[lane], relief.oreDraws) << where;
            ASSERT_EQ(got.lakesSeen[lane], relief.lakesSeen) << where;
            ASSERT_EQ(got.lakeCount[lane], relief.lakeCount) << where;
            for (int lake = 0; lake < relief.lakeCount; lake++) {
                ASSERT_EQ(got.lakes[lane][lake].start, relief.lakes[lake].start) << where;
                ASSERT_EQ(got.lakes[lane][lake].end, relief.lakes[lake].end) << where;
            }
            ASSERT_EQ(got.longestFlat[lane], relief.longestFlat) << where;
            ASSERT_EQ(got.deep[lane] != 0, relief.deep) << where;
            ASSERT_EQ(got.sureGrass[lane], sureGrass(relief)) << where;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Stretches, ReliefFromRows, testing::Combine(testing::ValuesIn(STRETCHES), testing::ValuesIn(targets())),
                         [](const testing::TestParamInfo<ReliefFromRows::ParamType>& info) {
                             return std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param)->name;
                         });

// 31 words: a stream's state anywhere.
struct Window {
    StreamWindow words;
};

Window randomWindow(std::mt19937& random) {
    Window window;
    for (uint32_t& word : window.words)
        word = static_cast<uint32_t>(random());
    return window;
}

// Every word a multiple of 4 stays so (their sums are), so every draw is even: every bedrock
// column takes its second draw.
Window evenDrawsWindow(std::mt19937& random) {
    Window window = randomWindow(random);
    for (uint32_t& word : window.words)
        word &= ~3u;
    return window;
}

// Surface rows for the ore stage: each kind of column the ore and the bedrock treat apart.
struct SurfaceKind {
    const char* name;
    int (*row)(int x, std::mt19937& random);
};

const SurfaceKind SURFACES[] = {
    {"Tame", [](int, std::mt19937& random) { return 1 + static_cast<int>(random() % 39); }},
    // One ore draw (row 48 alone), none, and none with the surface in the bedrock's rows.
    {"FewOreDraws", [](int x, std::mt19937&) { return 38 + x % 12; }},
    {"NoOreDraws", [](int x, std::mt19937&) { return 39 + x % 11; }},
    // Ore draws above the grid: the ore seen is left to oreSeen.
    {"AboveTheGrid", [](int x, std::mt19937&) { return 20 - x; }},
    {"Anywhere", [](int, std::mt19937& random) { return -12 + static_cast<int>(random() % 62); }},
};

class OreLanesOn : public testing::TestWithParam<const LaneTarget*> {};

TEST_P(OreLanesOn, ListEveryOreDrawLayTheBedrockAndCountTheOreSeenOfEachLane) {
    const LaneTarget& target = *GetParam();
    std::mt19937 random(1400);
    for (int round = 0; round < 200; round++) {
        OreLanes lanes;
        Relief reliefs[LANES] = {};
        for (int lane = 0; lane < LANES; lane++) {
            // Even draws make every bedrock column take its second draw.
            Window window = round % 3 == 1 ? evenDrawsWindow(random) : randomWindow(random);
            for (int i = 0; i < STREAM_LAG; i++)
                lanes.before[i][lane] = window.words[i];
            const SurfaceKind& kind = SURFACES[(lane + round) % std::size(SURFACES)];
            lanes.draws[lane] = 0;
            for (int x = 0; x < MAP_SIZE; x++) {
                lanes.h[x][lane] = reliefs[lane].h[x] = kind.row(x, random);
                lanes.draws[lane] += oreRows(reliefs[lane].h[x]);
            }
        }
        target.ore(lanes, true);
        for (int lane = 0; lane < LANES; lane++) {
            const std::string where = "round " + std::to_string(round) + ", lane " + std::to_string(lane);
            StreamWindow window;
            for (int i = 0; i < STREAM_LAG; i++)
                window[i] = lanes.before[i][lane];
            DrawStream draws(window);
            OreHits expected;
            drawOre(draws, lanes.draws[lane], expected);
            OreHits hits;
            target.hits(lanes, lane, hits);
            ASSERT_EQ(lanes.hitCount[lane], expected.count) << where;
            ASSERT_EQ(std::vector<int>(hits.draw, hits.draw + hits.count), std::vector<int>(expected.draw, expected.draw + expected.count))
                << where;
            DrawStream after(lanes.after[lane]), past = draws;
            for (int i = 0; i < 2 * STREAM_LAG; i++)
                ASSERT_EQ(after(), past()) << where << ": the stream after the ore";
            Bedrock bedrock;
            drawBedrock(draws, bedrock);
            ASSERT_EQ(std::vector<int>(lanes.bedrock[lane].rows, lanes.bedrock[lane].rows + MAP_SIZE),
                      std::vector<int>(bedrock.rows, bedrock.rows + MAP_SIZE))
                << where;
            DrawStream afterBedrock(lanes.afterBedrock[lane]);
            for (int i = 0; i < 2 * STREAM_LAG; i++)
                ASSERT_EQ(afterBedrock(), draws()) << where << ": the stream after the bedrock";
            const bool above = *std::min_element(reliefs[lane].h, reliefs[lane].h + MAP_SIZE) < -ORE_DEPTH;
            ASSERT_EQ(lanes.seen[lane], above ? -1 : oreSeen(reliefs[lane], hits, bedrock)) << where;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Targets, OreLanesOn, testing::ValuesIn(targets()), targetName);

// A world's draws: a planned profile's, then a stream's from `window` on; every draw recorded.
class ProfileThenStream {
public:
    ProfileThenStream(std::vector<int> profile, const Window& window) : profile(std::move(profile)), stream(window.words) {}
    int operator()() {
        int draw = taken.size() < profile.size() ? profile[taken.size()] : stream();
        taken.push_back(draw);
        return draw;
    }
    std::vector<int> taken;

private:
    std::vector<int> profile;
    DrawStream stream;
};

struct Layout {
    const char* name;
    Profile (*profile)();
};

const Layout LAYOUTS[] = {
    {"LevelWithoutLakes", [] { return Ground().level(21, MAP_SIZE).profile(); }},
    {"TwoLakes", [] { return Ground().level(21, 10).level(22, 2).level(23, 10).pairs(24, 25, 28).profile(); }},
    // Five runs of nine, each ending inside the grid: the most lakes, ten inset draws.
    {"FiveLakes",
     [] {
         return Ground().level(21, 9).level(22, 1).level(23, 9).level(24, 1).level(25, 9).level(26, 1).level(27, 9)
             .level(28, 1).level(29, 9).level(30, 1).profile();
     }},
    {"HighWithFewOreDraws", [] { return Ground().slope(20, 38).level(38, 31).profile(); }},
    // Rows above the grid: the most ore draws, past seven chunks of them.
    {"AboveTheGridWithTheMostOreDraws", [] { return Ground().slope(20, -29).level(-29, 0).profile(); }},
};

struct Sifting {
    std::string name;
    Profile rows;
    Window window;
};

// The bedrock rows the generator laid in column x: row 49 always, 48 and 47 where drawn.
int bedrockRows(const Registry& registry, const Map& map, int x) {
    const Node* bedrock = registry.findByName(BEDROCK_NODE);
    int rows = 0;
    while (rows < 3 && map.getNode(x, MAP_SIZE - 1 - rows) == bedrock)
        rows++;
    return rows;
}

class SieveLanesOn : public testing::TestWithParam<const LaneTarget*> {};

TEST_P(SieveLanesOn, TakeTheTreeCountDrawTheGeneratorTakes) {
    const LaneTarget& target = *GetParam();
    const Registry& registry = shippedRegistry();
    std::mt19937 random(49);
    std::vector<Sifting> cases;
    for (const Layout& layout : LAYOUTS)
        for (int round = 0; round < 6; round++) {
            bool even = round % 2 == 1;
            cases.push_back({std::string(layout.name) + (even ? ", every draw even" : ", random words") + ", round " +
                                 std::to_string(round),
                             layout.profile(), even ? evenDrawsWindow(random) : randomWindow(random)});
        }
    bool farthestSeen = false;
    for (size_t batch = 0; batch < cases.size(); batch += LANES) {
        SieveLanes lanes;
        std::vector<int> expectedCount(LANES), expectedHits(LANES);
        for (int lane = 0; lane < LANES; lane++) {
            const Sifting& c = cases[(batch + lane) % cases.size()];
            Plan plan;
            plan.surface = c.rows;
            std::vector<int> profile = script(plan);
            profile.resize(PROFILE_DRAWS);
            Relief relief;
            for (int x = 0; x < MAP_SIZE; x++)
                relief.h[x] = c.rows[x];
            smoothProfile(relief.h);
            for (int x = 0; x < MAP_SIZE; x++)
                ASSERT_EQ(relief.h[x], c.rows[x]) << c.name << ": the layout changes in smoothing";
            describeRelief(relief);
            for (int i = 0; i < STREAM_LAG; i++)
                lanes.before[i][lane] = c.window.words[i];
            lanes.oreDraws[lane] = relief.oreDraws;
            lanes.insetDraws[lane] = 2 * relief.lakeCount;

            // The generator's world: the bedrock it laid tells the bedrock draws it took.
            ProfileThenStream draws(profile, c.window);
            Map map;
            generateTerrain(registry, &map, draws);
            int bedrockDraws = 0;
            for (int x = 0; x < MAP_SIZE; x++)
                bedrockDraws += bedrockRows(registry, map, x) == 1 ? 1 : 2;
            const int countDraw = PROFILE_DRAWS + relief.oreDraws + bedrockDraws + 2 * relief.lakeCount;
            ASSERT_LT(countDraw, static_cast<int>(draws.taken.size())) << c.name;
            expectedCount[lane] = draws.taken[countDraw] % TREE_COUNTS;
            expectedHits[lane] = 0;
            for (int i = PROFILE_DRAWS; i < PROFILE_DRAWS + relief.oreDraws; i++)
                expectedHits[lane] += draws.taken[i] % ORE_ODDS == 0;
            farthestSeen |= bedrockDraws == 2 * MAP_SIZE && relief.lakeCount == Relief::MAX_LAKES;
        }
        target.sieve(lanes, ORE_HITS | TREE_COUNT);
        for (int lane = 0; lane < LANES; lane++) {
            const std::string& name = cases[(batch + lane) % cases.size()].name;
            EXPECT_EQ(lanes.treeCount[lane], expectedCount[lane]) << name;
            EXPECT_EQ(lanes.oreHits[lane], expectedHits[lane]) << name;
        }
        SieveLanes treesOnly = lanes;
        target.sieve(treesOnly, TREE_COUNT);
        SieveLanes oreOnly = lanes;
        target.sieve(oreOnly, ORE_HITS);
        for (int lane = 0; lane < LANES; lane++) {
            const std::string& name = cases[(batch + lane) % cases.size()].name;
            EXPECT_EQ(treesOnly.treeCount[lane], expectedCount[lane]) << name << ", the tree count alone";
            EXPECT_EQ(oreOnly.oreHits[lane], expectedHits[lane]) << name << ", the ore alone";
        }
    }
    EXPECT_TRUE(farthestSeen) << "no case put the tree count draw as far as it can lie";
}

INSTANTIATE_TEST_SUITE_P(Targets, SieveLanesOn, testing::ValuesIn(targets()), targetName);

} // namespace

}  // namespace qm
