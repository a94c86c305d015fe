// The world page's answer of a seed's world made natively, for bench/page/page_bench.py to set
// beside the module's: the module's own entry point (page/wasm/world.cpp: generation, survey and
// the answer's JSON), compiled here for the machine and timed over the seeds the page times.
//   native_generation FIRST_SEED COUNT ROUNDS
// prints the median over ROUNDS of the nanoseconds per world over COUNT consecutive seeds.
#include "bench/support/shippednodes.h"
#include "page/wasm/registry.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace qm {

extern "C" int generateSeed(int32_t seed);

}  // namespace qm

using namespace qm;

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: native_generation FIRST_SEED COUNT ROUNDS\n");
        return 2;
    }
    long long first = std::atoll(argv[1]);
    int count = std::atoi(argv[2]), rounds = std::atoi(argv[3]);
    registerShippedNodes(pageRegistry());
    long long checksum = 0; // so that no answer can be left out
    std::vector<double> perWorld;
    for (int round = 0; round < rounds; round++) {
        auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < count; i++)
            checksum += generateSeed(static_cast<int32_t>(first + i));
        std::chrono::duration<double, std::nano> took = std::chrono::steady_clock::now() - start;
        perWorld.push_back(took.count() / count);
    }
    std::sort(perWorld.begin(), perWorld.end());
    std::printf("%.1f %lld\n", perWorld[perWorld.size() / 2], checksum);
    return 0;
}
