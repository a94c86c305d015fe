// Full generation and survey over a range, spread over threads, and the sweep size.
#include "tests/seedsearch/reference.h"

#include "core/map.h"
#include "terrain/seedworld.h"
#include "tests/support/registry.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <sched.h>
#include <string>
#include <thread>

bool operator==(const Figures& a, const Figures& b) {
    return a.lakes == b.lakes && a.trees == b.trees && a.ore == b.ore && a.longestFlat == b.longestFlat;
}

bool operator==(const Match& a, const Match& b) { return a.seed == b.seed && a.figures == b.figures; }

void PrintTo(const Figures& f, std::ostream* out) {
    *out << "lakes " << f.lakes << ", trees " << f.trees << ", ore " << f.ore << ", longest flat " << f.longestFlat;
}

void PrintTo(const Match& match, std::ostream* out) {
    *out << "seed " << match.seed << ": ";
    PrintTo(match.figures, out);
}

Figures figuresOf(const Survey& survey) {
    return {static_cast<int>(survey.lakes.size()), static_cast<int>(survey.trees.size()), survey.ore,
            survey.flatLength};
}

int usableCores() {
    cpu_set_t cores;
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
    std::vector<Figures> figures(static_cast<size_t>(last - first + 1));
    const SurveyNodes nodes = SurveyNodes::fromRegistry(registry);
    const size_t threads = static_cast<size_t>(usableCores());
    std::vector<std::thread> workers;
    for (size_t t = 0; t < threads; t++)
        workers.emplace_back([&, t] {
            Map map;
            Survey scratch;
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
    EXPECT_TRUE(*set && !*end && seeds > 0) << "QUILLONMARSH_SWEEP_SEEDS is not a count of seeds: " << set;
    return seeds > 0 ? seeds : full;
}
