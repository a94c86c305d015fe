// Native generation per world, for bench/page/page_bench.py to set beside the world page's: the
// seeds the page generates, through the same code (the generator of server and find), timed here.
//   native_generation FIRST_SEED COUNT ROUNDS
// prints the median over ROUNDS of the nanoseconds per world over COUNT consecutive seeds.
#include "bench/support/shippednodes.h"
#include "core/map.h"
#include "terrain/seedworld.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: native_generation FIRST_SEED COUNT ROUNDS\n");
        return 2;
    }
    long long first = std::atoll(argv[1]);
    int count = std::atoi(argv[2]), rounds = std::atoi(argv[3]);
    registerShippedNodes();
    Map map;
    long long checksum = 0; // so that no generation can be left out
    std::vector<double> perWorld;
    for (int round = 0; round < rounds; round++) {
        auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < count; i++) {
            generateSeedWorld(&map, static_cast<int32_t>(first + i));
            checksum += map.getNode(i % MAP_SIZE, MAP_SIZE / 2)->id;
        }
        std::chrono::duration<double, std::nano> took = std::chrono::steady_clock::now() - start;
        perWorld.push_back(took.count() / count);
    }
    std::sort(perWorld.begin(), perWorld.end());
    std::printf("%.1f %lld\n", perWorld[perWorld.size() / 2], checksum);
    return 0;
}
