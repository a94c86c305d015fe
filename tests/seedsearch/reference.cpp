// Full generation and survey over a range, spread over threads, and the sweep size.
#include "tests/seedsearch/reference.h"

#include "core/map.h"
#include "terrain/seedworld.h"
#include "tests/support/registry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <sched.h>
#include <string>
#include <thread>

namespace qm {

// Makes the expected answers the seed search is compared with: a seed's world is generated into a
// map, surveyed, and the survey reduced to the figures a search reports. The one-seed and range
// forms both go through worldFigures, so they differ only in how the work is spread. Equality and
// the PrintTo functions let googletest compare and show the results, and exactlyThese turns
// figures back into criteria.
bool operator==(const Match& a, const Match& b) { return a.seed == b.seed && a.figures == b.figures; }

void PrintTo(const Figures& f, std::ostream* out) {
    *out << "lakes " << f.lakes << ", trees " << f.trees << ", ore " << f.ore << ", longest flat " << f.longestFlat
         << ", highest " << f.highest << ", lowest " << f.lowest << ", largest lake " << f.largestLake << ", lakes at";
    // figuresOf keeps the full count but stores columns only up to the array's size, so the loop
    // stops at whichever comes first.
    for (int i = 0; i < f.lakes && i < MAX_LAKES; i++)
        *out << " " << f.lakeColumns[i].first << ".." << f.lakeColumns[i].last;
    *out << ", trunks at";
    for (int i = 0; i < f.trees && i < MAX_TREES; i++)
        *out << " " << f.treeColumns[i];
}

void PrintTo(const Match& match, std::ostream* out) {
    *out << "seed " << match.seed << ": ";
    PrintTo(match.figures, out);
}

Figures figuresOf(const Survey& survey) {
    // The values follow the order of the fields in Figures. The 0 is the largest lake, raised in
    // the loop below, and stays 0 in a world without lakes.
    Figures figures{static_cast<int>(survey.lakes.size()), static_cast<int>(survey.trees.size()), survey.ore,
                    survey.flatLength, survey.highest, survey.lowest, 0, {}, {}};
    for (size_t i = 0; i < survey.lakes.size(); i++) {
        const Lake& lake = survey.lakes[i];
        figures.largestLake = std::max(figures.largestLake, lake.cells);
        // Only the stored columns are capped; the largest lake is still taken over every lake.
        if (i < MAX_LAKES)
            figures.lakeColumns[i] = {lake.left, lake.right};
    }
    for (size_t i = 0; i < survey.trees.size() && i < MAX_TREES; i++)
        figures.treeColumns[i] = survey.trees[i].column;
    return figures;
}

Criteria exactlyThese(const Figures& figures) {
    Criteria criteria;
    // Rows that read one value become a span of that value alone: 4 trees ask for {4, 4}. The
    // column criteria have no such value and are set below.
    for (const CriterionRow& row : CRITERION_TABLE)
        if (row.reads == Reads::VALUE)
            criteria[row.criterion] = Span{figures.*row.value, figures.*row.value};
    // Without a lake there are no columns to ask for, so the criterion stays unasked.
    if (figures.lakes > 0)
        criteria[Criterion::LAKE_IN] = figures.lakeColumns[0];
    if (figures.trees > 0)
        criteria[Criterion::TREE_IN] = Span{figures.treeColumns[0], figures.treeColumns[0]};
    return criteria;
}

int usableCores() {
    cpu_set_t cores;
    // Falls back to 1 on failure, since callers divide by this count.
    return sched_getaffinity(0, sizeof cores, &cores) == 0 ? CPU_COUNT(&cores) : 1;
}

namespace {

// The figures of the world of `seed`, generated into `map` and surveyed into `scratch`.
Figures worldFigures(const Registry& registry, int32_t seed, const SurveyNodes& nodes, Map& map, Survey& scratch) {
    generateSeedWorld(registry, &map, seed);
    survey(map, nodes, scratch);
    return figuresOf(scratch);
}

} // namespace

Figures referenceFigures(int32_t seed) {
    const Registry& registry = shippedRegistry();
    Map map;
    Survey scratch;
    return worldFigures(registry, seed, SurveyNodes::fromRegistry(registry), map, scratch);
}

std::vector<Figures> referenceFigures(int64_t first, int64_t last) {
    const Registry& registry = shippedRegistry();
    // Both ends count: 5 to 7 gives 3 entries, with seed `first` at index 0.
    std::vector<Figures> figures(static_cast<size_t>(last - first + 1));
    const SurveyNodes nodes = SurveyNodes::fromRegistry(registry);
    const size_t threads = static_cast<size_t>(usableCores());
    std::vector<std::thread> workers;
    for (size_t t = 0; t < threads; t++)
        workers.emplace_back([&, t] {
            Map map;
            Survey scratch;
            // The parts meet without overlap, so no lock is needed: 10 seeds on 4 threads split at
            // 0, 2, 5, 7 and 10.
            for (size_t i = figures.size() * t / threads; i < figures.size() * (t + 1) / threads; i++)
                figures[i] = worldFigures(registry, static_cast<int32_t>(first + static_cast<int64_t>(i)), nodes, map,
                                          scratch);
        });
    for (std::thread& worker : workers)
        worker.join();
    return figures;
}

int64_t sweepSeeds(int64_t full) {
    const char* set = std::getenv("QUILLONMARSH_SWEEP_SEEDS");
    if (!set)
        return full;
    char* end = nullptr;
    long long seeds = std::strtoll(set, &end, 10);
    // Empty text and trailing characters fail the test, but the function still returns a count:
    // "0" gives `full`. ASSERT_TRUE would not compile here, as it returns no value.
    EXPECT_TRUE(*set && !*end && seeds > 0) << "QUILLONMARSH_SWEEP_SEEDS is not a count of seeds: " << set;
    return seeds > 0 ? seeds : full;
}

}  // namespace qm
