// The seed search's WebAssembly SIMD128 lanes held to the native search outside the browser: the
// test module (wasmsearch.cpp, built with em++ from the seed search's own sources as the world
// page's module is) searches runs of seeds under every criteria of the table, on its lanes, on its
// plain path and as a list of the run's seeds, under node (wasmsearch.js); each list of matches
// must be byte for byte the one the native search makes, on its vector path and on the plain path.
#include "tests/seedsearch/reference.h"
#include "tests/seedsearch/searchcriteria.h"
#include "tests/support/gamedir.h"
#include "tests/support/process.h"

#include "seedsearch/matchline.h"
#include "seedsearch/seedsearch.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <ostream>
#include <string>
#include <vector>

namespace qm {

namespace {

// Not a multiple of the lanes, so that each run ends in a part batch.
constexpr int64_t FULL_RUN = 100003;
// Ample for the module on a busy machine: a run takes seconds.
constexpr int MODULE_SECONDS = 600;

struct SeedRun {
    const char* name;
    int64_t (*first)(int64_t seeds); // the first seed of a run of `seeds`
    int64_t seeds;                   // LONG_RUN, or a run shorter than the lanes
};

// A run of FULL_RUN seeds (or QUILLONMARSH_SWEEP_SEEDS), in which each criteria of the table meets
// some world.
constexpr int64_t LONG_RUN = 0;

void PrintTo(const SeedRun& run, std::ostream* out) { *out << run.name; }

const SeedRun RUNS[] = {
    {"BottomOfTheSignedRange", [](int64_t) { return int64_t{INT_MIN}; }, LONG_RUN},
    // Seed 0, which seeds as seed 1, in the middle of a batch of lanes.
    {"AroundZero", [](int64_t seeds) { return -(seeds / 2); }, LONG_RUN},
    {"TopOfTheSignedRange", [](int64_t seeds) { return int64_t{INT_MAX} - seeds + 1; }, LONG_RUN},
    // Fewer seeds than lanes, up to the last seed there is and from the first: the lanes past the
    // run hold no seed.
    {"TheLastFiveSeeds", [](int64_t seeds) { return int64_t{INT_MAX} - seeds + 1; }, 5},
    {"TheFirstThreeSeeds", [](int64_t) { return int64_t{INT_MIN}; }, 3},
};


// The lines of find --json for the matches of the native search on `lanes`.
std::string nativeLines(const Criteria& criteria, Lanes lanes, int32_t first, int32_t last) {
    std::vector<Match> matches;
    SeedSearch(criteria, lanes).search(first, last, matches);
    std::string lines;
    for (const Match& match : matches)
        lines += matchLine(match, criteria, true);
    return lines;
}

// Where two texts first differ, line by line, or "" when they are the same.
std::string firstDifferentLine(const std::string& expected, const std::string& got) {
    if (expected == got)
        return "";
    size_t at = 0;
    while (at < expected.size() && at < got.size() && expected[at] == got[at])
        at++;
    // The line that holds the first difference starts after the last line feed before it.
    size_t start = at == 0 ? 0 : expected.rfind('\n', at - 1);
    start = start == std::string::npos || at == 0 ? 0 : start + 1;
    auto lineAt = [&](const std::string& text) {
        if (start >= text.size())
            return std::string("nothing");
        return "\"" + text.substr(start, text.find('\n', start) - start) + "\"";
    };
    return "at byte " + std::to_string(start) + ": expected " + lineAt(expected) + ", got " + lineAt(got) + " (" +
           std::to_string(expected.size()) + " bytes expected in all, " + std::to_string(got.size()) + " got)";
}

class Simd128Lanes : public testing::TestWithParam<SeedRun> {};

TEST_P(Simd128Lanes, FindUnderNodeWhatTheNativeVectorAndPlainPathsFind) {
    ASSERT_TRUE(vectorLanesAvailable()) << "this processor cannot run the native vector path";
    const SeedRun& run = GetParam();
    const int64_t seeds = run.seeds == LONG_RUN ? sweepSeeds(FULL_RUN) : run.seeds;
    const int32_t first = static_cast<int32_t>(run.first(seeds));
    const int32_t last = static_cast<int32_t>(first + seeds - 1);

    GameDir out(GameDir::EMPTY);
    std::vector<std::string> argv = {NODE,       WASMSEARCH_RUNNER,     WASMSEARCH_MODULE,
                                     out.path(), std::to_string(first), std::to_string(last)};
    for (const NamedCriteria& c : SEARCH_CRITERIA)
        argv.push_back(criteriaJson(c.criteria));
    Outcome module = qm::run(Command(argv), MODULE_SECONDS);
    ASSERT_EQ(module.exitCode, 0) << module.out << module.err;

    for (size_t i = 0; i < std::size(SEARCH_CRITERIA); i++) {
        const NamedCriteria& c = SEARCH_CRITERIA[i];
        const std::string vector = nativeLines(c.criteria, Lanes::VECTOR, first, last);
        ASSERT_EQ(firstDifferentLine(vector, nativeLines(c.criteria, Lanes::PLAIN, first, last)), "")
            << c.name << ": the native paths part";
        if (!c.criteria.any()) {
            EXPECT_EQ(std::count(vector.begin(), vector.end(), '\n'), seeds) << c.name << ": every seed matches";
        } else if (run.seeds == LONG_RUN) {
            EXPECT_NE(vector, "") << c.name << ": the case must match some worlds";
        }
        for (const char* path : {"lanes", "plain", "list"})
            EXPECT_EQ(firstDifferentLine(vector, readFile(out / (std::to_string(i) + "." + path))), "")
                << c.name << ", the module's " << path << " path";
    }
}

INSTANTIATE_TEST_SUITE_P(Runs, Simd128Lanes, testing::ValuesIn(RUNS),
                         [](const testing::TestParamInfo<SeedRun>& info) { return info.param.name; });

} // namespace

}  // namespace qm
