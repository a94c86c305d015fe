// worldtool merge on shard outputs made of real searches of each shard's seeds, each closed by
// the shard line in its documented form: whole sets give exactly one search of the whole range,
// and every set that does not make one search is refused, with each problem named.
#include "tests/worldtool/toolrun.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace qm {

namespace {

// The search the shards below are cut from: 4 shards of 1000 seeds.
constexpr int FROM = 0, TO = 3999, SHARDS = 4, SIZE = 1000;

// One find run, less its seed range. A search for the whole range and the shards cut from it share
// one Search, so their criteria and output form cannot drift apart.
struct Search {
    // Option and value are separate strings, and an empty list matches every world.
    std::vector<std::string> args; // find's criteria
    bool json;
};

// The refusal cases spell out messages and figures that belong to this search, such as seed 6 with
// 2 lakes and ore 5, so a change here or to the range constants must be carried into BAD_SETS.
const Search TWO_LAKES = {{"--lakes", "2"}, false};

// Runs find without --shard over the seeds first to last, both included, so the text returned
// holds matches and no shard line. It serves both as the body of a shard file and as the expected
// result of a merge.
std::string found(const GameDir& dir, const Search& search, int64_t first, int64_t last) {
    std::vector<std::string> args = {"find", "--from", std::to_string(first), "--to", std::to_string(last)};
    args.insert(args.end(), search.args.begin(), search.args.end());
    if (search.json)
        args.push_back("--json");
    Outcome outcome = worldtool(dir, args);
    // EXPECT and not ASSERT, because gtest's fatal assertions need a function that returns void. A
    // failed find is reported, but its output is still returned and the test goes on.
    EXPECT_EQ(outcome.exitCode, 0) << outcome.err;
    return outcome.out;
}

// Here from and to bound the whole search, while first and last bound this one shard. Tests pass
// values that do not fit the matches above the line to build files that merge must refuse.
std::string shardLine(const Search& search, int64_t from, int64_t to, int index, int count, int64_t first,
                      int64_t last, size_t matches) {
    return documentedShardLine({search.args, search.json, from, to, index, count, first, last, matches});
}

// Shard `index` of SHARDS over FROM to TO, in a file named after it; returns its name.
std::string writeShard(const GameDir& dir, const Search& search, int index, const std::string& name = "") {
    // Both ends are included: index 2 gives 2000 to 2999. The cast widens the product before it is
    // added to FROM.
    int64_t first = FROM + int64_t(index) * SIZE, last = first + SIZE - 1;
    std::string matches = found(dir, search, first, last);
    std::string file = name.empty() ? "shard-" + std::to_string(index) + ".txt" : name;
    // The count comes from the matches just found, so the file agrees with its own shard line
    // until a test edits it.
    dir.write(file, matches + shardLine(search, FROM, TO, index, SHARDS, first, last, linesOf(matches).size()));
    return file;
}

// The strings follow the command word in the order given, so a list may begin with options such as
// -o, and the order of the files reaches merge unchanged.
Outcome merge(const GameDir& dir, const std::vector<std::string>& files) {
    std::vector<std::string> args = {"merge"};
    args.insert(args.end(), files.begin(), files.end());
    return worldtool(dir, args);
}

struct GoodSet {
    // Becomes the last part of the test's name, so it must be unique in its table and use only
    // letters, digits and underscores, as gtest requires.
    const char* tag;
    Search search;
    // Shard indices in the order their files are given to merge. A whole set names each of 0 to 3
    // once.
    std::vector<int> order;
};

const GoodSet GOOD_SETS[] = {
    {"TextInShardOrder", TWO_LAKES, {0, 1, 2, 3}},
    {"TextInAnyOrder", TWO_LAKES, {2, 0, 3, 1}},
    {"JsonLines", {{"--lakes", "2", "--min-ore", "8"}, true}, {3, 2, 1, 0}},
    {"EveryWorld", {{}, false}, {1, 0, 2, 3}},
    {"EveryWorldJson", {{}, true}, {0, 3, 1, 2}},
    // Ranges and the figures that a match line adds, which its shard line names.
    {"RangesAndAddedFigures", {{"--lakes", "2..3", "--highest", "..20"}, false}, {1, 3, 0, 2}},
    {"RangesAndAddedFiguresJson", {{"--trees", "..1", "--largest-lake", "10..", "--tree-in", "..30"}, true}, {2, 1, 0, 3}},
};

class MergeWhole : public testing::TestWithParam<GoodSet> {};

// The expected text is not stored: a find over the whole range gives it, and merge must match it
// byte for byte, whatever order the files came in.
TEST_P(MergeWhole, PrintsExactlyTheLinesOfOneSearchOfTheWholeRange) {
    const GoodSet& c = GetParam();
    GameDir dir;
    std::vector<std::string> files;
    for (int index : c.order)
        files.push_back(writeShard(dir, c.search, index));
    Outcome outcome = merge(dir, files);
    ASSERT_EQ(outcome.exitCode, 0) << outcome.err;
    EXPECT_EQ(outcome.err, "") << "merge needs no start-up";
    std::string whole = found(dir, c.search, FROM, TO);
    // Without this, a search with no matches would let an empty merge pass as correct.
    ASSERT_FALSE(whole.empty());
    EXPECT_EQ(outcome.out, whole);
}

INSTANTIATE_TEST_SUITE_P(Sets, MergeWhole, testing::ValuesIn(GOOD_SETS),
                         [](const testing::TestParamInfo<GoodSet>& info) { return info.param.tag; });

TEST(Merge, UnevenShardsAndShardsWithoutMatches) {
    GameDir dir;
    // 10 seeds in 3 shards: 4, 3 and 3 seeds; five lakes is rare enough to leave shards empty.
    Search rare = {{"--lakes", "5"}, true};
    // The first and last seed of each shard, both included. 10 seeds over 3 shards leave one
    // spare, which goes to the first shard.
    const int64_t cut[][2] = {{100, 103}, {104, 106}, {107, 109}};
    std::vector<std::string> files;
    for (int index = 0; index < 3; index++) {
        std::string matches = found(dir, rare, cut[index][0], cut[index][1]);
        // The shard lines below state 0 matches, so this must hold for the files to be consistent.
        // If a world in these ranges had five lakes, the test would no longer cover empty shards.
        EXPECT_EQ(matches, "");
        files.push_back("s" + std::to_string(index));
        // The file holds nothing but its shard line. That makes it a finished shard with no
        // matches, unlike a file of no bytes, which BAD_SETS expects to be refused.
        dir.write(files.back(), shardLine(rare, 100, 109, index, 3, cut[index][0], cut[index][1], 0));
    }
    Outcome outcome = merge(dir, files);
    EXPECT_EQ(outcome.exitCode, 0) << outcome.err;
    EXPECT_EQ(outcome.out, "");
}

// Two merges go to the same output in turn: a refused one must leave the old contents alone, and a
// good one must replace them completely and print nothing.
TEST(Merge, WritesAFileAsAWholeOnlyFromShardsThatFit) {
    GameDir dir;
    std::vector<std::string> files;
    for (int index = 0; index < SHARDS; index++)
        files.push_back(writeShard(dir, TWO_LAKES, index));
    dir.write("matches.txt", "an earlier merge\n");
    // Shards 0 to 2, so the first merge fails for want of shard 3.
    std::vector<std::string> some(files.begin(), files.begin() + 3);
    Outcome refused = merge(dir, std::vector<std::string>{"-o", "matches.txt"} + some);
    EXPECT_EQ(refused.exitCode, 1) << refused.err;
    EXPECT_EQ(dir.read("matches.txt"), "an earlier merge\n");
    Outcome merged = merge(dir, std::vector<std::string>{"-o", "matches.txt"} + files);
    ASSERT_EQ(merged.exitCode, 0) << merged.err;
    EXPECT_EQ(merged.out, "");
    EXPECT_EQ(dir.read("matches.txt"), found(dir, TWO_LAKES, FROM, TO));
}

// A set of files to merge that does not make one search, and what merge must say about it.
struct BadSet {
    const char* tag;
    // Writes the files into the test's own directory and returns their names in the order merge
    // gets them. The order matters: the first file's search is the one that later files are
    // compared with in the messages.
    std::function<std::vector<std::string>(const GameDir&)> files;
    // Each string is looked for on its own. A message with a number in the middle that the test
    // leaves open is split in two, as with "holds " and " match lines, but its shard line says ".
    std::vector<std::string> says; // one ERROR line each
};

// Names come back in the order of the indices, so after {0, 1, 2, 3} files[n] is shard n, which
// the cases below rely on when they damage one file.
std::vector<std::string> shards(const GameDir& dir, const std::vector<int>& indices) {
    std::vector<std::string> files;
    for (int index : indices)
        files.push_back(writeShard(dir, TWO_LAKES, index));
    return files;
}

// The first `lines` lines of a file, and `bytes` bytes of the next.
void cut(const GameDir& dir, const std::string& file, size_t lines, size_t bytes) {
    // The file must have a line beyond the one that is cut, so that the shard line at its end is
    // lost entirely. With 3 lines and 7 bytes it needs at least 5 lines. A failure here leaves
    // only this function, and the calling case goes on.
    std::vector<std::string> all = linesOf(dir.read(file));
    ASSERT_GT(all.size(), lines + 1);
    std::string kept;
    for (size_t i = 0; i < lines; i++)
        kept += all[i] + "\n";
    dir.write(file, kept + all[lines].substr(0, bytes));
}

const BadSet BAD_SETS[] = {
    {"AShardMissing", [](const GameDir& d) { return shards(d, {0, 1, 3}); }, {"merge: shard 2 of 4 is missing"}},
    {"ShardsMissingInRuns", [](const GameDir& d) { return shards(d, {1}); },
     {"merge: shards 0, 2, 3 of 4 are missing"}},
    {"AShardTwice",
     [](const GameDir& d) {
         // The set is already whole, so the extra copy is the only problem and no shard is
         // reported missing.
         std::vector<std::string> files = shards(d, {0, 1, 2, 3});
         files.push_back(writeShard(d, TWO_LAKES, 1, "again.txt"));
         return files;
     },
     {"merge: shard 1 of 4 is given 2 times: shard-1.txt, again.txt"}},
    {"TheSameFileTwice",
     [](const GameDir& d) {
         std::vector<std::string> files = shards(d, {0, 1, 2, 3});
         files.push_back(files[3]);
         return files;
     },
     {"merge: shard 3 of 4 is given 2 times: shard-3.txt, shard-3.txt"}},
    {"AShardOfOtherCriteria",
     [](const GameDir& d) {
         // Shard 0 comes first and sets the search. The file for shard 2 is then set aside as
         // foreign, so the same set also lacks shard 2 and two ERROR lines are due.
         std::vector<std::string> files = shards(d, {0, 1, 3});
         files.push_back(writeShard(d, {{"--lakes", "3"}, false}, 2));
         return files;
     },
     {"merge: shard-2.txt holds shard 2 of another search (--lakes 3, seeds 0 to 3999 in 4 shards, text) than "
      "shard-0.txt (--lakes 2, seeds 0 to 3999 in 4 shards, text)",
      "merge: shard 2 of 4 is missing"}},
    {"AShardAsJsonAmongText",
     [](const GameDir& d) {
         std::vector<std::string> files = shards(d, {0, 1, 2});
         files.push_back(writeShard(d, {{"--lakes", "2"}, true}, 3));
         return files;
     },
     {"merge: shard-3.txt holds shard 3 of another search ({\"lakes\":2}, seeds 0 to 3999 in 4 shards, JSON Lines)",
      "merge: shard 3 of 4 is missing"}},
    {"AShardOfAnotherRange",
     [](const GameDir& d) {
         // The odd file goes to the front and so sets the search: 5 shards over 0 to 4999. The
         // three ordinary shards become the foreign ones, which leaves 1 to 4 of 5 missing and
         // makes four ERROR lines.
         std::vector<std::string> files = shards(d, {1, 2, 3});
         std::string matches = found(d, TWO_LAKES, 0, 999);
         d.write("other.txt", matches + shardLine(TWO_LAKES, 0, 4999, 0, 5, 0, 999, linesOf(matches).size()));
         files.insert(files.begin(), "other.txt");
         return files;
     },
     {"merge: shard-1.txt holds shard 1 of another search (--lakes 2, seeds 0 to 3999 in 4 shards, text) than "
      "other.txt (--lakes 2, seeds 0 to 4999 in 5 shards, text)",
      "merge: shard-2.txt holds shard 2 of another search", "merge: shard-3.txt holds shard 3 of another search",
      "merge: shards 1 to 4 of 5 are missing"}},
    {"ATruncatedFile",
     [](const GameDir& d) {
         std::vector<std::string> files = shards(d, {0, 1, 2, 3});
         cut(d, files[2], 3, 7);
         return files;
     },
     {"merge: shard-2.txt does not end with a shard line: the output of a shard that did not finish, a file cut "
      "short, or not the output of find --shard",
      "merge: shard 2 of 4 is missing"}},
    {"AFileCutInItsShardLine",
     [](const GameDir& d) {
         std::vector<std::string> files = shards(d, {0, 1, 2, 3});
         std::string text = d.read(files[1]);
         // Takes the last five characters off the file, which damages the shard line and leaves
         // the matches whole.
         d.write(files[1], text.substr(0, text.size() - 5));
         return files;
     },
     {"merge: shard-1.txt does not end with a shard line", "merge: shard 1 of 4 is missing"}},
    // Criteria that find never writes, in a line otherwise as it writes them.
    {"AShardLineOfCriteriaFindNeverTakes",
     [](const GameDir& d) {
         std::vector<std::string> files = shards(d, {0, 1, 2, 3});
         std::string text = d.read(files[1]);
         // Searching from the end finds the criteria in the shard line; 9 is the length of
         // "--lakes 2". If the text were absent, replace would throw and not leave the file
         // unedited.
         d.write(files[1], text.replace(text.rfind("--lakes 2"), 9, "--lakes 2 --bogus 1"));
         return files;
     },
     {"merge: shard-1.txt does not end with a shard line", "merge: shard 1 of 4 is missing"}},
    {"AnEmptyFile",
     [](const GameDir& d) {
         std::vector<std::string> files = shards(d, {0, 2, 3});
         d.write("empty.txt", "");
         files.push_back("empty.txt");
         return files;
     },
     {"merge: empty.txt is empty: the output of a shard that did not finish", "merge: shard 1 of 4 is missing"}},
    {"AnUnfinishedShard",
     [](const GameDir& d) {
         std::vector<std::string> files = shards(d, {0, 1, 3});
         d.write("plain.txt", found(d, TWO_LAKES, 2000, 2999));
         files.push_back("plain.txt");
         return files;
     },
     {"merge: plain.txt does not end with a shard line", "merge: shard 2 of 4 is missing"}},
    {"AMatchLineLost",
     [](const GameDir& d) {
         std::vector<std::string> files = shards(d, {0, 1, 2, 3});
         std::vector<std::string> lines = linesOf(d.read(files[0]));
         std::string kept;
         // Drops the second line, a match, and keeps the shard line, whose count is now one too
         // high. The shard needs at least two matches, or index 1 would be the shard line itself.
         for (size_t i = 0; i < lines.size(); i++)
             kept += i == 1 ? "" : lines[i] + "\n";
         d.write(files[0], kept);
         return files;
     },
     {"merge: shard-0.txt holds ", " match lines, but its shard line says ", "merge: shard 0 of 4 is missing"}},
    {"TwoShardsInOneFile",
     [](const GameDir& d) {
         std::vector<std::string> files = shards(d, {0, 1, 2, 3});
         // The file ends with the line of shard 1 and is judged as that shard, so its first match,
         // from shard 0, lies outside 1000 to 1999. Neither shard is accepted, and both are
         // missing.
         d.write("both.txt", d.read(files[0]) + d.read(files[1]));
         return std::vector<std::string>{"both.txt", files[2], files[3]};
     },
     {"merge: both.txt:1: seed ", " out of order or outside the seeds 1000 to 1999",
      "merge: shards 0, 1 of 4 are missing"}},
    {"AShardLineAmongTheMatches",
     [](const GameDir& d) {
         std::vector<std::string> files = shards(d, {0, 1, 2, 3});
         std::string text = d.read(files[3]);
         std::string last = linesOf(text).back() + "\n";
         // The last copy closes the file and the first now stands among the matches. The count is
         // off by one as well, but only the stray line is to be reported for this file.
         d.write(files[3], text + last);
         return files;
     },
     {"merge: shard-3.txt:", ": not a match line of text output", "merge: shard 3 of 4 is missing"}},
    {"MatchesOfAnotherShard",
     [](const GameDir& d) {
         std::vector<std::string> files = shards(d, {0, 2, 3});
         std::string matches = found(d, TWO_LAKES, 0, 999);
         // The count agrees with the lines, so only the check of each seed against the shard's
         // range can catch this.
         d.write("moved.txt", matches + shardLine(TWO_LAKES, FROM, TO, 1, SHARDS, 1000, 1999, linesOf(matches).size()));
         files.push_back("moved.txt");
         return files;
     },
     {"merge: moved.txt:1: seed ", " out of order or outside the seeds 1000 to 1999",
      "merge: shard 1 of 4 is missing"}},
    // Lines made by hand: each match line is held to the criteria and to its own seed's world.
    {"AFigureEditedPastTheCriteria",
     [](const GameDir& d) {
         std::vector<std::string> files = shards(d, {0, 1, 2, 3});
         std::string text = d.read(files[0]);
         // The first occurrence is in the first match line, that of seed 6. The new figure is also
         // untrue of that world, yet the single message expected is the one about the criteria.
         d.write(files[0], text.replace(text.find(": lakes 2,"), 10, ": lakes 3,"));
         return files;
     },
     {"merge: shard-0.txt:1: seed 6 does not meet the search's criteria (--lakes 2)", "merge: shard 0 of 4 is missing"}},
    {"AFigureEditedWithinTheCriteria",
     [](const GameDir& d) {
         std::vector<std::string> files = shards(d, {0, 1, 2, 3});
         std::string text = d.read(files[0]);
         // The criteria name only lakes, so ore 6 still meets them. Only a comparison with the
         // world of seed 6, which has ore 5, shows the edit.
         d.write(files[0], text.replace(text.find(", ore 5,"), 8, ", ore 6,"));
         return files;
     },
     {"merge: shard-0.txt:1: seed 6 is given figures that are not its world's (seed 6: lakes 2, trees 2, ore 5, "
      "longest flat 15)",
      "merge: shard 0 of 4 is missing"}},
    // The matches of one search under the shard line of another, their count put right.
    {"MatchesOfAnotherSearch",
     [](const GameDir& d) {
         std::vector<std::string> files = shards(d, {1, 2, 3});
         std::string matches = found(d, {{"--lakes", "3"}, false}, 0, 999);
         // The seeds are in range, the count is right and the figures are true of their worlds,
         // which leaves the criteria as the only thing that fails, first at seed 30 with its 3
         // lakes.
         d.write("other.txt", matches + shardLine(TWO_LAKES, FROM, TO, 0, SHARDS, 0, 999, linesOf(matches).size()));
         files.push_back("other.txt");
         return files;
     },
     {"merge: other.txt:1: seed 30 does not meet the search's criteria (--lakes 2)", "merge: shard 0 of 4 is missing"}},
    // Shards of searches that differ only in a range or in a criterion that a match line adds.
    {"AShardOfAnotherRangeOfLakes",
     [](const GameDir& d) {
         std::vector<std::string> files = shards(d, {0, 1, 3});
         files.push_back(writeShard(d, {{"--lakes", "2..3"}, false}, 2, "wider.txt"));
         return files;
     },
     {"merge: wider.txt holds shard 2 of another search (--lakes 2..3, seeds 0 to 3999 in 4 shards, text) than "
      "shard-0.txt (--lakes 2, seeds 0 to 3999 in 4 shards, text)",
      "merge: shard 2 of 4 is missing"}},
    {"AShardOfAnotherAddedCriterion",
     [](const GameDir& d) {
         const Search hills = {{"--lakes", "2", "--highest", "..20"}, false};
         // The first three files agree with each other, so the search they share is the reference,
         // and the fourth differs from it only in the bound of --highest, 21 for 20.
         std::vector<std::string> files = {writeShard(d, hills, 0), writeShard(d, hills, 1), writeShard(d, hills, 2)};
         files.push_back(writeShard(d, {{"--lakes", "2", "--highest", "..21"}, false}, 3, "higher.txt"));
         return files;
     },
     {"merge: higher.txt holds shard 3 of another search (--lakes 2 --highest ..21, ", "merge: shard 3 of 4 is missing"}},
    {"AFileThatCannotBeRead",
     [](const GameDir& d) {
         // All four shards are present, so the unreadable name alone must make merge fail, with
         // one ERROR line.
         std::vector<std::string> files = shards(d, {0, 1, 2, 3});
         files.push_back("no-such-file.txt");
         return files;
     },
     {"merge: cannot read no-such-file.txt: No such file or directory"}},
};

class MergeRefuses : public testing::TestWithParam<BadSet> {};

TEST_P(MergeRefuses, NamesEachProblemAndPrintsNothing) {
    const BadSet& c = GetParam();
    GameDir dir;
    // The case writes its files while the arguments are evaluated, so they are in place before
    // merge starts.
    Outcome outcome = merge(dir, c.files(dir));
    EXPECT_EQ(outcome.exitCode, 1) << outcome.err;
    EXPECT_EQ(outcome.out, "");
    for (const std::string& says : c.says)
        EXPECT_NE(outcome.err.find(says), std::string::npos) << "says: " << says << "\nlog: " << outcome.err;
    // Only strings that start with "merge: " begin a message; the others continue one.
    // AMatchLineLost has three strings but expects two ERROR lines. The exact count also catches a
    // problem reported twice or one the case does not name.
    int lines = 0;
    for (const std::string& says : c.says)
        lines += says.rfind("merge: ", 0) == 0;
    EXPECT_EQ(errorLines(outcome.err), lines) << outcome.err;
}

INSTANTIATE_TEST_SUITE_P(Sets, MergeRefuses, testing::ValuesIn(BAD_SETS),
                         [](const testing::TestParamInfo<BadSet>& info) { return info.param.tag; });

// Shard outputs as find wrote them before it said "1 match": a shard line of one match in the plural.
TEST(Merge, ReadsTheShardLinesOfOneMatchThatFindOnceWrote) {
    GameDir dir;
    // Every world in 4 shards of one seed each: one match a shard.
    Search every = {{}, false};
    std::vector<std::string> files;
    for (int index = 0; index < 4; index++) {
        std::string matches = found(dir, every, index, index);
        files.push_back("one-" + std::to_string(index) + ".txt");
        // The line is spelt out here and not built by shardLine, since this older wording is what
        // is under test. A search without criteria matches each seed, so the count is 1 in all
        // four files.
        dir.write(files.back(), matches + "# find --from 0 --to 3 --shard " + std::to_string(index) +
                                    "/4: searched seeds " + std::to_string(index) + " to " + std::to_string(index) +
                                    ", 1 matches\n");
    }
    Outcome outcome = merge(dir, files);
    ASSERT_EQ(outcome.exitCode, 0) << outcome.err;
    EXPECT_EQ(outcome.out, found(dir, every, 0, 3));
}

struct OverAnInput {
    const char* tag;
    // Placed before the shard names on the command line, as one string or two.
    std::vector<std::string> output; // the -o option, spelt as the user might
};

// Comparing names as text would miss the second case: the path goes down into world and back up,
// and ends at the same shard-1.txt.
const OverAnInput OVER_INPUTS[] = {
    {"AsGiven", {"-o", "shard-1.txt"}},
    {"SpeltDifferently", {"-o", "./world/../shard-1.txt"}},
    {"AfterEquals", {"--output=shard-1.txt"}},
};

class MergeOverAnInput : public testing::TestWithParam<OverAnInput> {};

// The four shards make a whole set, so the output name is the only reason to refuse. The exit code
// is 2, where the sets in BAD_SETS give 1.
TEST_P(MergeOverAnInput, IsRefusedAsAMistakeAndKeepsTheShard) {
    GameDir dir;
    std::vector<std::string> files;
    for (int index = 0; index < SHARDS; index++)
        files.push_back(writeShard(dir, TWO_LAKES, index));
    // Read before the merge, so that the last check shows the input was not overwritten or
    // emptied.
    std::string shard = dir.read("shard-1.txt");
    Outcome outcome = merge(dir, GetParam().output + files);
    EXPECT_EQ(outcome.exitCode, 2) << outcome.err;
    EXPECT_EQ(errorLines(outcome.err), 1) << outcome.err;
    EXPECT_NE(outcome.err.find(" and shard-1.txt name the same file"), std::string::npos) << outcome.err;
    EXPECT_EQ(dir.read("shard-1.txt"), shard);
}

INSTANTIATE_TEST_SUITE_P(Outputs, MergeOverAnInput, testing::ValuesIn(OVER_INPUTS),
                         [](const testing::TestParamInfo<OverAnInput>& info) { return info.param.tag; });

} // namespace

}  // namespace qm
