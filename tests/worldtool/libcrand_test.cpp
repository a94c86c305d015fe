// worldtool's own copy of libc's generator yields what srand and rand yield, draw for draw,
// for seeds all over the signed 32-bit range, and each copy runs on its own in any thread.
#include "terrain/libcrand.h"

#include "tests/support/libcdraws.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <thread>
#include <vector>

namespace {

constexpr int DRAWS = 3000; // more than one world takes
constexpr int SPREAD_SEEDS = 4000;

// Seeds where the seeding arithmetic turns: zero (taken as one), signs, the ends of the range,
// the constants of its minimal standard generator, and values whose multiples wrap.
const int EDGE_SEEDS[] = {0,       1,          2,          -1,         -2,     INT_MIN, INT_MIN + 1, INT_MAX,
                          INT_MAX - 1, 127773, 127772, 16807, -16807, 2836, 1 << 30, -(1 << 30), 1700000000};

// The first draw at which a copy differs from libc, or -1.
int firstDifference(int seed, int count) {
    std::vector<int> expected = libcDraws(seed, count);
    LibcRand copy(static_cast<uint32_t>(seed));
    for (int i = 0; i < count; i++)
        if (copy() != expected[i])
            return i;
    return -1;
}

TEST(LibcRand, MatchesLibcAtTheEdgesOfSeeding) {
    for (int seed : EDGE_SEEDS)
        EXPECT_EQ(firstDifference(seed, DRAWS), -1) << "seed " << seed;
}

TEST(LibcRand, MatchesLibcForSeedsSpreadOverTheWholeRange) {
    const int64_t step = (static_cast<int64_t>(UINT32_MAX) + 1) / SPREAD_SEEDS;
    for (int k = 0; k < SPREAD_SEEDS; k++) {
        int seed = static_cast<int>(INT_MIN + k * step + k); // + k: not only multiples of the step
        ASSERT_EQ(firstDifference(seed, DRAWS), -1) << "seed " << seed;
    }
}

TEST(LibcRand, ConsecutiveSeedsMatchLibc) {
    for (int seed = -1000; seed < 1000; seed++)
        ASSERT_EQ(firstDifference(seed, DRAWS), -1) << "seed " << seed;
}

TEST(LibcRand, CopiesOnSeveralThreadsEachKeepTheirOwnStream) {
    const int seeds[] = {7, -7, 123456789, INT_MIN};
    std::vector<std::vector<int>> expected;
    for (int seed : seeds)
        expected.push_back(libcDraws(seed, DRAWS));
    std::vector<std::vector<int>> got(std::size(seeds));
    std::vector<std::thread> threads;
    for (size_t t = 0; t < std::size(seeds); t++)
        threads.emplace_back([&, t] {
            // Interleaved with libc's own rand on the same thread, which must not disturb it.
            LibcRand copy(static_cast<uint32_t>(seeds[t]));
            for (int i = 0; i < DRAWS; i++) {
                got[t].push_back(copy());
                std::rand();
            }
        });
    for (std::thread& thread : threads)
        thread.join();
    for (size_t t = 0; t < std::size(seeds); t++)
        EXPECT_EQ(got[t], expected[t]) << "seed " << seeds[t];
}

} // namespace
