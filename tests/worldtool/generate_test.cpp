// worldtool generate --seed S writes byte for byte what the real server writes when its clock
// reads S (server runs with a preloaded time() fixed by the test), without reading the clock; the
// pair in the game directory as server writes it, and -o wherever it points.
#include "tests/worldtool/toolrun.h"

#include "tests/support/loglines.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <sys/stat.h>
#include <thread>

namespace qm {

namespace fs = std::filesystem;

namespace {

// Runs the server in `dir` with CLOCK_SHIM preloaded, so the time it reads is `clock`. A non-empty
// `fault` holds NAME=value settings for FAULT_SHIM, which is then preloaded as well.
Command serverCommand(const GameDir& dir, long long clock, const std::vector<std::string>& fault = {}) {
    Command command({SERVER}, dir.path());
    // LD_PRELOAD takes a colon-separated list, so the colon is added only when a second library
    // follows it.
    std::string preload = CLOCK_SHIM + std::string(fault.empty() ? "" : std::string(":") + FAULT_SHIM);
    command.env = {"LD_PRELOAD=" + preload, "TEST_CLOCK_SECONDS=" + std::to_string(clock),
                   // the shim comes before a sanitizer runtime in a sanitized build
                   "ASAN_OPTIONS=" + envOr("ASAN_OPTIONS") + ":verify_asan_link_order=0"};
    command.env.insert(command.env.end(), fault.begin(), fault.end());
    return command;
}

struct ClockCase {
    // Wider than 32 bits, because some cases lie past what an int can hold.
    long long clock;
    int seed; // what server's seed file then holds: the clock's low 32 bits, signed
};

// The values sit on both sides of each point where the conversion to int changes. 2147483648 is
// 2^31 and becomes -2147483648; 4294967303 is 2^32 + 7 and keeps only the 7.
const ClockCase CLOCKS[] = {
    {0, 0},                     // srand(0) is srand(1)
    {1, 1},
    {42, 42},
    {1700000000, 1700000000},
    {2147483647, 2147483647},   // the last second before 2038
    {2147483648LL, -2147483648}, // the first after: the seed turns negative
    {4294967295LL, -1},
    {4294967296LL + 7, 7},      // past 2106 the seed starts over
};

// Server and tool each get a directory of their own, so neither finds files the other left, and
// the two pairs are then compared byte for byte.
TEST(Generate, WritesWhatServerWritesAtThatClockValue) {
    for (const ClockCase& c : CLOCKS) {
        GameDir byServer, byTool;
        Outcome server = run(serverCommand(byServer, c.clock));
        ASSERT_EQ(server.exitCode, 0) << server.out << server.err;
        // Checked before the tool runs: if the shim had not taken hold, the server would have
        // drawn its seed from the real time and the comparison below would mean nothing. The seed
        // file holds the bare number, with no line feed.
        ASSERT_EQ(byServer.read("world/seed"), std::to_string(c.seed)) << "the shim fixed the clock";
        // The negative seeds go in as a separate argument, so the option must accept a value that
        // starts with a dash.
        Outcome tool = worldtool(byTool, {"generate", "--seed", std::to_string(c.seed)});
        ASSERT_EQ(tool.exitCode, 0) << tool.err;
        EXPECT_EQ(tool.out, "");
        EXPECT_EQ(byTool.read("world/map"), byServer.read("world/map")) << "clock " << c.clock;
        EXPECT_EQ(byTool.read("world/seed"), byServer.read("world/seed")) << "clock " << c.clock;
    }
}

// The world of seed 123456 as server writes it.
const std::string& mapOf123456() {
    // A static local is filled on the first call only, so the server runs once for all the tests
    // that compare with this map. The check inside is an EXPECT because an ASSERT returns without
    // a value, which a lambda returning a string cannot do.
    static const std::string map = [] {
        GameDir dir;
        EXPECT_EQ(run(serverCommand(dir, 123456)).exitCode, 0);
        return dir.read("world/map");
    }();
    return map;
}

TEST(Generate, WithAnOutputPathWritesThatFileAlone) {
    GameDir dir;
    // Known text in the game's own map shows whether a run with -o touches it.
    dir.write("world/map", "previous");
    Outcome tool = worldtool(dir, {"generate", "-o", "elsewhere.map", "--seed=123456"});
    ASSERT_EQ(tool.exitCode, 0) << tool.err;
    EXPECT_EQ(dir.read("elsewhere.map"), mapOf123456());
    EXPECT_EQ(dir.read("world/map"), "previous");
    EXPECT_FALSE(dir.exists("world/seed"));
}

// The map goes to standard output and the log line to standard error, so the output can be
// compared whole with the server's file. One stray byte of logging in it would fail the test.
TEST(Generate, ToStandardOutputWithADash) {
    GameDir dir;
    Outcome tool = worldtool(dir, {"generate", "--seed", "123456", "-o", "-"});
    ASSERT_EQ(tool.exitCode, 0) << tool.err;
    EXPECT_EQ(tool.out, mapOf123456());
    EXPECT_FALSE(dir.exists("-"));
    EXPECT_NE(tool.err.find("Generated the world of seed 123456 into standard output"), std::string::npos) << tool.err;
}

// A rename onto link.map would replace the link itself by a regular file and leave kept.map with
// its old text. Checking both the link and its target rules that out.
TEST(Generate, ThroughASymlinkToAFileElsewhereWritesThatFileAndKeepsTheLink) {
    GameDir dir;
    dir.write("elsewhere/kept.map", "previous");
    fs::create_symlink(dir / "elsewhere/kept.map", dir / "link.map");
    Outcome tool = worldtool(dir, {"generate", "--seed", "123456", "-o", "link.map"});
    ASSERT_EQ(tool.exitCode, 0) << tool.err;
    EXPECT_TRUE(fs::is_symlink(dir / "link.map"));
    EXPECT_EQ(dir.read("elsewhere/kept.map"), mapOf123456());
}

TEST(Generate, IntoAFifoWritesThroughIt) {
    GameDir dir;
    ASSERT_EQ(mkfifo((dir / "pipe").c_str(), 0600), 0);
    std::string received;
    // Opening a FIFO for reading blocks until a writer opens it, and the other way round, so the
    // reader needs its own thread while the tool runs.
    std::thread reader([&] { received = readFile(dir / "pipe"); });
    Outcome tool = worldtool(dir, {"generate", "--seed", "123456", "-o", "pipe"});
    // Joined before any assertion: `received` is complete only then, and an ASSERT that returned
    // with the thread still joinable would end the whole test program.
    reader.join();
    ASSERT_EQ(tool.exitCode, 0) << tool.err;
    EXPECT_EQ(received, mapOf123456());
    EXPECT_TRUE(fs::is_fifo(dir / "pipe"));
}

// A failed write, or a file of the pair that cannot be put in place, leaves the pair as it was.
struct FailedPair {
    const char* name;
    // Runs after a good pair has been written, so it can replace one of its files. As a plain
    // function pointer it takes only lambdas without captures.
    void (*setUp)(const GameDir&);
    // Settings for FAULT_SHIM; empty means the tool runs without the shim.
    std::vector<std::string> fault;
    const char* says;
};

// No temporary and no kept file in "world": only the pair and the lock.
void expectNothingBesideThePair(const GameDir& dir) {
    // Looks at names only, so a directory a case planted at map or seed passes too.
    for (const fs::directory_entry& entry : fs::directory_iterator(dir / "world")) {
        std::string name = entry.path().filename().string();
        EXPECT_TRUE(name == "map" || name == "seed" || name == ".lock") << "left behind: " << name;
    }
}

// The file has to go first, since a directory cannot be created under a name already taken.
void directoryAt(const GameDir& d, const char* path) {
    fs::remove(d / path);
    fs::create_directory(d / path);
}

// The first two cases block a final name, the other two fail a system call on a temporary file.
// The patterns match one file's temporary each, so in the last case the map's own rename is not
// disturbed and the map must still end up as it was.
const FailedPair FAILED_PAIRS[] = {
    {"MapIsADirectory", [](const GameDir& d) { directoryAt(d, "world/map"); }, {},
     "generate: cannot write world/map: Is a directory"},
    {"SeedIsADirectory", [](const GameDir& d) { directoryAt(d, "world/seed"); }, {},
     "generate: cannot write world/seed: Is a directory"},
    {"DiskFullOnTheMap", [](const GameDir&) {},
     {"FAULT_CALL=write", "FAULT_PATH=*/world/.map.*.tmp", "FAULT_DO=ENOSPC"},
     "generate: cannot write world/map: No space left on device"},
    {"SeedCannotFollowTheMap", [](const GameDir&) {},
     {"FAULT_CALL=rename", "FAULT_PATH=*/world/.seed.*.tmp", "FAULT_DO=EIO"},
     "generate: cannot write world/seed: Input/output error"},
};

class GenerateFailing : public testing::TestWithParam<FailedPair> {};

// Seed 41 makes the pair to be kept and seed 99 the run that fails. The seeds differ so that a
// file replaced by the second run cannot pass for the old one.
TEST_P(GenerateFailing, LeavesBothFilesAsTheyWere) {
    GameDir dir;
    ASSERT_EQ(worldtool(dir, {"generate", "--seed", "41"}).exitCode, 0);
    // Read before setUp, which may put a directory in place of either file.
    const std::string before[] = {dir.read("world/map"), dir.read("world/seed")};
    GetParam().setUp(dir);
    std::vector<std::string> env = GetParam().fault;
    if (!env.empty()) {
        // No clock shim is needed here, as the tool is given its seed.
        env.push_back(std::string("LD_PRELOAD=") + FAULT_SHIM);
        env.push_back("ASAN_OPTIONS=" + envOr("ASAN_OPTIONS") + ":verify_asan_link_order=0");
    }
    Outcome outcome = worldtool(dir, {"generate", "--seed", "99"}, env);
    EXPECT_EQ(outcome.exitCode, 2);
    EXPECT_EQ(errorLines(outcome.err), 1) << outcome.err;
    EXPECT_NE(outcome.err.find(GetParam().says), std::string::npos) << outcome.err;
    const char* const pair[] = {"world/map", "world/seed"};
    for (int i = 0; i < 2; i++) {
        if (!fs::is_directory(dir / pair[i])) { // a directory planted there stays
            EXPECT_EQ(dir.read(pair[i]), before[i]) << pair[i];
        }
    }
    expectNothingBesideThePair(dir);
}

INSTANTIATE_TEST_SUITE_P(Generate, GenerateFailing, testing::ValuesIn(FAILED_PAIRS),
                         [](const testing::TestParamInfo<FailedPair>& info) { return std::string(info.param.name); });

// Under a file-size limit smaller than a map, the map's write fails and is reported as any other
// failed write, where the signal the limit sends would otherwise end generate without a word.
struct LimitedWrite {
    // Used as the test's name suffix, so it must be unique in the list and made of letters, digits
    // or underscores.
    const char* name;
    std::vector<std::string> output; // -o and its path, or nothing for the game's pair
    const char* says;
};

// The second case names the game's map through -o, so the same checks on the pair serve both ways
// of writing.
const LimitedWrite LIMITED_WRITES[] = {
    {"ThePair", {}, "generate: cannot write world/map: File too large"},
    {"AnOutputFile", {"-o", "world/map"}, "generate: cannot write world/map: File too large"},
};

class GenerateUnderAFileSizeLimit : public testing::TestWithParam<LimitedWrite> {};

TEST_P(GenerateUnderAFileSizeLimit, ReportsTheMapAndLeavesThePairAsItWas) {
    GameDir dir;
    ASSERT_EQ(worldtool(dir, {"generate", "--seed", "41"}).exitCode, 0);
    const std::string map = dir.read("world/map"), seed = dir.read("world/seed");
    std::vector<std::string> args = {WORLDTOOL, "generate", "--seed", "99"};
    args.insert(args.end(), GetParam().output.begin(), GetParam().output.end());
    // The smallest map has 2500 cells of a digit and a space and 50 line feeds, 5050 bytes, so a
    // limit of 3000 is reached inside the map. A seed file stays far below it.
    Outcome outcome = run(underFileSizeLimit(Command(args, dir.path()), 3000));
    // By default SIGXFSZ ends a process that writes past the limit. Only where the signal does not
    // do so can the write return the error expected below.
    EXPECT_EQ(outcome.signal, 0) << "ended by a signal";
    EXPECT_EQ(outcome.exitCode, 2);
    EXPECT_EQ(errorLines(outcome.err), 1) << outcome.err;
    EXPECT_NE(outcome.err.find(GetParam().says), std::string::npos) << outcome.err;
    EXPECT_EQ(dir.read("world/map"), map);
    EXPECT_EQ(dir.read("world/seed"), seed);
    expectNothingBesideThePair(dir);
}

INSTANTIATE_TEST_SUITE_P(Generate, GenerateUnderAFileSizeLimit, testing::ValuesIn(LIMITED_WRITES),
                         [](const testing::TestParamInfo<LimitedWrite>& info) { return std::string(info.param.name); });

// Stopped part-way through its map, the server holds the world's lock: generate waits for it,
// then writes its own pair.
TEST(Generate, WaitsForAServerWritingTheSameWorld) {
    GameDir dir;
    // The server starts in the background and is stopped at a write to its map's temporary file.
    Process server(serverCommand(dir, 1700000000, {"FAULT_CALL=write", "FAULT_PATH=*/world/.map.*.tmp", "FAULT_DO=STOP"}));
    // The temporary's name carries the process id, so this one can only be this server's.
    std::string seedTemp = "world/.seed." + std::to_string(server.pid()) + ".tmp";
    ASSERT_TRUE(waitUntil([&] { return dir.exists(seedTemp); })) << "the server took the lock and drew its seed";
    Command tool({WORLDTOOL, "generate", "--seed", "7"}, dir.path());
    // Both streams arrive as one text, so the waiting message can be looked for in the output
    // while the tool still runs.
    tool.mergeErrors = true;
    Process generate(tool);
    const std::string waiting = "Waiting for another run writing this game directory's world";
    // The result is not asserted here; if the message never came, the check of the full output
    // further down fails.
    waitUntil([&] { return generate.outputSoFar().find(waiting) != std::string::npos; });
    EXPECT_FALSE(dir.exists("world/seed")) << "nothing written while it waits";
    // Sent only after the wait for the message, otherwise the server could finish and release the
    // lock before the tool had met it.
    server.kill(SIGCONT);
    EXPECT_EQ(server.wait().exitCode, 0);
    Outcome outcome = generate.wait();
    EXPECT_EQ(outcome.exitCode, 0) << outcome.out;
    EXPECT_NE(outcome.out.find(worldtoolLine(waiting + " (it holds world/.lock)")), std::string::npos) << outcome.out;
    // The server's seed would be 1700000000, so a 7 shows that the tool wrote last.
    EXPECT_EQ(dir.read("world/seed"), "7");
}

struct Unwritable {
    const char* name;
    std::vector<std::string> args;
    // A text ending in \x1b matches the first byte of the colour reset that closes a log line, so
    // nothing, such as a remark about a missing directory, may follow the message.
    std::string says;
};

// Each line says what is true of that path, and only that.
const Unwritable UNWRITABLE[] = {
    {"RelativeDirectoryMissing", {"-o", "no/such/dir/map"},
     "generate: cannot write no/such/dir/map: No such file or directory (the directory \"no/such/dir\" does not exist)"},
    {"AbsoluteDirectoryMissing", {"-o", "/nonexistent/dir/w.map"},
     "generate: cannot write /nonexistent/dir/w.map: No such file or directory (the directory \"/nonexistent/dir\" does "
     "not exist)"},
    {"DirectoryIsAFile", {"-o", "world/seed/map"},
     "generate: cannot write world/seed/map: Not a directory (\"world/seed\" is not a directory)"},
    {"ADirectoryThatIsNotThere", {"-o", "/nonexistent/dir/"},
     "generate: cannot write /nonexistent/dir/: No such file or directory (the directory \"/nonexistent/dir\" does not "
     "exist)"},
    {"TheGameDirectoryItself", {"-o", "."}, "generate: cannot write .: Is a directory\x1b"},
    {"AnExistingDirectory", {"-o", "world/"}, "generate: cannot write world/: Is a directory\x1b"},
};

class GenerateUnwritable : public testing::TestWithParam<Unwritable> {};

TEST_P(GenerateUnwritable, SaysWhatStandsInTheWay) {
    GameDir dir;
    // Serves twice: as a regular file in the middle of the path world/seed/map, and as content
    // that must survive each failed run.
    dir.write("world/seed", "3");
    std::vector<std::string> args = {"generate", "--seed", "5"};
    args.insert(args.end(), GetParam().args.begin(), GetParam().args.end());
    Outcome outcome = worldtool(dir, args);
    EXPECT_EQ(outcome.exitCode, 2);
    EXPECT_EQ(errorLines(outcome.err), 1) << outcome.err;
    EXPECT_NE(outcome.err.find(GetParam().says), std::string::npos) << outcome.err;
    EXPECT_EQ(dir.read("world/seed"), "3");
}

INSTANTIATE_TEST_SUITE_P(Generate, GenerateUnwritable, testing::ValuesIn(UNWRITABLE),
                         [](const testing::TestParamInfo<Unwritable>& info) { return std::string(info.param.name); });

// The message names world/.lock and not the map, because taking the lock is the step that fails
// when the directory is gone.
TEST(Generate, WithoutAWorldDirectorySaysItMustExistInTheGameDirectory) {
    GameDir dir;
    fs::remove_all(dir / "world");
    Outcome outcome = worldtool(dir, {"generate", "--seed", "5"});
    EXPECT_EQ(outcome.exitCode, 2);
    EXPECT_NE(outcome.err.find("generate: cannot write world/.lock: No such file or directory (the directory \"world\" "
                               "must exist in the game directory)"),
              std::string::npos)
        << outcome.err;
}

} // namespace

}  // namespace qm
