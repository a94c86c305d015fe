// The cut of a range into shards, against a cut worked out independently: each shard in turn
// takes the remaining seeds divided by the remaining shards, rounded up.
#include "worldtool/shard.h"

#include <gtest/gtest.h>

#include <climits>

namespace qm {

namespace {

// The tag becomes part of the generated test's name, so it must be unique in its table and hold
// only characters GoogleTest accepts in names.
struct CutCase {
    const char* tag;
    SeedRange range;
    int64_t count;
};

const CutCase CUTS[] = {
    {"OneShard", {-1000, 3999}, 1},
    {"EvenCut", {0, 15}, 4},
    {"UnevenCut", {-7, 92}, 7},
    {"OneSeedEach", {10, 25}, 16},
    {"OneSeedLessThanEven", {0, 4094}, 4096},
    {"AroundZero", {-3, 3}, 2},
    {"BottomOfTheSignedRange", {INT_MIN, INT_MIN + 9}, 3},
    {"TopOfTheSignedRange", {INT_MAX - 9, INT_MAX}, 3},
    {"WholeSignedRangeInThree", {INT_MIN, INT_MAX}, 3},
    {"WholeSignedRangeIn4096", {INT_MIN, INT_MAX}, 4096},
    {"WholeSignedRangeIn99991", {INT_MIN, INT_MAX}, 99991},
};

class ShardCut : public testing::TestWithParam<CutCase> {};

TEST_P(ShardCut, ShardsFollowEachOtherAndDifferByAtMostOneSeed) {
    const CutCase& c = GetParam();
    int64_t next = c.range.first, left = c.range.size();
    for (int64_t index = 0; index < c.count; index++) {
        // Adding one less than the number of remaining shards makes the division round up. For
        // UnevenCut, 100 seeds in 7 shards: (100 + 6) / 7 is 15, then (85 + 5) / 6 is 15, and the
        // remaining 70 seeds give five shards of 14.
        int64_t size = (left + c.count - index - 1) / (c.count - index);
        // A shard left without seeds is expected as a range whose last is one below its first:
        // 4095 seeds in 4096 shards leave {4095, 4094} for the final one.
        SeedRange expected{next, next + size - 1};
        ASSERT_EQ(shardSeeds(c.range, {index, c.count}), expected) << "shard " << index << " of " << c.count;
        next += size;
        left -= size;
    }
    // The shards must use up the range exactly. The sum is made in 64 bits, as one past INT_MAX
    // does not fit in an int.
    EXPECT_EQ(next, c.range.last + 1);
}

INSTANTIATE_TEST_SUITE_P(Cuts, ShardCut, testing::ValuesIn(CUTS),
                         [](const testing::TestParamInfo<CutCase>& info) { return info.param.tag; });

TEST(ShardCut, OneSeedPerShardOverTheWholeSignedRange) {
    SeedRange whole{INT_MIN, INT_MAX};
    // Walking every shard would take billions of steps, so only the first two, the middle one and
    // the last are checked. The 64-bit index keeps INT_MIN + index from overflowing.
    for (int64_t index : {int64_t{0}, int64_t{1}, MAX_SHARDS / 2, MAX_SHARDS - 1}) {
        SeedRange one{INT_MIN + index, INT_MIN + index};
        EXPECT_EQ(shardSeeds(whole, {index, MAX_SHARDS}), one) << index;
    }
}

struct ShardText {
    const char* tag;
    const char* text;
    std::optional<Shard> shard;
};

// An entry with nullopt is a text that parseShard must refuse; the others give the index and count
// it must read.
const ShardText SHARD_TEXTS[] = {
    {"First", "0/1", Shard{0, 1}},
    {"Middle", "3/16", Shard{3, 16}},
    {"LastOfTheMost", "4294967295/4294967296", Shard{4294967295, 4294967296}},
    {"IndexPastTheLast", "16/16", std::nullopt},
    {"NoShards", "0/0", std::nullopt},
    {"MoreShardsThanSeeds", "0/4294967297", std::nullopt},
    {"NegativeIndex", "-1/4", std::nullopt},
    {"PlusSign", "+1/4", std::nullopt},
    {"LeadingSpace", " 1/4", std::nullopt},
    {"TrailingLetters", "1/4x", std::nullopt},
    {"NoCount", "1/", std::nullopt},
    {"NoIndex", "/4", std::nullopt},
    {"TwoSlashes", "1//4", std::nullopt},
    {"NoSlash", "14", std::nullopt},
    {"Empty", "", std::nullopt},
    {"Huge", "1/99999999999999999999", std::nullopt},
};

class ShardArgument : public testing::TestWithParam<ShardText> {};

TEST_P(ShardArgument, ReadsExactlyPlainIndexSlashCount) {
    const ShardText& c = GetParam();
    std::optional<Shard> read = parseShard(c.text);
    // Stopping here on a mismatch makes it certain that c.shard holds a value whenever read does,
    // so both can be dereferenced below.
    ASSERT_EQ(read.has_value(), c.shard.has_value()) << c.text;
    if (read) {
        EXPECT_EQ(read->index, c.shard->index);
        EXPECT_EQ(read->count, c.shard->count);
    }
}

INSTANTIATE_TEST_SUITE_P(Texts, ShardArgument, testing::ValuesIn(SHARD_TEXTS),
                         [](const testing::TestParamInfo<ShardText>& info) { return info.param.tag; });

} // namespace

}  // namespace qm
