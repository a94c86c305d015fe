// Writes that fail or are cut short by a kill: the server names the file and the OS reason in one
// ERROR line, exits non-zero, and the seed file and the map file are always a pair of one run: the
// map is put in place first, the seed only once the map stands, and a run that fails leaves the
// pair that stood.
#include "tests/server/serverrun.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <filesystem>

namespace qm {

namespace fs = std::filesystem;

namespace {

const long long OLD_CLOCK = 1500000000, NEW_CLOCK = 1500000001, NEXT_CLOCK = 1500000002;
const std::string DIRECTORY_HINT = " (the directory \"world\" must exist in the game directory)";

struct NoWorld {
    const char* name;
    void (*setUp)(const GameDir&);
    const char* reason;
};

const NoWorld NO_WORLDS[] = {
    {"NoWorldDirectory", [](const GameDir& d) { fs::remove(d / "world"); }, "No such file or directory"},
    {"WorldIsARegularFile",
     [](const GameDir& d) {
         fs::remove(d / "world");
         d.write("world", "not a directory");
     },
     "Not a directory"},
};

class ServerWithoutAWorld : public testing::TestWithParam<NoWorld> {};

TEST_P(ServerWithoutAWorld, NamesTheWorldDirectoryAndWritesNothing) {
    GameDir dir;
    GetParam().setUp(dir);
    Outcome outcome = run(serverCommand(dir, NEW_CLOCK));
    EXPECT_EQ(outcome.exitCode, 1);
    EXPECT_EQ(outcome.out, startUpLines("SERVER") + serverLine(std::string("cannot write world/.lock: ") +
                                                                 GetParam().reason + DIRECTORY_HINT,
                                                             2));
    if (fs::is_regular_file(dir / "world"))
        EXPECT_EQ(dir.read("world"), "not a directory");
    else
        EXPECT_FALSE(dir.exists("world"));
}

INSTANTIATE_TEST_SUITE_P(Server, ServerWithoutAWorld, testing::ValuesIn(NO_WORLDS),
                         [](const testing::TestParamInfo<NoWorld>& info) { return std::string(info.param.name); });

// What a file holds after a run: the earlier run's or the new run's.
enum Held { OLD, NEW };

// A world as an earlier run left it, and a second run into it.
class ServerAfterARun : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(run(serverCommand(dir, OLD_CLOCK)).exitCode, 0);
        oldSeed = dir.read("world/seed");
        oldMap = dir.read("world/map");
        newMap = generatedMap(static_cast<int>(NEW_CLOCK));
        ASSERT_NE(oldMap, newMap);
    }

    void expectHeld(Held seed, Held map) {
        EXPECT_EQ(dir.read("world/seed"), seed == NEW ? newSeed : oldSeed);
        EXPECT_EQ(dir.read("world/map"), map == NEW ? newMap : oldMap);
    }

    GameDir dir;
    std::string oldSeed, oldMap, newMap;
    const std::string newSeed = std::to_string(NEW_CLOCK);
};

const std::string SEED_TEMP = "*/world/.seed.*.tmp", MAP_TEMP = "*/world/.map.*.tmp", WORLD_DIR = "*/world";

struct WriteFault {
    std::string name;
    Fault fault;
    const char* file;      // the file named in the ERROR line
    bool beforeGeneration; // the seed's temporary is made before the world is generated
};

// Each step of both writes, with a full disk and with an I/O error: the seed's temporary, made
// before generation; the map's; the hard links that keep the pair that stood; the renames, the
// map's first; and the flushes of the directory after each rename, when that file is already in
// place. Every one of them leaves the pair that stood.
std::vector<WriteFault> writeFaults() {
    std::vector<WriteFault> faults;
    for (const char* action : {"ENOSPC", "EIO"}) {
        for (const char* call : {"write", "fsync", "close"})
            faults.push_back({std::string("Seed_") + call + "_" + action, {call, SEED_TEMP, 1, action}, "world/seed", true});
        for (const char* call : {"write", "fsync", "close", "rename"}) {
            // The map's third write comes after 2,048 bytes: a failure part-way through the file.
            int at = std::strcmp(call, "write") == 0 ? 3 : 1;
            faults.push_back({std::string("Map_") + call + "_" + action, {call, MAP_TEMP, at, action}, "world/map", false});
        }
        faults.push_back({std::string("KeepingTheMap_") + action, {"link", "*/world/map", 1, action}, "world/map", false});
        faults.push_back({std::string("KeepingTheSeed_") + action, {"link", "*/world/seed", 1, action}, "world/seed", false});
        faults.push_back({std::string("Seed_rename_") + action, {"rename", SEED_TEMP, 1, action}, "world/seed", false});
        faults.push_back({std::string("MapDirectoryFlush_") + action, {"fsync", WORLD_DIR, 1, action}, "world/map", false});
        faults.push_back({std::string("SeedDirectoryFlush_") + action, {"fsync", WORLD_DIR, 2, action}, "world/seed", false});
    }
    return faults;
}

class FailedWrite : public ServerAfterARun, public testing::WithParamInterface<WriteFault> {};

TEST_P(FailedWrite, IsReportedAndLeavesBothFilesAsTheyWere) {
    const WriteFault& c = GetParam();
    Outcome outcome = run(serverCommand(dir, NEW_CLOCK, {}, {}, &c.fault));
    EXPECT_EQ(outcome.exitCode, 1);
    std::string reason = std::strerror(c.fault.action == "EIO" ? EIO : ENOSPC);
    std::string before = c.beforeGeneration ? startUpLines("SERVER") : cleanRunLog();
    EXPECT_EQ(outcome.out, before + serverLine(std::string("cannot write ") + c.file + ": " + reason, 2));
    expectHeld(OLD, OLD);
    EXPECT_TRUE(leftovers(dir).empty());
}

INSTANTIATE_TEST_SUITE_P(Server, FailedWrite, testing::ValuesIn(writeFaults()),
                         [](const testing::TestParamInfo<WriteFault>& info) { return info.param.name; });

// A directory where one of the pair belongs: its rename fails, the other file stays as it was.
class ADirectoryInPlaceOf : public ServerAfterARun, public testing::WithParamInterface<const char*> {};

TEST_P(ADirectoryInPlaceOf, LeavesTheOtherFileAsItWas) {
    const std::string blocked = GetParam();
    const std::string other = blocked == "world/map" ? "world/seed" : "world/map";
    const std::string otherBefore = dir.read(other);
    fs::remove(dir / blocked);
    fs::create_directory(dir / blocked);
    Outcome outcome = run(serverCommand(dir, NEW_CLOCK));
    EXPECT_EQ(outcome.exitCode, 1);
    EXPECT_EQ(outcome.out, cleanRunLog() + serverLine("cannot write " + blocked + ": Is a directory", 2));
    EXPECT_EQ(dir.read(other), otherBefore);
    EXPECT_TRUE(fs::is_directory(dir / blocked));
    EXPECT_TRUE(leftovers(dir).empty());
}

INSTANTIATE_TEST_SUITE_P(Server, ADirectoryInPlaceOf, testing::Values("world/map", "world/seed"),
                         [](const testing::TestParamInfo<const char*>& info) {
                             return std::string(info.param) == "world/map" ? "TheMap" : "TheSeed";
                         });

// Under a file-size limit smaller than a map, the map's write fails as a full disk's would, where
// the signal the limit sends would otherwise end the run without a word.
const long FILE_SIZE_LIMIT = 3000;

TEST_F(ServerAfterARun, AFileSizeLimitIsAFailedWriteOfTheMap) {
    Outcome outcome = run(underFileSizeLimit(serverCommand(dir, NEW_CLOCK), FILE_SIZE_LIMIT));
    EXPECT_EQ(outcome.signal, 0) << "ended by a signal";
    EXPECT_EQ(outcome.exitCode, 1);
    EXPECT_EQ(outcome.out, cleanRunLog() + serverLine("cannot write world/map: File too large", 2));
    expectHeld(OLD, OLD);
    EXPECT_TRUE(leftovers(dir).empty());
}

// The mod script is not the server's: it meets the limit as it would on its own, ended by the signal.
TEST_F(ServerAfterARun, TheModScriptMeetsTheFileSizeLimitAsItWouldAlone) {
    dir.write("builtin/init.lua", "local big = io.open('big', 'w')\n"
                                  "big:write(string.rep('x', 5000))\n"
                                  "big:close()\n"
                                  "io.open('after-the-limit', 'w'):close()\n");
    Outcome outcome = run(underFileSizeLimit(serverCommand(dir, NEW_CLOCK), FILE_SIZE_LIMIT));
    EXPECT_TRUE(dir.exists("big"));
    EXPECT_FALSE(dir.exists("after-the-limit")) << "the script went on past the limit";
    EXPECT_EQ(outcome.exitCode, 1) << "and the server still met it on the map";
}

// On the first run nothing stood: a seed that cannot follow takes the new map away again.
TEST(ServerFirstRun, ASeedThatCannotBePlacedLeavesNoMapEither) {
    GameDir dir;
    ASSERT_FALSE(dir.exists("world/map"));
    Fault fault = {"rename", SEED_TEMP, 1, "EIO"};
    Outcome outcome = run(serverCommand(dir, NEW_CLOCK, {}, {}, &fault));
    EXPECT_EQ(outcome.exitCode, 1);
    EXPECT_EQ(outcome.out, cleanRunLog() + serverLine("cannot write world/seed: Input/output error", 2));
    EXPECT_FALSE(dir.exists("world/map"));
    EXPECT_FALSE(dir.exists("world/seed"));
    EXPECT_TRUE(leftovers(dir).empty());
}

struct KillPoint {
    const char* name;
    Fault stop;
    Held seed, map;
    // Killed between the two renames: the new map stands beside the previous seed, the new seed
    // is in its temporary and the previous map in its kept file until the next run removes them.
    bool betweenRenames;
};

const KillPoint KILL_POINTS[] = {
    {"SeedBeforeItsFirstWrite", {"write", SEED_TEMP, 1, "STOP"}, OLD, OLD, false},
    {"SeedWrittenBeforeItsFlush", {"fsync", SEED_TEMP, 1, "STOP"}, OLD, OLD, false},
    {"MapPartWayThroughWriting", {"write", MAP_TEMP, 3, "STOP"}, OLD, OLD, false},
    {"MapWrittenBeforeItsFlush", {"fsync", MAP_TEMP, 1, "STOP"}, OLD, OLD, false},
    {"MapClosedBeforeItsRename", {"rename", MAP_TEMP, 1, "STOP"}, OLD, OLD, false},
    {"MapRenamedBeforeTheDirectoryFlush", {"fsync", WORLD_DIR, 1, "STOP"}, OLD, NEW, true},
    {"SeedBeforeItsRename", {"rename", SEED_TEMP, 1, "STOP"}, OLD, NEW, true},
    {"SeedRenamedBeforeTheDirectoryFlush", {"fsync", WORLD_DIR, 2, "STOP"}, NEW, NEW, false},
};

class KilledWhileWriting : public ServerAfterARun, public testing::WithParamInterface<KillPoint> {};

TEST_P(KilledWhileWriting, LeavesWholeFilesAndTheNextRunCleansUp) {
    const KillPoint& c = GetParam();
    Process server(serverCommand(dir, NEW_CLOCK, {}, {}, &c.stop));
    ASSERT_TRUE(waitUntilStopped(server.pid()));
    server.kill(SIGKILL);
    EXPECT_EQ(server.wait().signal, SIGKILL);
    expectHeld(c.seed, c.map);
    std::vector<std::string> left = leftovers(dir);
    EXPECT_LE(left.size(), 4u) << "at most the two temporaries and the two kept files of the killed run";
    std::string pid = std::to_string(server.pid());
    if (c.betweenRenames) {
        EXPECT_EQ(dir.read("world/.seed." + pid + ".tmp"), newSeed) << "the map's seed is in the seed's temporary";
        EXPECT_EQ(dir.read("world/.map." + pid + ".old"), oldMap) << "the seed's map is in the kept file";
    }

    Outcome next = run(serverCommand(dir, NEXT_CLOCK));
    EXPECT_EQ(next.exitCode, 0);
    EXPECT_EQ(dir.read("world/seed"), std::to_string(NEXT_CLOCK));
    EXPECT_EQ(dir.read("world/map"), generatedMap(static_cast<int>(NEXT_CLOCK)));
    EXPECT_TRUE(leftovers(dir).empty()) << "the killed run's temporaries are removed";
}

INSTANTIATE_TEST_SUITE_P(Server, KilledWhileWriting, testing::ValuesIn(KILL_POINTS),
                         [](const testing::TestParamInfo<KillPoint>& info) { return std::string(info.param.name); });

} // namespace

}  // namespace qm
