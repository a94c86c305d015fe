// worldtool's command line: help for itself and each command without starting the game, and
// every mistake as one ERROR line with status 2, found before start-up, touching no file.
#include "tests/worldtool/jsoncheck.h"
#include "tests/worldtool/toolrun.h"
#include "tests/support/loglines.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace qm {

namespace {

// Both help tests walk this list. "page" stands in it whether or not WORLDTOOL_WRITES_PAGES is
// set, so even a build that refuses to write pages must list the command and answer its --help.
const char* const COMMANDS[] = {"render", "info", "generate", "diff", "find", "merge", "page"};

TEST(Usage, HelpOfTheProgramListsEveryCommand) {
    GameDir dir(GameDir::EMPTY);
    for (const char* help : {"--help", "-h"}) {
        Outcome outcome = worldtool(dir, {help});
        EXPECT_EQ(outcome.exitCode, 0) << help;
        // A search backwards from position 0 can match only at position 0, so a result of 0 means
        // "starts with" and anything else comes back as npos. The same idiom serves for prefixes
        // throughout these tests.
        EXPECT_EQ(outcome.out.rfind("usage: worldtool COMMAND", 0), 0u) << outcome.out;
        // The two spaces before the name and the one after it are part of what is looked for, so
        // "find" inside another word, or after a single space in a sentence, does not count as its
        // entry.
        for (const char* command : COMMANDS)
            EXPECT_NE(outcome.out.find(std::string("  ") + command + " "), std::string::npos) << command;
        EXPECT_EQ(outcome.err, "") << "help needs no start-up";
    }
}

TEST(Usage, EachCommandHasItsHelpWhereverTheFlagStands) {
    GameDir dir(GameDir::EMPTY);
    for (const char* command : COMMANDS) {
        // In the second form an unknown option comes before -h. Help has to win over that mistake:
        // status 0 and an empty standard error, where "--bogus" without the flag would be an
        // error.
        for (std::vector<std::string> args : {std::vector<std::string>{command, "--help"},
                                              std::vector<std::string>{command, "--bogus", "-h"}}) {
            Outcome outcome = worldtool(dir, args);
            EXPECT_EQ(outcome.exitCode, 0) << command;
            EXPECT_EQ(outcome.out.rfind(std::string("usage: worldtool ") + command, 0), 0u) << outcome.out;
            EXPECT_EQ(outcome.err, "") << command;
        }
    }
}

using Statuses = std::vector<std::pair<int, std::string>>;

// The "Exit status:" list that ends a help: "  N  meaning" lines, a long meaning carried on over
// lines indented under it.
Statuses helpStatuses(const std::string& help) {
    Statuses statuses;
    std::vector<std::string> lines = linesOf(help);
    auto start = std::find(lines.begin(), lines.end(), "Exit status:");
    // Without the heading the loop starts at the end and the result is empty; adding 1 there would
    // step past the end. Every line after the heading is taken as part of the list, so the list
    // has to be the last thing in the help: a line with no number at its third character makes
    // std::stoi or substr throw.
    for (auto line = start == lines.end() ? start : start + 1; line != lines.end(); ++line) {
        // A row has its number at index 2, so five leading spaces can only be a carried-on
        // meaning, which is joined with one space. From "  2  a mistake" std::stoi reads 2 and
        // stops at the gap; the gap is found at index 3, and the meaning begins two further on, at
        // 5. The check for an empty list keeps back() from being called before any row was read.
        if (line->rfind("     ", 0) == 0 && !statuses.empty())
            statuses.back().second += " " + line->substr(5);
        else
            statuses.push_back({std::stoi(line->substr(2)), line->substr(line->find("  ", 2) + 2)});
    }
    return statuses;
}

// The rows "| N | meaning |" of docs/worldtool.md's table headed "| `worldtool COMMAND` | Meaning |".
Statuses docStatuses(const std::string& command) {
    Statuses statuses;
    std::vector<std::string> lines = linesOf(readFile(WORLDTOOL_DOC));
    auto heading = std::find(lines.begin(), lines.end(), "| `worldtool " + command + "` | Meaning |");
    // The rows begin two lines below the heading, after the table's separator line. When nothing
    // follows the heading, heading + 2 would pass the end, so that case returns an empty list just
    // as a missing heading does.
    if (heading == lines.end() || heading + 1 == lines.end())
        return statuses;
    // The table ends at the first line that does not start with "| ", or at the end of the
    // document.
    for (auto row = heading + 2; row != lines.end() && row->rfind("| ", 0) == 0; ++row) {
        // In "| 2 | bad |", 11 characters long, the bar is found at 3: the number is the 1
        // character from index 2, and the meaning starts at 6 and is 11 - 3 - 5 = 3 characters
        // long, which leaves off the closing " |".
        size_t bar = row->find(" | ");
        statuses.push_back({std::stoi(row->substr(2, bar - 2)), row->substr(bar + 3, row->size() - bar - 5)});
    }
    return statuses;
}

TEST(Usage, EachCommandsHelpEndsWithTheExitStatusesOfItsTableInItsDocs) {
    GameDir dir(GameDir::EMPTY);
    for (const char* command : {"info", "render", "generate", "diff", "find", "merge", "page"}) {
        Outcome help = worldtool(dir, {command, "--help"});
        Statuses listed = helpStatuses(help.out);
        EXPECT_FALSE(listed.empty()) << command << " lists no exit status:\n" << help.out;
        EXPECT_EQ(listed.front().first, 0) << command;
        // The pairs are compared in order, number and wording both. A meaning wrapped in the help
        // must therefore join up, with single spaces, to exactly the text in the docs; a changed
        // status has to be edited in both places.
        EXPECT_EQ(listed, docStatuses(command)) << command;
    }
}

TEST(Usage, StartsLikeTheOtherProgramsWithTheLogOnStandardError) {
    GameDir dir;
    dir.write("world/map", mapText([](int, int) { return 1; }));
    Outcome outcome = worldtool(dir, {"info"});
    ASSERT_EQ(outcome.exitCode, 0) << outcome.err;
    // The whole of standard error is compared, line by line and with the colour reset that ends
    // each line, so one further log line from start-up or from the mod script fails the test.
    std::vector<std::string> expected = {"[WORLDTOOL]: Initializing\x1b[0m", "[WORLDTOOL]: Initializing Mods\x1b[0m",
                                         "[WORLDTOOL]: Initializing Nodes\x1b[0m", "[WORLDTOOL]: Starting\x1b[0m"};
    EXPECT_EQ(linesOf(outcome.err), expected) << "the mod script ran and wrote nothing";
    // This file is the trace that the mod script ran. BadCommandLine relies on the same path being
    // absent to show that start-up was never reached, so the two checks must change together.
    EXPECT_TRUE(dir.exists("tmp/nodelist"));
    EXPECT_EQ(outcome.out.find("[WORLDTOOL]"), std::string::npos) << "results alone on standard output";
    EXPECT_EQ(outcome.out.rfind("world/map: well-formed\n", 0), 0u) << outcome.out;
}

// One mistaken command line. The name becomes the last part of the test's name, so it must be
// unique in the table and made of letters, digits and underscores, as GoogleTest demands.
struct BadLine {
    const char* name;
    std::vector<std::string> args;
    const char* says; // part of the error line
};

// Many rows step just past a limit: scale 0 and 101 around 1 to 100, seed 2147483648 one above the
// largest 32-bit int. Shards count from 0, so 4/4 is refused, and seeds 0 to 9 are 10, too few for
// 11 shards. A range is refused if either bound lies outside what a world can reach, even when
// part of it could match: "2..7" lakes fails because of the 7. Reversed bounds are called empty,
// and malformed text gets no reason at all. The page rows depend on whether the build writes
// pages.
const BadLine BAD_LINES[] = {
    {"NoCommand", {}, "no command given"},
    {"UnknownCommand", {"paint"}, "unknown command \"paint\""},
    {"UnknownOption", {"render", "--colour"}, "render: unknown option --colour"},
    {"ScaleZero", {"render", "--scale", "0"}, "--scale needs a whole number from 1 to 100, not \"0\""},
    {"ScaleTooLarge", {"render", "--scale", "101"}, "--scale needs a whole number from 1 to 100"},
    {"ScaleWithUnit", {"render", "--scale", "15px"}, "not \"15px\""},
    {"ScaleEmpty", {"render", "--scale", ""}, "not \"\""},
    {"ScaleLeadingSpace", {"render", "--scale", " 5"}, "not \" 5\""},
    {"ScaleWithoutValue", {"render", "--scale"}, "--scale needs a value"},
    {"FlagWithValue", {"render", "--legend=yes"}, "--legend takes no value"},
    {"RenderTwoMaps", {"render", "a", "b"}, "unexpected argument \"b\""},
    {"RenderEmptyOutput", {"render", "-o", ""}, "render: --output needs a path, not an empty one"},
    {"RenderEmptyOutputAfterEquals", {"render", "--output="}, "render: --output needs a path, not an empty one"},
    {"RenderEmptyMap", {"render", ""}, "render: an empty argument where a file is named"},
    {"InfoTwoMaps", {"info", "--json", "a", "b"}, "unexpected argument \"b\""},
    {"InfoEmptyMap", {"info", ""}, "info: an empty argument where a file is named"},
    {"GenerateWithoutSeed", {"generate"}, "--seed is required"},
    {"SeedTooLarge", {"generate", "--seed", "2147483648"}, "--seed needs a whole number from -2147483648 to 2147483647"},
    {"SeedTooSmall", {"generate", "--seed", "-2147483649"}, "not \"-2147483649\""},
    {"SeedPastLongLong", {"generate", "--seed", "99999999999999999999"}, "not \"99999999999999999999\""},
    {"SeedInHex", {"generate", "--seed", "0x10"}, "not \"0x10\""},
    {"SeedWithPlus", {"generate", "--seed=+5"}, "not \"+5\""},
    {"GenerateWithAMap", {"generate", "--seed", "1", "world/map"}, "unexpected argument"},
    {"GenerateEmptyOutput", {"generate", "--seed", "99", "-o", ""}, "generate: --output needs a path, not an empty one"},
    {"DiffOneMap", {"diff", "a"}, "diff: needs two map files"},
    {"DiffThreeMaps", {"diff", "a", "b", "c"}, "unexpected argument \"c\""},
    {"DiffEmptyMap", {"diff", "a", ""}, "diff: an empty argument where a file is named"},
    {"FromAfterTo", {"find", "--from", "5", "--to", "4"}, "--from 5 lies after --to 4"},
    {"NoThreads", {"find", "-j", "0"}, "--threads needs a whole number from 1 to 1024"},
    {"TooManyThreads", {"find", "--threads=2000"}, "--threads needs a whole number from 1 to 1024"},
    {"NegativeLakes", {"find", "--lakes", "-1"},
     "find: --lakes takes N, N..M, N.. or ..M of whole numbers from 0 to 5, not \"-1\" (see worldtool find --help)"},
    {"TreesNotANumber", {"find", "--trees", "x"}, "--trees takes N, N..M, N.. or ..M of whole numbers from 0 to 4, not \"x\""},
    {"MoreLakesThanAWorldHolds", {"find", "--lakes", "2..7"},
     "--lakes takes N, N..M, N.. or ..M of whole numbers from 0 to 5, not \"2..7\", which no world reaches"},
    {"AnEmptyRange", {"find", "--lakes", "5..2"}, "--lakes takes N, N..M, N.. or ..M of whole numbers from 0 to 5, not \"5..2\", which is empty"},
    {"DotsWithoutABound", {"find", "--flat", ".."}, "--flat takes N, N..M, N.. or ..M of whole numbers from 1 to 50, not \"..\""},
    {"ThreeDots", {"find", "--ore", "1...5"}, "--ore takes N, N..M, N.. or ..M of whole numbers from 0 to 1985, not \"1...5\""},
    {"ASignedBound", {"find", "--trees", "+1..3"}, "not \"+1..3\""},
    {"SpacesInARange", {"find", "--trees", "1 .. 3"}, "not \"1 .. 3\""},
    {"HighestBelowEveryWorldsHighest", {"find", "--highest", "..30"},
     "--highest takes N, N..M, N.. or ..M of whole numbers from 0 to 25, not \"..30\", which no world reaches"},
    {"LowestAboveEveryWorldsLowest", {"find", "--lowest", "..19"}, "of whole numbers from 20 to 49, not \"..19\", which no world reaches"},
    {"LargerLakeThanAWorldHolds", {"find", "--largest-lake", "136"}, "whole numbers from 0 to 135, not \"136\", which no world reaches"},
    {"LakePastTheLastColumn", {"find", "--lake-in", "40..50"},
     "--lake-in takes A, A..B, A.. or ..B of columns from 0 to 49, not \"40..50\", which no world reaches"},
    {"TreeInAnEmptySpan", {"find", "--tree-in", "30..20"}, "--tree-in takes A, A..B, A.. or ..B of columns from 0 to 49, not \"30..20\", which is empty"},
    {"OreInExponentForm", {"find", "--min-ore", "1e3"}, "--min-ore takes a whole number N (at least N) from 0 to 1985, not \"1e3\""},
    {"ARangeForAnOlderOption", {"find", "--min-ore", "5..9"}, "--min-ore takes a whole number N (at least N) from 0 to 1985, not \"5..9\""},
    {"FlatPastTheWorld", {"find", "--longest-flat", "51"},
     "--longest-flat takes a whole number N (at least N) from 1 to 50, not \"51\", which no world reaches"},
    {"SeedsWithARange", {"find", "--seeds", "matches.txt", "--from", "0"}, "find: --seeds with --from or --to"},
    {"SeedsOfNoPath", {"find", "--seeds="}, "find: --seeds needs a path, not an empty one"},
    {"FromPastTheRange", {"find", "--from", "2147483648"}, "--from needs a whole number from -2147483648 to 2147483647"},
    {"ToPastTheRange", {"find", "--to", "-2147483649"}, "--to needs a whole number"},
    {"LimitZero", {"find", "--limit", "0"}, "--limit needs a whole number from 1"},
    {"JsonWithValue", {"find", "--json=1"}, "--json takes no value"},
    {"FindWithAnArgument", {"find", "7"}, "unexpected argument \"7\""},
    {"ShardNotAFraction", {"find", "--shard", "3"},
     "find: --shard needs I/N, shard I from 0 to N-1 of N from 1 to 4294967296, not \"3\""},
    {"ShardPastTheLast", {"find", "--shard", "4/4"}, "not \"4/4\""},
    {"MoreShardsThanSeeds", {"find", "--from", "0", "--to", "9", "--shard", "0/11"},
     "find: --shard 0/11 cuts the 10 seeds from 0 to 9 into more shards than seeds"},
    {"LimitOfAShard", {"find", "--shard", "0/2", "--limit", "5"}, "find: --limit with --shard"},
    {"FindEmptyOutput", {"find", "-o", ""}, "find: --output needs a path, not an empty one"},
    {"EmptyCheckpoint", {"find", "--checkpoint="}, "find: --checkpoint needs a path, not an empty one"},
    {"MergeWithoutFiles", {"merge"}, "merge: needs the output files of the shards"},
    {"MergeEmptyOutput", {"merge", "-o", "", "shard-0"}, "merge: --output needs a path, not an empty one"},
    {"MergeUnknownOption", {"merge", "--json"}, "merge: unknown option --json"},
#if WORLDTOOL_WRITES_PAGES
    {"PageUnknownOption", {"page", "--seed", "1"}, "page: unknown option --seed"},
    {"PageOutputWithoutValue", {"page", "-o"}, "-o needs a value"},
    {"PageEmptyOutput", {"page", "-o", ""}, "page: --output needs a path, not an empty one"},
    {"PageEmptyMap", {"page", ""}, "page: an empty argument where a file is named"},
#else
    {"PageInABuildWithoutIt", {"page", "-o", "out.html"}, "page: this worldtool was built without the world page"},
#endif
};

// Empty on purpose: TEST_P needs a fixture class that carries the parameter type, and each test
// makes its own GameDir.
class BadCommandLine : public testing::TestWithParam<BadLine> {};

TEST_P(BadCommandLine, IsOneErrorLineAndTouchesNothing) {
    // The reference stays good for the whole test, since GoogleTest keeps the parameter alive
    // while the test runs.
    const BadLine& bad = GetParam();
    GameDir dir;
    Outcome outcome = worldtool(dir, bad.args);
    EXPECT_EQ(outcome.exitCode, 2);
    EXPECT_EQ(outcome.out, "");
    // The two counts work together: one line is an error, and there is one line in all. A start-up
    // log line before the error would pass the first check and fail the second.
    EXPECT_EQ(errorLines(outcome.err), 1) << outcome.err;
    EXPECT_EQ(linesOf(outcome.err).size(), 1u) << "nothing else, no start-up: " << outcome.err;
    // Only a part of the message is looked for, so a row can give the full wording or just the
    // quoted value that shows what was refused.
    EXPECT_NE(outcome.err.find(bad.says), std::string::npos) << outcome.err;
    // The rows for generate would write a world if they were accepted, so the absence of the map
    // and the seed shows that the mistake was found before any output.
    EXPECT_FALSE(dir.exists("world/map"));
    EXPECT_FALSE(dir.exists("world/seed"));
    EXPECT_FALSE(dir.exists("tmp/nodelist")) << "the mod script did not run";
}

// The last argument names each test after its row instead of its index, as in
// Usage/BadCommandLine.IsOneErrorLineAndTouchesNothing/ScaleZero, so adding a row in the middle
// renames no other test.
INSTANTIATE_TEST_SUITE_P(Usage, BadCommandLine, testing::ValuesIn(BAD_LINES),
                         [](const testing::TestParamInfo<BadLine>& info) { return std::string(info.param.name); });

// Builds a run of worldtool in the directory with one descriptor closed: 1 for standard output, 2
// for standard error. The arguments are taken by value because the program's path is put in front
// of them.
Command closing(const GameDir& dir, std::vector<std::string> args, int fd) {
    args.insert(args.begin(), WORLDTOOL);
    Command command(args, dir.path());
    command.closed = {fd};
    return command;
}

TEST(Usage, AClosedStandardOutputIsOneErrorLine) {
    GameDir dir;
    Outcome outcome = run(closing(dir, {"generate", "--seed", "5"}, 1));
    EXPECT_EQ(outcome.exitCode, 2);
    // "Bad file descriptor" is the system's text for EBADF, the error of writing to a descriptor
    // that is not open. All of standard error is compared, so the message must be the only thing
    // there.
    EXPECT_EQ(outcome.err, worldtoolLine("cannot write standard output: Bad file descriptor", 2));
    // The run fails as a whole: a world that could not be delivered on standard output is not left
    // in the game directory either.
    EXPECT_FALSE(dir.exists("world/map"));
}

TEST(Usage, WithStandardErrorClosedNoLogLineLandsAmongTheResults) {
    GameDir dir;
    dir.write("world/map", mapText([](int, int) { return 1; }));
    // POSIX hands out the lowest free descriptor, so with 2 closed the next file opened could take
    // its place and receive the log. The run must still succeed, with nothing but its JSON on
    // standard output.
    Outcome outcome = run(closing(dir, {"info", "--json"}, 2));
    EXPECT_EQ(outcome.exitCode, 0);
    // A log line before, inside or after the results would break the JSON; the search for the
    // program's name below then says what got in.
    EXPECT_TRUE(isJson(outcome.out)) << outcome.out;
    EXPECT_EQ(outcome.out.find("WORLDTOOL"), std::string::npos) << outcome.out;
}

} // namespace

}  // namespace qm
