// Files that find and merge wrote before the criteria took ranges (tests/worldtool/older, kept as
// they came): today's merge gives what merge gave then, a stopped search resumes from its
// checkpoint to the output it gave never stopped, and find --seeds over an old output with its
// criteria prints it again line for line.
#include "tests/worldtool/toolrun.h"

#include <gtest/gtest.h>

namespace qm {

namespace {

const std::string OLDER_FILES = OLDER;

std::string older(const std::string& name) { return readFile(OLDER_FILES + "/" + name); }

struct OldMerge {
    const char* name;
    std::vector<std::string> shards; // in the order given to merge
    // What merge wrote then; or null where it was not kept, for the shards' match lines in the
    // order of their seeds: those of the shards given from last to first.
    const char* merged;
};

const OldMerge OLD_MERGES[] = {
    {"Text", {"shards/text-2.txt", "shards/text-0.txt", "shards/text-1.txt"}, "merged.txt"},
    {"Json", {"shards/json-1.jsonl", "shards/json-2.jsonl", "shards/json-0.jsonl"}, "merged.jsonl"},
    {"EveryWorldAtTheBottomOfTheRange", {"shards/every-1.txt", "shards/every-0.txt"}, nullptr},
    {"OneShardOfOneMatch", {"shards/one.txt"}, nullptr},
    {"OneShardOfOneMatchJson", {"shards/one.jsonl"}, nullptr},
};

// The match lines of a shard's output: all but its last line, the shard line.
std::string matchLinesOf(const std::string& output) {
    std::vector<std::string> lines = linesOf(output);
    std::string matches;
    for (size_t i = 0; i + 1 < lines.size(); i++)
        matches += lines[i] + "\n";
    return matches;
}

class OldShards : public testing::TestWithParam<OldMerge> {};

TEST_P(OldShards, MergeAsTheyWereMergedThen) {
    const OldMerge& c = GetParam();
    GameDir dir;
    std::vector<std::string> args = {"merge"};
    std::string matches;
    for (const std::string& shard : c.shards) {
        dir.write(shard, older(shard));
        args.push_back(shard);
    }
    if (!c.merged)
        for (auto shard = c.shards.rbegin(); shard != c.shards.rend(); ++shard)
            matches += matchLinesOf(older(*shard));
    Outcome outcome = worldtool(dir, args);
    ASSERT_EQ(outcome.exitCode, 0) << outcome.err;
    EXPECT_EQ(outcome.out, c.merged ? older(c.merged) : matches);
}

INSTANTIATE_TEST_SUITE_P(Files, OldShards, testing::ValuesIn(OLD_MERGES),
                         [](const testing::TestParamInfo<OldMerge>& info) { return info.param.name; });

struct OldCheckpoint {
    const char* name;
    std::vector<std::string> search; // find's arguments then, but the threads
    const char* output;
};

const OldCheckpoint OLD_CHECKPOINTS[] = {
    {"text", {"--lakes", "3", "--longest-flat", "20", "--from", "-3000000", "--to", "2999999"}, "text.txt"},
    {"json", {"--trees", "2", "--min-ore", "24", "--from", "-1000000", "--to", "999999", "--shard", "1/2", "--json"},
     "json.jsonl"},
};

class OldCheckpoints : public testing::TestWithParam<OldCheckpoint> {};

// Threads may differ on a resume: two here, one then.
TEST_P(OldCheckpoints, ResumeToTheOutputOfTheSearchNeverStopped) {
    const OldCheckpoint& c = GetParam();
    GameDir dir;
    const std::string checkpoint = std::string(c.name) + ".checkpoint";
    dir.write(checkpoint, older("checkpoints/" + checkpoint));
    dir.write("." + checkpoint + ".matches", older("checkpoints/" + checkpoint + ".matches"));
    Outcome outcome = worldtool(dir, std::vector<std::string>{"find"} + c.search +
                                         std::vector<std::string>{"-j", "2", "--checkpoint", checkpoint, "-o", c.output});
    ASSERT_EQ(outcome.exitCode, 0) << outcome.err;
    EXPECT_NE(outcome.err.find("Resuming from checkpoint " + checkpoint), std::string::npos) << outcome.err;
    EXPECT_EQ(dir.read(c.output), older("checkpoints/" + std::string(c.name) + ".expected"));
    EXPECT_FALSE(dir.exists(checkpoint));
}

INSTANTIATE_TEST_SUITE_P(Files, OldCheckpoints, testing::ValuesIn(OLD_CHECKPOINTS),
                         [](const testing::TestParamInfo<OldCheckpoint>& info) { return info.param.name; });

struct OldOutput {
    const char* name;
    const char* file;
    std::vector<std::string> criteria; // those of the search that wrote it
};

const std::vector<std::string> ALL_FOUR = {"--lakes", "2", "--trees", "4", "--min-ore", "12", "--longest-flat", "10"};

const OldOutput OLD_OUTPUTS[] = {
    {"Text", "all-four.txt", ALL_FOUR},
    {"Json", "all-four.jsonl", ALL_FOUR + std::vector<std::string>{"--json"}},
    {"MergedText", "merged.txt", {"--lakes", "1", "--min-ore", "20"}},
    {"MergedJson", "merged.jsonl", {"--lakes", "1", "--ore", "20..", "--json"}},
};

class OldOutputs : public testing::TestWithParam<OldOutput> {};

TEST_P(OldOutputs, SearchedAgainWithTheirCriteriaPrintThemselves) {
    const OldOutput& c = GetParam();
    GameDir dir;
    dir.write(c.file, older(c.file));
    Outcome outcome = worldtool(dir, std::vector<std::string>{"find", "--seeds", c.file} + c.criteria);
    ASSERT_EQ(outcome.exitCode, 0) << outcome.err;
    EXPECT_EQ(outcome.out, older(c.file));
}

INSTANTIATE_TEST_SUITE_P(Files, OldOutputs, testing::ValuesIn(OLD_OUTPUTS),
                         [](const testing::TestParamInfo<OldOutput>& info) { return info.param.name; });

} // namespace

}  // namespace qm
