// find --checkpoint against an uninterrupted search: a search stopped by SIGTERM or SIGINT and
// run again with the same command gives exactly the output of a search never stopped; the
// checkpoint written while a search runs records exactly the matches before its position, which
// its matches file holds, so a search killed outright resumes from it like any other; a
// checkpoint of another search or a damaged one (or a damaged matches file) is refused, and one
// that find wrote before the matches had a file of their own is still taken up; exit statuses
// tell a retry worth making (1, 130, 143) from a mistake (2). The searches stopped mid-run are
// sized to the machine's speed, so that they run long enough to be stopped on any machine.
#include "tests/worldtool/searchspeed.h"
#include "tests/worldtool/toolrun.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <regex>

namespace qm {

namespace {

constexpr const char* CHECKPOINT = "search.checkpoint";
// The checkpoint's matches file, beside it, as docs/formats.md names it.
constexpr const char* MATCHES = ".search.checkpoint.matches";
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

// A number the checkpoint gives on the line of `key`, or -1.
int64_t figureOf(const std::string& checkpoint, const std::string& key, int base = 10) {
    std::smatch value;
    if (!std::regex_search(checkpoint, value, std::regex("\n" + key + " ([0-9a-f]+)\n")))
        return -1;
    return std::stoll(value[1], nullptr, base);
}

uint32_t crc32Of(const std::string& text) {
    return static_cast<uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(text.data()), static_cast<uInt>(text.size())));
}

std::vector<std::string> faultShim(const std::vector<std::string>& faults) {
    return faults + std::vector<std::string>{std::string("LD_PRELOAD=") + FAULT_SHIM,
                                             "ASAN_OPTIONS=" + envOr("ASAN_OPTIONS") + ":verify_asan_link_order=0"};
}

int64_t fileSize(const GameDir& dir, const std::string& file) {
    std::error_code error;
    auto size = std::filesystem::file_size(dir / file, error);
    return error ? -1 : static_cast<int64_t>(size);
}

struct StopCase {
    const char* tag;
    int signal;
    int status;
    std::vector<std::string> options; // beside the criteria and the range
    const char* output;               // the -o file, or nullptr for standard output
};

const StopCase STOPS[] = {
    {"SigtermIntoAFile", SIGTERM, 143, {"--lakes", "2", "--json"}, "found.jsonl"},
    {"SigintIntoAFile", SIGINT, 130, {"--lakes", "2"}, "found.txt"},
    {"SigtermOnStandardOutput", SIGTERM, 143, {"--lakes", "2"}, nullptr},
    {"SigtermOfAShard", SIGTERM, 143, {"--lakes", "2", "--json", "--shard", "1/2"}, "shard-1.jsonl"},
    // Every seed a match: a resume that skipped or repeated a single seed shows in its output.
    {"EveryWorldIntoAFile", SIGTERM, 143, {}, "found.txt"},
    {"EveryWorldOnStandardOutput", SIGINT, 130, {"--json"}, nullptr},
    // The checkpoint keeps the counts so far: the resumed search's funnel is the whole search's.
    {"SigtermCountingTheFunnel", SIGTERM, 143, {"--lakes", "2", "--funnel"}, "found.txt"},
};

// The funnel's lines of a log.
std::string funnelOf(const std::string& log) {
    std::string lines;
    for (const std::string& line : linesOf(log))
        if (line.find("Funnel of the ") != std::string::npos || line.find(" seeds reached it, ") != std::string::npos)
            lines += line + "\n";
    return lines;
}

// The seeds of match lines in order.
std::vector<int64_t> seedsOf(const std::string& lines) {
    std::vector<int64_t> seeds;
    std::regex seed("^(\\{\"seed\":|seed )(-?[0-9]+)");
    for (const std::string& line : linesOf(lines)) {
        std::smatch m;
        if (std::regex_search(line, m, seed))
            seeds.push_back(std::stoll(m[2]));
    }
    return seeds;
}

class StoppedSearch : public testing::TestWithParam<StopCase> {};

TEST_P(StoppedSearch, RunAgainItResumesToTheOutputOfASearchNeverStopped) {
    const StopCase& c = GetParam();
    GameDir dir;
    Criteria criteria;
    bool shard = std::find(c.options.begin(), c.options.end(), "--shard") != c.options.end();
    bool everyWorld = std::find(c.options.begin(), c.options.end(), "--lakes") == c.options.end();
    if (!everyWorld)
        criteria[Criterion::LAKES] = Span{2, 2};
    int64_t seeds = seedsInSeconds(criteria, shard ? 3.0 : 1.5); // a shard is half the range
    std::vector<std::string> search = searchOf({"-j", "1"}, 0, seeds - 1) + c.options;
    std::vector<std::string> output = c.output ? std::vector<std::string>{"-o", c.output} : std::vector<std::string>{};
    std::vector<std::string> checkpointed = search + output + std::vector<std::string>{"--checkpoint", CHECKPOINT};

    std::vector<std::string> argv = std::vector<std::string>{WORLDTOOL} + checkpointed;
    Process stopped(Command(argv, dir.path()));
    ASSERT_TRUE(waitUntil([&] { return dir.exists(CHECKPOINT); }, WAIT_SECONDS)) << "written before the search begins";
    // Stopped once it has found something: on standard output, or in the matches file.
    ASSERT_TRUE(waitUntil([&] { return c.output ? fileSize(dir, MATCHES) > 0 : !stopped.outputSoFar().empty(); },
                          WAIT_SECONDS));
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
    EXPECT_GT(next, shard ? seeds / 2 : 0) << "the position reached, not the start";
    EXPECT_LE(next, seeds - 1) << "stopped before its end";

    Outcome resumed = worldtool(dir, checkpointed);
    ASSERT_EQ(resumed.exitCode, 0) << resumed.err;
    EXPECT_NE(resumed.err.find("Resuming from checkpoint search.checkpoint: "), std::string::npos) << resumed.err;
    EXPECT_FALSE(dir.exists(CHECKPOINT)) << "removed once the results are written";
    EXPECT_FALSE(dir.exists(MATCHES)) << "and its matches file with it";
    std::string results = c.output ? dir.read(c.output) : resumed.out;
    if (everyWorld) {
        std::vector<int64_t> found = seedsOf(results);
        auto gap = std::adjacent_find(found.begin(), found.end(), [](int64_t a, int64_t b) { return b != a + 1; });
        if (gap != found.end())
            ADD_FAILURE() << "every seed once, in order, but seed " << *gap << " is followed by " << *(gap + 1);
        EXPECT_EQ(found.size(), static_cast<size_t>(seeds));
        EXPECT_EQ(found.empty() ? -1 : found.front(), 0);
    }
    Outcome never = worldtool(dir, search);
    ASSERT_EQ(never.exitCode, 0) << never.err;
    ASSERT_FALSE(never.out.empty());
    EXPECT_EQ(results, never.out);
    EXPECT_EQ(funnelOf(resumed.err), funnelOf(never.err));
    if (std::find(c.options.begin(), c.options.end(), "--funnel") != c.options.end()) {
        EXPECT_NE(funnelOf(never.err), "") << never.err;
    }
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
    // The checkpoint as docs/formats.md describes it, its last line the CRC-32 of the lines before.
    std::string figures = "worldtool find checkpoint 2\nsearch --trees 3 --from -2147483648 --to 2147483647\nnext " +
                          std::to_string(next) + "\nmatches " + std::to_string(linesOf(before.out).size()) +
                          "\nbytes " + std::to_string(before.out.size()) + "\ncrc32 ";
    ASSERT_EQ(checkpoint.substr(0, figures.size()), figures);
    EXPECT_EQ(figureOf(checkpoint, "crc32", 16), crc32Of(before.out));
    size_t checkAt = checkpoint.rfind("check ");
    EXPECT_EQ(figureOf(checkpoint, "check", 16), crc32Of(checkpoint.substr(0, checkAt)));
    // The matches file holds them from its start; what it took after the checkpoint was written
    // is cut off by the search that resumes.
    std::string held = dir.read(MATCHES);
    ASSERT_GE(held.size(), before.out.size());
    EXPECT_EQ(held.substr(0, before.out.size()), before.out);
    EXPECT_FALSE(dir.exists("found.txt"));
}

// A checkpoint left by a search whose results could not be put in place (the rename of the
// output's temporary failing): every seed searched.
void leaveCheckpoint(const GameDir& dir, const std::vector<std::string>& search) {
    Outcome failed =
        worldtool(dir, search + std::vector<std::string>{"-o", "found", "--checkpoint", CHECKPOINT},
                  faultShim({"FAULT_CALL=rename", "FAULT_PATH=*/.found.*.tmp", "FAULT_DO=EIO"}));
    ASSERT_EQ(failed.exitCode, 1) << failed.err;
    ASSERT_NE(failed.err.find("find: cannot write found: Input/output error"), std::string::npos) << failed.err;
    ASSERT_TRUE(dir.exists(CHECKPOINT));
    ASSERT_TRUE(dir.exists(MATCHES));
    ASSERT_FALSE(dir.exists("found"));
}

const std::vector<std::string> TWO_LAKES = searchOf({"--lakes", "2", "--shard", "1/3"}, 0, 2999);

TEST(Checkpoint, AFailedWriteOfTheResultsKeepsThemForTheRetry) {
    for (const char* output : {"found", "elsewhere/found"}) {
        SCOPED_TRACE(output);
        GameDir dir;
        leaveCheckpoint(dir, TWO_LAKES);
        EXPECT_EQ(nextOf(dir.read(CHECKPOINT)), 2000) << "the whole shard searched";
        std::filesystem::create_directory(dir / "elsewhere");
        Outcome retried = worldtool(dir, TWO_LAKES + std::vector<std::string>{"-o", output, "--checkpoint", CHECKPOINT});
        ASSERT_EQ(retried.exitCode, 0) << retried.err;
        EXPECT_NE(retried.err.find("Resuming from checkpoint search.checkpoint: every seed from 1000 to 1999 searched"),
                  std::string::npos)
            << retried.err;
        EXPECT_EQ(dir.read(output), worldtool(dir, TWO_LAKES).out);
        EXPECT_FALSE(dir.exists(CHECKPOINT));
        EXPECT_FALSE(dir.exists(MATCHES));
    }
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
    {"ARangeOfLakes", searchOf({"--lakes", "2..3", "--shard", "1/3"}, 0, 2999), 2,
     "than this one (--lakes 2..3 --from 0 --to 2999 --shard 1/3)"},
    {"AnAddedCriterion", searchOf({"--lakes", "2", "--highest", "..20", "--shard", "1/3"}, 0, 2999), 2,
     "than this one (--lakes 2 --highest ..20 --from 0 --to 2999 --shard 1/3)"},
    // Its counts would miss the seeds searched before the checkpoint.
    {"CountingTheFunnel", TWO_LAKES + std::vector<std::string>{"--funnel"}, 2, "than this one (--lakes 2 --from 0 --to 2999 --shard 1/3 --funnel)"},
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

std::string replaced(std::string text, const std::string& from, const std::string& to) {
    size_t at = text.find(from);
    return at == std::string::npos ? text : text.replace(at, from.size(), to);
}

// The lines of a text without the one at `index`.
std::string withoutLine(const std::string& text, size_t index) {
    std::vector<std::string> lines = linesOf(text);
    std::string kept;
    for (size_t i = 0; i < lines.size(); i++)
        kept += i == index ? "" : lines[i] + "\n";
    return kept;
}

// A checkpoint as find wrote them before the matches had a file of their own: its three lines,
// then the match lines themselves. `next` is the shard's seed the search reached.
void leaveLegacyCheckpoint(const GameDir& dir, int64_t next) {
    std::string before = worldtool(dir, searchOf({"--lakes", "2"}, 1000, next - 1)).out;
    ASSERT_FALSE(before.empty());
    dir.write(CHECKPOINT, "worldtool find checkpoint 1\nsearch --lakes 2 --from 0 --to 2999 --shard 1/3\nnext " +
                              std::to_string(next) + "\n" + before);
}

// A checkpoint of a search stopped mid-run, with the matches of 1000 to 1499 in its matches file
// (and, after them, those that the search found before it was stopped): made from the old form,
// which a search takes up into the new one before it goes on.
void leaveStoppedCheckpoint(const GameDir& dir) {
    leaveLegacyCheckpoint(dir, 1500);
    // Stopped as it is about to put its second checkpoint in place, once the search is done, and killed.
    Command taking(std::vector<std::string>{WORLDTOOL} + TWO_LAKES +
                       std::vector<std::string>{"-o", "found", "--checkpoint", CHECKPOINT},
                   dir.path());
    taking.env = faultShim({"FAULT_CALL=rename", "FAULT_PATH=*/.search.checkpoint.*.tmp", "FAULT_AT=2", "FAULT_DO=STOP"});
    Process taken(taking);
    ASSERT_TRUE(waitUntil([&] { return isStopped(taken.pid()); }, WAIT_SECONDS));
    taken.kill(SIGKILL);
    taken.wait();
    ASSERT_EQ(nextOf(dir.read(CHECKPOINT)), 1500);
    ASSERT_GT(fileSize(dir, MATCHES), figureOf(dir.read(CHECKPOINT), "bytes")) << "with the matches found after it";
}

enum Fixture { LEFT, STOPPED, LEGACY };

struct Damage {
    const char* tag;
    Fixture fixture;
    const char* file; // the file damaged: the checkpoint or its matches file
    std::function<std::string(const std::string&)> damage;
    const char* says; // beside "find: checkpoint search.checkpoint is damaged"
};

const Damage DAMAGES[] = {
    {"Empty", LEFT, CHECKPOINT, [](const std::string&) { return std::string(); }, ""},
    {"NotACheckpoint", LEFT, CHECKPOINT,
     [](const std::string&) { return std::string("seed 5: lakes 2, trees 1, ore 4, longest flat 3\n"); }, ""},
    {"CutShort", LEFT, CHECKPOINT, [](const std::string& text) { return text.substr(0, text.size() - 3); }, ""},
    {"PositionPastTheShard", LEFT, CHECKPOINT,
     [](const std::string& text) { return replaced(text, "\nnext 2000\n", "\nnext 2001\n"); }, ""},
    {"PositionBeforeTheShard", LEFT, CHECKPOINT,
     [](const std::string& text) { return replaced(text, "\nnext 2000\n", "\nnext 999\n"); }, ""},
    // Raised by hand within the shard: the seeds skipped would never be searched.
    {"PositionRaised", STOPPED, CHECKPOINT,
     [](const std::string& text) { return replaced(text, "\nnext 1500\n", "\nnext 1900\n"); }, ""},
    {"CountEdited", LEFT, CHECKPOINT,
     [](const std::string& text) {
         std::smatch count;
         std::regex_search(text, count, std::regex("\nmatches ([0-9]+)\n"));
         return replaced(text, count.str(), "\nmatches " + std::to_string(std::stoll(count[1]) - 1) + "\n");
     },
     ""},
    {"MatchesAfterTheCheck", LEFT, CHECKPOINT,
     [](const std::string& text) { return text + "seed 1000: lakes 2, trees 1, ore 4, longest flat 3\n"; }, ""},
    {"MatchesFileMissing", LEFT, MATCHES, nullptr, "holds 0 bytes"},
    {"MatchesFileCutShort", LEFT, MATCHES, [](const std::string& text) { return text.substr(0, text.size() - 9); },
     "bytes, not the"},
    {"AMatchLineDeleted", STOPPED, MATCHES, [](const std::string& text) { return withoutLine(text, 1); },
     "does not hold what it held"},
    {"AFigureEditedPastTheCriteria", STOPPED, MATCHES,
     [](const std::string& text) { return replaced(text, "lakes 2,", "lakes 3,"); },
     "line 1: seed 1014 does not meet the search's criteria (--lakes 2)"},
    {"AFigureEditedWithinTheCriteria", STOPPED, MATCHES,
     [](const std::string& text) { return replaced(text, "ore ", "ore 1"); }, "does not hold what it held"},
    {"TheShardLineEdited", LEFT, MATCHES,
     [](const std::string& text) { return replaced(text, "searched seeds 1000", "searched seeds 1001"); },
     "is not the line that ends the output"},
    {"LegacyFigureEditedPastTheCriteria", LEGACY, CHECKPOINT,
     [](const std::string& text) { return replaced(text, ": lakes 2,", ": lakes 3,"); },
     "its match line 1: seed 1014 does not meet the search's criteria (--lakes 2)"},
    {"LegacyFigureEditedWithinTheCriteria", LEGACY, CHECKPOINT,
     [](const std::string& text) { return replaced(text, ", ore ", ", ore 1"); },
     "its match line 1: seed 1014 is given figures that are not its world's (seed 1014: lakes 2"},
    {"LegacyMatchesOutOfOrder", LEGACY, CHECKPOINT,
     [](const std::string& text) { return text + "seed 1000: lakes 2, trees 1, ore 4, longest flat 3\n"; },
     "out of order or outside the seeds 1000 to 1499"},
    {"LegacyMatchPastThePosition", LEGACY, CHECKPOINT,
     [](const std::string& text) { return replaced(text, "\nnext 1500\n", "\nnext 1100\n"); },
     "outside the seeds 1000 to 1099"},
    {"LegacyCutShort", LEGACY, CHECKPOINT, [](const std::string& text) { return text.substr(0, text.size() - 3); },
     "its last line is cut short"},
    {"LegacyLineTooLong", LEGACY, CHECKPOINT, [](const std::string& text) { return text + std::string(100000, '7'); },
     "is too long"},
};

class DamagedCheckpoint : public testing::TestWithParam<Damage> {};

TEST_P(DamagedCheckpoint, IsRefusedAsAMistakeAndLeftAsItWas) {
    const Damage& c = GetParam();
    GameDir dir;
    if (c.fixture == LEFT)
        leaveCheckpoint(dir, TWO_LAKES);
    else if (c.fixture == STOPPED)
        leaveStoppedCheckpoint(dir);
    else
        leaveLegacyCheckpoint(dir, 1500);
    if (c.damage) {
        std::string damaged = c.damage(dir.read(c.file));
        ASSERT_NE(damaged, dir.read(c.file));
        dir.write(c.file, damaged);
    } else {
        std::filesystem::remove(dir / c.file);
    }
    std::string checkpoint = dir.read(CHECKPOINT);
    std::string matches = dir.exists(MATCHES) ? dir.read(MATCHES) : "";
    Outcome outcome = worldtool(dir, TWO_LAKES + std::vector<std::string>{"--checkpoint", CHECKPOINT});
    EXPECT_EQ(outcome.exitCode, 2) << outcome.err;
    EXPECT_EQ(outcome.out, "");
    EXPECT_EQ(errorLines(outcome.err), 1) << outcome.err;
    EXPECT_NE(outcome.err.find("find: checkpoint search.checkpoint is damaged"), std::string::npos) << outcome.err;
    EXPECT_NE(outcome.err.find(c.says), std::string::npos) << outcome.err;
    EXPECT_EQ(dir.read(CHECKPOINT), checkpoint);
    if (c.fixture != LEGACY) {
        EXPECT_EQ(dir.exists(MATCHES) ? dir.read(MATCHES) : "", matches) << "its matches file too";
    }
}

INSTANTIATE_TEST_SUITE_P(Damages, DamagedCheckpoint, testing::ValuesIn(DAMAGES),
                         [](const testing::TestParamInfo<Damage>& info) { return info.param.tag; });

struct LegacyCase {
    const char* tag;
    const char* output; // the -o file, or nullptr for standard output
};

const LegacyCase LEGACY_CASES[] = {{"OnStandardOutput", nullptr}, {"IntoAFile", "found.txt"}};

class LegacyCheckpoint : public testing::TestWithParam<LegacyCase> {};

TEST_P(LegacyCheckpoint, IsTakenUpToTheOutputOfASearchNeverStopped) {
    const LegacyCase& c = GetParam();
    GameDir dir;
    leaveLegacyCheckpoint(dir, 1500);
    std::vector<std::string> output = c.output ? std::vector<std::string>{"-o", c.output} : std::vector<std::string>{};
    Outcome resumed = worldtool(dir, TWO_LAKES + output + std::vector<std::string>{"--checkpoint", CHECKPOINT});
    ASSERT_EQ(resumed.exitCode, 0) << resumed.err;
    EXPECT_NE(resumed.err.find("Resuming from checkpoint search.checkpoint: every seed from 1000 to 1499 searched, 30 "
                               "matches"),
              std::string::npos)
        << resumed.err;
    EXPECT_EQ(c.output ? dir.read(c.output) : resumed.out, worldtool(dir, TWO_LAKES).out);
    EXPECT_FALSE(dir.exists(CHECKPOINT));
    EXPECT_FALSE(dir.exists(MATCHES));
}

INSTANTIATE_TEST_SUITE_P(Outputs, LegacyCheckpoint, testing::ValuesIn(LEGACY_CASES),
                         [](const testing::TestParamInfo<LegacyCase>& info) { return info.param.tag; });

TEST(Checkpoint, ASecondSearchOfTheSameCheckpointIsRefusedWhileTheFirstRuns) {
    GameDir dir;
    std::vector<std::string> search = {"find", "--trees", "3", "-j", "1", "-o", "found", "--checkpoint", CHECKPOINT};
    Process first(Command(std::vector<std::string>{WORLDTOOL} + search, dir.path()));
    ASSERT_TRUE(waitUntil([&] { return dir.exists(CHECKPOINT); }, WAIT_SECONDS));
    std::string checkpoint = dir.read(CHECKPOINT);
    Outcome second = worldtool(dir, search);
    EXPECT_EQ(second.exitCode, 1) << second.err;
    EXPECT_EQ(errorLines(second.err), 1) << second.err;
    EXPECT_NE(second.err.find("find: another search is using --checkpoint search.checkpoint now (it holds "
                              ".search.checkpoint.matches)"),
              std::string::npos)
        << second.err;
    first.kill(SIGTERM);
    Outcome stopped = first.wait(WAIT_SECONDS);
    EXPECT_EQ(stopped.exitCode, 143) << stopped.err;
    EXPECT_GE(nextOf(dir.read(CHECKPOINT)), nextOf(checkpoint)) << "the first search's checkpoint, untouched by the second";
}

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

}  // namespace qm
