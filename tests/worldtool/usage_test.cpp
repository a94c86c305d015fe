// worldtool's command line: help for itself and each command without starting the game, and
// every mistake as one ERROR line with status 2, found before start-up, touching no file.
#include "tests/worldtool/toolrun.h"

#include <gtest/gtest.h>

namespace {

const char* const COMMANDS[] = {"render", "info", "generate", "diff", "find", "merge"};

TEST(Usage, HelpOfTheProgramListsEveryCommand) {
    GameDir dir(GameDir::EMPTY);
    for (const char* help : {"--help", "-h"}) {
        Outcome outcome = worldtool(dir, {help});
        EXPECT_EQ(outcome.exitCode, 0) << help;
        EXPECT_EQ(outcome.out.rfind("usage: worldtool COMMAND", 0), 0u) << outcome.out;
        for (const char* command : COMMANDS)
            EXPECT_NE(outcome.out.find(std::string("  ") + command + " "), std::string::npos) << command;
        EXPECT_EQ(outcome.err, "") << "help needs no start-up";
    }
}

TEST(Usage, EachCommandHasItsHelpWhereverTheFlagStands) {
    GameDir dir(GameDir::EMPTY);
    for (const char* command : COMMANDS) {
        for (std::vector<std::string> args : {std::vector<std::string>{command, "--help"},
                                              std::vector<std::string>{command, "--bogus", "-h"}}) {
            Outcome outcome = worldtool(dir, args);
            EXPECT_EQ(outcome.exitCode, 0) << command;
            EXPECT_EQ(outcome.out.rfind(std::string("usage: worldtool ") + command, 0), 0u) << outcome.out;
            EXPECT_EQ(outcome.err, "") << command;
        }
    }
}

TEST(Usage, StartsLikeTheOtherProgramsWithTheLogOnStandardError) {
    GameDir dir;
    dir.write("world/map", mapText([](int, int) { return 1; }));
    Outcome outcome = worldtool(dir, {"info"});
    ASSERT_EQ(outcome.exitCode, 0) << outcome.err;
    std::vector<std::string> expected = {"[WORLDTOOL]: Initializing\x1b[0m", "[WORLDTOOL]: Initializing Mods\x1b[0m",
                                         "[WORLDTOOL]: Initializing Nodes\x1b[0m", "[WORLDTOOL]: Starting\x1b[0m"};
    EXPECT_EQ(linesOf(outcome.err), expected) << "the mod script ran and wrote nothing";
    EXPECT_TRUE(dir.exists("tmp/nodelist"));
    EXPECT_EQ(outcome.out.find("[WORLDTOOL]"), std::string::npos) << "results alone on standard output";
    EXPECT_EQ(outcome.out.rfind("world/map: well-formed\n", 0), 0u) << outcome.out;
}

struct BadLine {
    std::vector<std::string> args;
    const char* says; // part of the error line
};

const BadLine BAD_LINES[] = {
    {{}, "no command given"},
    {{"paint"}, "unknown command \"paint\""},
    {{"render", "--colour"}, "render: unknown option --colour"},
    {{"render", "--scale", "0"}, "--scale needs a whole number from 1 to 100, not \"0\""},
    {{"render", "--scale", "101"}, "--scale needs a whole number from 1 to 100"},
    {{"render", "--scale", "15px"}, "not \"15px\""},
    {{"render", "--scale", ""}, "not \"\""},
    {{"render", "--scale", " 5"}, "not \" 5\""},
    {{"render", "--scale"}, "--scale needs a value"},
    {{"render", "--legend=yes"}, "--legend takes no value"},
    {{"render", "a", "b"}, "unexpected argument \"b\""},
    {{"info", "--json", "a", "b"}, "unexpected argument \"b\""},
    {{"generate"}, "--seed is required"},
    {{"generate", "--seed", "2147483648"}, "--seed needs a whole number from -2147483648 to 2147483647"},
    {{"generate", "--seed", "-2147483649"}, "not \"-2147483649\""},
    {{"generate", "--seed", "99999999999999999999"}, "not \"99999999999999999999\""},
    {{"generate", "--seed", "0x10"}, "not \"0x10\""},
    {{"generate", "--seed=+5"}, "not \"+5\""},
    {{"generate", "--seed", "1", "world/map"}, "unexpected argument"},
    {{"diff", "a"}, "diff: needs two map files"},
    {{"diff", "a", "b", "c"}, "unexpected argument \"c\""},
    {{"find", "--from", "5", "--to", "4"}, "--from 5 lies after --to 4"},
    {{"find", "-j", "0"}, "--threads needs a whole number from 1 to 1024"},
    {{"find", "--threads=2000"}, "--threads needs a whole number from 1 to 1024"},
    {{"find", "--lakes", "-1"}, "--lakes needs a whole number from 0 to 2500"},
    {{"find", "--trees", "x"}, "--trees needs a whole number"},
    {{"find", "--min-ore", "1e3"}, "--min-ore needs a whole number"},
    {{"find", "--longest-flat", "51"}, "--longest-flat needs a whole number from 1 to 50"},
    {{"find", "--from", "2147483648"}, "--from needs a whole number from -2147483648 to 2147483647"},
    {{"find", "--to", "-2147483649"}, "--to needs a whole number"},
    {{"find", "--limit", "0"}, "--limit needs a whole number from 1"},
    {{"find", "--json=1"}, "--json takes no value"},
    {{"find", "7"}, "unexpected argument \"7\""},
    {{"merge"}, "merge: needs the output files of the shards"},
    {{"merge", "--json"}, "merge: unknown option --json"},
};

TEST(Usage, MistakesAreOneErrorLineAndTouchNothing) {
    for (const BadLine& bad : BAD_LINES) {
        GameDir dir;
        std::string where = testing::PrintToString(bad.args);
        Outcome outcome = worldtool(dir, bad.args);
        EXPECT_EQ(outcome.exitCode, 2) << where;
        EXPECT_EQ(outcome.out, "") << where;
        EXPECT_EQ(errorLines(outcome.err), 1) << where << ": " << outcome.err;
        EXPECT_EQ(linesOf(outcome.err).size(), 1u) << where << ": nothing else, no start-up: " << outcome.err;
        EXPECT_NE(outcome.err.find(bad.says), std::string::npos) << where << ": " << outcome.err;
        EXPECT_FALSE(dir.exists("world/map")) << where;
        EXPECT_FALSE(dir.exists("tmp/nodelist")) << where << ": the mod script did not run";
    }
}

} // namespace
