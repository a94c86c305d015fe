// The real server in a copy of the game directory, with its clock set by a shim: the seed file's
// text, the map of that seed, the log lines in order, and arguments that change nothing.
#include "tests/server/serverrun.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <ctime>

namespace qm {

namespace {

struct ClockCase {
    long long seconds;
    std::string seedText;
};

// The seed is the clock's low 32 bits read as a signed int: negative from 2038 on.
const ClockCase CLOCK_CASES[] = {
    {1000000000, "1000000000"},
    {2147483647, "2147483647"},
    {2147483648, "-2147483648"},
    {4294967295, "-1"},
    {4294967296 + 17, "17"},
};

TEST(Server, WritesTheClockSeedAndTheMapOfThatSeed) {
    for (const ClockCase& c : CLOCK_CASES) {
        GameDir dir;
        // Longer files than the new ones: each must be replaced as a whole, never read.
        dir.write("world/seed", "123456789012345678901234567890\n");
        dir.write("world/map", std::string(9000, '7'));
        Outcome outcome = run(serverCommand(dir, c.seconds));
        ASSERT_EQ(outcome.exitCode, 0) << c.seconds << outcome.out << outcome.err;
        EXPECT_EQ(dir.read("world/seed"), c.seedText) << c.seconds;
        EXPECT_EQ(dir.read("world/map"), generatedMap(std::stoi(c.seedText))) << c.seconds;
        EXPECT_TRUE(leftovers(dir).empty()) << c.seconds;
    }
}

TEST(Server, LogsStartUpThenGenerationAndNothingElse) {
    GameDir dir;
    Outcome outcome = run(serverCommand(dir, 1700000000));
    EXPECT_EQ(outcome.exitCode, 0);
    EXPECT_EQ(outcome.out, cleanRunLog());
    EXPECT_EQ(outcome.err, "");
}

TEST(Server, IgnoresItsArguments) {
    GameDir plain, withArgs;
    ASSERT_EQ(run(serverCommand(plain, 1234567890)).exitCode, 0);
    Outcome outcome = run(serverCommand(withArgs, 1234567890, {"--help", "-v", "world/other", "", "42"}));
    EXPECT_EQ(outcome.exitCode, 0);
    EXPECT_EQ(outcome.out, cleanRunLog());
    EXPECT_EQ(withArgs.read("world/seed"), "1234567890");
    EXPECT_EQ(withArgs.read("world/map"), plain.read("world/map"));
    EXPECT_TRUE(leftovers(withArgs).empty());
}

TEST(Server, TwoRunsInOneSecondWriteIdenticalFiles) {
    GameDir dir;
    ASSERT_EQ(run(serverCommand(dir, 1600000000)).exitCode, 0);
    std::string seed = dir.read("world/seed"), map = dir.read("world/map");
    dir.write("world/seed", "99"); // never read back: the next run does not depend on it
    ASSERT_EQ(run(serverCommand(dir, 1600000000)).exitCode, 0);
    EXPECT_EQ(dir.read("world/seed"), seed);
    EXPECT_EQ(dir.read("world/map"), map);
}

TEST(Server, RunsOnTheRealClockToo) {
    GameDir dir;
    Command command = serverCommand(dir, 0);
    auto preload = [](const std::string& entry) { return entry.rfind("LD_PRELOAD=", 0) == 0; };
    command.env.erase(std::remove_if(command.env.begin(), command.env.end(), preload), command.env.end());
    long long before = time(nullptr);
    Outcome outcome = run(command);
    long long after = time(nullptr);
    ASSERT_EQ(outcome.exitCode, 0);
    long long seed = std::stoll(dir.read("world/seed"));
    EXPECT_GE(seed, static_cast<int32_t>(before));
    EXPECT_LE(seed, static_cast<int32_t>(after));
    EXPECT_EQ(dir.read("world/map"), generatedMap(static_cast<int>(seed)));
}

} // namespace

}  // namespace qm
