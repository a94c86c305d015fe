// The generator on scripted draws: each case plans a world, scripts the exact draws that make it,
// and checks the cells and that the generator took those draws and no others.
#include "core/map.h"
#include "core/node.h"
#include "tests/terrain/plan.h"
#include "tests/support/registry.h"
#include "tests/terrain/render.h"
#include "tests/terrain/scripted_draws.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <tuple>
#include <vector>

namespace qm {

namespace {

// More draws than any generation on a repeated pattern takes, unless its tree search never ends.
constexpr long ENDLESS = 100000;

// GoogleTest builds a fresh fixture for each TEST_F, but a test that loops over a table generates
// all its cases into the one map, and nothing here clears it in between. The cell checks therefore
// also need each generation to overwrite what the case before it left, such as water or trees.
class ScriptedWorld : public testing::Test {
protected:
    // Generates `plan`; the generator must take exactly the scripted draws.
    void make(const Plan& plan, const std::string& what) {
        std::vector<int> draws = script(plan);
        ScriptedDraws source(draws);
        EXPECT_TRUE(generate(registry, map, source)) << what;
        // A draw too many already makes generate return false; the count catches a generation that
        // took too few, such as one that gave up on its trees too soon.
        EXPECT_EQ(source.count(), static_cast<long>(draws.size())) << what << ": draws taken";
    }

    // The size comes from the drawing, its width from the first row alone, so all rows must be
    // equally long. Eight rows of 15 characters at 1,20 cover columns 1 to 15 and rows 20 to 27.
    void expectWindow(int x0, int y0, const std::vector<std::string>& drawing, const std::string& what) {
        int x1 = x0 + static_cast<int>(drawing[0].size()) - 1;
        int y1 = y0 + static_cast<int>(drawing.size()) - 1;
        EXPECT_EQ(window(map, x0, x1, y0, y1), drawing) << what;
    }

    const Registry& registry = shippedRegistry();
    Map map;
};

// The usual ground of a column whose surface is row h, with only row 49 of bedrock.
std::vector<Layer> ground(int h) {
    // Surface 22 gives sky in rows 0 to 21, grass in 22, dirt in 23 to 26 and stone in 27 to 48.
    return {{'.', 0, h - 1}, {'g', h, h}, {'d', h + 1, h + 4}, {'#', h + 5, 48}, {'B', 49, 49}};
}

// The order of the operands matters, because later layers win in paint: ground(22) + ore at row 32
// shows the ore, while the reverse would bury it under stone.
std::vector<Layer> operator+(std::vector<Layer> layers, const std::vector<Layer>& more) {
    layers.insert(layers.end(), more.begin(), more.end());
    return layers;
}

TEST_F(ScriptedWorld, EveryDrawZeroDescendsOffTheTopOverOreAndThreeRowsOfBedrock) {
    // An empty script with a one-value pattern answers every draw with the same number, whatever
    // it is reduced by. The number of draws is then checked separately, since the limit only stops
    // a run that would not end.
    ScriptedDraws draws({}, {0}, ENDLESS);
    ASSERT_TRUE(generate(registry, map, draws));
    // 50 profile draws, 2,175 ore draws (rows above the grid too), 100 bedrock, 1 tree count.
    EXPECT_EQ(draws.count(), 2326);
    for (int x = 0; x < MAP_SIZE; x++) {
        // The first draw puts column 0 at row 20 and each later 0 climbs one row, so columns 21 to
        // 49 have their surface above the grid. From column 30 on, where h + 10 is 0 or less, only
        // ore and bedrock are left to see.
        int h = 20 - x;
        std::vector<Layer> expected = {{'.', 0, h - 1}, {'g', h, h}, {'d', h + 1, h + 4}, {'#', h + 5, h + 9},
                                       {'*', h + 10, 46}, {'B', 47, 49}};
        EXPECT_EQ(column(map, x), paint(expected)) << "column " << x;
    }
}

TEST_F(ScriptedWorld, EveryDrawOneIsFlatAtRow21WithOneTreeInColumn1) {
    ScriptedDraws draws({}, {1}, ENDLESS);
    ASSERT_TRUE(generate(registry, map, draws));
    // 50 profile draws, 18 ore draws (rows 31 to 48) in each of 50 columns, 50 bedrock draws, the
    // tree count and one candidate: 50 + 900 + 50 + 1 + 1. No insets are drawn, because the flat
    // run reaches column 49 and so makes no lake.
    EXPECT_EQ(draws.count(), 1002);
    for (int x = 0; x < MAP_SIZE; x++) {
        std::vector<Layer> expected = ground(21);
        // The tree stands on row 21 of column 1: its trunk fills rows 19 and 20, and its leaves
        // the three rows above, one column to each side.
        if (x <= 2)
            expected = expected + std::vector<Layer>{{'L', 16, 18}};
        if (x == 1)
            expected = expected + std::vector<Layer>{{'W', 19, 20}};
        EXPECT_EQ(column(map, x), paint(expected)) << "column " << x;
    }
}

struct SmoothingCase {
    const char* what;
    Ground raw;
    Ground smoothed;
};

// In the first zig-zag, column 1 moves from 23 to 22 before column 2 is looked at, so column 2 no
// longer lies between two 23s and stays at 22; compared with the raw rows it would become 23. No
// case needs insets: in every smoothed profile, a flat run of nine or more reaches column 49.
const SmoothingCase SMOOTHING_CASES[] = {
    {"zig-zag r, r+1, r, r+1, r ends flat at r: each column meets its smoothed left neighbour",
     Ground().level(22, 1).level(23, 1).level(22, 1).level(23, 1).level(22, 46), Ground().level(22, 50)},
    {"zig-zag r, r-1, r, r-1, r ends flat at r",
     Ground().level(22, 1).level(21, 1).level(22, 1).level(21, 1).level(22, 46), Ground().level(22, 50)},
    {"a single-column peak is levelled", Ground().level(22, 5).level(21, 1).level(22, 44), Ground().level(22, 50)},
    {"a single-column dip is filled", Ground().level(22, 5).level(23, 1).level(22, 44), Ground().level(22, 50)},
    {"a two-column bump stays", Ground().level(22, 5).level(23, 2).level(22, 43),
     Ground().level(22, 5).level(23, 2).level(22, 43)},
    {"a staircase stays", Ground().slope(22, 24).level(25, 47), Ground().slope(22, 24).level(25, 47)},
    {"columns 0 and 49 never change", Ground().level(21, 1).pairs(22, 23, 48).level(22, 1),
     Ground().level(21, 1).pairs(22, 23, 48).level(22, 1)},
};

TEST_F(ScriptedWorld, SmoothingLevelsSingleColumnPeaksAndDipsInPlace) {
    for (const SmoothingCase& c : SMOOTHING_CASES) {
        Plan plan;
        plan.surface = c.raw.profile();
        // The profile draws follow the raw rows and the ore draws the smoothed ones, so wrong
        // smoothing can upset the draws as well as the cells. A dip at row 23 filled to 22 takes
        // 17 ore draws instead of 16.
        plan.smoothed = c.smoothed.profile();
        make(plan, c.what);
        for (int x = 0; x < MAP_SIZE; x++)
            EXPECT_EQ(column(map, x), paint(ground(plan.smoothed[x]))) << c.what << ", column " << x;
    }
}

// Nine columns at row 21 (4 to 12) between ground at row 22, then row 23 to the right edge.
const Ground NINE_RUN = Ground().level(22, 4).level(21, 9).level(22, 2).level(23, 35);

// The insets narrow the water on each side, and each row down loses one more column per side. For
// the run of columns 4 to 12 the top row of water spans columns 5 + left to 11 - right: 5 to 11
// with insets 0 and 0, 6 to 11 with 1 and 0, where the next row spans 7 to 10.
struct LakeCase {
    const char* what;
    Ground ground;
    std::vector<std::pair<int, int>> insets; // also the lakes expected
    int x0, y0;                              // top left of the drawing
    std::vector<std::string> drawing;
};

// NINE_RUN has to stay above this table: globals of one file are initialised in order, and the
// cases copy it. Sand runs from two columns before a lake's run to two after it, clipped to the
// grid, and takes each column's surface row and four dirt rows, apart from the water. In the first
// drawing that is rows 21 to 25 inside the run but 22 to 26 beside it, so the sand hangs one row
// lower at both ends.
const LakeCase LAKE_CASES[] = {
    {"run of 9, insets 0: water 7, 5, 3 wide on sand reaching 2 past each end", NINE_RUN, {{0, 0}}, 1, 20,
     {"...............",
      "...s~~~~~~~s...",
      "gssss~~~~~ssss.",
      "dsssss~~~sssssg",
      "dsssssssssssssd",
      "dsssssssssssssd",
      "dss#########ssd",
      "##############d"}},
    {"run of 9, insets 1: water 5, 3, 1 wide", NINE_RUN, {{1, 1}}, 1, 20,
     {"...............",
      "...ss~~~~~ss...",
      "gsssss~~~sssss.",
      "dssssss~ssssssg",
      "dsssssssssssssd"}},
    {"left inset 1, right inset 0: drawn left first", NINE_RUN, {{1, 0}}, 1, 20,
     {"...............",
      "...ss~~~~~~s...",
      "gsssss~~~~ssss.",
      "dssssss~~sssssg"}},
    {"run of 8: no lake and no draw", Ground().level(22, 4).level(21, 8).level(22, 3).level(23, 35), {}, 1, 20,
     {"...............",
      "...gggggggg....",
      "gggddddddddggg.",
      "ddddddddddddddg",
      "ddddddddddddddd",
      "ddddddddddddddd",
      "ddd########dddd",
      "##############d"}},
    {"run from column 0: sand from column 0", Ground().level(22, 9).level(21, 2).pairs(22, 23, 39), {{0, 0}}, 0, 21,
     {".........ss..",
      "s~~~~~~~sssgg",
      "ss~~~~~ssssdd",
      "sss~~~sssssdd",
      "sssssssssssdd",
      "sssssssss##dd",
      "#############"}},
    {"run from column 1: column 0 turns to sand from its own surface",
     Ground().level(23, 1).level(22, 9).level(21, 2).pairs(22, 23, 38), {{0, 0}}, 0, 21,
     {"..........ss..",
      ".s~~~~~~~sssgg",
      "sss~~~~~ssssdd",
      "ssss~~~sssssdd",
      "ssssssssssssdd",
      "ssssssssss##dd",
      "s#############",
      "##############"}},
    {"run ending at column 48: sand up to column 49",
     Ground().pairs(22, 23, 38).level(21, 2).level(22, 9).level(23, 1), {{0, 0}}, 36, 21,
     {"..ss..........",
      "ggsss~~~~~~~s.",
      "ddssss~~~~~sss",
      "ddsssss~~~ssss",
      "ddssssssssssss",
      "dd##ssssssssss",
      "#############s",
      "##############"}},
    {"run still going at column 49: no lake", Ground().pairs(22, 23, 36).level(22, 14), {}, 34, 21,
     {"................",
      "..gggggggggggggg",
      "ggdddddddddddddd"}},
    {"a later lake's sand pass leaves the earlier lake's water and sand",
     Ground().level(22, 4).level(21, 9).level(22, 9).level(23, 28), {{0, 0}, {0, 0}}, 9, 20,
     {"................",
      "~~~s............",
      "~~sss~~~~~~~s...",
      "~sssss~~~~~ssssg",
      "sssssss~~~sssssd",
      "sssssssssssssssd",
      "####sssssssssssd",
      "#############ssd"}},
};

TEST_F(ScriptedWorld, LakesFillRunsOfNineOrMoreThatEndInsideTheMap) {
    for (const LakeCase& c : LAKE_CASES) {
        Plan plan;
        plan.surface = c.ground.profile();
        plan.insets = c.insets;
        // An unplanned lake would take two draws more than the script holds, so it fails here as
        // well as in the drawing.
        make(plan, c.what);
        expectWindow(c.x0, c.y0, c.drawing, c.what);
        // The window shows only part of the map, so a case without a lake is checked for sand and
        // water over the whole grid.
        if (c.insets.empty()) {
            EXPECT_EQ(countCells(map, 's') + countCells(map, '~'), 0) << c.what;
        }
    }
}

TEST_F(ScriptedWorld, SandPassLeavesBedrockInPlace) {
    // The first draw reaches no deeper than row 25 and each column adds one row at most, so it
    // takes a long slope to bring a lake down to the bedrock rows.
    Plan plan;
    // Columns 0 to 18 fall from row 25 to 43, nine columns lie at row 44, the rest at 43.
    plan.surface = Ground().slope(25, 43).level(44, 9).level(43, 22).profile();
    // Sand under this lake would reach row 48, and bedrock of two or three rows starts at row 48
    // or 47. Column 20 therefore keeps sand at row 47 above its bedrock, while column 21 has
    // bedrock in both rows. Columns 17, 18, 28 and 29 test the same beside the run.
    plan.bedrock = {{17, 3}, {18, 3}, {20, 2}, {21, 3}, {28, 3}, {29, 2}};
    plan.insets = {{0, 0}};
    make(plan, "lake at row 44");
    expectWindow(16, 42,
                 {"ds.............",
                  "dss.........ssg",
                  "dsss~~~~~~~sssd",
                  "dssss~~~~~ssssd",
                  "#sssss~~~sssssd",
                  "#BBssBssssssBsd",
                  "#BBsBBssssssBB#",
                  "BBBBBBBBBBBBBBB"},
                 "lake at row 44");
}

TEST_F(ScriptedWorld, OreLandsWhereItsDrawIsZeroUnlessBedrockCoversIt) {
    Plan plan;
    plan.surface = NINE_RUN.profile();
    plan.insets = {{0, 0}};
    // The first ore row of column 0 (surface 22), the last of column 1, and row 48 under bedrock.
    plan.ore = {{0, 32}, {1, 48}, {30, 48}};
    plan.bedrock = {{30, 2}};
    make(plan, "three ore draws of 0");
    // The ore drawn at 30,48 is replaced by the second bedrock row of column 30, which leaves two
    // of the three. All three columns lie outside the lake's sand, columns 2 to 14, so the rest of
    // each is usual ground.
    EXPECT_EQ(countCells(map, '*'), 2);
    EXPECT_EQ(column(map, 0), paint(ground(22) + std::vector<Layer>{{'*', 32, 32}}));
    EXPECT_EQ(column(map, 1), paint(ground(22) + std::vector<Layer>{{'*', 48, 48}}));
    EXPECT_EQ(column(map, 30), paint(ground(23) + std::vector<Layer>{{'B', 48, 48}}));
}

// The wood and leaves that trees in `columns` put on the grid.
std::set<std::tuple<int, int, char>> treeCells(const Profile& h, const std::vector<int>& columns) {
    // A whole tree is 11 cells: two of trunk and a 3 by 3 block of leaves. Trees at least 3
    // columns apart share no column, so the order in which they are added cannot matter.
    std::set<std::tuple<int, int, char>> cells;
    auto add = [&](int x, int y, char symbol) {
        // Cells off the grid are dropped, as for a tree at an edge column or near row 0.
        if (Map::inside(x, y))
            cells.insert({x, y, symbol});
    };
    for (int x : columns) {
        int g = h[x];
        add(x, g - 1, 'W');
        add(x, g - 2, 'W');
        for (int dx = -1; dx <= 1; dx++)
            for (int y = g - 5; y <= g - 3; y++)
                add(x + dx, y, 'L');
    }
    return cells;
}

// Reads the whole grid, so a stray tree or a leftover leaf anywhere breaks the comparison with
// treeCells.
std::set<std::tuple<int, int, char>> woodAndLeaves(const Map& map) {
    std::set<std::tuple<int, int, char>> cells;
    for (int x = 0; x < MAP_SIZE; x++) {
        std::string cellsOfColumn = column(map, x);
        for (int y = 0; y < MAP_SIZE; y++)
            if (cellsOfColumn[y] == 'W' || cellsOfColumn[y] == 'L')
                cells.insert({x, y, cellsOfColumn[y]});
    }
    return cells;
}

// The candidates list every column drawn, rejected ones included, while the columns list only
// those accepted. A rejected candidate costs a draw but does not use up one of the trees.
struct TreeCase {
    const char* what;
    Ground ground;
    std::vector<std::pair<int, int>> insets;
    int trees;
    std::vector<int> candidates;
    std::vector<int> columns; // where the trees stand
};

// NINE_RUN with its lake: grass in columns 0, 1 and 15 to 49 only.
const TreeCase TREE_CASES[] = {
    {"3 apart: both accepted", NINE_RUN, {{0, 0}}, 2, {20, 23}, {20, 23}},
    {"2 apart: the later rejected, one more draw", NINE_RUN, {{0, 0}}, 2, {20, 22, 23}, {20, 23}},
    {"2 apart on the left and the same column: rejected", NINE_RUN, {{0, 0}}, 2, {20, 18, 20, 17}, {20, 17}},
    {"water, the run's sand and the rim's sand: rejected", NINE_RUN, {{0, 0}}, 1, {8, 12, 14, 2, 1}, {1}},
    {"four trees, at both edges", NINE_RUN, {{0, 0}}, 4, {0, 49, 15, 47, 46}, {0, 49, 15, 46}},
    {"a tree count of 0: one draw, nothing placed", NINE_RUN, {{0, 0}}, 0, {}, {}},
};

// Ground whose only grass lies beside lakes that take the rest.
const TreeCase GIVE_UP_CASES[] = {
    {"no grass anywhere: no candidate is drawn", Ground().level(21, 1).level(22, 48).level(21, 1), {{0, 0}}, 4, {},
     {}},
    {"the first tree blocks the only grass, columns 0 to 2", Ground().level(21, 5).level(22, 44).level(21, 1),
     {{0, 0}}, 3, {30, 2}, {2}},
    {"column 3 still takes a second tree beside one in column 0", Ground().level(21, 6).level(22, 43).level(21, 1),
     {{0, 0}}, 4, {0, 1, 20, 3}, {0, 3}},
    // Grass only in columns 0 and 49, around a lake from column 3 to 46.
    {"column 49, the last grass, still takes a tree", Ground().level(21, 3).level(22, 44).level(21, 3), {{0, 0}}, 3,
     {0, 1, 25, 49}, {0, 49}},
    {"column 0, the last grass, still takes a tree", Ground().level(21, 3).level(22, 44).level(21, 3), {{0, 0}}, 3,
     {49, 48, 0}, {49, 0}},
};

class TreeSearch : public ScriptedWorld {
protected:
    void check(const TreeCase& c) {
        Plan plan;
        // The smoothed profile is left empty, so a case's ground must have no single-column peak
        // or dip; otherwise the ore draws and the expected tree rows would start from the wrong
        // surface.
        plan.surface = c.ground.profile();
        plan.insets = c.insets;
        plan.trees = c.trees;
        plan.candidates = c.candidates;
        make(plan, c.what);
        EXPECT_EQ(woodAndLeaves(map), treeCells(plan.surface, c.columns)) << c.what;
        // The wood and leaves alone do not show what a trunk stands on, so the surface cell is
        // checked too.
        for (int x : c.columns)
            EXPECT_EQ(map.getNode(x, plan.surface[x])->name, "quillonmarsh:grass") << c.what << ", column " << x;
    }
};

TEST_F(TreeSearch, CandidatesNeedGrassAndThreeColumnsFromEveryEarlierTree) {
    for (const TreeCase& c : TREE_CASES)
        check(c);
}

// The scripts end at the last candidate that matters, so one more search would run out of draws.
// With grass only in columns 0 to 2, a tree in column 2 is within 2 columns of both others, and
// the remaining two of three trees are dropped without a draw.
TEST_F(TreeSearch, GivesUpTheRemainingTreesWhenNoColumnCanPass) {
    for (const TreeCase& c : GIVE_UP_CASES)
        check(c);
}

TEST_F(TreeSearch, TreeInColumn0KeepsEightOfItsElevenCells) {
    check({"one tree in column 0", NINE_RUN, {{0, 0}}, 1, {0}, {0}});
    expectWindow(0, 16, {"...", "LL.", "LL.", "LL.", "W..", "W..", "ggs"}, "tree in column 0");
    // The column of three leaves at x = -1 falls off the grid: 11 - 3 = 8.
    EXPECT_EQ(woodAndLeaves(map).size(), 8u);
}

TEST_F(TreeSearch, TreeOnGrassInRow0IsAcceptedOffTheGridAndBlocksItsNeighbours) {
    // Surface rows 20 down to 1 in columns 0 to 19, then row 0 to the right edge.
    // 22 is taken, 24 is 2 from it, 25 is taken, and so is 19, whose grass is in row 1.
    check({"trees at rows 0 and 1", Ground().slope(20, 1).level(0, 30), {}, 3, {22, 24, 25, 19}, {22, 25, 19}});
    // The trees in columns 22 and 25 lie wholly above the grid. The one in column 19 stands on row
    // 1, so only its lower trunk cell, at row 0, is inside.
    EXPECT_EQ(woodAndLeaves(map).size(), 1u);
}

} // namespace

}  // namespace qm
