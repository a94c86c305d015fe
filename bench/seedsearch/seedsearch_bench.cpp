// find's seeds per second on one core for each kind of criterion, against a floor measured in
// the same iterations: per seed, the C library's own srand and 955 calls of rand (a world's
// draws on average), which is what a search that generates every world can at best approach.
// Each benchmark reports both rates and their ratio next to its goal; the plain path (one seed
// at a time, what a processor without AVX2 runs) is reported beside the vector path. Both sides
// are timed in the processor time of this process, so that other work on a shared machine, which
// takes turns on its cores, slows neither side's figure.
#include "worldtool/search.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <ctime>

namespace {

constexpr int FLOOR_DRAWS = 955;
constexpr double SECONDS_A_SIDE = 0.5; // each side of each iteration runs at least this long

// Seconds of processor time this process has used, on all its threads (the search's worker too).
double processorSeconds() {
    timespec now;
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// Seeds per second of `work(first, count)`, run on chunks of `chunk` seeds for a while.
template <class Work>
double rate(int64_t& next, int64_t chunk, Work work) {
    int64_t done = 0;
    const double start = processorSeconds();
    double elapsed = 0;
    while (elapsed < SECONDS_A_SIDE) {
        work(next, chunk);
        next += chunk;
        done += chunk;
        elapsed = processorSeconds() - start;
    }
    return done / elapsed;
}

void floorSeeds(int64_t first, int64_t count) {
    for (int64_t seed = first; seed < first + count; seed++) {
        std::srand(static_cast<unsigned>(seed));
        for (int i = 0; i < FLOOR_DRAWS; i++)
            benchmark::DoNotOptimize(std::rand());
    }
}

void findSeeds(const Criteria& criteria, Lanes lanes, int64_t first, int64_t count) {
    SearchPlan plan{first, first + count - 1, criteria, 1, 0, lanes};
    search(plan, [](const Match& match) { benchmark::DoNotOptimize(match.seed); }, [](int64_t) { return true; },
           std::chrono::milliseconds(50));
}

constexpr int ANY = Criteria::ANY;

// `goal`: the ratio to the floor the vector path must reach; 0 where there is none.
void findAgainstFloor(benchmark::State& state, Criteria criteria, Lanes lanes, double goal) {
    // Seeds far apart for the two sides, moving on each iteration; the search in big chunks.
    int64_t floorNext = 0, findNext = -2000000000;
    const int64_t chunk = 1 << 18;
    double floorRate = 0, findRate = 0, ratio = 0;
    for (auto _ : state) {
        double floor = rate(floorNext, 4096, floorSeeds);
        double found = rate(findNext, chunk, [&](int64_t first, int64_t count) { findSeeds(criteria, lanes, first, count); });
        floorRate += floor;
        findRate += found;
        ratio += found / floor;
    }
    state.counters["floor_seeds_per_s"] = benchmark::Counter(floorRate, benchmark::Counter::kAvgIterations);
    state.counters["find_seeds_per_s"] = benchmark::Counter(findRate, benchmark::Counter::kAvgIterations);
    state.counters["x_floor"] = benchmark::Counter(ratio, benchmark::Counter::kAvgIterations);
    if (goal > 0)
        state.counters["goal_x_floor"] = goal;
}

#define FIND_CASE(name, lanes, goal, ...)                                                                  \
    BENCHMARK_CAPTURE(findAgainstFloor, name, Criteria{__VA_ARGS__}, lanes, goal)                          \
        ->Iterations(3)                                                                                    \
        ->Unit(benchmark::kSecond)

// --lakes 4, --longest-flat 30, --lakes 2 --trees 4, --trees 4, --min-ore 25: few matches where
// the criterion allows it; every --trees N matches about a fifth of the worlds.
FIND_CASE(lakes_4, Lanes::VECTOR, 150, 4, ANY, ANY, ANY);
FIND_CASE(longest_flat_30, Lanes::VECTOR, 150, ANY, ANY, ANY, 30);
FIND_CASE(lakes_2_trees_4, Lanes::VECTOR, 150, 2, 4, ANY, ANY);
FIND_CASE(trees_4, Lanes::VECTOR, 25, ANY, 4, ANY, ANY);
FIND_CASE(min_ore_25, Lanes::VECTOR, 60, ANY, ANY, 25, ANY);
FIND_CASE(plain_lakes_4, Lanes::PLAIN, 0, 4, ANY, ANY, ANY);
FIND_CASE(plain_longest_flat_30, Lanes::PLAIN, 0, ANY, ANY, ANY, 30);
FIND_CASE(plain_lakes_2_trees_4, Lanes::PLAIN, 0, 2, 4, ANY, ANY);
FIND_CASE(plain_trees_4, Lanes::PLAIN, 0, ANY, 4, ANY, ANY);
FIND_CASE(plain_min_ore_25, Lanes::PLAIN, 0, ANY, ANY, 25, ANY);

} // namespace
