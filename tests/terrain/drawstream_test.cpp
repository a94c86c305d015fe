// The draw stream against libc's own srand and rand: seeding without division for every kind of
// seed, seeds stepped on by addition, streams on several threads each their own, steps over
// draws, runs of words and continuations.
#include "terrain/drawstream.h"

#include "tests/support/libcdraws.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <functional>
#include <initializer_list>
#include <iterator>
#include <thread>
#include <utility>
#include <vector>

namespace qm {

namespace {

constexpr int DRAWS = 3000; // more than one world takes

template <class Stream>
std::vector<int> streamDraws(Stream& stream, int count) {
    std::vector<int> draws(count);
    for (int& draw : draws)
        draw = stream();
    return draws;
}

// Where seeding's arithmetic turns: zero (taken as one), signs, the ends of the range, the seeds
// that are multiples of 2^31 - 1 (every seeding word 0 but the first), the constants of the
// division the library does, and values whose multiples wrap.
std::vector<int32_t> edgeSeeds() {
    return {0,      1,       2,        -1,          -2,         INT_MIN,   INT_MIN + 1,
            INT_MAX, INT_MAX - 1, -INT_MAX, -INT_MAX + 1, 127773,     127772,    -127773,
            16807,   -16807,    2836,     1 << 30,     -(1 << 30), 1043618065, 1700000000};
}

// Seeds all over the signed range, not only multiples of the step between them.
std::vector<int32_t> spreadSeeds() {
    constexpr int64_t SPREAD = 4000;
    const int64_t step = (int64_t{1} << 32) / SPREAD;
    std::vector<int32_t> seeds;
    for (int64_t k = 0; k < SPREAD; k++)
        seeds.push_back(static_cast<int32_t>(INT_MIN + k * step + k));
    return seeds;
}

std::vector<int32_t> consecutive(std::initializer_list<std::pair<int32_t, int32_t>> stretches) {
    std::vector<int32_t> seeds;
    for (auto [first, last] : stretches)
        for (int64_t seed = first; seed <= last; seed++)
            seeds.push_back(static_cast<int32_t>(seed));
    return seeds;
}

enum class Seeding {
    AFRESH,  // each seed's stream seeded from the seed alone
    STEPPED, // each seed's words stepped on from the seed before it, where it is one less
};

struct SeedsCase {
    const char* name;
    std::function<std::vector<int32_t>()> seeds;
    Seeding seeding;
};

void PrintTo(const SeedsCase& c, std::ostream* out) { *out << c.name; }

const SeedsCase SEEDS_CASES[] = {
    {"SeedingEdges", edgeSeeds, Seeding::AFRESH},
    {"SpreadOverTheSignedRange", spreadSeeds, Seeding::AFRESH},
    {"ConsecutiveAroundZero", [] { return consecutive({{-1000, 999}}); }, Seeding::AFRESH},
    // Past -(2^31 - 1), zero and 2^31 - 1, the seeds whose seeding words wrap to 0, and up to the top.
    {"SteppedAcrossZeroAndTheEnds",
     [] { return consecutive({{INT_MIN, INT_MIN + 40}, {-40, 40}, {INT_MAX - 40, INT_MAX}}); }, Seeding::STEPPED},
};

class StreamSeeds : public testing::TestWithParam<SeedsCase> {};

TEST_P(StreamSeeds, DrawWhatRandDrawsAfterSrand) {
    const SeedsCase& c = GetParam();
    const std::vector<int32_t> seeds = c.seeds();
    SeedWords words(seeds.front());
    for (size_t i = 0; i < seeds.size(); i++) {
        const int32_t seed = seeds[i];
        const bool stepped = c.seeding == Seeding::STEPPED && i > 0 && int64_t{seeds[i - 1]} + 1 == seed;
        if (c.seeding == Seeding::STEPPED) {
            if (stepped)
                words.next();
            else
                words = SeedWords(seed);
            ASSERT_EQ(words.seed(), seed);
        }
        DrawStream stream = c.seeding == Seeding::STEPPED ? DrawStream(words) : DrawStream(seed);
        ASSERT_EQ(streamDraws(stream, DRAWS), libcDraws(seed, DRAWS))
            << "seed " << seed << (stepped ? ", its words stepped on from the seed before" : "");
    }
}

INSTANTIATE_TEST_SUITE_P(Seeds, StreamSeeds, testing::ValuesIn(SEEDS_CASES),
                         [](const testing::TestParamInfo<SeedsCase>& info) { return info.param.name; });

TEST(DrawStream, SeedZeroDrawsWhatSeedOneDraws) {
    DrawStream zero(0), one(1);
    std::vector<int> fromZero = streamDraws(zero, DRAWS);
    EXPECT_EQ(fromZero, streamDraws(one, DRAWS));
    EXPECT_EQ(fromZero, libcDraws(0, DRAWS));
}

TEST(DrawStream, StreamsOnSeveralThreadsEachKeepTheirOwn) {
    const int32_t seeds[] = {7, -7, 123456789, INT_MIN};
    std::vector<std::vector<int>> expected;
    for (int32_t seed : seeds)
        expected.push_back(libcDraws(seed, DRAWS));
    std::vector<std::vector<int>> got(std::size(seeds));
    std::vector<std::thread> threads;
    for (size_t t = 0; t < std::size(seeds); t++)
        threads.emplace_back([&, t] {
            // Interleaved with libc's own rand on the same thread, which must not disturb it.
            DrawStream stream(seeds[t]);
            for (int i = 0; i < DRAWS; i++) {
                got[t].push_back(stream());
                std::rand();
            }
        });
    for (std::thread& thread : threads)
        thread.join();
    for (size_t t = 0; t < std::size(seeds); t++)
        EXPECT_EQ(got[t], expected[t]) << "seed " << seeds[t];
}

TEST(DrawStream, StepsOverDrawsAsIfItHadDrawnThem) {
    // Within a chunk of words, at its end, just past it, and across many.
    const int64_t steps[] = {0, 1, 2, 3, 59, 119, 120, 121, 239, 240, 1000, 12345};
    for (int64_t step : steps) {
        std::vector<int> expected = libcDraws(777, static_cast<int>(step) + 300);
        DrawStream stream(777);
        stream.skip(step);
        EXPECT_EQ(streamDraws(stream, 300), std::vector<int>(expected.begin() + step, expected.end())) << step;
    }
}

TEST(DrawStream, RunsOfWordsAreTheDrawsBeforeTheirShift) {
    std::vector<int> expected = libcDraws(-5, 2000);
    DrawStream stream(-5);
    std::vector<int> got;
    // Runs of every length, so that they fall across the chunks' ends; a peek takes nothing.
    for (int length = 1; got.size() + DrawStream::TAKE_MAX < expected.size(); length = length % DrawStream::TAKE_MAX + 7) {
        const uint32_t* peeked = stream.peek(length);
        const uint32_t* words = stream.take(length);
        for (int i = 0; i < length; i++) {
            ASSERT_EQ(peeked[i], words[i]);
            got.push_back(static_cast<int>(words[i] >> 1));
        }
        got.push_back(stream());
    }
    EXPECT_EQ(got, std::vector<int>(expected.begin(), expected.begin() + static_cast<long>(got.size())));
}

TEST(DrawStream, ContinuesFromItsLastWords) {
    std::vector<int> expected = libcDraws(INT_MIN, 1000);
    DrawStream stream(INT_MIN);
    stream.skip(500);
    StreamWindow window;
    const uint32_t* last = stream.take(STREAM_LAG);
    std::copy(last, last + STREAM_LAG, window);
    DrawStream continued(window);
    EXPECT_EQ(streamDraws(continued, 469), std::vector<int>(expected.begin() + 531, expected.end()));
}

} // namespace

}  // namespace qm
