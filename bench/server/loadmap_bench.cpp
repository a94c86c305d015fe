// Loading a 7,550-byte map file against one plain read() of the same file into memory; loading
// should take at most three times as long. On a busy machine compare the medians of a run like
//   loadmap_bench --benchmark_repetitions=10 --benchmark_enable_random_interleaving=true
#include "core/load.h"
#include "core/map.h"
#include "core/node.h"
#include "core/paths.h"
#include "core/save.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A game directory in /tmp whose map holds two-digit ids only, every one a registered node.
class MapOnDisk {
public:
    MapOnDisk() {
        char pattern[] = "/tmp/quillonmarsh-bench-XXXXXX";
        if (!mkdtemp(pattern))
            std::abort();
        root = pattern;
        if (chdir(root.c_str()) != 0 || mkdir("world", 0755) != 0)
            std::abort();
        new Node("unknown", 0, 0, 0);
        for (int id = 1; id < 100; id++)
            new Node("bench:n" + std::to_string(id), id, id, id);
        Map map;
        for (int x = 0; x < MAP_SIZE; x++)
            for (int y = 0; y < MAP_SIZE; y++)
                map.setNode(x, y, Node::getNodeById(10 + (x * 7 + y) % 90));
        if (save(&map) != 0)
            std::abort();
    }
    ~MapOnDisk() {
        std::remove(MAP_PATH);
        rmdir("world");
        rmdir(root.c_str());
    }

private:
    std::string root;
};

MapOnDisk& mapOnDisk() {
    static MapOnDisk disk;
    return disk;
}

void BM_LoadMap(benchmark::State& state) {
    mapOnDisk();
    Map map;
    for (auto _ : state) {
        benchmark::DoNotOptimize(loadMap(&map));
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_LoadMap);

void BM_PlainRead(benchmark::State& state) {
    mapOnDisk();
    static char buffer[16384];
    for (auto _ : state) {
        int fd = open(MAP_PATH, O_RDONLY | O_CLOEXEC);
        benchmark::DoNotOptimize(read(fd, buffer, sizeof buffer));
        close(fd);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_PlainRead);

} // namespace
