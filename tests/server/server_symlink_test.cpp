// Names planted in "world" by someone else: a symlink at any name the server writes through is
// replaced or refused, never followed, so no file outside "world" is ever written or created.
#include "tests/server/serverrun.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>

namespace qm {

namespace fs = std::filesystem;

namespace {

// A first run writes an old world, then a second server starts with its clock one second on, so
// that its seed differs from the old one. That server is held stopped, by a shell before it is
// executed or by a fault in the middle of its work. Its pid then gives the names to plant at, and
// SIGCONT lets it go on. The exit code, the log, the seed and map files and the victim outside
// "world" show whether it replaced what was planted or refused it.
const long long OLD_CLOCK = 1200000000, NEW_CLOCK = 1200000001;

// "File exists" is the system's text for EEXIST. The line names the final file, not the temporary
// or kept name that was taken, so one text serves both.
std::string refusal(const std::string& file) {
    return serverLine("cannot write world/" + file +
                       ": File exists (its temporary name in \"world\" is taken by something this program did not make)",
                   2);
}

// The values index the two arrays below, so all three must keep the same order. KIND_IDS end up in
// test names, where gtest accepts no spaces.
enum Kind { LINK_TO_FILE, DANGLING_LINK, DIRECTORY };
const char* const KIND_NAMES[] = {"a symlink to a file", "a dangling symlink", "a directory"};
const char* const KIND_IDS[] = {"LinkToAFile", "DanglingLink", "Directory"};

class PlantedNames : public testing::Test {
protected:
    void SetUp() override {
        // A failed ASSERT here makes gtest skip the test body, so no test compares against an old
        // world that was never written.
        ASSERT_EQ(run(serverCommand(dir, OLD_CLOCK)).exitCode, 0);
        oldSeed = dir.read("world/seed");
        oldMap = dir.read("world/map");
        dir.write("victim", "the player's own file");
    }

    // Whatever has the name goes first, because neither a link nor a directory can be created over
    // it; removing a missing name is no error. A link's target is an absolute or game-directory
    // path outside "world", so following it would show there.
    void plant(Kind kind, const std::string& relative) {
        fs::remove(dir / relative);
        if (kind == DIRECTORY)
            fs::create_directory(dir / relative);
        else
            fs::create_symlink(kind == LINK_TO_FILE ? dir / "victim" : dir / "created-through-a-link", dir / relative);
    }

    void expectNothingOutsideWorldTouched(const std::string& what) {
        EXPECT_EQ(dir.read("victim"), "the player's own file") << what;
        EXPECT_FALSE(dir.exists("created-through-a-link")) << what;
    }

    // The path is relative to the game directory: "seed" and pid 42 give "world/.seed.42.tmp".
    static std::string temporary(const std::string& file, pid_t pid) {
        return "world/." + file + "." + std::to_string(pid) + ".tmp";
    }
    // The name under which what stood is kept until the new pair stands.
    static std::string kept(const std::string& file, pid_t pid) {
        return "world/." + file + "." + std::to_string(pid) + ".old";
    }

    GameDir dir;
    std::string oldSeed, oldMap;
};

// The server started stopped, so that its pid, and with it its temporary names, are known first.
Command stoppedServer(const GameDir& dir) {
    Command command = serverCommand(dir, NEW_CLOCK);
    // The shell stops itself, and after SIGCONT its exec turns the same process into the server,
    // so the pid stays the same. The old argv[0], the server's path, now follows the script and so
    // becomes "$0"; any arguments after it would not be passed on.
    command.argv.insert(command.argv.begin(), {"/bin/sh", "-c", "kill -STOP $$ && exec \"$0\""});
    return command;
}

// PlantedNames already derives from testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class PlantedBeforeTheRun : public PlantedNames, public testing::WithParamInterface<Kind> {};

TEST_P(PlantedBeforeTheRun, SymlinksAreReplacedNotFollowed) {
    Process server(stoppedServer(dir));
    ASSERT_TRUE(waitUntilStopped(server.pid()));
    for (const char* file : {"seed", "map"}) {
        plant(GetParam(), temporary(file, server.pid()));
        plant(GetParam(), kept(file, server.pid()));
        plant(GetParam(), std::string("world/") + file);
    }
    server.kill(SIGCONT);
    Outcome outcome = server.wait();
    EXPECT_EQ(outcome.exitCode, 0) << outcome.out;
    // symlink_status looks at the name itself; plain status would follow a link to a regular file
    // and accept it.
    for (const char* file : {"world/seed", "world/map"})
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(dir / file))) << file;
    EXPECT_EQ(dir.read("world/seed"), std::to_string(NEW_CLOCK));
    EXPECT_EQ(dir.read("world/map"), generatedMap(static_cast<int>(NEW_CLOCK)));
    EXPECT_TRUE(leftovers(dir).empty());
    expectNothingOutsideWorldTouched(KIND_NAMES[GetParam()]);
}

INSTANTIATE_TEST_SUITE_P(Server, PlantedBeforeTheRun, testing::Values(LINK_TO_FILE, DANGLING_LINK),
                         [](const testing::TestParamInfo<Kind>& info) { return std::string(KIND_IDS[info.param]); });

TEST_F(PlantedNames, ADirectoryAtTheTemporaryNameStopsTheRunBeforeAnyWrite) {
    Process server(stoppedServer(dir));
    ASSERT_TRUE(waitUntilStopped(server.pid()));
    std::string blocker = temporary("seed", server.pid());
    plant(DIRECTORY, blocker);
    server.kill(SIGCONT);
    Outcome outcome = server.wait();
    EXPECT_EQ(outcome.exitCode, 1);
    EXPECT_NE(outcome.out.find(refusal("seed")), std::string::npos) << outcome.out;
    EXPECT_EQ(dir.read("world/seed"), oldSeed);
    EXPECT_EQ(dir.read("world/map"), oldMap);
    EXPECT_TRUE(fs::is_directory(dir / blocker)) << "what is not ours is left alone";
}

struct PlantedTemporary {
    const char* file;
    Kind kind;
    bool atTheKeptName; // or at the temporary's
};

std::vector<PlantedTemporary> plantedTemporaries() {
    std::vector<PlantedTemporary> cases;
    for (bool atTheKeptName : {false, true})
        for (const char* file : {"seed", "map"})
            for (Kind kind : {LINK_TO_FILE, DANGLING_LINK, DIRECTORY})
                cases.push_back({file, kind, atTheKeptName});
    return cases;
}

class PlantedAsTheTemporaryIsCreated : public PlantedNames, public testing::WithParamInterface<PlantedTemporary> {};

// Planted in the instant between the clean-up of old temporaries and the creation of the new one,
// or of the hard link that keeps what stands: the write is refused, and neither file of the pair
// changes.
TEST_P(PlantedAsTheTemporaryIsCreated, RefusesTheWriteAndLeavesThePair) {
    const PlantedTemporary& c = GetParam();
    // The pid is not known when the fault is set up, so the temporary's pattern has "*" in its
    // place. For the kept name the fault matches the standing file, which is the source of the
    // hard link.
    Fault stop = c.atTheKeptName ? Fault{"link", std::string("*/world/") + c.file, 1, "STOP"}
                                 : Fault{"open", std::string("*/world/.") + c.file + ".*.tmp", 1, "STOP"};
    Process server(serverCommand(dir, NEW_CLOCK, {}, {}, &stop));
    ASSERT_TRUE(waitUntilStopped(server.pid()));
    plant(c.kind, c.atTheKeptName ? kept(c.file, server.pid()) : temporary(c.file, server.pid()));
    server.kill(SIGCONT);
    Outcome outcome = server.wait();
    EXPECT_EQ(outcome.exitCode, 1);
    EXPECT_NE(outcome.out.find(refusal(c.file)), std::string::npos) << outcome.out;
    // Both files are compared whichever one was refused: a refusal at "map" must not leave a new
    // seed beside the old map.
    EXPECT_EQ(dir.read("world/seed"), oldSeed);
    EXPECT_EQ(dir.read("world/map"), oldMap);
    expectNothingOutsideWorldTouched(KIND_NAMES[c.kind]);
}

INSTANTIATE_TEST_SUITE_P(Server, PlantedAsTheTemporaryIsCreated, testing::ValuesIn(plantedTemporaries()),
                         [](const testing::TestParamInfo<PlantedTemporary>& info) {
                             // Gives names such as "seed_LinkToAFile" and "mapKept_Directory",
                             // distinct for all twelve cases.
                             return std::string(info.param.file) + (info.param.atTheKeptName ? "Kept_" : "_") +
                                    KIND_IDS[info.param.kind];
                         });

} // namespace

}  // namespace qm
