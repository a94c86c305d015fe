// find --checkpoint against an uninterrupted search: a search stopped by SIGTERM or SIGINT and
// run again with the same command gives exactly the output of a search never stopped; the
// checkpoint written while a search runs holds exactly the matches before its position, so a
// search killed outright resumes from it like any other; a checkpoint of another search or a
// damaged one is refused; exit statuses tell a retry worth making (1, 130, 143) from a mistake
// (2). The searches stopped mid-run are sized to the machine's speed, so that they run long
// enough to be stopped on any machine.
#include "tests/worldtool/searchspeed.h"
#include "tests/worldtool/toolrun.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <regex>
#include <thread>

namespace {

constexpr const char* CHECKPOINT = "search.checkpoint";
constexpr int WAIT_SECONDS = 120;

std::vector<std::string> searchOf(const std::vector<std::string>& criteria, int64_t from, int64_t to) {
    return std::vector<std::string>{"find", "--from", std::to_string(from), "--to", std::to_string(to)} + criteria;
}

// The position a checkpoint file gives: every seed before it searched.
int64_t nextOf(const std::string& checkpoint) {
    std::smatch next;
    if (!std::regex_search(checkpoint, next, std::regex("\nnext (-?[0-9]+)\n")))
        return INT64_MIN;
    return std::stoll(next[1]);
}

struct StopCase {
    const char* tag;
    int signal;
    int status;
    std::vector<std::string> options; // beside the criteria and the range
    const char* output;               // the -o file, or nullptr for standard output
};

const StopCase STOPS[] = {
    {"SigtermIntoAFile", SIGTERM, 143, {"--json"}, "found.jsonl"},
    {"SigintIntoAFile", SIGINT, 130, {}, "found.txt"},
    {"SigtermOnStandardOutput", SIGTERM, 143, {}, nullptr},
    {"SigtermOfAShard", SIGTERM, 143, {"--json", "--shard", "1/2"}, "shard-1.jsonl"},
};

class StoppedSearch : public testing::TestWithParam<StopCase> {};

TEST_P(StoppedSearch, RunAgainItResumesToTheOutputOfASearchNeverStopped) {
    const StopCase& c = GetParam();
    GameDir dir;
    Criteria criteria;
    criteria.lakes = 2;
    int64_t seeds = seedsInSeconds(criteria, c.options.size() > 1 ? 3.0 : 1.5); // a shard is half the range
    std::vector<std::string> search = searchOf({"--lakes", "2", "-j", "1"}, 0, seeds - 1) + c.options;
    std::vector<std::string> output = c.output ? std::vector<std::string>{"-o", c.output} : std::vector<std::string>{};
    std::vector<std::string> checkpointed = search + output + std::vector<std::string>{"--checkpoint", CHECKPOINT};

    std::vector<std::string> argv = std::vector<std::string>{WORLDTOOL} + checkpointed;
    Process stopped(Command(argv, dir.path()));
    ASSERT_TRUE(waitUntil([&] { return dir.exists(CHECKPOINT); }, WAIT_SECONDS)) << "written before the search begins";
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    stopped.kill(c.signal);
    Outcome first = stopped.wait(WAIT_SECONDS);
    ASSERT_EQ(first.exitCode, c.status) << first.err;
    EXPECT_NE(first.err.find("kept in checkpoint search.checkpoint; run the same command again to resume"),
              std::string::npos)
        << first.err;
    if (c.output) {
        EXPECT_FALSE(dir.exists(c.output)) << "no results before the search is done";
    }
    int64_t next = nextOf(dir.read(CHECKPOINT));
    EXPECT_GT(next, c.options.size() > 1 ? seeds / 2 : 0) << "the position reached, not the start";

    Outcome resumed = worldtool(dir, checkpointed);
    ASSERT_EQ(resumed.exitCode, 0) << resumed.err;
    EXPECT_NE(resumed.err.find("Resuming from checkpoint search.checkpoint: "), std::string::npos) << resumed.err;
    EXPECT_FALSE(dir.exists(CHECKPOINT)) << "removed once the results are written";
    Outcome never = worldtool(dir, search);
    ASSERT_EQ(never.exitCode, 0) << never.err;
    ASSERT_FALSE(never.out.empty());
    EXPECT_EQ(c.output ? dir.read(c.output) : resumed.out, never.out);
}

INSTANTIATE_TEST_SUITE_P(Signals, StoppedSearch, testing::ValuesIn(STOPS),
                         [](const testing::TestParamInfo<StopCase>& info) { return info.param.tag; });

TEST(Checkpoint, WrittenWhileTheSearchRunsItHoldsExactlyTheMatchesBeforeItsPosition) {
    GameDir dir;
    // The whole signed range: no machine ends it before the checkpoint of its first few seconds.
    std::vector<std::string> search = {"find", "--trees", "3", "-j", "1"};
    Process killed(Command(std::vector<std::string>{WORLDTOOL} + search +
                               std::vector<std::string>{"-o", "found.txt", "--checkpoint", CHECKPOINT},
                           dir.path()));
    ASSERT_TRUE(waitUntil([&] { return dir.exists(CHECKPOINT) && nextOf(dir.read(CHECKPOINT)) > INT32_MIN; },
                          WAIT_SECONDS))
        << "a checkpoint with progress, written while the search runs";
    killed.kill(SIGKILL);
    killed.wait();
    std::string checkpoint = dir.read(CHECKPOINT);
    int64_t next = nextOf(checkpoint);
    Outcome before = worldtool(dir, searchOf({"--trees", "3"}, INT32_MIN, next - 1));
    ASSERT_EQ(before.exitCode, 0) << before.err;
    ASSERT_FALSE(before.out.empty());
    EXPECT_EQ(checkpoint.substr(checkpoint.find("\nnext ") + 1), "next " + std::to_string(next) + "\n" + before.out);
    EXPECT_FALSE(dir.exists("found.txt"));
}

// A checkpoint left by a search whose results could not be written: every seed searched.
void leaveCheckpoint(const GameDir& dir, const std::vector<std::string>& search) {
    Outcome failed = worldtool(dir, search + std::vector<std::string>{"-o", "missing/found", "--checkpoint", CHECKPOINT});
    ASSERT_EQ(failed.exitCode, 1) << failed.err;
    ASSERT_TRUE(dir.exists(CHECKPOINT));
}

const std::vector<std::string> TWO_LAKES = searchOf({"--lakes", "2", "--shard", "1/3"}, 0, 2999);

TEST(Checkpoint, AFailedWriteOfTheResultsKeepsThemForTheRetry) {
    GameDir dir;
    leaveCheckpoint(dir, TWO_LAKES);
    EXPECT_EQ(nextOf(dir.read(CHECKPOINT)), 2000) << "the whole shard searched";
    std::filesystem::create_directory(dir / "missing");
    Outcome retried = worldtool(dir, TWO_LAKES + std::vector<std::string>{"-o", "missing/found", "--checkpoint", CHECKPOINT});
    ASSERT_EQ(retried.exitCode, 0) << retried.err;
    EXPECT_NE(retried.err.find("Resuming from checkpoint search.checkpoint: every seed from 1000 to 1999 searched"),
              std::string::npos)
        << retried.err;
    EXPECT_EQ(dir.read("missing/found"), worldtool(dir, TWO_LAKES).out);
    EXPECT_FALSE(dir.exists(CHECKPOINT));
}

TEST(Checkpoint, OneThatCannotBeWrittenStopsTheSearchBeforeItBegins) {
    GameDir dir;
    Outcome failed = worldtool(dir, TWO_LAKES + std::vector<std::string>{"--checkpoint", "missing/search.checkpoint"});
    EXPECT_EQ(failed.exitCode, 1) << failed.err;
    EXPECT_EQ(failed.out, "");
    EXPECT_EQ(errorLines(failed.err), 1) << failed.err;
    EXPECT_NE(failed.err.find("find: cannot write missing/search.checkpoint: No such file or directory"),
              std::string::npos)
        << failed.err;
}

struct OtherRun {
    const char* tag;
    std::vector<std::string> args; // the run after the checkpoint of TWO_LAKES was left
    int status;
    const char* says;
};

const OtherRun OTHER_RUNS[] = {
    {"OtherCriteria", searchOf({"--lakes", "3", "--shard", "1/3"}, 0, 2999), 2,
     "find: checkpoint search.checkpoint belongs to another search (--lakes 2 --from 0 --to 2999 --shard 1/3) than "
     "this one (--lakes 3 --from 0 --to 2999 --shard 1/3)"},
    {"OtherRange", searchOf({"--lakes", "2", "--shard", "1/3"}, 0, 2998), 2, "than this one (--lakes 2 --from 0 --to 2998"},
    {"OtherShard", searchOf({"--lakes", "2", "--shard", "2/3"}, 0, 2999), 2, "--shard 2/3)"},
    {"NoShard", searchOf({"--lakes", "2"}, 0, 2999), 2, "than this one (--lakes 2 --from 0 --to 2999)"},
    {"AsJson", TWO_LAKES + std::vector<std::string>{"--json"}, 2, "--shard 1/3 --json)"},
    {"OtherThreadsAndOutputResume", TWO_LAKES + std::vector<std::string>{"-j", "3"}, 0, "Resuming from checkpoint"},
};

class CheckpointOfAnotherRun : public testing::TestWithParam<OtherRun> {};

TEST_P(CheckpointOfAnotherRun, IsRefusedUnlessOnlyTheThreadsOrTheOutputDiffer) {
    const OtherRun& c = GetParam();
    GameDir dir;
    leaveCheckpoint(dir, TWO_LAKES);
    std::string before = dir.read(CHECKPOINT);
    Outcome outcome = worldtool(dir, c.args + std::vector<std::string>{"-o", "found", "--checkpoint", CHECKPOINT});
    EXPECT_EQ(outcome.exitCode, c.status) << outcome.err;
    EXPECT_NE(outcome.err.find(c.says), std::string::npos) << outcome.err;
    if (c.status != 0) {
        EXPECT_EQ(errorLines(outcome.err), 1) << outcome.err;
        EXPECT_EQ(dir.read(CHECKPOINT), before) << "a refused checkpoint is left as it was";
        EXPECT_FALSE(dir.exists("found"));
    }
}

INSTANTIATE_TEST_SUITE_P(Runs, CheckpointOfAnotherRun, testing::ValuesIn(OTHER_RUNS),
                         [](const testing::TestParamInfo<OtherRun>& info) { return info.param.tag; });

struct Damage {
    const char* tag;
    std::function<std::string(const std::string&)> damage;
};

std::string replaced(std::string text, const std::string& from, const std::string& to) {
    size_t at = text.find(from);
    return at == std::string::npos ? text : text.replace(at, from.size(), to);
}

const Damage DAMAGES[] = {
    {"Empty", [](const std::string&) { return std::string(); }},
    {"NotACheckpoint", [](const std::string&) { return std::string("seed 5: lakes 2, trees 1, ore 4, longest flat 3\n"); }},
    {"CutShort", [](const std::string& text) { return text.substr(0, text.size() - 3); }},
    {"PositionPastTheShard", [](const std::string& text) { return replaced(text, "\nnext 2000\n", "\nnext 2001\n"); }},
    {"PositionBeforeTheShard", [](const std::string& text) { return replaced(text, "\nnext 2000\n", "\nnext 999\n"); }},
    {"MatchesOutOfOrder",
     [](const std::string& text) { return text + "seed 1000: lakes 2, trees 1, ore 4, longest flat 3\n"; }},
};

class DamagedCheckpoint : public testing::TestWithParam<Damage> {};

TEST_P(DamagedCheckpoint, IsRefusedAsAMistakeAndLeftAsItWas) {
    GameDir dir;
    leaveCheckpoint(dir, TWO_LAKES);
    std::string damaged = GetParam().damage(dir.read(CHECKPOINT));
    ASSERT_NE(damaged, dir.read(CHECKPOINT));
    dir.write(CHECKPOINT, damaged);
    Outcome outcome = worldtool(dir, TWO_LAKES + std::vector<std::string>{"--checkpoint", CHECKPOINT});
    EXPECT_EQ(outcome.exitCode, 2) << outcome.err;
    EXPECT_EQ(outcome.out, "");
    EXPECT_EQ(errorLines(outcome.err), 1) << outcome.err;
    EXPECT_NE(outcome.err.find("find: checkpoint search.checkpoint is damaged"), std::string::npos) << outcome.err;
    EXPECT_EQ(dir.read(CHECKPOINT), damaged);
}

INSTANTIATE_TEST_SUITE_P(Damages, DamagedCheckpoint, testing::ValuesIn(DAMAGES),
                         [](const testing::TestParamInfo<Damage>& info) { return info.param.tag; });

TEST(Checkpoint, OneThatCannotBeWrittenMidRunStopsTheSearchAsWorthARetry) {
    GameDir dir;
    // The first checkpoint, before the search, goes in; the next, a few seconds on, meets a full disk.
    std::vector<std::string> env = {std::string("LD_PRELOAD=") + FAULT_SHIM, "FAULT_CALL=rename",
                                    "FAULT_PATH=*/.search.checkpoint.*.tmp", "FAULT_AT=2", "FAULT_DO=ENOSPC",
                                    "ASAN_OPTIONS=" + envOr("ASAN_OPTIONS") + ":verify_asan_link_order=0"};
    Outcome failed = worldtool(dir, {"find", "--trees", "3", "-j", "1", "-o", "found", "--checkpoint", CHECKPOINT}, env);
    EXPECT_EQ(failed.exitCode, 1) << failed.err;
    EXPECT_EQ(errorLines(failed.err), 1) << failed.err;
    EXPECT_NE(failed.err.find("find: cannot write search.checkpoint: No space left on device"), std::string::npos)
        << failed.err;
    EXPECT_NE(failed.err.find("; run the same command again to resume from the checkpoint written last"),
              std::string::npos)
        << failed.err;
    EXPECT_EQ(nextOf(dir.read(CHECKPOINT)), INT32_MIN) << "the checkpoint written last stands";
    EXPECT_FALSE(dir.exists("found"));
}

TEST(Checkpoint, AResultsStreamThatCannotBeWrittenIsWorthARetry) {
    GameDir dir;
    std::string search;
    for (const std::string& arg : std::vector<std::string>{WORLDTOOL} + TWO_LAKES)
        search += arg + " ";
    Outcome full = run(Command({"/bin/bash", "-c", "exec " + search + "--checkpoint " + CHECKPOINT + " >/dev/full"},
                               dir.path()));
    EXPECT_EQ(full.exitCode, 1) << full.err;
    EXPECT_EQ(errorLines(full.err), 1) << full.err;
    EXPECT_NE(full.err.find("find: cannot write standard output: No space left on device"), std::string::npos)
        << full.err;
    EXPECT_EQ(nextOf(dir.read(CHECKPOINT)), 2000) << "the matches kept for the retry";
    Outcome retried = worldtool(dir, TWO_LAKES + std::vector<std::string>{"--checkpoint", CHECKPOINT});
    ASSERT_EQ(retried.exitCode, 0) << retried.err;
    EXPECT_EQ(retried.out, worldtool(dir, TWO_LAKES).out);
}

TEST(Checkpoint, RemovedOnceTheResultsAreWritten) {
    GameDir dir;
    Outcome done = worldtool(dir, TWO_LAKES + std::vector<std::string>{"--checkpoint", CHECKPOINT});
    ASSERT_EQ(done.exitCode, 0) << done.err;
    EXPECT_FALSE(dir.exists(CHECKPOINT));
    EXPECT_EQ(done.out, worldtool(dir, TWO_LAKES).out);
}

TEST(Find, SigtermWithoutACheckpointEndsLikeCtrlC) {
    GameDir dir;
    Process search(Command({WORLDTOOL, "find", "--lakes", "3", "--json", "-j", "2"}, dir.path()));
    ASSERT_TRUE(waitUntil([&] { return !search.outputSoFar().empty(); }, WAIT_SECONDS));
    search.kill(SIGTERM);
    Outcome outcome = search.wait();
    ASSERT_EQ(outcome.exitCode, 143) << outcome.err;
    std::smatch m;
    ASSERT_TRUE(std::regex_search(outcome.err, m, std::regex("every seed from -2147483648 to (-?[0-9]+) searched")))
        << outcome.err;
    EXPECT_EQ(outcome.out, worldtool(dir, searchOf({"--lakes", "3", "--json"}, INT32_MIN, std::stoll(m[1]))).out);
}

} // namespace
