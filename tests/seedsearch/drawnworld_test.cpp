// The figures worked out from draws against the generator and the survey on the same scripted
// draws, for the worlds where what the generator means and what the survey sees part: water,
// wood and ore off the grid or under bedrock, surfaces clamped to the grid or decided by bedrock,
// tree searches that give up or draw long, grass just too scarce for the tree count to tell the
// trees. Each must also take exactly the generator's draws, and the sieve must keep each world
// under criteria it meets. On real seeds, the trees and the lakes' water stand where the survey
// finds them.
#include "seedsearch/drawnworld.h"
#include "seedsearch/sieve.h"

#include "terrain/seedworld.h"
#include "terrain/survey.h"
#include "tests/seedsearch/reference.h"
#include "tests/support/registry.h"
#include "tests/terrain/plan.h"
#include "tests/terrain/scripted_draws.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <utility>
#include <vector>

namespace qm {

namespace {

// More draws than a generation on a repeated draw takes.
constexpr long ENDLESS = 100000;

// The figures every match line gives, worked out by hand from a plan.
struct Planned {
    int lakes, trees, ore, longestFlat;
};

struct ScriptedCase {
    const char* name;
    std::function<ScriptedDraws()> draws;
    Planned expected;
};

ScriptedDraws planned(const Plan& plan) { return ScriptedDraws(script(plan)); }

ScriptedDraws repeated(int draw) { return ScriptedDraws({}, {draw}, ENDLESS); }

Plan ground(const Ground& ground) {
    Plan plan;
    plan.surface = ground.profile();
    return plan;
}

Plan withLake(Plan plan) {
    plan.insets = {{0, 0}};
    return plan;
}

Plan withLakes(Plan plan, int lakes) {
    plan.insets.assign(lakes, {1, 0});
    return plan;
}

Plan withTrees(Plan plan, int trees, std::vector<int> candidates) {
    plan.trees = trees;
    plan.candidates = std::move(candidates);
    return plan;
}

Plan withOre(Plan plan, std::vector<Cell> ore, std::map<int, int> bedrock) {
    plan.ore = std::move(ore);
    plan.bedrock = std::move(bedrock);
    return plan;
}

std::vector<int> upTo(int from, int to) {
    std::vector<int> columns;
    for (int x = from; x <= to; x++)
        columns.push_back(x);
    return columns;
}

const ScriptedCase CASES[] = {
    // Runs of 10 at rows -3 and -2: three water rows above the grid, or one of three on it.
    {"LakeWithAllItsWaterAboveTheGridIsNotCounted",
     [] { return planned(withLake(ground(Ground().slope(20, -3).level(-3, 9).slope(-2, 14)))); },
     {0, 0, 0, 16}},
    {"LakeWithOnlyItsLowestWaterRowOnTheGridIsCounted",
     [] { return planned(withLake(ground(Ground().slope(20, -2).level(-2, 9).slope(-1, 16)))); },
     {1, 0, 0, 14}},
    // A run of 9 at row 50, its water below the grid; the columns at 49 and 50 survey as one flat.
    {"LakeBelowTheGridIsNotCountedAndItsRunSurveysAtRow49",
     [] { return planned(withLake(ground(Ground().slope(25, 49).level(50, 9).slope(49, 34)))); },
     {0, 0, 0, 11}},
    {"LakeInRow49ReplacesBedrockAndIsCounted",
     [] { return planned(withLake(ground(Ground().slope(25, 48).level(49, 9).slope(48, 32)))); },
     {1, 0, 0, 9}},
    // Grass in row 0 at column 25 takes a tree whose wood lies above the grid; row 1 at column 19.
    {"TreeWithItsTrunkAboveRow0IsNotCounted",
     [] { return planned(withTrees(ground(Ground().slope(20, 1).level(0, 30)), 2, {25, 19})); },
     {0, 1, 0, 30}},
    // Ore in row 48 under two rows of bedrock, in row 47 under three and under two, in row 46.
    {"OreUnderBedrockIsNotCounted",
     [] {
         return planned(withOre(ground(Ground().level(22, 50)), {{3, 48}, {4, 47}, {5, 47}, {6, 46}},
                                {{3, 2}, {4, 3}, {5, 2}}));
     },
     {0, 0, 2, 50}},
    // Column 45's surface is row -21: its ore draws start at row -11.
    {"OreDrawsAboveTheGridPlaceNoOre",
     [] { return planned(withOre(ground(Ground().slope(20, -21).level(-21, 8)), {{45, -5}, {45, 0}, {45, 10}}, {})); },
     {0, 0, 2, 30}},
    // Surface rows 0 down to -9 and back, columns 20 to 43, all survey as row 0.
    {"SurfaceAboveTheGridSurveysAsOneFlatAtRow0",
     [] { return planned(ground(Ground().slope(20, -9).level(-9, 5).slope(-8, 6))); },
     {0, 0, 0, 24}},
    // Row 49 from column 24 on, where bedrock reaches row 47 in column 30 and row 48 in column 31.
    {"SurfaceInTheBedrockRowsSurveysAtBedrocksTop",
     [] { return planned(withOre(ground(Ground().slope(25, 49).level(49, 25)), {}, {{30, 3}, {31, 2}})); },
     {0, 0, 0, 18}},
    // A lake takes every column's grass: the tree search draws nothing and gives up.
    {"TreeSearchGivesUpWithoutGrass",
     [] { return planned(withTrees(withLake(ground(Ground().level(21, 1).level(22, 48).level(21, 1))), 4, {})); },
     {1, 0, 0, 48}},
    // Grass only in columns 0 and 49: 30 candidates rejected before column 49, then it gives up.
    {"TreeSearchDrawsUntilACandidatePasses",
     [] {
         std::vector<int> candidates = {0};
         for (int x : upTo(1, 30))
             candidates.push_back(x);
         candidates.push_back(49);
         return planned(withTrees(withLake(ground(Ground().level(21, 3).level(22, 44).level(21, 3))), 3, candidates));
     },
     {1, 2, 0, 44}},
    // Fifteen columns of grass, 0 to 14, the rest under two lakes' sand: the count of 4 draws no
    // fourth tree, since three trees close all fifteen; sixteen columns, 0 to 15, take four.
    {"FifteenSureGrassColumnsTakeThreeOfFourTrees",
     [] {
         Ground rows = Ground().pairs(21, 22, 14).slope(22, 24).level(25, 13).slope(26, 29).level(30, 14).slope(31, 32);
         return planned(withTrees(withLakes(ground(rows), 2), 4, {2, 7, 12}));
     },
     {2, 3, 0, 14}},
    {"SixteenSureGrassColumnsTakeFourTrees",
     [] {
         Ground rows = Ground().pairs(21, 22, 16).slope(23, 24).level(25, 12).slope(26, 29).level(30, 14).slope(31, 32);
         return planned(withTrees(withLakes(ground(rows), 2), 4, {2, 7, 12, 15}));
     },
     {2, 4, 0, 14}},
    // Every draw 0: the surface leaves the top after column 20, ore fills rows h + 10 to 46.
    {"EveryDrawZero", [] { return repeated(0); }, {0, 0, 1885, 30}},
    // Every draw 1: flat at row 21 without ore, one tree in column 1.
    {"EveryDrawOne", [] { return repeated(1); }, {0, 1, 0, 50}},
};

void PrintTo(const ScriptedCase& c, std::ostream* out) { *out << c.name; }
void PrintTo(const Planned& p, std::ostream* out) {
    *out << "lakes " << p.lakes << ", trees " << p.trees << ", ore " << p.ore << ", longest flat " << p.longestFlat;
}
bool operator==(const Planned& a, const Planned& b) {
    return a.lakes == b.lakes && a.trees == b.trees && a.ore == b.ore && a.longestFlat == b.longestFlat;
}

class ScriptedFigures : public testing::TestWithParam<ScriptedCase> {};

TEST_P(ScriptedFigures, AreTheSurveysOfTheGeneratedWorldDrawForDraw) {
    const ScriptedCase& c = GetParam();
    const Registry& registry = shippedRegistry();
    ScriptedDraws generatorDraws = c.draws();
    Map map;
    ASSERT_TRUE(generate(registry, map, generatorDraws));
    Survey surveyed;
    survey(map, SurveyNodes::fromRegistry(registry), surveyed);
    Figures generated = figuresOf(surveyed);
    EXPECT_EQ((Planned{generated.lakes, generated.trees, generated.ore, generated.longestFlat}), c.expected)
        << "the generated world is not the planned one";

    ScriptedDraws drawn = c.draws();
    OreHits hits;
    DrawnWorld world{};
    try {
        world = drawWorld(drawn, hits);
    } catch (const ScriptExhausted&) {
        FAIL() << "the drawn world wanted more draws than the generator took";
    }
    EXPECT_EQ(world.figures, generated);
    EXPECT_EQ(drawn.count(), generatorDraws.count()) << "draws taken";

    ScriptedDraws sifted = c.draws();
    Relief relief;
    drawRelief(sifted, relief);
    Criteria meets;
    meets[Criterion::TREES] = Span{generated.trees, generated.trees};
    meets[Criterion::ORE] = Span{generated.ore, generated.ore};
    Sifted told = Sieve(meets).sift(sifted, relief);
    EXPECT_TRUE(told.mayMatch) << "the sieve dropped a world that meets the criteria";
    if (told.trees != Sifted::NOT_TOLD) {
        EXPECT_EQ(told.trees, generated.trees) << "the trees the tree count draw told";
    }
}

INSTANTIATE_TEST_SUITE_P(Worlds, ScriptedFigures, testing::ValuesIn(CASES),
                         [](const testing::TestParamInfo<ScriptedCase>& info) { return info.param.name; });

// Where the drawn world's trees stand and how far its lakes' water keeps from their shores, on
// real seeds, against the trunks and the lakes the survey of the generated world finds.
TEST(RealWorlds, TreesAndLakeWaterStandWhereTheSurveyFindsThem) {
    const Registry& registry = shippedRegistry();
    const SurveyNodes nodes = SurveyNodes::fromRegistry(registry);
    Map map;
    Survey surveyed;
    OreHits hits;
    int lakes = 0, trees = 0;
    for (int32_t seed = -10000; seed < 10000; seed++) {
        generateSeedWorld(registry, &map, seed);
        survey(map, nodes, surveyed);
        DrawStream draws(seed);
        Relief relief;
        drawRelief(draws, relief);
        DrawStream again(seed);
        DrawnWorld world = drawWorld(again, hits);

        std::vector<int> trunks, columns;
        for (const Tree& tree : surveyed.trees)
            trunks.push_back(tree.column);
        for (int t = 0; t < world.treesPlanted; t++)
            if (relief.h[world.treeColumns[t]] >= 1)
                columns.push_back(world.treeColumns[t]);
        std::sort(columns.begin(), columns.end());
        ASSERT_EQ(columns, trunks) << "seed " << seed;
        trees += static_cast<int>(columns.size());

        // The widest row of water on the grid is the highest there.
        std::vector<std::pair<int, int>> water, found;
        for (int lake = 0; lake < relief.lakeCount; lake++) {
            const Relief::Run& run = relief.lakes[lake];
            int top = relief.h[run.end];
            if (top + LAKE_DEPTH - 1 < 0 || top >= MAP_SIZE)
                continue;
            int below = top < 0 ? -top : 0;
            water.emplace_back(run.start + 1 + below + world.insets[lake].left, run.end - 1 - below - world.insets[lake].right);
        }
        for (const Lake& lake : surveyed.lakes)
            found.emplace_back(lake.left, lake.right);
        ASSERT_EQ(water, found) << "seed " << seed;
        lakes += static_cast<int>(water.size());
    }
    EXPECT_GT(lakes, 1000);
    EXPECT_GT(trees, 10000);
}

} // namespace

}  // namespace qm
