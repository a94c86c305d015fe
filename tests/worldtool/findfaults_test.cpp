// find where things go wrong around the search: one file named for two of its files, an -o that
// cannot take the results, a file-size limit, and a stop signal before the search begins (too
// little memory is in findlimits_test). Each is refused or reported in one ERROR line with the status
// a scheduler can act on, and leaves the files as they were, no temporary among them.
#include "tests/worldtool/toolrun.h"

#include "tests/support/loglines.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <csignal>
#include <filesystem>
#include <functional>

namespace qm {

namespace fs = std::filesystem;

namespace {

constexpr int WAIT_SECONDS = 120;
const char* const PRLIMIT = "/usr/bin/prlimit";

// Every entry of a directory, hidden ones among them, by name.
std::vector<std::string> entries(const std::string& dir) {
    std::vector<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(dir))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// The game directory's own entries, and those a test adds.
std::vector<std::string> gameEntriesWith(std::vector<std::string> more) {
    more.insert(more.end(), {"builtin", "mods", "tmp", "world"});
    std::sort(more.begin(), more.end());
    return more;
}

Outcome find(const GameDir& dir, const std::vector<std::string>& args, const std::vector<std::string>& before = {}) {
    std::vector<std::string> argv = before;
    argv.push_back(WORLDTOOL);
    argv.push_back("find");
    argv.insert(argv.end(), args.begin(), args.end());
    return run(Command(argv, dir.path()), WAIT_SECONDS);
}

void nothing(const GameDir&) {}

// --- One file for two ---------------------------------------------------------------------

struct Twice {
    const char* tag;
    std::function<void(const GameDir&)> prepare;
    std::vector<std::string> files; // -o and --checkpoint
    const char* says;
};

const Twice TWICE[] = {
    {"OutputIsTheCheckpoint", nothing, {"-o", "r.txt", "--checkpoint", "r.txt"},
     "find: -o r.txt and --checkpoint r.txt name the same file"},
    {"SpeltDifferently", [](const GameDir& d) { fs::create_directories(d / "d/x"); },
     {"-o", "d/r.txt", "--checkpoint", "d/x/../r.txt"}, "find: -o d/r.txt and --checkpoint d/x/../r.txt name the same file"},
    {"AnExistingFileSpeltDifferently",
     [](const GameDir& d) {
         d.write("d/r.txt", "earlier results\n");
         fs::create_directories(d / "d/x");
     },
     {"-o", "./d/r.txt", "--checkpoint", "d/x/../r.txt"}, "find: -o ./d/r.txt and --checkpoint d/x/../r.txt"},
    {"ThroughASymlinkedDirectory",
     [](const GameDir& d) {
         fs::create_directories(d / "d");
         fs::create_directory_symlink(d / "d", d / "l");
     },
     {"-o", "d/r.txt", "--checkpoint", "l/r.txt"}, "find: -o d/r.txt and --checkpoint l/r.txt name the same file"},
    {"AHardLink",
     [](const GameDir& d) {
         d.write("a", "earlier results\n");
         fs::create_hard_link(d / "a", d / "b");
     },
     {"-o", "a", "--checkpoint", "b"}, "find: -o a and --checkpoint b name the same file"},
    {"OutputIsTheMatchesFileOfTheCheckpoint", nothing, {"-o", ".c.matches", "--checkpoint", "c"},
     "find: -o .c.matches and the matches file .c.matches name the same file"},
};

class FileNamedTwice : public testing::TestWithParam<Twice> {};

TEST_P(FileNamedTwice, IsRefusedBeforeTheSearchAndTouchesNothing) {
    const Twice& c = GetParam();
    GameDir dir;
    c.prepare(dir);
    std::vector<std::string> before = entries(dir.path());
    Outcome outcome = find(dir, std::vector<std::string>{"--lakes", "2", "--from", "0", "--to", "999"} + c.files);
    EXPECT_EQ(outcome.exitCode, 2) << outcome.err;
    EXPECT_EQ(outcome.out, "");
    EXPECT_EQ(errorLines(outcome.err), 1) << outcome.err;
    EXPECT_EQ(linesOf(outcome.err).size(), 1u) << "refused before start-up: " << outcome.err;
    EXPECT_NE(outcome.err.find(c.says), std::string::npos) << outcome.err;
    EXPECT_EQ(entries(dir.path()), before);
    if (dir.exists("d/r.txt")) {
        EXPECT_EQ(dir.read("d/r.txt"), "earlier results\n");
    }
}

INSTANTIATE_TEST_SUITE_P(Files, FileNamedTwice, testing::ValuesIn(TWICE),
                         [](const testing::TestParamInfo<Twice>& info) { return info.param.tag; });

// Standard output sent into the checkpoint by the shell would hold the results until the first
// checkpoint replaced the file under it.
TEST(FileNamedTwice, StandardOutputIntoTheCheckpointIsRefused) {
    GameDir dir;
    Outcome outcome = run(Command({"/bin/bash", "-c",
                                   std::string("exec ") + WORLDTOOL +
                                       " find --lakes 2 --from 0 --to 999 --checkpoint r.txt >r.txt"},
                                  dir.path()));
    EXPECT_EQ(outcome.exitCode, 2) << outcome.err;
    EXPECT_NE(outcome.err.find("find: --checkpoint r.txt and standard output name the same file"), std::string::npos)
        << outcome.err;
    EXPECT_EQ(dir.read("r.txt"), "");
}

// --- An output that cannot take the results ------------------------------------------------

struct Unwritable {
    const char* tag;
    std::function<void(const GameDir&)> prepare;
    std::vector<std::string> files;
    const char* says;
};

const Unwritable UNWRITABLE[] = {
    {"DirectoryMissing", nothing, {"-o", "no-such-dir/found.txt"},
     "find: cannot write no-such-dir/found.txt: No such file or directory (the directory \"no-such-dir\" does not "
     "exist)"},
    {"DirectoryMissingWithACheckpoint", nothing, {"-o", "no-such-dir/found.txt", "--checkpoint", "search.checkpoint"},
     "find: cannot write no-such-dir/found.txt: No such file or directory"},
    {"ADirectory", nothing, {"-o", "world"}, "find: cannot write world: Is a directory"},
    {"ADirectoryWithACheckpoint", nothing, {"-o", "world/", "--checkpoint", "search.checkpoint"},
     "find: cannot write world/: Is a directory"},
    {"BelowAFile", [](const GameDir& d) { d.write("world/seed", "41"); }, {"-o", "world/seed/found.txt"},
     "find: cannot write world/seed/found.txt: Not a directory (\"world/seed\" is not a directory)"},
};

class OutputThatCannotTakeTheResults : public testing::TestWithParam<Unwritable> {};

// The whole signed range: a search that ran before failing would take minutes, and say so.
TEST_P(OutputThatCannotTakeTheResults, FailsBeforeTheSearchAsWorthARetry) {
    const Unwritable& c = GetParam();
    GameDir dir;
    c.prepare(dir);
    std::vector<std::string> before = entries(dir.path());
    Outcome outcome = find(dir, std::vector<std::string>{"--lakes", "2"} + c.files);
    EXPECT_EQ(outcome.exitCode, 1) << outcome.err;
    EXPECT_EQ(outcome.out, "");
    EXPECT_EQ(errorLines(outcome.err), 1) << outcome.err;
    EXPECT_NE(outcome.err.find(c.says), std::string::npos) << outcome.err;
    EXPECT_EQ(outcome.err.find("Searched"), std::string::npos) << outcome.err;
    EXPECT_EQ(outcome.err.find("searched"), std::string::npos) << outcome.err;
    EXPECT_EQ(entries(dir.path()), before) << "no checkpoint, no matches file";
}

INSTANTIATE_TEST_SUITE_P(Outputs, OutputThatCannotTakeTheResults, testing::ValuesIn(UNWRITABLE),
                         [](const testing::TestParamInfo<Unwritable>& info) { return info.param.tag; });

// --- A file-size limit ---------------------------------------------------------------------

struct SizeLimit {
    const char* tag;
    const char* limit;
    std::vector<std::string> args;
    const char* says;
    std::vector<std::string> left; // besides the game's own entries
};

// Every world a match: a thousand of them take about 55 KB.
const SizeLimit SIZE_LIMITS[] = {
    {"TheOutput", "--fsize=3000", {"--from", "0", "--to", "999", "-o", "found.txt"},
     "find: cannot write found.txt: File too large", {}},
    {"TheCheckpointsMatchesFile", "--fsize=3000",
     {"--from", "0", "--to", "999", "-o", "found.txt", "--checkpoint", "search.checkpoint"},
     "find: cannot write .search.checkpoint.matches: File too large", {".search.checkpoint.matches", "search.checkpoint"}},
    // No world has nine lakes: the checkpoint alone is written, and it is larger than the limit.
    {"TheCheckpoint", "--fsize=100", {"--lakes", "5", "--from", "0", "--to", "999", "--checkpoint", "search.checkpoint"},
     "find: cannot write search.checkpoint: File too large", {}},
    {"StandardOutput", "--fsize=3000", {"--from", "0", "--to", "999"}, "find: cannot write standard output: File too large",
     {}},
};

class FileSizeLimit : public testing::TestWithParam<SizeLimit> {};

TEST_P(FileSizeLimit, IsAFailedWriteWorthARetryThatLeavesNoTemporary) {
    const SizeLimit& c = GetParam();
    GameDir dir;
    // The node list made first: under the smallest limit the mod script cannot write its own.
    ASSERT_EQ(find(dir, {"--from", "0", "--to", "0"}).exitCode, 0);
    // Standard error through a pipe, which no file-size limit cuts; a search ended by SIGXFSZ
    // gives the status 153.
    std::vector<std::string> limited = {"/bin/bash", "-c", "set -o pipefail; exec 3>&1; \"$@\" 2>&1 >&3 3>&- | cat >&2",
                                        "bash", PRLIMIT, c.limit};
    Outcome outcome = find(dir, c.args, limited);
    EXPECT_EQ(outcome.exitCode, 1) << outcome.err;
    EXPECT_EQ(errorLines(outcome.err), 1) << outcome.err;
    EXPECT_NE(outcome.err.find(c.says), std::string::npos) << outcome.err;
    EXPECT_EQ(entries(dir.path()), gameEntriesWith(c.left));
    // Under the smallest limit the mod script, killed by SIGXFSZ as it would be alone, leaves its
    // own temporary, which the next start-up removes; find leaves none of its own there.
    std::vector<std::string> lists = entries(dir / "tmp");
    lists.erase(std::remove_if(lists.begin(), lists.end(),
                               [](const std::string& name) {
                                   return name.rfind("nodelist.", 0) == 0 && name.size() > 13 &&
                                          name.compare(name.size() - 4, 4, ".tmp") == 0;
                               }),
                lists.end());
    EXPECT_EQ(lists, std::vector<std::string>{"nodelist"});
    if (!c.left.empty()) {
        // What was kept resumes, without the limit, to the output of a search never stopped.
        Outcome resumed = find(dir, c.args);
        ASSERT_EQ(resumed.exitCode, 0) << resumed.err;
        EXPECT_EQ(dir.read("found.txt"), find(dir, {"--from", "0", "--to", "999"}).out);
    }
}

INSTANTIATE_TEST_SUITE_P(Files, FileSizeLimit, testing::ValuesIn(SIZE_LIMITS),
                         [](const testing::TestParamInfo<SizeLimit>& info) { return info.param.tag; });

// --- Stop signals before the search --------------------------------------------------------

struct EarlyStop {
    const char* tag;
    int signal;
    int status;
};

const EarlyStop EARLY_STOPS[] = {{"Sigterm", SIGTERM, 143}, {"Sigint", SIGINT, 130}};

class StopWhileReadingTheCheckpoint : public testing::TestWithParam<EarlyStop> {};

// Stopped by the fault shim as it opens the checkpoint, the signal comes while it reads it.
TEST_P(StopWhileReadingTheCheckpoint, EndsWithTheSignalsStatusAndLeavesItAsItWas) {
    const EarlyStop& c = GetParam();
    GameDir dir;
    std::vector<std::string> search = {"find", "--lakes", "2", "--from", "0", "--to", "2999", "--checkpoint",
                                       "search.checkpoint"};
    std::string before = worldtool(dir, {"find", "--lakes", "2", "--from", "0", "--to", "1499"}).out;
    dir.write("search.checkpoint",
              "worldtool find checkpoint 1\nsearch --lakes 2 --from 0 --to 2999\nnext 1500\n" + before);
    Command reading(std::vector<std::string>{WORLDTOOL} + search, dir.path());
    reading.env = {std::string("LD_PRELOAD=") + FAULT_SHIM, "FAULT_CALL=open", "FAULT_PATH=*/search.checkpoint",
                   "FAULT_DO=STOP", "ASAN_OPTIONS=" + envOr("ASAN_OPTIONS") + ":verify_asan_link_order=0"};
    Process process(reading);
    ASSERT_TRUE(waitUntil([&] { return isStopped(process.pid()); }, WAIT_SECONDS));
    process.kill(c.signal);
    process.kill(SIGCONT);
    Outcome outcome = process.wait(WAIT_SECONDS);
    EXPECT_EQ(outcome.signal, 0) << "ended by the signal's default action";
    EXPECT_EQ(outcome.exitCode, c.status) << outcome.err;
    EXPECT_EQ(outcome.out, "");
    EXPECT_NE(outcome.err.find(worldtoolLine("Interrupted while reading checkpoint search.checkpoint, before any seed "
                                             "was searched; it is left as it was, and the same command run again "
                                             "resumes from it")),
              std::string::npos)
        << outcome.err;
    EXPECT_EQ(dir.read("search.checkpoint"),
              "worldtool find checkpoint 1\nsearch --lakes 2 --from 0 --to 2999\nnext 1500\n" + before);
    Outcome resumed = worldtool(dir, search);
    ASSERT_EQ(resumed.exitCode, 0) << resumed.err;
    EXPECT_EQ(resumed.out, worldtool(dir, {"find", "--lakes", "2", "--from", "0", "--to", "2999"}).out);
}

INSTANTIATE_TEST_SUITE_P(Signals, StopWhileReadingTheCheckpoint, testing::ValuesIn(EARLY_STOPS),
                         [](const testing::TestParamInfo<EarlyStop>& info) { return info.param.tag; });

// SIGTERM to the whole job while the mod script runs (a scheduler's stop during start-up): the
// script ends by it, and find ends as it would during the search, with a line and status 143.
// (Ctrl-C there ends find as the key ends the other programs: see find_test.)
TEST(StopDuringStartUp, SigtermEndsItWithALineAndStatus143) {
    GameDir dir;
    Outcome outcome = interruptDuringTheModScript(
        Command({WORLDTOOL, "find", "--lakes", "2", "--checkpoint", "search.checkpoint"}, dir.path()), SIGTERM);
    EXPECT_EQ(outcome.signal, 0) << "ended by the signal's default action";
    EXPECT_EQ(outcome.exitCode, 143) << outcome.err;
    EXPECT_EQ(outcome.out, "");
    EXPECT_NE(outcome.err.find(worldtoolLine("Interrupted during start-up, before any seed was searched")),
              std::string::npos)
        << outcome.err;
    EXPECT_FALSE(dir.exists("search.checkpoint"));
}

} // namespace

}  // namespace qm
