// What one generation costs: a world generated with the shipped ten-node registry, timed alongside
// the same number of bare rand calls from the same seed, and the world of a seed on the project's
// own copy of the stream (worldtool generate, the page) alongside the same world on libc's rand.
#include "bench/support/shippednodes.h"
#include "core/map.h"
#include "terrain/mapgen.h"
#include "terrain/nodenames.h"
#include "terrain/seedworld.h"
#include "terrain/terrain.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

namespace qm {

namespace {

constexpr int SEEDS = 64; // worlds of every kind: with and without lakes, trees, deep ore

// libc's draws, counted.
struct CountingDraws {
    long count = 0;
    int operator()() {
        count++;
        return std::rand();
    }
};

using Clock = std::chrono::steady_clock;

// Whether the shipped registry has every node the generator places, the benchmark skipped when
// it lacks one: each use of it would warn and time the warning.
bool haveGeneratorNodes(benchmark::State& state) {
    std::string missing = missingGeneratorNodes(shippedRegistry());
    if (!missing.empty())
        state.SkipWithError(("the shipped node list lacks " + missing).c_str());
    return missing.empty();
}

double nanoseconds(Clock::duration d) { return std::chrono::duration<double, std::nano>(d).count(); }

// The benchmark's own time is the generation's; the bare rand calls are timed beside it, seed for
// seed, and reported as a counter with the ratio of the two.
void generationAgainstBareRand(benchmark::State& state) {
    if (!haveGeneratorNodes(state))
        return;
    const Registry& registry = shippedRegistry();

    Map map;
    std::vector<long> draws(SEEDS);
    for (int seed = 0; seed < SEEDS; seed++) {
        std::srand(seed + 1);
        CountingDraws counting;
        generateTerrain(registry, &map, counting);
        draws[seed] = counting.count;
    }

    Clock::duration generating{}, drawing{};
    long drawn = 0;
    int seed = 0;
    for (auto _ : state) {
        std::srand(seed + 1);
        Clock::time_point start = Clock::now();
        Mapgen generated(registry, &map);
        benchmark::ClobberMemory();
        Clock::duration generation = Clock::now() - start;

        std::srand(seed + 1);
        start = Clock::now();
        for (long i = 0; i < draws[seed]; i++)
            benchmark::DoNotOptimize(std::rand());
        drawing += Clock::now() - start;

        generating += generation;
        drawn += draws[seed];
        state.SetIterationTime(std::chrono::duration<double>(generation).count());
        seed = (seed + 1) % SEEDS;
    }
    double iterations = static_cast<double>(state.iterations());
    state.counters["draws"] = static_cast<double>(drawn) / iterations;
    state.counters["bare_rand_ns"] = nanoseconds(drawing) / iterations;
    state.counters["ratio"] = nanoseconds(generating) / nanoseconds(drawing);
}

BENCHMARK(generationAgainstBareRand)->Name("generation_vs_bare_rand")->UseManualTime();

// The benchmark's own time is a seed's world on the project's stream, seeding included; the same
// world on srand and libc's rand is timed beside it and reported with the ratio of the two.
void ownStreamAgainstLibcRand(benchmark::State& state) {
    if (!haveGeneratorNodes(state))
        return;
    const Registry& registry = shippedRegistry();
    Map map;
    Clock::duration own{}, libc{};
    int seed = 0;
    for (auto _ : state) {
        Clock::time_point start = Clock::now();
        generateSeedWorld(registry, &map, seed);
        benchmark::ClobberMemory();
        Clock::duration generation = Clock::now() - start;

        start = Clock::now();
        std::srand(static_cast<unsigned>(seed));
        Mapgen generated(registry, &map);
        benchmark::ClobberMemory();
        libc += Clock::now() - start;

        own += generation;
        state.SetIterationTime(std::chrono::duration<double>(generation).count());
        seed = (seed + 1) % SEEDS;
    }
    state.counters["libc_rand_ns"] = nanoseconds(libc) / static_cast<double>(state.iterations());
    state.counters["ratio"] = nanoseconds(own) / nanoseconds(libc);
}

BENCHMARK(ownStreamAgainstLibcRand)->Name("seed_world_vs_libc_rand")->UseManualTime();

} // namespace

}  // namespace qm
