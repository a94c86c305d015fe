// Whole searches against full generation over a million seeds at the bottom of the signed range,
// around zero and at its top: every world of a range is generated and surveyed once, and every
// criteria of the table, on the vector path in each range and on the plain one in one of them (on
// 1, 2 and 15 threads, with its funnel counted and without, in turns), must give exactly the
// matches that the survey's figures meet, in seed order, and a funnel of exactly the counts those
// figures give; and so must a search of a list of seeds spread over the range. A tenth as many
// seeds hold each one seed's figures, worked out alone, to the same generation.
#include "seedsearch/drawnworld.h"
#include "tests/seedsearch/reference.h"
#include "tests/seedsearch/searchcriteria.h"
#include "worldtool/search.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <string>
#include <vector>

namespace qm {

namespace {

// Not a multiple of the search's blocks or of the lanes: the last block ends in a part batch.
constexpr int64_t FULL_SWEEP = 1000003;

struct SweepRange {
    const char* name;
    int64_t (*first)(int64_t seeds);
    size_t number; // its place among the ranges
};

const SweepRange RANGES[] = {
    {"BottomOfTheSignedRange", [](int64_t) { return int64_t{INT_MIN}; }, 0},
    // Seed 0, which seeds as seed 1, in the middle of a batch of lanes.
    {"AroundZero", [](int64_t seeds) { return -(seeds / 2); }, 1},
    {"TopOfTheSignedRange", [](int64_t seeds) { return int64_t{INT_MAX} - seeds + 1; }, 2},
};

// The order in which the search decides the criteria, as find --funnel documents it: the
// profile's (lakes, flat stretch, highest and lowest surface), the lakes' insets (largest lake,
// a lake's place), the ore, the trees (their count, a trunk's place).
const Criterion FUNNEL_ORDER[] = {Criterion::LAKES,        Criterion::FLAT,    Criterion::HIGHEST,
                                  Criterion::LOWEST,       Criterion::LARGEST_LAKE, Criterion::LAKE_IN,
                                  Criterion::ORE,          Criterion::TREES,   Criterion::TREE_IN};

// Whether a world whose survey gave `f` meets `values` of `criterion`, read off the survey's
// figures as a player would read them.
bool meets(Criterion criterion, Span values, const Figures& f) {
    auto in = [&](int value) { return values.first <= value && value <= values.last; };
    switch (criterion) {
    case Criterion::LAKES:
        return in(f.lakes);
    case Criterion::TREES:
        return in(f.trees);
    case Criterion::ORE:
        return in(f.ore);
    case Criterion::FLAT:
        return in(f.longestFlat);
    case Criterion::HIGHEST:
        return in(f.highest);
    case Criterion::LOWEST:
        return in(f.lowest);
    case Criterion::LARGEST_LAKE:
        return in(f.largestLake);
    case Criterion::LAKE_IN:
        for (int i = 0; i < f.lakes; i++)
            if (in(f.lakeColumns[i].first) && in(f.lakeColumns[i].last))
                return true;
        return false;
    case Criterion::TREE_IN:
        for (int i = 0; i < f.trees; i++)
            if (in(f.treeColumns[i]))
                return true;
        return false;
    }
    return false;
}

// The matches and the funnel that the generated worlds give for `criteria`.
struct Expected {
    std::vector<Match> matches;
    Funnel funnel;
};

Expected expectedOf(const Criteria& criteria, int64_t first, const std::vector<Figures>& generated) {
    Expected expected;
    expected.funnel.searched = static_cast<int64_t>(generated.size());
    for (size_t i = 0; i < generated.size(); i++) {
        int passed = 0;
        bool all = true;
        for (Criterion criterion : FUNNEL_ORDER) {
            if (!criteria[criterion])
                continue;
            if (!meets(criterion, *criteria[criterion], generated[i])) {
                all = false;
                break;
            }
            expected.funnel.passed[passed++]++;
        }
        if (all)
            expected.matches.push_back({static_cast<int32_t>(first + static_cast<int64_t>(i)), generated[i]});
    }
    return expected;
}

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

std::string shown(const Funnel& funnel, int criteria) {
    std::string text = std::to_string(funnel.searched);
    for (int k = 0; k < criteria; k++)
        text += " " + std::to_string(funnel.passed[k]);
    return text;
}

// The runs of criteria number `c` in the sweep of range number `range`: on the vector path in
// every range, on the plain path (several times slower) in one range of the three, in turns. From
// one criteria to the next the funnel is counted on the one path and not on the other, and the
// threads turn through 1, 2 and 15, so that each path meets every kind of criteria in each way.
// Each criteria also searches a list of the range's seeds (as find --seeds does), on the vector
// path, which seeds the lanes of a list seed by seed.
struct SearchRun {
    Lanes lanes;
    bool funnel;
    int threads;
    bool list = false;
};

std::vector<SearchRun> runsOf(size_t c, size_t range) {
    const int THREADS[] = {1, 2, 15};
    std::vector<SearchRun> runs = {{Lanes::VECTOR, c % 2 == 0, THREADS[c % 3]}};
    if (c % std::size(RANGES) == range)
        runs.push_back({Lanes::PLAIN, c % 2 == 1, THREADS[c / std::size(RANGES) % 3]});
    runs.push_back({Lanes::VECTOR, c % 2 == 1, THREADS[(c + 1) % 3], true});
    return runs;
}

// The seeds of a list searched: one in LIST_EVERY of the range, at steps that change, so that
// seed 0 and both ends of the signed range are among them where the range holds them.
constexpr int64_t LIST_EVERY = 16;

std::vector<int32_t> listOf(int64_t first, int64_t last) {
    std::vector<int32_t> seeds;
    for (int64_t seed = first, step = 1; seed <= last; seed += step, step = step % (2 * LIST_EVERY - 1) + 1)
        seeds.push_back(static_cast<int32_t>(seed));
    if (first <= 0 && 0 <= last && !std::binary_search(seeds.begin(), seeds.end(), 0))
        seeds.insert(std::lower_bound(seeds.begin(), seeds.end(), 0), 0);
    if (seeds.back() != last)
        seeds.push_back(static_cast<int32_t>(last));
    return seeds;
}

// What `expected` gives of the listed seeds alone.
Expected listedOf(const Criteria& criteria, int64_t first, const std::vector<Figures>& generated,
                  const std::vector<int32_t>& listed) {
    std::vector<Figures> figures;
    for (int32_t seed : listed)
        figures.push_back(generated[seed - first]);
    Expected expected = expectedOf(criteria, 0, figures);
    for (Match& match : expected.matches)
        match.seed = listed[match.seed];
    return expected;
}

class Sweep : public testing::TestWithParam<SweepRange> {};

TEST_P(Sweep, EveryCriteriaOnEveryPathFindsTheMatchesAndTheFunnelOfFullGeneration) {
    ASSERT_TRUE(vectorLanesAvailable()) << "this processor cannot run the vector path";
    const int64_t seeds = sweepSeeds(FULL_SWEEP);
    const int64_t first = GetParam().first(seeds), last = first + seeds - 1;
    const std::vector<Figures> generated = referenceFigures(first, last);
    const std::vector<int32_t> listed = listOf(first, last);
    for (size_t c = 0; c < std::size(SEARCH_CRITERIA); c++) {
        const NamedCriteria& named = SEARCH_CRITERIA[c];
        const Expected whole = expectedOf(named.criteria, first, generated);
        const Expected ofList = listedOf(named.criteria, first, generated, listed);
        ASSERT_FALSE(whole.matches.empty()) << named.name << ": the case must match some worlds";
        if (named.criteria.any()) {
            ASSERT_LT(whole.matches.size(), static_cast<size_t>(seeds)) << named.name << ": the case must miss some worlds";
        }
        for (const SearchRun& run : runsOf(c, GetParam().number)) {
            const int threads = run.threads;
            SearchPlan plan{first, last, named.criteria, threads, 0, run.lanes};
            plan.funnel = run.funnel;
            if (run.list)
                plan.listed = &listed;
            const Expected& expected = run.list ? ofList : whole;
            std::vector<Match> found;
            SearchOutcome outcome = search(
                plan, [&](const Match& match) { found.push_back(match); }, [](int64_t) { return true; },
                std::chrono::milliseconds(50));
            std::string where = std::string(named.name) + ", " + (run.lanes == Lanes::VECTOR ? "vector" : "plain") +
                                " path, " + std::to_string(threads) + " threads" + (run.funnel ? ", with the funnel" : "") +
                                (run.list ? ", a list of seeds" : "");
            EXPECT_EQ(outcome.end, SearchOutcome::COMPLETE) << where;
            EXPECT_EQ(outcome.last, last) << where;
            EXPECT_EQ(firstDifference(expected.matches, found), "") << where;
            if (run.funnel) {
                EXPECT_EQ(shown(outcome.funnel, named.criteria.count()), shown(expected.funnel, named.criteria.count()))
                    << where;
            }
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

}  // namespace qm
