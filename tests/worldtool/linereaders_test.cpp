// The readers of find's lines held to the formats as docs/formats.md and the headers give them:
// each row a line that find writes, as it wrote them before criteria took ranges or as it writes
// them now, or one that differs from such a line by a byte or a number, and what the reader must
// make of it. A near miss is refused whole, never read as some other line.
#include "worldtool/matchline.h"
#include "worldtool/shardline.h"

#include <gtest/gtest.h>

#include <climits>
#include <initializer_list>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace qm {

namespace {

// A match listing the four figures every line gives, and any others.
ListedMatch listed(int32_t seed, int lakes, int trees, int ore, int flat,
                   std::initializer_list<std::pair<Criterion, Span>> more = {}) {
    // The figures all start out absent. Only those set below become present, so a figure that the
    // reader invents or drops shows up when the two matches are compared.
    ListedMatch match{seed, {}};
    // A line gives a single number for each of these four, kept as a span whose ends are equal:
    // lakes 2 becomes 2..2.
    match.figures[static_cast<int>(Criterion::LAKES)] = Span{lakes, lakes};
    match.figures[static_cast<int>(Criterion::TREES)] = Span{trees, trees};
    match.figures[static_cast<int>(Criterion::ORE)] = Span{ore, ore};
    match.figures[static_cast<int>(Criterion::FLAT)] = Span{flat, flat};
    // These come after the four, so an entry for one of the four would replace it, and of two
    // entries for one criterion the later one stays.
    for (const auto& [criterion, value] : more)
        match.figures[static_cast<int>(criterion)] = value;
    return match;
}

// Saves writing a number twice where a figure or a criterion is a single value: one(14) is the
// span 14..14.
Span one(int value) { return Span{value, value}; }

// Turns a reading into text, so that a test compares two readings as strings and a failure prints
// both in words. A refusal becomes "refused", which cannot be mistaken for a reading, since those
// begin with "seed".
std::string shown(const std::optional<ListedMatch>& match) {
    if (!match)
        return "refused";
    std::string text = "seed " + std::to_string(match->seed);
    // Figures are printed in the table's order, whatever order a row gave them in. An absent one
    // leaves no text while a zero prints as 0..0, so a reader that filled in zero for a missing
    // figure would be caught.
    for (const CriterionRow& row : CRITERION_TABLE)
        if (const std::optional<Span>& f = match->figures[static_cast<int>(row.criterion)])
            text += std::string(", ") + row.label + " " + std::to_string(f->first) + ".." + std::to_string(f->last);
    return text;
}

// --- Match lines ---------------------------------------------------------------------------------

struct MatchCase {
    // Becomes the last part of the test's name, so it must be unique within the table and hold
    // only letters, digits and underscores, as GoogleTest demands.
    const char* name;
    std::string line; // without its line feed
    // The form the reader is told to expect. It is not to guess from the text: OLD_JSON read with
    // false here must be refused, and so must OLD_TEXT read with true.
    bool json;
    // Holds nothing where the line must be refused.
    std::optional<ListedMatch> read;
};

// The text rows and the JSON rows of this match are held to the same object, so both forms must
// give the same figures.
const ListedMatch OLD = listed(1400, 2, 4, 10, 7);
// Adds the other five figures to those of OLD. LAKE_IN is the one whose ends differ, since a lake
// is listed by its two end columns: "lake at 12" alone is refused, and so is a trunk written as
// 31..31. The highest ground has the smaller number, 14 against 30, because rows are counted from
// the top.
const ListedMatch EVERY = listed(1400, 2, 4, 10, 7,
                                 {{Criterion::HIGHEST, one(14)},
                                  {Criterion::LOWEST, one(30)},
                                  {Criterion::LARGEST_LAKE, one(12)},
                                  {Criterion::LAKE_IN, {12, 20}},
                                  {Criterion::TREE_IN, one(31)}});

// Many rows add a few characters to this line, so a change to its figures must also be made in OLD
// and in the rows that repeat them by hand.
const std::string OLD_TEXT = "seed 1400: lakes 2, trees 4, ore 10, longest flat 7";
// The last character must stay the closing brace. Rows that add a key cut it off with substr(0,
// size - 1), append something like ,"lake_in":12 and close the object again.
const std::string OLD_JSON = R"({"seed":1400,"lakes":2,"trees":4,"ore":10,"longest_flat":7})";
// The labels here are not simply the JSON keys with spaces: "lake at" and "tree at" answer to
// "lake_in" and "tree_in". One refused row puts "lake at" into JSON to hold the two sets of names
// apart.
const std::string EVERY_TEXT = OLD_TEXT + ", highest 14, lowest 30, largest lake 12, lake at 12..20, tree at 31";
const std::string EVERY_JSON =
    R"({"seed":1400,"lakes":2,"trees":4,"ore":10,"longest_flat":7,"highest":14,"lowest":30,"largest_lake":12,"lake_in":[12,20],"tree_in":31})";

// The first group must be read and all later groups refused. Together they fix limits from both
// sides: 5 lakes are read and 6 refused, 4 trees and 5, a longest flat of 1 and of 0, a trunk in
// column 49 and in column 50, a lowest of 49 and of 50. A refused row should be wrong in one
// respect only, or it could pass for another reason than its name gives. The strings and matches
// it copies must be defined above it, because objects in one source file are initialised in order.
const std::vector<MatchCase> MATCH_CASES = {
    // Lines as find writes them: before ranges (the fixtures kept from then), and with the new figures.
    {"TextBeforeRanges", OLD_TEXT, false, OLD},
    {"TextFromTheKeptFixtures", "seed -99964: lakes 2, trees 4, ore 16, longest flat 10", false,
     listed(-99964, 2, 4, 16, 10)},
    {"TextWithEveryNewFigure", EVERY_TEXT, false, EVERY},
    {"TextWithALakeAlone", OLD_TEXT + ", lake at 12..20", false, listed(1400, 2, 4, 10, 7, {{Criterion::LAKE_IN, {12, 20}}})},
    {"TextAtTheLowestSeed", "seed -2147483648: lakes 0, trees 0, ore 0, longest flat 1", false,
     listed(INT32_MIN, 0, 0, 0, 1)},
    {"TextAtTheHighestSeed", "seed 2147483647: lakes 5, trees 4, ore 10, longest flat 9", false,
     listed(INT32_MAX, 5, 4, 10, 9)},
    // Water lies between a flat run's ends, and the run ends before the last column: a lake spans
    // columns 1 to 47 at most.
    {"TextAtTheEdgesOfTheGrid", OLD_TEXT + ", highest 0, lowest 49, lake at 1..47, tree at 0", false,
     listed(1400, 2, 4, 10, 7,
            {{Criterion::HIGHEST, one(0)}, {Criterion::LOWEST, one(49)}, {Criterion::LAKE_IN, {1, 47}},
             {Criterion::TREE_IN, one(0)}})},
    {"JsonBeforeRanges", OLD_JSON, true, OLD},
    {"JsonFromTheKeptFixtures", R"({"seed":2147426820,"lakes":1,"trees":2,"ore":22,"longest_flat":11})", true,
     listed(2147426820, 1, 2, 22, 11)},
    {"JsonWithEveryNewFigure", EVERY_JSON, true, EVERY},
    {"JsonAtTheLowestSeed", R"({"seed":-2147483648,"lakes":0,"trees":0,"ore":0,"longest_flat":1})", true,
     listed(INT32_MIN, 0, 0, 0, 1)},
    {"JsonWithTheLastTrunkColumn", R"({"seed":7,"lakes":0,"trees":1,"ore":3,"longest_flat":4,"tree_in":49})", true,
     listed(7, 0, 1, 3, 4, {{Criterion::TREE_IN, one(49)}})},

    // Numbers written otherwise than find writes them.
    {"TextSeedWithALeadingZero", "seed 01400: lakes 2, trees 4, ore 10, longest flat 7", false, std::nullopt},
    {"TextFigureWithALeadingZero", "seed 1400: lakes 02, trees 4, ore 10, longest flat 7", false, std::nullopt},
    {"TextSeedMinusZero", "seed -0: lakes 2, trees 4, ore 10, longest flat 7", false, std::nullopt},
    {"TextSeedWithAPlus", "seed +1400: lakes 2, trees 4, ore 10, longest flat 7", false, std::nullopt},
    {"TextSeedPastInt32", "seed 2147483648: lakes 2, trees 4, ore 10, longest flat 7", false, std::nullopt},
    {"TextSeedBelowInt32", "seed -2147483649: lakes 2, trees 4, ore 10, longest flat 7", false, std::nullopt},
    {"TextFigurePastInt32", "seed 1400: lakes 2, trees 4, ore 2147483648, longest flat 7", false, std::nullopt},
    {"TextValueAsARange", "seed 1400: lakes 2..2, trees 4, ore 10, longest flat 7", false, std::nullopt},
    {"TextLakeAsOneColumn", OLD_TEXT + ", lake at 12", false, std::nullopt},
    {"TextTrunkAsARange", OLD_TEXT + ", tree at 31..31", false, std::nullopt},
    {"JsonSeedWithALeadingZero", R"({"seed":01400,"lakes":2,"trees":4,"ore":10,"longest_flat":7})", true, std::nullopt},
    {"JsonSeedMinusZero", R"({"seed":-0,"lakes":2,"trees":4,"ore":10,"longest_flat":7})", true, std::nullopt},
    {"JsonSeedAsAString", R"({"seed":"1400","lakes":2,"trees":4,"ore":10,"longest_flat":7})", true, std::nullopt},
    {"JsonSeedWithAnExponent", R"({"seed":14e2,"lakes":2,"trees":4,"ore":10,"longest_flat":7})", true, std::nullopt},
    {"JsonFigureWithAFraction", R"({"seed":1400,"lakes":2.0,"trees":4,"ore":10,"longest_flat":7})", true, std::nullopt},
    {"JsonSeedPastInt32", R"({"seed":2147483648,"lakes":2,"trees":4,"ore":10,"longest_flat":7})", true, std::nullopt},
    {"JsonFigurePastInt32", R"({"seed":1400,"lakes":2,"trees":4,"ore":-2147483649,"longest_flat":7})", true,
     std::nullopt},
    {"JsonLakeAsOneColumn", OLD_JSON.substr(0, OLD_JSON.size() - 1) + R"(,"lake_in":12})", true, std::nullopt},
    {"JsonTrunkAsAPair", OLD_JSON.substr(0, OLD_JSON.size() - 1) + R"(,"tree_in":[31,31]})", true, std::nullopt},

    // Figures that no world has: find never writes them.
    {"TextMoreLakesThanAWorldHolds", "seed 1400: lakes 6, trees 4, ore 10, longest flat 7", false, std::nullopt},
    {"TextNegativeLakes", "seed 1400: lakes -1, trees 4, ore 10, longest flat 7", false, std::nullopt},
    {"TextMoreTreesThanAWorldHolds", "seed 1400: lakes 2, trees 5, ore 10, longest flat 7", false, std::nullopt},
    {"TextMoreOreThanTheGridHolds", "seed 1400: lakes 2, trees 4, ore 2500, longest flat 7", false, std::nullopt},
    {"TextOreJustInsideInt32", "seed 1400: lakes 2, trees 4, ore 2147483647, longest flat 7", false, std::nullopt},
    {"TextNoFlatStretch", "seed 1400: lakes 2, trees 4, ore 10, longest flat 0", false, std::nullopt},
    {"TextFlatStretchWiderThanTheWorld", "seed 1400: lakes 2, trees 4, ore 10, longest flat 51", false, std::nullopt},
    {"TextHighestBelowColumnZerosLowest", OLD_TEXT + ", highest 26", false, std::nullopt},
    {"TextLowestAboveColumnZerosHighest", OLD_TEXT + ", lowest 19", false, std::nullopt},
    {"TextLowestUnderTheGrid", OLD_TEXT + ", lowest 50", false, std::nullopt},
    {"TextLakeLargerThanTheGrid", OLD_TEXT + ", largest lake 2500", false, std::nullopt},
    {"TextLakeColumnsReversed", OLD_TEXT + ", lake at 20..12", false, std::nullopt},
    {"TextLakePastTheLastColumn", OLD_TEXT + ", lake at 40..50", false, std::nullopt},
    {"TextLakeBeforeTheFirstColumn", OLD_TEXT + ", lake at -1..5", false, std::nullopt},
    {"TextTrunkPastTheLastColumn", OLD_TEXT + ", tree at 50", false, std::nullopt},
    {"JsonMoreLakesThanAWorldHolds", R"({"seed":1400,"lakes":6,"trees":4,"ore":10,"longest_flat":7})", true,
     std::nullopt},
    {"JsonNegativeOre", R"({"seed":1400,"lakes":2,"trees":4,"ore":-1,"longest_flat":7})", true, std::nullopt},
    {"JsonLakeColumnsReversed", OLD_JSON.substr(0, OLD_JSON.size() - 1) + R"(,"lake_in":[20,12]})", true,
     std::nullopt},
    {"JsonTrunkBeforeTheFirstColumn", OLD_JSON.substr(0, OLD_JSON.size() - 1) + R"(,"tree_in":-1})", true,
     std::nullopt},

    // Spaces and line ends.
    {"TextExtraSpaceAfterTheColon", "seed 1400:  lakes 2, trees 4, ore 10, longest flat 7", false, std::nullopt},
    {"TextExtraSpaceInAName", "seed 1400: lakes 2, trees 4, ore 10, longest  flat 7", false, std::nullopt},
    {"TextExtraSpaceBeforeAValue", "seed 1400: lakes  2, trees 4, ore 10, longest flat 7", false, std::nullopt},
    {"TextTrailingSpace", OLD_TEXT + " ", false, std::nullopt},
    {"TextLeadingSpace", " " + OLD_TEXT, false, std::nullopt},
    {"TextCarriageReturn", OLD_TEXT + "\r", false, std::nullopt},
    {"TextWithItsLineFeed", OLD_TEXT + "\n", false, std::nullopt},
    {"TextTwoLinesInOne", OLD_TEXT + "\n" + OLD_TEXT, false, std::nullopt},
    {"JsonSpaceAfterAColon", R"({"seed": 1400,"lakes":2,"trees":4,"ore":10,"longest_flat":7})", true, std::nullopt},
    {"JsonSpaceAfterAComma", R"({"seed":1400, "lakes":2,"trees":4,"ore":10,"longest_flat":7})", true, std::nullopt},
    {"JsonSpaceInTheLakesColumns", OLD_JSON.substr(0, OLD_JSON.size() - 1) + R"(,"lake_in":[12, 20]})", true,
     std::nullopt},
    {"JsonSpaceBeforeTheBrace", OLD_JSON.substr(0, OLD_JSON.size() - 1) + " }", true, std::nullopt},
    {"JsonCarriageReturn", OLD_JSON + "\r", true, std::nullopt},
    {"JsonWithItsLineFeed", OLD_JSON + "\n", true, std::nullopt},

    // Figures missing, added, doubled or out of the table's order.
    {"TextMissingTrees", "seed 1400: lakes 2, ore 10, longest flat 7", false, std::nullopt},
    {"TextUnknownFigure", OLD_TEXT + ", depth 3", false, std::nullopt},
    {"TextFigureTwice", "seed 1400: lakes 2, lakes 2, trees 4, ore 10, longest flat 7", false, std::nullopt},
    {"TextTreesBeforeLakes", "seed 1400: trees 4, lakes 2, ore 10, longest flat 7", false, std::nullopt},
    {"TextNewFigureAmongTheFour", "seed 1400: lakes 2, trees 4, ore 10, highest 14, longest flat 7", false,
     std::nullopt},
    {"TextTrunkBeforeLake", OLD_TEXT + ", tree at 31, lake at 12..20", false, std::nullopt},
    {"TextTrailingSeparator", OLD_TEXT + ", ", false, std::nullopt},
    {"JsonMissingLongestFlat", R"({"seed":1400,"lakes":2,"trees":4,"ore":10})", true, std::nullopt},
    {"JsonMissingSeed", R"({"lakes":2,"trees":4,"ore":10,"longest_flat":7})", true, std::nullopt},
    {"JsonExtraKey", OLD_JSON.substr(0, OLD_JSON.size() - 1) + R"(,"extra":1})", true, std::nullopt},
    {"JsonTextLabelAsKey", OLD_JSON.substr(0, OLD_JSON.size() - 1) + R"(,"lake at":[12,20]})", true, std::nullopt},
    {"JsonKeyTwice", R"({"seed":1400,"lakes":2,"lakes":2,"trees":4,"ore":10,"longest_flat":7})", true, std::nullopt},
    {"JsonKeysOutOfOrder", R"({"seed":1400,"trees":4,"lakes":2,"ore":10,"longest_flat":7})", true, std::nullopt},
    {"JsonSeedNotFirst", R"({"lakes":2,"seed":1400,"trees":4,"ore":10,"longest_flat":7})", true, std::nullopt},
    {"JsonTrailingComma", OLD_JSON.substr(0, OLD_JSON.size() - 1) + ",}", true, std::nullopt},

    // Lines cut short, and lines of the other form or of another kind.
    {"TextCutInAName", "seed 1400: lakes 2, trees 4, ore 10, longest fl", false, std::nullopt},
    {"TextCutBeforeAValue", "seed 1400: lakes 2, trees 4, ore 10, longest flat", false, std::nullopt},
    {"TextCutInALake", OLD_TEXT + ", lake at 12..", false, std::nullopt},
    {"TextSeedAlone", "seed 1400:", false, std::nullopt},
    {"Empty", "", false, std::nullopt},
    {"JsonCutBeforeTheBrace", OLD_JSON.substr(0, OLD_JSON.size() - 1), true, std::nullopt},
    {"JsonCutInTheLakesColumns", OLD_JSON.substr(0, OLD_JSON.size() - 1) + R"(,"lake_in":[12,2)", true, std::nullopt},
    {"JsonBracesAlone", "{}", true, std::nullopt},
    {"JsonEmpty", "", true, std::nullopt},
    {"JsonLineReadAsText", OLD_JSON, false, std::nullopt},
    {"TextLineReadAsJson", OLD_TEXT, true, std::nullopt},
    {"ShardLineReadAsText",
     "# find --lakes 2 --from 0 --to 9999 --shard 1/4: searched seeds 2500 to 4999, 12 matches", false, std::nullopt},
    {"ShardLineReadAsJson",
     R"({"shard":1,"shards":4,"from":0,"to":9999,"first":2500,"last":4999,"matches":12,"criteria":{"lakes":2}})", true,
     std::nullopt},
};

// Has no state of its own; it only ties the row type to the test, which then runs once for each
// row and reports each separately.
class MatchLineReading : public testing::TestWithParam<MatchCase> {};

// Rows to be read and rows to be refused take the same path. For "lakes 02" the right side is
// "refused", so a reader that took it as 2 would give a text starting "seed 1400" and fail, just
// as one that refused a good line would.
TEST_P(MatchLineReading, TakesExactlyTheLinesFindWritesWithTheirFigures) {
    const MatchCase& c = GetParam();
    // The line is added to the message because the two compared texts hold only what was read from
    // it; after a refusal they would not show what was given.
    EXPECT_EQ(shown(readMatchLine(c.line, c.json)), shown(c.read)) << c.line;
}

// Without this function the tests would be numbered by their place in the table, and a new row
// would rename those after it. With it, a single row can be picked by name in a --gtest_filter
// pattern.
INSTANTIATE_TEST_SUITE_P(Lines, MatchLineReading, testing::ValuesIn(MATCH_CASES),
                         [](const testing::TestParamInfo<MatchCase>& info) { return info.param.name; });

// --- A shard's match lines, one after another --------------------------------------------------

struct LinesCase {
    // Used for the test's name, under the same rules as in MatchCase.
    const char* name;
    // One form for the whole output: a text line in JSON output is refused even though it is a
    // good line in itself.
    bool json;
    // What the search asked for. It decides both which figures a line must list and what they may
    // be: asked for a highest of 0 to 14, a line without "highest" is refused, and so is one with
    // 15; not asked for it, a line that lists it is refused.
    Criteria criteria;
    // Both ends belong to the range. With 0 to 9999, a line for seed -1 or seed 10000 is refused.
    SeedRange seeds;
    // When true, a line's figures must also be those of the world its seed makes, so the rows need
    // real seeds and real figures. The other rows pass false, which lets them use small seeds with
    // invented figures.
    bool ownFigures;
    // The whole output with its line feeds, the last one included: a final line without one counts
    // as cut short.
    std::string lines;
    // Zero and nothing are different outcomes: an empty output is a good one with 0 lines, while a
    // refused output has no count, however many good lines came before the bad one.
    std::optional<int64_t> count; // the lines taken, or nothing
    // Counted from 1. Rows that are taken put 0 here, and the test does not look at it.
    int refusedLine;              // when refused, the line named
};

// Builds the criteria of a search from pairs. A criterion not named is left as a newly made
// Criteria has it, and if one is named twice the later span stays.
Criteria asking(std::initializer_list<std::pair<Criterion, Span>> values) {
    Criteria criteria;
    for (const auto& [criterion, span] : values)
        criteria[criterion] = span;
    return criteria;
}

// Exactly two lakes, the span 2..2, so a line with 3 falls outside it.
const Criteria TWO_LAKES = asking({{Criterion::LAKES, one(2)}});
// Wide enough to take in 1 as well as 14. The row cut from "highest 14" to "highest 1" therefore
// still answers the search, and only its missing line feed can give it away.
const Criteria HIGHEST_TO_14 = asking({{Criterion::HIGHEST, {0, 14}}});
// Ten thousand seeds, since both ends count. The shard lines further down use the same range,
// where it divides evenly into four shards of 2500.
const SeedRange TO_9999 = {0, 9999};

// The first three matches of all-four.txt, kept from before ranges, of real worlds.
const std::string KEPT = "seed -99964: lakes 2, trees 4, ore 16, longest flat 10\n"
                         "seed -98461: lakes 2, trees 4, ore 16, longest flat 10\n"
                         "seed -98001: lakes 2, trees 4, ore 14, longest flat 15\n";
// "At least" is written as a span up to the greatest value a figure can have, taken from the table
// for ore and from the map's size for the flat stretch. The kept lines fit, with ore 16, 16 and 14
// and flat stretches of 10, 10 and 15. So does the altered line with ore 17, which means that only
// the check against the seed's own world can refuse it.
const Criteria KEPT_CRITERIA = asking({{Criterion::LAKES, one(2)},
                                       {Criterion::TREES, one(4)},
                                       {Criterion::ORE, {12, rowOf(Criterion::ORE).reach.last}},
                                       {Criterion::FLAT, {10, MAP_SIZE}}});

const std::vector<LinesCase> LINES_CASES = {
    {"RisingSeeds", false, TWO_LAKES, TO_9999, false,
     "seed 5: lakes 2, trees 4, ore 10, longest flat 7\nseed 9: lakes 2, trees 1, ore 3, longest flat 12\n", 2, 0},
    {"RisingSeedsInJson", true, HIGHEST_TO_14, TO_9999, false,
     R"({"seed":5,"lakes":2,"trees":4,"ore":10,"longest_flat":7,"highest":14})"
     "\n"
     R"({"seed":6,"lakes":0,"trees":0,"ore":3,"longest_flat":9,"highest":3})"
     "\n",
     2, 0},
    {"NoLines", false, TWO_LAKES, TO_9999, false, "", 0, 0},
    {"KeptLinesOfTheirSeedsWorlds", false, KEPT_CRITERIA, {-100000, 100000}, true, KEPT, 3, 0},
    {"KeptLineGivenAnotherSeedsFigures", false, KEPT_CRITERIA, {-100000, 100000}, true,
     "seed -99964: lakes 2, trees 4, ore 16, longest flat 10\nseed -98461: lakes 2, trees 4, ore 17, longest flat 10\n",
     std::nullopt, 2},
    {"LastLineWithoutItsLineFeed", false, TWO_LAKES, TO_9999, false,
     "seed 5: lakes 2, trees 4, ore 10, longest flat 7\nseed 9: lakes 2, trees 1, ore 3, longest flat 12", std::nullopt,
     2},
    // Cut from "highest 14": still a line of the search, but not a whole one.
    {"LastLineCutShortToAnotherLine", false, HIGHEST_TO_14, TO_9999, false,
     "seed 5: lakes 2, trees 4, ore 10, longest flat 7, highest 1", std::nullopt, 1},
    {"DoubledLineFeed", false, TWO_LAKES, TO_9999, false,
     "seed 5: lakes 2, trees 4, ore 10, longest flat 7\n\nseed 9: lakes 2, trees 1, ore 3, longest flat 12\n",
     std::nullopt, 2},
    {"LineFeedAlone", true, TWO_LAKES, TO_9999, false, "\n", std::nullopt, 1},
    {"CarriageReturnLineEnds", false, TWO_LAKES, TO_9999, false,
     "seed 5: lakes 2, trees 4, ore 10, longest flat 7\r\n", std::nullopt, 1},
    {"SeedsFalling", false, TWO_LAKES, TO_9999, false,
     "seed 9: lakes 2, trees 4, ore 10, longest flat 7\nseed 5: lakes 2, trees 1, ore 3, longest flat 12\n",
     std::nullopt, 2},
    {"SameSeedTwice", false, TWO_LAKES, TO_9999, false,
     "seed 5: lakes 2, trees 4, ore 10, longest flat 7\nseed 5: lakes 2, trees 4, ore 10, longest flat 7\n",
     std::nullopt, 2},
    {"SeedBeforeTheRange", false, TWO_LAKES, TO_9999, false, "seed -1: lakes 2, trees 4, ore 10, longest flat 7\n",
     std::nullopt, 1},
    {"SeedAfterTheRange", false, TWO_LAKES, TO_9999, false, "seed 10000: lakes 2, trees 4, ore 10, longest flat 7\n",
     std::nullopt, 1},
    {"FigureOutsideWhatWasAsked", false, TWO_LAKES, TO_9999, false,
     "seed 5: lakes 3, trees 4, ore 10, longest flat 7\n", std::nullopt, 1},
    {"NewFigureOutsideWhatWasAsked", true, HIGHEST_TO_14, TO_9999, false,
     R"({"seed":5,"lakes":2,"trees":4,"ore":10,"longest_flat":7,"highest":15})"
     "\n",
     std::nullopt, 1},
    {"FigureAskedMissing", true, HIGHEST_TO_14, TO_9999, false,
     R"({"seed":5,"lakes":2,"trees":4,"ore":10,"longest_flat":7})"
     "\n",
     std::nullopt, 1},
    {"FigureNotAskedListed", false, TWO_LAKES, TO_9999, false,
     "seed 5: lakes 2, trees 4, ore 10, longest flat 7, highest 14\n", std::nullopt, 1},
    {"TextLineInJsonOutput", true, TWO_LAKES, TO_9999, false, "seed 5: lakes 2, trees 4, ore 10, longest flat 7\n",
     std::nullopt, 1},
};

// Kept apart from MatchLineReading because its rows are whole outputs judged against a search,
// where a line that reads well alone can still be wrong by its seed, its figures or its place.
class MatchLinesCounting : public testing::TestWithParam<LinesCase> {};

TEST_P(MatchLinesCounting, TakesWholeLinesOfTheSearchInOrderOrNamesTheFirstThatIsNot) {
    const LinesCase& c = GetParam();
    // Made anew for each row, so nothing it may remember of one row's lines, such as the last
    // seed, can reach the next row.
    MatchLines check(c.json, c.seeds, c.criteria, c.ownFigures);
    // Receives the reason for a refusal. The test relies on its form, a line number followed by a
    // colon.
    std::string problem;
    std::optional<int64_t> count = countMatchLines(c.lines, check, problem);
    // Compares two optionals, so a refusal equals only an expected refusal and never a count of 0.
    // The reason is printed in case a good output was refused.
    EXPECT_EQ(count, c.count) << problem;
    if (!c.count) {
        EXPECT_EQ(problem.substr(0, problem.find(':')), std::to_string(c.refusedLine)) << problem;
    }
}

// The prefix Lines is used for several suites here; the suite's name after it keeps the full test
// names distinct.
INSTANTIATE_TEST_SUITE_P(Lines, MatchLinesCounting, testing::ValuesIn(LINES_CASES),
                         [](const testing::TestParamInfo<LinesCase>& info) { return info.param.name; });

// --- Shard lines -------------------------------------------------------------------------------

// What a shard line says, as the test compares it.
struct ShardSays {
    // Unlike a match line, a shard line is read without being told its form, so the form found is
    // part of what the test compares.
    bool json;
    // The criteria just as the line writes them: options such as --lakes 2 in text, the object
    // with its braces in JSON. A search without criteria gives an empty string in the one and {}
    // in the other.
    std::string criteria;
    // The range of the whole search, not of the shard. For a list of seeds it counts places in the
    // list instead, so 800 listed seeds give 0 to 799.
    SeedRange range;
    // Present only for a search over a list, with the list's length and checksum. A list of 0
    // seeds is refused.
    std::optional<ListedSeeds> listed;
    // The index starts at 0, so 1/4 is the second of four shards and 4/4 is refused.
    Shard shard;
    // The seeds this shard searched. For a list these are seed values, not places in it: the list
    // rows have -5 to 90000 here beside a range of 0 to 799.
    SeedRange seeds;
    // Cannot be more than the seeds searched: 11 matches among the ten seeds 0 to 9 are refused.
    int64_t matches;
    // Starts with the seeds searched, followed by one number for each criterion, the seeds still
    // left after it. With two criteria and 12 matches that is 2500, 310, 12. The numbers may not
    // rise, and the last must equal the matches, so a funnel ending in 13 or passing through 2600
    // is refused.
    std::vector<int64_t> funnel; // its numbers; none without one
};

// Writes out all the fields of ShardSays, so a single wrong one fails the test; a field added to
// the struct must be added here too, or it goes uncompared. The brackets make empty criteria
// visible as [].
std::string shown(const std::optional<ShardSays>& s) {
    if (!s)
        return "refused";
    // Takes 64 bits, so that seeds, counts and the checksum all pass through one function. The
    // checksum therefore appears in decimal: 1a2b3c4d is printed as 439041101.
    auto n = [](int64_t v) { return std::to_string(v); };
    std::string text = std::string(s->json ? "json" : "text") + " [" + s->criteria + "] range " + n(s->range.first) +
                       ".." + n(s->range.last) + " shard " + n(s->shard.index) + "/" + n(s->shard.count) + " seeds " +
                       n(s->seeds.first) + ".." + n(s->seeds.last) + " matches " + n(s->matches);
    if (s->listed)
        text += " listed " + n(s->listed->count) + " crc " + n(s->listed->crc);
    for (int64_t number : s->funnel)
        text += " " + n(number);
    return text;
}

// Reduces the reader's result to the fields that the rows state, so that the table need not build
// a ShardLine with its parsed criteria. A refusal passes through as nothing.
std::optional<ShardSays> says(const std::optional<ShardLine>& line) {
    if (!line)
        return std::nullopt;
    // The initialiser follows the order in which ShardSays declares its fields. Swapping two of
    // the same type there, such as range and seeds, would still compile and mix them up.
    ShardSays s{line->json, line->criteria, line->range, line->listed, line->shard, line->seeds, line->matches, {}};
    if (line->funnel) {
        s.funnel.push_back(line->funnel->searched);
        // The number of criteria asked tells how many entries of passed belong to the line. For
        // --lakes 2 --trees 4 that is two, 310 and 12, after the 2500 searched.
        for (int k = 0; k < line->asked.count(); k++)
            s.funnel.push_back(line->funnel->passed[k]);
    }
    return s;
}

struct ShardCase {
    // Follows the same naming rules as in the other tables, since it too ends up in a test name.
    const char* name;
    std::string line; // without its line feed
    // Holds nothing where the line must be refused. There is no flag for the form beside it; an
    // accepted row states the form inside ShardSays.
    std::optional<ShardSays> read;
};

// Shard 1 of 4 over 0 to 9999 starts at 2500 and ends at 4999, so the line agrees with itself.
// TextSeedsNotTheShards changes only the last seed, to 5000, and must be refused. The row that
// cuts three characters from this line counts on it ending in "matches": it leaves "12 matc".
const std::string TEXT_SHARD = "# find --lakes 2 --from 0 --to 9999 --shard 1/4: searched seeds 2500 to 4999, 12 matches";
// Must end in two closing braces, the inner one for the criteria. One refused row drops the last
// brace and another drops both.
const std::string JSON_SHARD =
    R"({"shard":1,"shards":4,"from":0,"to":9999,"first":2500,"last":4999,"matches":12,"criteria":{"lakes":2}})";
// What TEXT_SHARD says. Other rows start from it through with(), changing only the criteria and
// the funnel, so their lines must keep the same range, shard, seeds and matches.
const ShardSays TEXT_SAYS = {false, "--lakes 2", TO_9999, std::nullopt, {1, 4}, {2500, 4999}, 12, {}};
// The same search as TEXT_SAYS, differing only in the form and in how the criteria are written.
const ShardSays JSON_SAYS = {true, R"({"lakes":2})", TO_9999, std::nullopt, {1, 4}, {2500, 4999}, 12, {}};
// The value of the digits 1a2b3c4d in the rows over a list. A line must write it with eight digits
// in lower case: seven digits or capitals are refused.
constexpr uint32_t CRC = 0x1a2b3c4d;

// Works on its own copy, so the constant passed in stays as it is for other rows. Leaving out the
// funnel clears it rather than keeping the one the argument had.
ShardSays with(ShardSays s, const std::string& criteria, std::vector<int64_t> funnel = {}) {
    s.criteria = criteria;
    s.funnel = std::move(funnel);
    return s;
}

// The first three groups must be read, the rest refused. The accepted rows also show how seeds are
// divided when they do not come out even: 2147400000 to 2147483647 is 83648 seeds, and of three
// shards the first ends at 2147427882 with 27883 seeds while the last starts at 2147455766 with
// 27882. Over the whole signed range each of 4096 shards has 1048576 seeds, so shard 7 starts at
// -2147483648 + 7 * 1048576 = -2140143616. A list cannot outnumber its span either: 800 seeds do
// not fit between 0 and 10.
const std::vector<ShardCase> SHARD_CASES = {
    // As find wrote them before ranges: the kept fixtures.
    {"TextFromTheKeptFixtures",
     "# find --lakes 1 --min-ore 20 --from 2147400000 --to 2147483647 --shard 0/3: searched seeds 2147400000 to "
     "2147427882, 18 matches",
     ShardSays{false, "--lakes 1 --min-ore 20", {2147400000, 2147483647}, std::nullopt, {0, 3}, {2147400000, 2147427882},
               18, {}}},
    {"JsonFromTheKeptFixtures",
     R"({"shard":2,"shards":3,"from":2147400000,"to":2147483647,"first":2147455766,"last":2147483647,"matches":9,"criteria":{"lakes":1,"min_ore":20}})",
     ShardSays{true, R"({"lakes":1,"min_ore":20})", {2147400000, 2147483647}, std::nullopt, {2, 3},
               {2147455766, 2147483647}, 9, {}}},
    {"TextWithoutCriteriaAtTheLowestSeeds",
     "# find --from -2147483648 --to -2147483639 --shard 1/2: searched seeds -2147483643 to -2147483639, 5 matches",
     ShardSays{false, "", {INT32_MIN, INT32_MIN + 9}, std::nullopt, {1, 2}, {INT32_MIN + 5, INT32_MIN + 9}, 5, {}}},
    {"JsonWithoutCriteria",
     R"({"shard":0,"shards":1,"from":200000,"to":250000,"first":200000,"last":250000,"matches":0,"criteria":{}})",
     ShardSays{true, "{}", {200000, 250000}, std::nullopt, {0, 1}, {200000, 250000}, 0, {}}},
    {"TextOneMatch",
     "# find --trees 0 --longest-flat 30 --from 200000 --to 250000 --shard 0/1: searched seeds 200000 to 250000, 1 match",
     ShardSays{false, "--trees 0 --longest-flat 30", {200000, 250000}, std::nullopt, {0, 1}, {200000, 250000}, 1, {}}},
    {"TextOneMatchAsFindOnceWroteIt",
     "# find --trees 0 --longest-flat 30 --from 200000 --to 250000 --shard 0/1: searched seeds 200000 to 250000, 1 "
     "matches",
     ShardSays{false, "--trees 0 --longest-flat 30", {200000, 250000}, std::nullopt, {0, 1}, {200000, 250000}, 1, {}}},
    {"TextTheWholeSignedRangeInOneShard",
     "# find --from -2147483648 --to 2147483647 --shard 0/1: searched seeds -2147483648 to 2147483647, 0 matches",
     ShardSays{false, "", {INT32_MIN, INT32_MAX}, std::nullopt, {0, 1}, {INT32_MIN, INT32_MAX}, 0, {}}},

    // As docs/formats.md shows them.
    {"TextAsTheFormatsPageShowsIt",
     "# find --lakes 3 --trees 4 --from -2147483648 --to 2147483647 --shard 7/4096: searched seeds -2140143616 to "
     "-2139095041, 12 matches",
     ShardSays{false, "--lakes 3 --trees 4", {INT32_MIN, INT32_MAX}, std::nullopt, {7, 4096},
               {-2140143616, -2139095041}, 12, {}}},
    {"JsonAsTheFormatsPageShowsIt",
     R"({"shard":7,"shards":4096,"from":-2147483648,"to":2147483647,"first":-2140143616,"last":-2139095041,"matches":12,"criteria":{"lakes":3,"trees":4}})",
     ShardSays{true, R"({"lakes":3,"trees":4})", {INT32_MIN, INT32_MAX}, std::nullopt, {7, 4096},
               {-2140143616, -2139095041}, 12, {}}},

    // As find writes them now: ranges, the new criteria, funnels and lists of seeds.
    {"Text", TEXT_SHARD, TEXT_SAYS},
    {"Json", JSON_SHARD, JSON_SAYS},
    {"TextWithRangesAndNewCriteria",
     "# find --lakes 2..4 --highest ..14 --lake-in 10..30 --from 0 --to 9999 --shard 1/4: searched seeds 2500 to 4999, "
     "12 matches",
     with(TEXT_SAYS, "--lakes 2..4 --highest ..14 --lake-in 10..30")},
    {"JsonWithRangesAndNewCriteria",
     R"({"shard":1,"shards":4,"from":0,"to":9999,"first":2500,"last":4999,"matches":12,"criteria":{"lakes":"2..4","highest":"..14","lake_in":"10..30"}})",
     with(JSON_SAYS, R"({"lakes":"2..4","highest":"..14","lake_in":"10..30"})")},
    {"TextWithAFunnel",
     "# find --lakes 2 --trees 4 --from 0 --to 9999 --shard 1/4: searched seeds 2500 to 4999, 12 matches; funnel 2500 "
     "310 12",
     with(TEXT_SAYS, "--lakes 2 --trees 4", {2500, 310, 12})},
    {"JsonWithAFunnel",
     R"({"shard":1,"shards":4,"from":0,"to":9999,"first":2500,"last":4999,"matches":12,"criteria":{"lakes":2,"trees":4},"funnel":[2500,310,12]})",
     with(JSON_SAYS, R"({"lakes":2,"trees":4})", {2500, 310, 12})},
    {"TextOfAList",
     "# find --lakes 2 --seeds 800 listed, crc32 1a2b3c4d --shard 1/4: searched seeds -5 to 90000, 12 matches",
     ShardSays{false, "--lakes 2", {0, 799}, ListedSeeds{800, CRC}, {1, 4}, {-5, 90000}, 12, {}}},
    {"JsonOfAList",
     R"({"shard":1,"shards":4,"listed":800,"crc32":"1a2b3c4d","first":-5,"last":90000,"matches":12,"criteria":{"lakes":2}})",
     ShardSays{true, R"({"lakes":2})", {0, 799}, ListedSeeds{800, CRC}, {1, 4}, {-5, 90000}, 12, {}}},

    // Numbers written otherwise, or past what a search can be.
    {"TextFromBelowInt32",
     "# find --from -2147483649 --to 9999 --shard 0/1: searched seeds -2147483649 to 9999, 0 matches", std::nullopt},
    {"TextToPastInt32", "# find --from 0 --to 2147483648 --shard 0/1: searched seeds 0 to 2147483648, 0 matches",
     std::nullopt},
    {"JsonToPastInt32",
     R"({"shard":0,"shards":1,"from":0,"to":2147483648,"first":0,"last":2147483648,"matches":0,"criteria":{}})",
     std::nullopt},
    {"TextPastInt64", "# find --from 0 --to 9999 --shard 0/1: searched seeds 0 to 9999, 99999999999999999999 matches",
     std::nullopt},
    {"TextShardWithALeadingZero",
     "# find --lakes 2 --from 0 --to 9999 --shard 01/4: searched seeds 2500 to 4999, 12 matches", std::nullopt},
    {"JsonMatchesWithALeadingZero",
     R"({"shard":1,"shards":4,"from":0,"to":9999,"first":2500,"last":4999,"matches":012,"criteria":{"lakes":2}})",
     std::nullopt},
    {"TextFromMinusZero", "# find --lakes 2 --from -0 --to 9999 --shard 1/4: searched seeds 2500 to 4999, 12 matches",
     std::nullopt},
    {"TextSeedsNotTheShards",
     "# find --lakes 2 --from 0 --to 9999 --shard 1/4: searched seeds 2500 to 5000, 12 matches", std::nullopt},
    {"TextShardPastTheCount", "# find --lakes 2 --from 0 --to 9999 --shard 4/4: searched seeds 2500 to 4999, 12 matches",
     std::nullopt},
    {"TextNoShards", "# find --lakes 2 --from 0 --to 9999 --shard 0/0: searched seeds 0 to 9999, 12 matches",
     std::nullopt},
    {"TextMoreShardsThanSeeds", "# find --from 0 --to 1 --shard 0/3: searched seeds 0 to 0, 0 matches", std::nullopt},
    {"TextMoreMatchesThanSeeds", "# find --from 0 --to 9 --shard 0/1: searched seeds 0 to 9, 11 matches", std::nullopt},
    {"TextNegativeMatches", "# find --from 0 --to 9 --shard 0/1: searched seeds 0 to 9, -1 matches", std::nullopt},
    {"TextTwoMatchesInTheSingular", "# find --from 0 --to 9 --shard 0/1: searched seeds 0 to 9, 2 match", std::nullopt},
    {"TextEmptyList", "# find --seeds 0 listed, crc32 00000000 --shard 0/1: searched seeds 0 to 0, 0 matches",
     std::nullopt},
    {"TextListCrcCutShort",
     "# find --lakes 2 --seeds 800 listed, crc32 1a2b3c4 --shard 1/4: searched seeds -5 to 90000, 12 matches",
     std::nullopt},
    {"TextListCrcInCapitals",
     "# find --lakes 2 --seeds 800 listed, crc32 1A2B3C4D --shard 1/4: searched seeds -5 to 90000, 12 matches",
     std::nullopt},
    {"TextListSeedsPastInt32",
     "# find --seeds 800 listed, crc32 1a2b3c4d --shard 0/1: searched seeds 0 to 2147483648, 12 matches", std::nullopt},
    {"TextListShorterThanItsSeeds",
     "# find --seeds 800 listed, crc32 1a2b3c4d --shard 0/1: searched seeds 0 to 10, 12 matches", std::nullopt},

    // Criteria that find would not write so.
    {"TextUnknownCriterion", "# find --depth 3 --from 0 --to 9999 --shard 1/4: searched seeds 2500 to 4999, 12 matches",
     std::nullopt},
    {"TextCriteriaOutOfOrder",
     "# find --trees 4 --lakes 2 --from 0 --to 9999 --shard 1/4: searched seeds 2500 to 4999, 12 matches", std::nullopt},
    {"TextCriterionNoWorldReaches",
     "# find --lakes 6 --from 0 --to 9999 --shard 1/4: searched seeds 2500 to 4999, 12 matches", std::nullopt},
    {"TextAtLeastWrittenAsARange",
     "# find --ore 10.. --from 0 --to 9999 --shard 1/4: searched seeds 2500 to 4999, 12 matches", std::nullopt},
    {"JsonCriterionWithASpace",
     R"({"shard":1,"shards":4,"from":0,"to":9999,"first":2500,"last":4999,"matches":12,"criteria":{"lakes": 2}})",
     std::nullopt},

    // Spaces, line ends, keys.
    {"TextExtraSpace", "# find  --lakes 2 --from 0 --to 9999 --shard 1/4: searched seeds 2500 to 4999, 12 matches",
     std::nullopt},
    {"TextExtraSpaceBeforeMatches",
     "# find --lakes 2 --from 0 --to 9999 --shard 1/4: searched seeds 2500 to 4999,  12 matches", std::nullopt},
    {"TextCarriageReturn", TEXT_SHARD + "\r", std::nullopt},
    {"TextWithItsLineFeed", TEXT_SHARD + "\n", std::nullopt},
    {"JsonCarriageReturn", JSON_SHARD + "\r", std::nullopt},
    {"JsonSpaceAfterAComma",
     R"({"shard":1, "shards":4,"from":0,"to":9999,"first":2500,"last":4999,"matches":12,"criteria":{"lakes":2}})",
     std::nullopt},
    {"JsonExtraKey",
     R"({"shard":1,"shards":4,"from":0,"to":9999,"first":2500,"last":4999,"matches":12,"extra":1,"criteria":{"lakes":2}})",
     std::nullopt},
    {"JsonMissingLast",
     R"({"shard":1,"shards":4,"from":0,"to":9999,"first":2500,"matches":12,"criteria":{"lakes":2}})", std::nullopt},
    {"JsonMissingCriteria", R"({"shard":1,"shards":4,"from":0,"to":9999,"first":2500,"last":4999,"matches":12})",
     std::nullopt},
    {"JsonKeysOutOfOrder",
     R"({"shards":4,"shard":1,"from":0,"to":9999,"first":2500,"last":4999,"matches":12,"criteria":{"lakes":2}})",
     std::nullopt},
    {"JsonShardAndCountSwapped",
     R"({"shard":4,"shards":1,"from":0,"to":9999,"first":2500,"last":4999,"matches":12,"criteria":{"lakes":2}})",
     std::nullopt},

    // Funnels that do not add up, and lines cut short.
    {"TextFunnelMissingItsMatches",
     "# find --lakes 2 --trees 4 --from 0 --to 9999 --shard 1/4: searched seeds 2500 to 4999, 12 matches; funnel 2500 "
     "310",
     std::nullopt},
    {"TextFunnelEndingElsewhere",
     "# find --lakes 2 --trees 4 --from 0 --to 9999 --shard 1/4: searched seeds 2500 to 4999, 12 matches; funnel 2500 "
     "310 13",
     std::nullopt},
    {"TextFunnelRising",
     "# find --lakes 2 --trees 4 --from 0 --to 9999 --shard 1/4: searched seeds 2500 to 4999, 12 matches; funnel 2500 "
     "2600 12",
     std::nullopt},
    {"JsonFunnelOfOtherSeeds",
     R"({"shard":1,"shards":4,"from":0,"to":9999,"first":2500,"last":4999,"matches":12,"criteria":{"lakes":2,"trees":4},"funnel":[2499,310,12]})",
     std::nullopt},
    {"TextCutBeforeTheMatches", "# find --lakes 2 --from 0 --to 9999 --shard 1/4: searched seeds 2500 to 4999",
     std::nullopt},
    {"TextCutInTheMatches", TEXT_SHARD.substr(0, TEXT_SHARD.size() - 3), std::nullopt},
    {"JsonCutBeforeTheBrace", JSON_SHARD.substr(0, JSON_SHARD.size() - 1), std::nullopt},
    {"JsonCutInTheCriteria", JSON_SHARD.substr(0, JSON_SHARD.size() - 2), std::nullopt},
    {"Empty", "", std::nullopt},
    {"BraceAlone", "{", std::nullopt},
    {"MatchLine", "seed 1400: lakes 2, trees 4, ore 10, longest flat 7", std::nullopt},
    {"JsonMatchLine", OLD_JSON, std::nullopt},
};

// Separate from the other two fixtures because GetParam() returns the row type named here, and a
// shard line has its own.
class ShardLineReading : public testing::TestWithParam<ShardCase> {};

TEST_P(ShardLineReading, TakesExactlyTheLinesFindWritesWithWhatTheySay) {
    const ShardCase& c = GetParam();
    // Overloading picks the shown() for shard lines on both sides. The result goes through says()
    // first, because the reader's own type is not the one the table is written in.
    EXPECT_EQ(shown(says(readShardLine(c.line))), shown(c.read)) << c.line;
}

// Names each test after its row, so a failure points straight to the line in the table.
INSTANTIATE_TEST_SUITE_P(Lines, ShardLineReading, testing::ValuesIn(SHARD_CASES),
                         [](const testing::TestParamInfo<ShardCase>& info) { return info.param.name; });

} // namespace

}  // namespace qm
