// worldtool generate --seed S writes byte for byte what the real server writes when its clock
// reads S (server runs with a preloaded time() fixed by the test), without reading the clock.
#include "tests/worldtool/toolrun.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

Outcome serverAt(const GameDir& dir, long long clock) {
    Command command({SERVER}, dir.path());
    command.env = {std::string("LD_PRELOAD=") + CLOCK_SHIM, "WORLDTOOL_TEST_CLOCK=" + std::to_string(clock),
                   // the shim comes before a sanitizer runtime in a sanitized build
                   "ASAN_OPTIONS=verify_asan_link_order=0"};
    return run(command);
}

struct ClockCase {
    long long clock;
    int seed; // what server's seed file then holds: the clock's low 32 bits, signed
};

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

TEST(Generate, WritesWhatServerWritesAtThatClockValue) {
    for (const ClockCase& c : CLOCKS) {
        GameDir byServer, byTool;
        Outcome server = serverAt(byServer, c.clock);
        ASSERT_EQ(server.exitCode, 0) << server.out << server.err;
        ASSERT_EQ(byServer.read("world/seed"), std::to_string(c.seed)) << "the shim fixed the clock";
        Outcome tool = worldtool(byTool, {"generate", "--seed", std::to_string(c.seed)});
        ASSERT_EQ(tool.exitCode, 0) << tool.err;
        EXPECT_EQ(tool.out, "");
        EXPECT_EQ(byTool.read("world/map"), byServer.read("world/map")) << "clock " << c.clock;
        EXPECT_EQ(byTool.read("world/seed"), byServer.read("world/seed")) << "clock " << c.clock;
    }
}

TEST(Generate, WithAnOutputPathWritesThatFileAlone) {
    GameDir byServer, byTool;
    ASSERT_EQ(serverAt(byServer, 123456).exitCode, 0);
    byTool.write("world/map", "previous");
    Outcome tool = worldtool(byTool, {"generate", "-o", "elsewhere.map", "--seed=123456"});
    ASSERT_EQ(tool.exitCode, 0) << tool.err;
    EXPECT_EQ(byTool.read("elsewhere.map"), byServer.read("world/map"));
    EXPECT_EQ(byTool.read("world/map"), "previous");
    EXPECT_FALSE(byTool.exists("world/seed"));
}

TEST(Generate, AFailedWriteNamesTheFileAndKeepsThePreviousMap) {
    GameDir dir;
    dir.write("world/map", "previous");
    struct Case {
        std::vector<std::string> args;
        std::string says;
    };
    const Case cases[] = {
        {{"generate", "--seed", "5", "-o", "no/such/dir/map"},
         "generate: cannot write no/such/dir/map: No such file or directory"},
        {{"generate", "--seed", "5", "-o", "world"}, "generate: cannot write world: Is a directory"},
    };
    for (const Case& c : cases) {
        Outcome outcome = worldtool(dir, c.args);
        EXPECT_EQ(outcome.exitCode, 2);
        EXPECT_EQ(errorLines(outcome.err), 1) << outcome.err;
        EXPECT_NE(outcome.err.find(c.says), std::string::npos) << outcome.err;
        EXPECT_EQ(dir.read("world/map"), "previous");
    }
    GameDir noWorld;
    std::filesystem::remove_all(noWorld / "world");
    Outcome outcome = worldtool(noWorld, {"generate", "--seed", "5"});
    EXPECT_EQ(outcome.exitCode, 2);
    EXPECT_NE(outcome.err.find("generate: cannot write world/seed: No such file or directory"), std::string::npos)
        << outcome.err;
}

} // namespace
