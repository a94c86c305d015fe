// Names planted in "world" by someone else: a symlink at any name the server writes through is
// replaced or refused, never followed, so no file outside "world" is ever written or created.
#include "tests/server/serverrun.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>

namespace fs = std::filesystem;

namespace {

const long long OLD_CLOCK = 1200000000, NEW_CLOCK = 1200000001;

std::string refusal(const std::string& file) {
    return logLine("cannot write world/" + file +
                       ": File exists (its temporary name in \"world\" is taken by something this program did not make)",
                   2);
}

enum Kind { LINK_TO_FILE, DANGLING_LINK, DIRECTORY };
const char* const KIND_NAMES[] = {"a symlink to a file", "a dangling symlink", "a directory"};

class PlantedNames : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(run(serverCommand(dir, OLD_CLOCK)).exitCode, 0);
        oldSeed = dir.read("world/seed");
        oldMap = dir.read("world/map");
        dir.write("victim", "the player's own file");
    }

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

    static std::string temporary(const std::string& file, pid_t pid) {
        return "world/." + file + "." + std::to_string(pid) + ".tmp";
    }

    GameDir dir;
    std::string oldSeed, oldMap;
};

// The server started stopped, so that its pid, and with it its temporary names, are known first.
Command stoppedServer(const GameDir& dir) {
    Command command = serverCommand(dir, NEW_CLOCK);
    command.argv.insert(command.argv.begin(), {"/bin/sh", "-c", "kill -STOP $$ && exec \"$0\""});
    return command;
}

TEST_F(PlantedNames, SymlinksPlantedBeforeTheRunAreReplacedNotFollowed) {
    for (Kind kind : {LINK_TO_FILE, DANGLING_LINK}) {
        Process server(stoppedServer(dir));
        ASSERT_TRUE(waitUntilStopped(server.pid()));
        for (const char* file : {"seed", "map"}) {
            plant(kind, temporary(file, server.pid()));
            plant(kind, std::string("world/") + file);
        }
        server.kill(SIGCONT);
        Outcome outcome = server.wait();
        EXPECT_EQ(outcome.exitCode, 0) << KIND_NAMES[kind] << outcome.out;
        for (const char* file : {"world/seed", "world/map"})
            EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(dir / file))) << KIND_NAMES[kind] << " " << file;
        EXPECT_EQ(dir.read("world/seed"), std::to_string(NEW_CLOCK)) << KIND_NAMES[kind];
        EXPECT_EQ(dir.read("world/map"), generatedMap(static_cast<int>(NEW_CLOCK))) << KIND_NAMES[kind];
        EXPECT_TRUE(leftovers(dir).empty()) << KIND_NAMES[kind];
        expectNothingOutsideWorldTouched(KIND_NAMES[kind]);
    }
}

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

// Planted in the instant between the clean-up of old temporaries and the creation of the new one.
TEST_F(PlantedNames, AnythingPlantedAsTheTemporaryIsCreatedRefusesTheWrite) {
    for (const char* file : {"seed", "map"}) {
        for (Kind kind : {LINK_TO_FILE, DANGLING_LINK, DIRECTORY}) {
            std::string what = std::string(KIND_NAMES[kind]) + " at the " + file + " temporary";
            Fault stop = {"open", std::string("*/world/.") + file + ".*.tmp", 1, "STOP"};
            Process server(serverCommand(dir, NEW_CLOCK, {}, {}, &stop));
            ASSERT_TRUE(waitUntilStopped(server.pid())) << what;
            std::string planted = temporary(file, server.pid());
            plant(kind, planted);
            server.kill(SIGCONT);
            Outcome outcome = server.wait();
            EXPECT_EQ(outcome.exitCode, 1) << what;
            EXPECT_NE(outcome.out.find(refusal(file)), std::string::npos) << what << ": " << outcome.out;
            EXPECT_EQ(dir.read("world/seed"), std::string(file) == "seed" ? oldSeed : std::to_string(NEW_CLOCK)) << what;
            EXPECT_EQ(dir.read("world/map"), oldMap) << what;
            expectNothingOutsideWorldTouched(what);
            fs::remove_all(dir / planted);
            dir.write("world/seed", oldSeed);
        }
    }
}

} // namespace
