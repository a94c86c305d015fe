// find's seeds per second on one core for each kind of criterion, against a floor measured in
// the same iterations: per seed, the C library's own srand and 955 calls of rand (a world's
// draws on average), which is what a search that generates every world can at best approach.
// Each benchmark reports both rates and their ratio next to its goal; the plain path (one seed
// at a time, what a processor without AVX2 runs) is reported beside the vector path. Two more
// compare a search with itself in the same iterations: counting its funnel beside not counting
// it, and searching a list of seeds beside searching the range they lie in, seed for seed. Both
// sides are timed in the processor time of this process, so that other work on a shared machine,
// which takes turns on its cores, slows neither side's figure.
#include "worldtool/search.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

namespace qm {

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
        done += work(next, chunk);
        next += chunk;
        elapsed = processorSeconds() - start;
    }
    return done / elapsed;
}

int64_t floorSeeds(int64_t first, int64_t count) {
    for (int64_t seed = first; seed < first + count; seed++) {
        std::srand(static_cast<unsigned>(seed));
        for (int i = 0; i < FLOOR_DRAWS; i++)
            benchmark::DoNotOptimize(std::rand());
    }
    return count;
}

// The criteria in find's words; a benchmark with others is a mistake in this file.
Criteria criteriaOf(const char* options) {
    std::optional<Criteria> criteria = readCriteria(options, false);
    if (!criteria)
        throw std::invalid_argument(std::string("not criteria as find writes them: ") + options);
    return *criteria;
}

// The seeds searched, of the range from `first`, or of the list's seeds within it.
int64_t findSeeds(const Criteria& criteria, Lanes lanes, int64_t first, int64_t count, bool funnel = false,
                  const std::vector<int32_t>* listed = nullptr) {
    SearchPlan plan{first, first + count - 1, criteria, 1, 0, lanes};
    plan.funnel = funnel;
    plan.listed = listed;
    search(plan, [](const Match& match) { benchmark::DoNotOptimize(match.seed); }, [](int64_t) { return true; },
           std::chrono::milliseconds(50));
    return plan.seeds();
}

// Seeds far apart for the two sides, moving on each iteration; the search in big chunks.
constexpr int64_t FLOOR_FIRST = 0, FIND_FIRST = -2000000000, CHUNK = 1 << 18;

// `goal`: the ratio to the floor the vector path must reach; 0 where there is none.
void findAgainstFloor(benchmark::State& state, const char* options, Lanes lanes, double goal) {
    const Criteria criteria = criteriaOf(options);
    int64_t floorNext = FLOOR_FIRST, findNext = FIND_FIRST;
    double floorRate = 0, findRate = 0, ratio = 0;
    for (auto _ : state) {
        double floor = rate(floorNext, 4096, floorSeeds);
        double found = rate(findNext, CHUNK, [&](int64_t first, int64_t count) {
            return findSeeds(criteria, lanes, first, count);
        });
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

// The search counting its funnel beside the same search without: the share of its speed it keeps
// (goal: at least 0.95).
void funnelAgainstNone(benchmark::State& state, const char* options) {
    const Criteria criteria = criteriaOf(options);
    int64_t plainNext = FIND_FIRST, countedNext = FIND_FIRST;
    double kept = 0;
    for (auto _ : state) {
        double without = rate(plainNext, CHUNK, [&](int64_t first, int64_t count) {
            return findSeeds(criteria, Lanes::VECTOR, first, count);
        });
        double with = rate(countedNext, CHUNK, [&](int64_t first, int64_t count) {
            return findSeeds(criteria, Lanes::VECTOR, first, count, true);
        });
        kept += with / without;
    }
    state.counters["with_funnel_x_without"] = benchmark::Counter(kept, benchmark::Counter::kAvgIterations);
    state.counters["goal"] = 0.95;
}

// A list of seeds, as the matches of an earlier search are: one seed in `every` of the range from
// `first`, picked at random, rising.
std::vector<int32_t> listOf(int64_t first, int64_t count, int every) {
    std::mt19937 pick(1400);
    std::vector<int32_t> seeds;
    for (int64_t seed = first; seed < first + count; seed += every)
        seeds.push_back(static_cast<int32_t>(seed + pick() % every));
    return seeds;
}

// The search of a list beside the search of a range, in seeds per second each (goal: the list at
// least half as fast).
void listAgainstRange(benchmark::State& state, const char* options, int every) {
    const Criteria criteria = criteriaOf(options);
    const int64_t span = int64_t{CHUNK} * 64;
    const std::vector<int32_t> listed = listOf(FIND_FIRST, span, every);
    int64_t rangeNext = FIND_FIRST, listNext = FIND_FIRST;
    double ratio = 0;
    for (auto _ : state) {
        double range = rate(rangeNext, CHUNK, [&](int64_t first, int64_t count) {
            return findSeeds(criteria, Lanes::VECTOR, first, count);
        });
        // Through the list's span again and again: the same seeds, each pass as fast.
        double list = rate(listNext, CHUNK * every, [&](int64_t first, int64_t count) {
            int64_t from = FIND_FIRST + (first - FIND_FIRST) % span;
            return findSeeds(criteria, Lanes::VECTOR, from, count, false, &listed);
        });
        ratio += list / range;
    }
    state.counters["list_x_range"] = benchmark::Counter(ratio, benchmark::Counter::kAvgIterations);
    state.counters["goal"] = 0.5;
}

#define FIND_CASE(name, lanes, goal, options)                                                              \
    BENCHMARK_CAPTURE(findAgainstFloor, name, options, lanes, goal)->Iterations(3)->Unit(benchmark::kSecond)

// Few matches where the criterion allows it; every --trees N matches about a fifth of the worlds.
// A range beside the single value it starts from.
FIND_CASE(lakes_4, Lanes::VECTOR, 150, "--lakes 4");
FIND_CASE(lakes_2, Lanes::VECTOR, 150, "--lakes 2");
FIND_CASE(lakes_2_to_4, Lanes::VECTOR, 150, "--lakes 2..4");
FIND_CASE(longest_flat_30, Lanes::VECTOR, 150, "--longest-flat 30");
FIND_CASE(flat_20_to_35, Lanes::VECTOR, 150, "--flat 20..35");
FIND_CASE(highest_up_to_5, Lanes::VECTOR, 150, "--highest ..5");
FIND_CASE(lowest_from_40, Lanes::VECTOR, 150, "--lowest 40..");
FIND_CASE(largest_lake_from_45, Lanes::VECTOR, 150, "--largest-lake 45..");
FIND_CASE(lake_in_20_to_30, Lanes::VECTOR, 150, "--lake-in 20..30");
FIND_CASE(lakes_2_trees_4, Lanes::VECTOR, 150, "--lakes 2 --trees 4");
FIND_CASE(trees_4, Lanes::VECTOR, 25, "--trees 4");
FIND_CASE(trees_up_to_1, Lanes::VECTOR, 25, "--trees ..1");
FIND_CASE(tree_in_25, Lanes::VECTOR, 25, "--tree-in 25");
FIND_CASE(tree_in_up_to_2, Lanes::VECTOR, 25, "--tree-in ..2");
FIND_CASE(min_ore_25, Lanes::VECTOR, 60, "--min-ore 25");
FIND_CASE(ore_22_to_25, Lanes::VECTOR, 60, "--ore 22..25");
FIND_CASE(plain_lakes_4, Lanes::PLAIN, 0, "--lakes 4");
FIND_CASE(plain_longest_flat_30, Lanes::PLAIN, 0, "--longest-flat 30");
FIND_CASE(plain_lakes_2_trees_4, Lanes::PLAIN, 0, "--lakes 2 --trees 4");
FIND_CASE(plain_trees_4, Lanes::PLAIN, 0, "--trees 4");
FIND_CASE(plain_min_ore_25, Lanes::PLAIN, 0, "--min-ore 25");

BENCHMARK_CAPTURE(funnelAgainstNone, lakes_2_trees_4, "--lakes 2 --trees 4")->Iterations(3)->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(funnelAgainstNone, min_ore_25, "--min-ore 25")->Iterations(3)->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(funnelAgainstNone, lakes_4, "--lakes 4")->Iterations(3)->Unit(benchmark::kSecond);
// One seed in 8 of a range, then one in 100: a list of the matches of a broad search, and of a narrow one.
BENCHMARK_CAPTURE(listAgainstRange, lakes_2_trees_4_every_8, "--lakes 2 --trees 4", 8)
    ->Iterations(3)
    ->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(listAgainstRange, lakes_4_every_100, "--lakes 4", 100)->Iterations(3)->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(listAgainstRange, trees_4_every_8, "--trees 4", 8)->Iterations(3)->Unit(benchmark::kSecond);

} // namespace

}  // namespace qm
