// Whole searches against full generation over a million seeds at the bottom of the signed range,
// around zero and at its top: every world of a range is generated and surveyed once, and every
// criterion alone and in combination, on the vector path and the plain one, on 1, 2 and 15
// threads, must give exactly the matches those figures give, in seed order. A tenth as many seeds
// hold each one seed's figures, worked out alone, to the same generation.
#include "seedsearch/drawnworld.h"
#include "tests/seedsearch/reference.h"
#include "tests/seedsearch/searchcriteria.h"
#include "worldtool/search.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

namespace {

// Not a multiple of the search's blocks or of the lanes: the last block ends in a part batch.
constexpr int64_t FULL_SWEEP = 1000003;

struct SweepRange {
    const char* name;
    int64_t (*first)(int64_t seeds);
};

const SweepRange RANGES[] = {
    {"BottomOfTheSignedRange", [](int64_t) { return int64_t{INT_MIN}; }},
    // Seed 0, which seeds as seed 1, in the middle of a batch of lanes.
    {"AroundZero", [](int64_t seeds) { return -(seeds / 2); }},
    {"TopOfTheSignedRange", [](int64_t seeds) { return int64_t{INT_MAX} - seeds + 1; }},
};

// The first difference between two lists of matches, or "".
std::string firstDifference(const std::vector<Match>& expected, const std::vector<Match>& got) {
    for (size_t i = 0; i < expected.size() || i < got.size(); i++) {
        if (i < expected.size() && i < got.size() && expected[i] == got[i])
            continue;
        auto show = [&](const std::vector<Match>& matches) {
            return i < matches.size() ? testing::PrintToString(matches[i]) : std::string("nothing");
        };
        return "match " + std::to_string(i) + ": expected " + show(expected) + ", got " + show(got) + " (" +
               std::to_string(expected.size()) + " expected in all, " + std::to_string(got.size()) + " found)";
    }
    return "";
}

class Sweep : public testing::TestWithParam<SweepRange> {};

TEST_P(Sweep, EveryCriterionOnEveryPathFindsTheMatchesOfFullGeneration) {
    ASSERT_TRUE(vectorLanesAvailable()) << "this processor cannot run the vector path";
    const int64_t seeds = sweepSeeds(FULL_SWEEP);
    const int64_t first = GetParam().first(seeds), last = first + seeds - 1;
    const std::vector<Figures> generated = referenceFigures(first, last);
    for (const NamedCriteria& c : SEARCH_CRITERIA) {
        std::vector<Match> expected;
        for (int64_t seed = first; seed <= last; seed++)
            if (c.criteria.accepts(generated[seed - first]))
                expected.push_back({static_cast<int32_t>(seed), generated[seed - first]});
        ASSERT_FALSE(expected.empty()) << c.name << ": the case must match some worlds";
        for (Lanes lanes : {Lanes::VECTOR, Lanes::PLAIN})
            for (int threads : {1, 2, 15}) {
                SearchPlan plan{first, last, c.criteria, threads, 0, lanes};
                std::vector<Match> found;
                SearchOutcome outcome = search(
                    plan, [&](const Match& match) { found.push_back(match); }, [](int64_t) { return true; },
                    std::chrono::milliseconds(50));
                std::string where = std::string(c.name) + ", " + (lanes == Lanes::VECTOR ? "vector" : "plain") +
                                    " path, " + std::to_string(threads) + " threads";
                EXPECT_EQ(outcome.end, SearchOutcome::COMPLETE) << where;
                EXPECT_EQ(outcome.last, last) << where;
                EXPECT_EQ(firstDifference(expected, found), "") << where;
            }
    }
}

// One seed's figures from its draws alone, as merge and the world page check a match line with.
TEST_P(Sweep, OneSeedsFiguresFromItsDrawsAreThoseOfFullGeneration) {
    const int64_t seeds = sweepSeeds(FULL_SWEEP / 10);
    const int64_t first = GetParam().first(seeds), last = first + seeds - 1;
    const std::vector<Figures> generated = referenceFigures(first, last);
    for (int64_t seed = first; seed <= last; seed++)
        ASSERT_EQ(worldOfSeed(static_cast<int32_t>(seed)).figures, generated[seed - first]) << "seed " << seed;
}

INSTANTIATE_TEST_SUITE_P(Ranges, Sweep, testing::ValuesIn(RANGES),
                         [](const testing::TestParamInfo<SweepRange>& info) { return info.param.name; });

} // namespace
