// find --shard and -o against one search of the whole range: each shard searches the seeds of
// the documented cut and ends with its shard line, and merge puts the shards back together into
// exactly the lines of the whole search. -o replaces its file as a whole, and a write that fails
// is a failure worth retrying (status 1).
#include "tests/worldtool/toolrun.h"

#include <gtest/gtest.h>

#include <climits>
#include <filesystem>

namespace qm {

namespace {

Outcome find(const GameDir& dir, const std::vector<std::string>& criteria, int64_t from, int64_t to,
             const std::vector<std::string>& more = {}) {
    std::vector<std::string> args = {"find", "--from", std::to_string(from), "--to", std::to_string(to)};
    args.insert(args.end(), criteria.begin(), criteria.end());
    args.insert(args.end(), more.begin(), more.end());
    return worldtool(dir, args);
}

struct ShardedCase {
    const char* tag;
    std::vector<std::string> criteria;
    bool json;
    int64_t from, to;
    int shards;
};

const ShardedCase SHARDED[] = {
    {"OneShard", {"--lakes", "2"}, false, 0, 999, 1},
    {"ThreeUnevenShards", {"--lakes", "2"}, true, -50, 1950, 3},
    {"SevenShardsAroundZero", {"--min-ore", "8", "--longest-flat", "10"}, false, -3500, 3499, 7},
    {"EveryWorldOneSeedEach", {}, true, 0, 11, 12},
    // One match a shard: the shard line says "1 match".
    {"EveryWorldOneSeedEachAsText", {}, false, 0, 11, 12},
    {"TopOfTheSignedRange", {"--trees", "3"}, false, INT_MAX - 999, INT_MAX, 4},
    {"BottomOfTheSignedRange", {"--lakes", "1"}, true, INT_MIN, INT_MIN + 998, 5},
};

class ShardedSearch : public testing::TestWithParam<ShardedCase> {};

TEST_P(ShardedSearch, EachShardSearchesItsCutAndTheMergeIsTheWholeSearch) {
    const ShardedCase& c = GetParam();
    GameDir dir;
    std::vector<std::string> form = c.json ? std::vector<std::string>{"--json"} : std::vector<std::string>{};
    std::vector<std::string> files;
    int64_t first = c.from, left = c.to - c.from + 1;
    for (int index = 0; index < c.shards; index++) {
        // Each shard in turn takes the seeds left over the shards left, rounded up.
        int64_t size = (left + c.shards - index - 1) / (c.shards - index);
        int64_t last = first + size - 1;
        std::string file = "shard-" + std::to_string(index);
        std::vector<std::string> more = form;
        more.insert(more.end(), {"--shard", std::to_string(index) + "/" + std::to_string(c.shards), "-o", file});
        Outcome shard = find(dir, c.criteria, c.from, c.to, more);
        ASSERT_EQ(shard.exitCode, 0) << shard.err;
        EXPECT_EQ(shard.out, "") << "the results go to the file";
        std::string matches = find(dir, c.criteria, first, last, form).out;
        EXPECT_EQ(dir.read(file), matches + documentedShardLine({c.criteria, c.json, c.from, c.to, index, c.shards,
                                                                 first, last, linesOf(matches).size()}))
            << "shard " << index;
        files.insert(files.begin(), file);
        first = last + 1;
        left -= size;
    }
    std::vector<std::string> merge = {"merge"};
    merge.insert(merge.end(), files.begin(), files.end());
    Outcome merged = worldtool(dir, merge);
    ASSERT_EQ(merged.exitCode, 0) << merged.err;
    Outcome whole = find(dir, c.criteria, c.from, c.to, form);
    ASSERT_EQ(whole.exitCode, 0);
    EXPECT_EQ(merged.out, whole.out);
}

INSTANTIATE_TEST_SUITE_P(Cuts, ShardedSearch, testing::ValuesIn(SHARDED),
                         [](const testing::TestParamInfo<ShardedCase>& info) { return info.param.tag; });

TEST(FindShard, OnStandardOutputTheShardLineComesLast) {
    GameDir dir;
    Outcome shard = find(dir, {"--lakes", "2"}, 0, 2999, {"--shard", "1/3"});
    ASSERT_EQ(shard.exitCode, 0) << shard.err;
    std::string matches = find(dir, {"--lakes", "2"}, 1000, 1999).out;
    EXPECT_EQ(shard.out, matches + "# find --lakes 2 --from 0 --to 2999 --shard 1/3: searched seeds 1000 to 1999, " +
                             std::to_string(linesOf(matches).size()) + " matches\n");
}

TEST(FindOutput, ReplacesTheFileAsAWholeAndLeavesNoTemporary) {
    GameDir dir;
    dir.write("results/found.txt", "an older search\n");
    Outcome written = find(dir, {"--lakes", "3"}, 0, 1999, {"-o", "results/found.txt"});
    ASSERT_EQ(written.exitCode, 0) << written.err;
    EXPECT_EQ(written.out, "");
    EXPECT_EQ(dir.read("results/found.txt"), find(dir, {"--lakes", "3"}, 0, 1999).out);
    std::vector<std::string> entries;
    for (const auto& entry : std::filesystem::directory_iterator(dir / "results"))
        entries.push_back(entry.path().filename().string());
    EXPECT_EQ(entries, std::vector<std::string>{"found.txt"});
}

struct ThroughCase {
    const char* tag;
    std::vector<std::string> more; // beside -o
    bool toStandardOutput;         // -o -, else -o a symlink to a file elsewhere
};

const ThroughCase THROUGH[] = {
    {"StandardOutput", {}, true},
    {"StandardOutputWithACheckpoint", {"--checkpoint", "search.checkpoint"}, true},
    {"ASymlink", {}, false},
    {"ASymlinkWithACheckpoint", {"--checkpoint", "search.checkpoint"}, false},
};

class FindOutputWrittenThrough : public testing::TestWithParam<ThroughCase> {};

// Standard output and a symlink take the results once the search is done, as the shell's ">"
// would write them: the matches wait in a file of their own until then.
TEST_P(FindOutputWrittenThrough, TakesTheResultsOnceTheSearchIsDone) {
    const ThroughCase& c = GetParam();
    GameDir dir;
    dir.write("elsewhere/found.txt", "an older search\n");
    std::filesystem::create_symlink(dir / "elsewhere/found.txt", dir / "link.txt");
    Outcome written = find(dir, {"--lakes", "2", "--shard", "1/2"}, 0, 1999,
                           std::vector<std::string>{"-o", c.toStandardOutput ? "-" : "link.txt"} + c.more);
    ASSERT_EQ(written.exitCode, 0) << written.err;
    std::string whole = find(dir, {"--lakes", "2", "--shard", "1/2"}, 0, 1999).out;
    ASSERT_FALSE(whole.empty());
    EXPECT_EQ(c.toStandardOutput ? written.out : dir.read("elsewhere/found.txt"), whole);
    EXPECT_TRUE(std::filesystem::is_symlink(dir / "link.txt")) << "written through, not replaced";
    EXPECT_FALSE(dir.exists("search.checkpoint"));
    EXPECT_FALSE(dir.exists(".search.checkpoint.matches"));
}

INSTANTIATE_TEST_SUITE_P(Outputs, FindOutputWrittenThrough, testing::ValuesIn(THROUGH),
                         [](const testing::TestParamInfo<ThroughCase>& info) { return info.param.tag; });

TEST(FindOutput, AWriteThatFailsIsWorthARetry) {
    GameDir dir;
    Outcome failed = find(dir, {"--lakes", "3"}, 0, 99, {"-o", "no-such-dir/found.txt"});
    EXPECT_EQ(failed.exitCode, 1) << failed.err;
    EXPECT_EQ(errorLines(failed.err), 1) << failed.err;
    EXPECT_NE(failed.err.find("find: cannot write no-such-dir/found.txt: No such file or directory"),
              std::string::npos)
        << failed.err;
    EXPECT_FALSE(dir.exists("no-such-dir"));
}

} // namespace

}  // namespace qm
