// Loading a 7,550-byte map file against one plain read() of the same file into memory; loading
// should take at most three times as long. Both are timed side by side in each iteration, so that
// a load that comes and goes on the machine touches both sides of the ratio alike; on a busy
// machine compare the medians of a run like
//   loadmap_bench --benchmark_repetitions=10
#include "core/load.h"
#include "core/log.h"
#include "core/map.h"
#include "core/node.h"
#include "core/paths.h"
#include "core/save.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace qm {

namespace {

// A game directory in /tmp whose map holds two-digit ids only, every one a node of its registry.
class MapOnDisk {
public:
    MapOnDisk() {
        char pattern[] = "/tmp/quillonmarsh-bench-XXXXXX";
        if (!mkdtemp(pattern))
            std::abort();
        root = pattern;
        if (chdir(root.c_str()) != 0 || mkdir("world", 0755) != 0)
            std::abort();
        new Node(registry, "unknown", 0, 0, 0);
        for (int id = 1; id < 100; id++)
            new Node(registry, "bench:n" + std::to_string(id), id, id, id);
        Map map;
        for (int x = 0; x < MAP_SIZE; x++)
            for (int y = 0; y < MAP_SIZE; y++)
                map.setNode(x, y, registry.byId(10 + (x * 7 + y) % 90));
        if (save(&map) != 0)
            std::abort();
    }
    ~MapOnDisk() {
        std::remove(MAP_PATH);
        rmdir("world");
        rmdir(root.c_str());
    }

    Registry registry{log};

private:
    std::string root;
};

using Clock = std::chrono::steady_clock;

double nanoseconds(Clock::duration d) { return std::chrono::duration<double, std::nano>(d).count(); }

// The benchmark's own time is the load's; the plain read is timed beside it and reported as a
// counter, with the ratio of the two.
void loadAgainstPlainRead(benchmark::State& state) {
    static MapOnDisk disk;
    Map map;
    static char buffer[16384];
    Clock::duration loading{}, reading{};
    for (auto _ : state) {
        Clock::time_point start = Clock::now();
        benchmark::DoNotOptimize(loadMap(disk.registry, &map));
        benchmark::ClobberMemory();
        Clock::duration load = Clock::now() - start;

        start = Clock::now();
        int fd = open(MAP_PATH, O_RDONLY | O_CLOEXEC);
        benchmark::DoNotOptimize(read(fd, buffer, sizeof buffer));
        close(fd);
        benchmark::ClobberMemory();
        reading += Clock::now() - start;

        loading += load;
        state.SetIterationTime(std::chrono::duration<double>(load).count());
    }
    double iterations = static_cast<double>(state.iterations());
    state.counters["plain_read_ns"] = nanoseconds(reading) / iterations;
    state.counters["ratio"] = nanoseconds(loading) / nanoseconds(reading);
}

BENCHMARK(loadAgainstPlainRead)->Name("load_map_vs_plain_read")->UseManualTime();

} // namespace

}  // namespace qm
