// The criteria's text as shard lines and checkpoints carry it, read back, held to the form find's
// help and the headers give: options or JSON keys in the table's order, each value N, N..M, N.. or
// ..M of plain whole numbers that some world reaches, written as find writes it (a value that
// runs to the top of ore's or the flat stretch's reach with the option find took before ranges);
// the criteria of files find wrote before ranges read as they were. Each row a text and the
// values read, or a refusal.
#include "seedsearch/criteria.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace qm {

namespace {

struct CriteriaCase {
    const char* name;
    std::string text;
    bool json;
    std::optional<std::vector<std::pair<Criterion, Span>>> read; // nothing: refused
};

using Values = std::vector<std::pair<Criterion, Span>>;

// The criteria as the test compares them: each asked criterion's option and values.
std::string shown(const std::optional<Criteria>& criteria) {
    if (!criteria)
        return "refused";
    std::string text;
    for (const CriterionRow& row : CRITERION_TABLE)
        if (const std::optional<Span>& v = (*criteria)[row.criterion])
            text += std::string(row.option) + "=" + std::to_string(v->first) + ":" + std::to_string(v->last) + " ";
    return text;
}

std::optional<Criteria> expected(const std::optional<Values>& values) {
    if (!values)
        return std::nullopt;
    Criteria criteria;
    for (const auto& [criterion, span] : *values)
        criteria[criterion] = span;
    return criteria;
}

// The tops that the tests take from what find's help gives as the reach of each criterion.
constexpr int LAKES_TOP = 5, FLAT_TOP = 50, HIGHEST_TOP = 25, LAST_COLUMN = 49;
const int ORE_TOP = rowOf(Criterion::ORE).reach.last;

const std::optional<Values> REFUSED = std::nullopt;

const std::vector<CriteriaCase> CASES = {
    // As find wrote them before ranges, and as the kept fixtures hold them.
    {"NoneAsText", "", false, Values{}},
    {"NoneAsJson", "{}", true, Values{}},
    {"TextBeforeRanges", "--lakes 2 --trees 4 --min-ore 12 --longest-flat 10", false,
     Values{{Criterion::LAKES, {2, 2}}, {Criterion::TREES, {4, 4}}, {Criterion::ORE, {12, ORE_TOP}},
            {Criterion::FLAT, {10, FLAT_TOP}}}},
    {"JsonBeforeRanges", R"({"lakes":2,"trees":4,"min_ore":12,"longest_flat":10})", true,
     Values{{Criterion::LAKES, {2, 2}}, {Criterion::TREES, {4, 4}}, {Criterion::ORE, {12, ORE_TOP}},
            {Criterion::FLAT, {10, FLAT_TOP}}}},
    {"JsonOfTheKeptShards", R"({"lakes":1,"min_ore":20})", true,
     Values{{Criterion::LAKES, {1, 1}}, {Criterion::ORE, {20, ORE_TOP}}}},
    {"TextAtLeastNoOre", "--min-ore 0", false, Values{{Criterion::ORE, {0, ORE_TOP}}}},
    {"TextTheWidestFlatStretchAlone", "--longest-flat 50", false, Values{{Criterion::FLAT, {FLAT_TOP, FLAT_TOP}}}},

    // As find writes them now: ranges and the new criteria.
    {"TextEveryCriterionWithRanges",
     "--lakes 2..4 --trees ..3 --min-ore 10 --flat ..20 --highest 10.. --lowest 30 --largest-lake 20..40 --lake-in "
     "10..30 --tree-in ..5",
     false,
     Values{{Criterion::LAKES, {2, 4}}, {Criterion::TREES, {0, 3}}, {Criterion::ORE, {10, ORE_TOP}},
            {Criterion::FLAT, {1, 20}}, {Criterion::HIGHEST, {10, HIGHEST_TOP}}, {Criterion::LOWEST, {30, 30}},
            {Criterion::LARGEST_LAKE, {20, 40}}, {Criterion::LAKE_IN, {10, 30}}, {Criterion::TREE_IN, {0, 5}}}},
    {"JsonEveryCriterionWithRanges",
     R"({"lakes":"2..4","trees":"..3","min_ore":10,"flat":"..20","highest":"10..","lowest":30,"largest_lake":"20..40","lake_in":"10..30","tree_in":"..5"})",
     true,
     Values{{Criterion::LAKES, {2, 4}}, {Criterion::TREES, {0, 3}}, {Criterion::ORE, {10, ORE_TOP}},
            {Criterion::FLAT, {1, 20}}, {Criterion::HIGHEST, {10, HIGHEST_TOP}}, {Criterion::LOWEST, {30, 30}},
            {Criterion::LARGEST_LAKE, {20, 40}}, {Criterion::LAKE_IN, {10, 30}}, {Criterion::TREE_IN, {0, 5}}}},
    {"TextOreBelowATop", "--ore 3..9", false, Values{{Criterion::ORE, {3, 9}}}},
    {"JsonOreAtMost", R"({"ore":"..9"})", true, Values{{Criterion::ORE, {0, 9}}}},
    {"TextAtTheTopOfEachReach", "--lakes 5 --trees 4 --highest 25 --lowest 49 --tree-in 49", false,
     Values{{Criterion::LAKES, {LAKES_TOP, LAKES_TOP}}, {Criterion::TREES, {4, 4}},
            {Criterion::HIGHEST, {HIGHEST_TOP, HIGHEST_TOP}}, {Criterion::LOWEST, {LAST_COLUMN, LAST_COLUMN}},
            {Criterion::TREE_IN, {LAST_COLUMN, LAST_COLUMN}}}},
    {"TextFromTheFootOfEachReach", "--lakes 0.. --highest 0 --lake-in 0..", false,
     Values{{Criterion::LAKES, {0, LAKES_TOP}}, {Criterion::HIGHEST, {0, 0}}, {Criterion::LAKE_IN, {0, LAST_COLUMN}}}},

    // Numbers written otherwise than find writes them.
    {"TextLeadingZero", "--lakes 02", false, REFUSED},
    {"TextLeadingZeroInARange", "--lakes 02..4", false, REFUSED},
    {"JsonLeadingZero", R"({"lakes":02})", true, REFUSED},
    {"TextMinusZero", "--lakes -0", false, REFUSED},
    {"JsonMinusZero", R"({"lakes":-0})", true, REFUSED},
    {"TextPlus", "--lakes +2", false, REFUSED},
    {"TextPastInt32", "--min-ore 2147483648", false, REFUSED},
    {"TextJustInsideInt32", "--min-ore 2147483647", false, REFUSED},
    {"JsonPastInt32", R"({"ore":"..2147483648"})", true, REFUSED},
    {"JsonExactValueAsAString", R"({"lakes":"2"})", true, REFUSED},
    {"JsonAtLeastAsAString", R"({"min_ore":"10"})", true, REFUSED},
    {"JsonRangeUnquoted", R"({"lakes":2..4})", true, REFUSED},
    {"TextExactValueAsARange", "--lakes 2..2", false, REFUSED},
    {"TextWholeReachWithBothEnds", "--lakes 0..5", false, REFUSED},
    {"TextAtMostTheTop", "--lakes ..5", false, REFUSED},
    {"TextOreToItsTopAsARange", "--ore 10..", false, REFUSED},
    {"JsonFlatToItsTopAsARange", R"({"flat":"10.."})", true, REFUSED},
    {"TextTheWidestFlatStretchAsARangeOption", "--flat 50", false, REFUSED},
    {"TextBoundlessRange", "--lakes ..", false, REFUSED},
    {"TextThreeDots", "--lakes 2...4", false, REFUSED},

    // Values that no world reaches, or none at all.
    {"TextMoreLakesThanAWorldHolds", "--lakes 6", false, REFUSED},
    {"JsonRangePastTheLakes", R"({"lakes":"2..6"})", true, REFUSED},
    {"TextNoFlatStretch", "--longest-flat 0", false, REFUSED},
    {"TextLowestAboveColumnZerosHighest", "--lowest 19", false, REFUSED},
    {"TextTrunkPastTheLastColumn", "--tree-in 50", false, REFUSED},
    {"JsonNegative", R"({"lakes":-1})", true, REFUSED},
    {"TextEmptyRange", "--lakes 4..2", false, REFUSED},

    // Names, order, spaces and line ends.
    {"TextUnknownOption", "--depth 3", false, REFUSED},
    {"JsonUnknownKey", R"({"lakes":2,"rivers":1})", true, REFUSED},
    {"JsonOptionAsKey", R"({"--lakes":2})", true, REFUSED},
    {"TextKeyAsOption", "lakes 2", false, REFUSED},
    {"JsonTextGivenAsText", R"({"lakes":2})", false, REFUSED},
    {"TextGivenAsJson", "--lakes 2", true, REFUSED},
    {"TextOutOfOrder", "--trees 4 --lakes 2", false, REFUSED},
    {"JsonOutOfOrder", R"({"trees":4,"lakes":2})", true, REFUSED},
    {"TextNewCriterionBeforeOre", "--highest 10.. --min-ore 3", false, REFUSED},
    {"TextTwice", "--lakes 2 --lakes 2", false, REFUSED},
    {"TextBothSpellingsOfOre", "--min-ore 10 --ore ..30", false, REFUSED},
    {"JsonKeyTwice", R"({"lakes":2,"lakes":2})", true, REFUSED},
    {"TextExtraSpace", "--lakes  2", false, REFUSED},
    {"TextLeadingSpace", " --lakes 2", false, REFUSED},
    {"TextTrailingSpace", "--lakes 2 ", false, REFUSED},
    {"JsonSpaceAfterTheColon", R"({"lakes": 2})", true, REFUSED},
    {"JsonSpaceInsideTheBrace", R"({ "lakes":2})", true, REFUSED},
    {"JsonSpaceInAString", R"({"lakes":"2 ..4"})", true, REFUSED},
    {"TextCarriageReturn", "--lakes 2\r", false, REFUSED},
    {"JsonCarriageReturn", "{\"lakes\":2}\r", true, REFUSED},
    {"TextLineFeed", "--lakes 2\n", false, REFUSED},
    {"JsonLineFeed", "{\"lakes\":2}\n", true, REFUSED},

    // Cut short.
    {"TextOptionWithoutItsValue", "--lakes", false, REFUSED},
    {"TextCutInARange", "--lakes 2..4 --trees", false, REFUSED},
    {"JsonKeyWithoutItsValue", R"({"lakes":})", true, REFUSED},
    {"JsonCutBeforeTheBrace", R"({"lakes":2)", true, REFUSED},
    {"JsonCutInAString", R"({"lakes":"2..)", true, REFUSED},
    {"JsonBraceAlone", "{", true, REFUSED},
    {"JsonEmpty", "", true, REFUSED},
    {"JsonTrailingComma", R"({"lakes":2,})", true, REFUSED},
};

class CriteriaReading : public testing::TestWithParam<CriteriaCase> {};

TEST_P(CriteriaReading, TakesExactlyTheTextFindWritesWithItsValues) {
    const CriteriaCase& c = GetParam();
    EXPECT_EQ(shown(readCriteria(c.text, c.json)), shown(expected(c.read))) << c.text;
}

INSTANTIATE_TEST_SUITE_P(Texts, CriteriaReading, testing::ValuesIn(CASES),
                         [](const testing::TestParamInfo<CriteriaCase>& info) { return info.param.name; });

} // namespace

}  // namespace qm
