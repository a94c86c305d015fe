// The line a search lists a match with, held to literal lines: the format is the contract that
// merge, a resumed search, the world page and files kept from earlier versions all rely on. Each
// row a world's figures and a search's criteria, and the text and JSON lines that must come out.
#include "seedsearch/matchline.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

namespace qm {

namespace {

// A world with two lakes and four trunks, and figures for every criterion.
Figures world() {
    Figures f{};
    f.lakes = 2;
    f.trees = 4;
    f.ore = 10;
    f.longestFlat = 7;
    f.highest = 14;
    f.lowest = 30;
    f.largestLake = 12;
    f.lakeColumns[0] = {3, 11};
    f.lakeColumns[1] = {12, 20};
    f.treeColumns[0] = 5;
    f.treeColumns[1] = 31;
    f.treeColumns[2] = 40;
    f.treeColumns[3] = 44;
    return f;
}

Criteria asking(std::initializer_list<std::pair<Criterion, Span>> values) {
    Criteria criteria;
    for (const auto& [criterion, span] : values)
        criteria[criterion] = span;
    return criteria;
}

struct LineCase {
    const char* name;
    int32_t seed;
    Criteria criteria;
    const char* text;
    const char* json;
};

const std::vector<LineCase> CASES = {
    {"NoCriteria", 1400, Criteria{}, "seed 1400: lakes 2, trees 4, ore 10, longest flat 7\n",
     "{\"seed\":1400,\"lakes\":2,\"trees\":4,\"ore\":10,\"longest_flat\":7}\n"},
    {"CriteriaAskedBeforeRanges", -99964,
     asking({{Criterion::LAKES, {2, 2}}, {Criterion::ORE, {10, rowOf(Criterion::ORE).reach.last}}}),
     "seed -99964: lakes 2, trees 4, ore 10, longest flat 7\n",
     "{\"seed\":-99964,\"lakes\":2,\"trees\":4,\"ore\":10,\"longest_flat\":7}\n"},
    {"EveryNewFigureAsked", 1400,
     asking({{Criterion::HIGHEST, {0, 14}},
             {Criterion::LOWEST, {30, 49}},
             {Criterion::LARGEST_LAKE, {10, 100}},
             {Criterion::LAKE_IN, {10, 30}},
             {Criterion::TREE_IN, {30, 35}}}),
     "seed 1400: lakes 2, trees 4, ore 10, longest flat 7, highest 14, lowest 30, largest lake 12, lake at 12..20, "
     "tree at 31\n",
     "{\"seed\":1400,\"lakes\":2,\"trees\":4,\"ore\":10,\"longest_flat\":7,\"highest\":14,\"lowest\":30,"
     "\"largest_lake\":12,\"lake_in\":[12,20],\"tree_in\":31}\n"},
    {"FirstLakeAndTrunkWithinWhatIsAsked", 1400, asking({{Criterion::LAKE_IN, {0, 49}}, {Criterion::TREE_IN, {0, 49}}}),
     "seed 1400: lakes 2, trees 4, ore 10, longest flat 7, lake at 3..11, tree at 5\n",
     "{\"seed\":1400,\"lakes\":2,\"trees\":4,\"ore\":10,\"longest_flat\":7,\"lake_in\":[3,11],\"tree_in\":5}\n"},
    {"LowestSeed", INT_MIN, asking({{Criterion::HIGHEST, {14, 14}}}),
     "seed -2147483648: lakes 2, trees 4, ore 10, longest flat 7, highest 14\n",
     "{\"seed\":-2147483648,\"lakes\":2,\"trees\":4,\"ore\":10,\"longest_flat\":7,\"highest\":14}\n"},
    {"HighestSeed", INT_MAX, Criteria{}, "seed 2147483647: lakes 2, trees 4, ore 10, longest flat 7\n",
     "{\"seed\":2147483647,\"lakes\":2,\"trees\":4,\"ore\":10,\"longest_flat\":7}\n"},
};

class MatchLineWriting : public testing::TestWithParam<LineCase> {};

TEST_P(MatchLineWriting, WritesTheLiteralLineInEachForm) {
    const LineCase& c = GetParam();
    Match match{c.seed, world()};
    EXPECT_EQ(matchLine(match, c.criteria, false), c.text);
    EXPECT_EQ(matchLine(match, c.criteria, true), c.json);
}

INSTANTIATE_TEST_SUITE_P(Lines, MatchLineWriting, testing::ValuesIn(CASES),
                         [](const testing::TestParamInfo<LineCase>& info) { return info.param.name; });

} // namespace

}  // namespace qm
