// The straight-line stream against libc's own srand and rand: seeding without division for every
// kind of seed, seeds stepped on by addition, steps over draws, runs of words and continuations.
#include "seedsearch/drawstream.h"

#include "tests/support/libcdraws.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <vector>

namespace {

constexpr int DRAWS = 2500; // more than most worlds take

template <class Stream>
std::vector<int> streamDraws(Stream& stream, int count) {
    std::vector<int> draws(count);
    for (int& draw : draws)
        draw = stream();
    return draws;
}

// Where seeding's arithmetic turns: zero (taken as one), signs, the ends of the range, the
// seeds that are multiples of 2^31 - 1 (every seeding word 0 but the first), and the constants
// of the division the library does.
const int32_t EDGE_SEEDS[] = {0,          1,           -1,      2,          INT_MIN,  INT_MIN + 1,
                              INT_MAX,    INT_MAX - 1, -INT_MAX, -INT_MAX + 1, 127773, -127773,
                              16807,      -16807,      2836,    1 << 30,    -(1 << 30), 1043618065};

TEST(DrawStream, SeedsAsSrandForSeedsWhereTheSeedingArithmeticTurns) {
    for (int32_t seed : EDGE_SEEDS) {
        DrawStream stream(seed);
        EXPECT_EQ(streamDraws(stream, DRAWS), libcDraws(seed, DRAWS)) << "seed " << seed;
    }
}

TEST(DrawStream, SeedZeroDrawsWhatSeedOneDraws) {
    DrawStream zero(0), one(1);
    std::vector<int> fromZero = streamDraws(zero, DRAWS);
    EXPECT_EQ(fromZero, streamDraws(one, DRAWS));
    EXPECT_EQ(fromZero, libcDraws(0, DRAWS));
}

TEST(DrawStream, SeedsAsSrandForSeedsSpreadOverTheSignedRange) {
    constexpr int64_t SPREAD = 3000;
    const int64_t step = (int64_t{1} << 32) / SPREAD;
    for (int64_t k = 0; k < SPREAD; k++) {
        int32_t seed = static_cast<int32_t>(INT_MIN + k * step + k); // + k: not only multiples of the step
        DrawStream stream(seed);
        ASSERT_EQ(streamDraws(stream, 400), libcDraws(seed, 400)) << "seed " << seed;
    }
}

// Stepping seeding words seed by seed must give each seed's own words, across zero and up to
// the top of the range.
TEST(SeedWords, SteppedSeedsSeedAsSrand) {
    struct Stretch {
        int32_t first, last;
    };
    // Past -(2^31 - 1), zero and 2^31 - 1, the seeds whose seeding words wrap to 0.
    const Stretch stretches[] = {{INT_MIN, INT_MIN + 40}, {-40, 40}, {INT_MAX - 40, INT_MAX}};
    for (const Stretch& stretch : stretches) {
        SeedWords words(stretch.first);
        for (int32_t seed = stretch.first;; words.next(), seed++) {
            ASSERT_EQ(words.seed(), seed);
            DrawStream stream(words);
            ASSERT_EQ(streamDraws(stream, 400), libcDraws(seed, 400)) << "seed " << seed << " stepped from " << stretch.first;
            if (seed == stretch.last)
                break;
        }
    }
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
