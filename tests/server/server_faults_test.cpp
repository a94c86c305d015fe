// Writes that fail or are cut short by a kill: the server names the file and the OS reason in one
// ERROR line, exits non-zero, and the previous map is left byte for byte as it was.
#include "tests/server/serverrun.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <filesystem>

namespace fs = std::filesystem;

namespace {

const long long OLD_CLOCK = 1500000000, NEW_CLOCK = 1500000001, NEXT_CLOCK = 1500000002;
const std::string START_UP_LOG = logLine("Initializing") + logLine("Initializing Mods") +
                                 logLine("Initializing Nodes") + logLine("Starting");
const std::string DIRECTORY_HINT = " (the directory \"world\" must exist in the game directory)";

TEST(ServerFaults, WithoutAWorldDirectoryNamesItAndWritesNothing) {
    struct Case {
        const char* what;
        void (*setUp)(const GameDir&);
        const char* reason;
    };
    const Case cases[] = {
        {"no world directory", [](const GameDir& d) { fs::remove(d / "world"); }, "No such file or directory"},
        {"world is a regular file",
         [](const GameDir& d) {
             fs::remove(d / "world");
             d.write("world", "not a directory");
         },
         "Not a directory"},
    };
    for (const Case& c : cases) {
        GameDir dir;
        c.setUp(dir);
        Outcome outcome = run(serverCommand(dir, NEW_CLOCK));
        EXPECT_NE(outcome.exitCode, 0) << c.what;
        EXPECT_EQ(outcome.out, START_UP_LOG + logLine(std::string("cannot write world/seed: ") + c.reason + DIRECTORY_HINT,
                                                      2))
            << c.what;
        if (fs::is_regular_file(dir / "world"))
            EXPECT_EQ(dir.read("world"), "not a directory");
        else
            EXPECT_FALSE(dir.exists("world")) << c.what;
    }
}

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

    GameDir dir;
    std::string oldSeed, oldMap, newMap;
    const std::string newSeed = std::to_string(NEW_CLOCK);
};

enum Written { OLD, NEW };
struct WriteFault {
    std::string what;
    Fault fault;
    const char* file;  // the file named in the ERROR line
    Written seed, map; // what the files hold afterwards
};

const std::string SEED_TEMP = "*/world/.seed.*.tmp", MAP_TEMP = "*/world/.map.*.tmp", WORLD_DIR = "*/world";

// Each step of both writes, with a full disk and with an I/O error. A failed flush of the
// directory comes after the rename: the new file is then in place, and still reported.
std::vector<WriteFault> writeFaults() {
    std::vector<WriteFault> faults;
    for (const char* action : {"ENOSPC", "EIO"}) {
        for (const char* call : {"write", "fsync", "close", "rename"}) {
            faults.push_back({std::string("seed ") + call + " " + action, {call, SEED_TEMP, 1, action}, "world/seed", OLD, OLD});
            // The map's third write comes after 2,048 bytes: a failure part-way through the file.
            int at = std::strcmp(call, "write") == 0 ? 3 : 1;
            faults.push_back({std::string("map ") + call + " " + action, {call, MAP_TEMP, at, action}, "world/map", NEW, OLD});
        }
        faults.push_back({std::string("seed directory fsync ") + action, {"fsync", WORLD_DIR, 1, action}, "world/seed", NEW, OLD});
        faults.push_back({std::string("map directory fsync ") + action, {"fsync", WORLD_DIR, 2, action}, "world/map", NEW, NEW});
    }
    return faults;
}

TEST_F(ServerAfterARun, FailedWriteIsReportedAndLosesNoFile) {
    for (const WriteFault& c : writeFaults()) {
        Outcome outcome = run(serverCommand(dir, NEW_CLOCK, {}, {}, &c.fault));
        EXPECT_EQ(outcome.exitCode, 1) << c.what;
        std::string reason = std::strerror(c.fault.action == "EIO" ? EIO : ENOSPC);
        // A failed seed file stops the run before anything else is written.
        std::string before = std::string(c.file) == "world/seed" ? START_UP_LOG : cleanRunLog();
        EXPECT_EQ(outcome.out, before + logLine(std::string("cannot write ") + c.file + ": " + reason, 2)) << c.what;
        EXPECT_EQ(dir.read("world/seed"), c.seed == NEW ? newSeed : oldSeed) << c.what;
        EXPECT_EQ(dir.read("world/map"), c.map == NEW ? newMap : oldMap) << c.what;
        EXPECT_TRUE(leftovers(dir).empty()) << c.what;
        // Back to the earlier world for the next case.
        dir.write("world/seed", oldSeed);
        dir.write("world/map", oldMap);
    }
}

struct KillPoint {
    const char* what;
    Fault stop;
    Written seed, map;
};

const KillPoint KILL_POINTS[] = {
    {"seed: before its first write", {"write", SEED_TEMP, 1, "STOP"}, OLD, OLD},
    {"seed: written, before the flush", {"fsync", SEED_TEMP, 1, "STOP"}, OLD, OLD},
    {"seed: flushed, before the rename", {"rename", SEED_TEMP, 1, "STOP"}, OLD, OLD},
    {"map: part-way through writing", {"write", MAP_TEMP, 3, "STOP"}, NEW, OLD},
    {"map: written, before the flush", {"fsync", MAP_TEMP, 1, "STOP"}, NEW, OLD},
    {"map: closed, before the rename", {"rename", MAP_TEMP, 1, "STOP"}, NEW, OLD},
    {"map: renamed, before the directory flush", {"fsync", WORLD_DIR, 2, "STOP"}, NEW, NEW},
};

TEST_F(ServerAfterARun, KilledWhileWritingLeavesAWholeMapAndTheNextRunCleansUp) {
    for (const KillPoint& c : KILL_POINTS) {
        Process server(serverCommand(dir, NEW_CLOCK, {}, {}, &c.stop));
        ASSERT_TRUE(waitUntilStopped(server.pid())) << c.what;
        server.kill(SIGKILL);
        EXPECT_EQ(server.wait().signal, SIGKILL) << c.what;
        EXPECT_EQ(dir.read("world/seed"), c.seed == NEW ? newSeed : oldSeed) << c.what;
        EXPECT_EQ(dir.read("world/map"), c.map == NEW ? newMap : oldMap) << c.what;
        EXPECT_LE(leftovers(dir).size(), 1u) << c.what;

        Outcome next = run(serverCommand(dir, NEXT_CLOCK));
        EXPECT_EQ(next.exitCode, 0) << c.what;
        EXPECT_EQ(dir.read("world/map"), generatedMap(static_cast<int>(NEXT_CLOCK))) << c.what;
        EXPECT_TRUE(leftovers(dir).empty()) << c.what << ": the killed run's temporary is removed";
        dir.write("world/seed", oldSeed);
        dir.write("world/map", oldMap);
    }
}

} // namespace
