// worldtool find against full generation: every world generated in this test with libc's own
// srand and rand through the server's generator and surveyed, then filtered here; the program
// must print exactly those matches, in seed order, whatever the threads and the shards.
#include "tests/worldtool/jsoncheck.h"
#include "tests/worldtool/toolrun.h"

#include "tests/support/loglines.h"

#include "terrain/mapgen.h"
#include "tests/seedsearch/reference.h"
#include "tests/support/registry.h"

#include <gtest/gtest.h>

#include <climits>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <functional>
#include <map>
#include <poll.h>
#include <regex>
#include <sstream>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace qm {

namespace {

// Both ends are included, which makes 3999 + 1000 + 1 = 5000 seeds, the number that the closing
// line is checked for below. Starting under zero lets the seed order and the cuts cross it.
constexpr int FROM = -1000, TO = 3999;

// The constructor of Mapgen fills the map from rand(), so srand has to come just before it with no
// other draw between. The generator state belongs to the whole process, so worlds are made one
// after another. A negative seed wraps in the cast: -1 seeds with 4294967295.
Figures libcFigures(int seed) {
    const Registry& registry = shippedRegistry();
    Map map;
    std::srand(static_cast<unsigned>(seed));
    Mapgen generate(registry, &map);
    Survey world;
    survey(map, SurveyNodes::fromRegistry(registry), world);
    return figuresOf(world);
}

// Generates the worlds at the first call and keeps them for all later ones. Being a static inside
// a function, the map is ready even for SEED_LISTS, whose initialisers ask for it before any test
// runs. The tests look seeds up with at(), which throws for a seed that is not here.
const std::map<int64_t, Figures>& generated() {
    static const std::map<int64_t, Figures> worlds = [] {
        std::map<int64_t, Figures> all;
        for (int seed = FROM; seed <= TO; seed++)
            all[seed] = libcFigures(seed);
        // The two seeds at each end of the signed range, for the test that searches up to those
        // ends. They lie far from FROM to TO, so the map has a gap on either side.
        for (int64_t seed : {int64_t{INT_MIN}, int64_t{INT_MIN} + 1, int64_t{INT_MAX} - 1, int64_t{INT_MAX}})
            all[seed] = libcFigures(static_cast<int>(seed));
        return all;
    }();
    return worlds;
}

// A figure that a match line adds for a criterion asked beyond the four every line gives, as
// docs/formats.md documents it: its label in text ("highest 14", "lake at 12..20", "tree at 31") and
// its key in JSON ("highest":14, "lake_in":[12,20], "tree_in":31).
struct Added {
    const char* label;
    const char* key;
    std::string text, json;
};

using Additions = std::function<std::vector<Added>(const Figures&)>;

// The default for cases whose criteria are among the four figures that every line carries: nothing
// is appended.
std::vector<Added> noAdditions(const Figures&) { return {}; }

Added number(const char* label, const char* key, int value) {
    return {label, key, std::to_string(value), std::to_string(value)};
}

// The first lake lying wholly within columns `first` to `last`; the world must have one.
Added lakeWithin(const Figures& f, int first, int last) {
    for (int i = 0; i < f.lakes; i++)
        if (f.lakeColumns[i].first >= first && f.lakeColumns[i].last <= last) {
            std::string a = std::to_string(f.lakeColumns[i].first), b = std::to_string(f.lakeColumns[i].last);
            return {"lake at", "lake_in", a + ".." + b, "[" + a + "," + b + "]"};
        }
    // Not reached by a case whose filter asks for the same columns, since expected() builds a line
    // only after the filter held. Should the two disagree, the bare word none makes the expected
    // line differ from any real one.
    return {"lake at", "lake_in", "none", "none"};
}

// Takes the first trunk in the order the survey lists them, so where several stand in the range
// the expected line names that one and leaves out the rest.
Added trunkWithin(const Figures& f, int first, int last) {
    for (int i = 0; i < f.trees; i++)
        if (f.treeColumns[i] >= first && f.treeColumns[i] <= last)
            return number("tree at", "tree_in", f.treeColumns[i]);
    return {"tree at", "tree_in", "none", "none"};
}

// The output is compared as text, so the order of the keys and the absence of spaces count as much
// as the values. Added figures follow longest_flat in the order that the function returns them.
std::string jsonLine(int64_t seed, const Figures& f, const Additions& added = noAdditions) {
    std::string line = "{\"seed\":" + std::to_string(seed) + ",\"lakes\":" + std::to_string(f.lakes) +
                       ",\"trees\":" + std::to_string(f.trees) + ",\"ore\":" + std::to_string(f.ore) +
                       ",\"longest_flat\":" + std::to_string(f.longestFlat);
    for (const Added& a : added(f))
        line += ",\"" + std::string(a.key) + "\":" + a.json;
    return line + "}\n";
}

std::string textLine(int64_t seed, const Figures& f, const Additions& added = noAdditions) {
    std::string line = "seed " + std::to_string(seed) + ": lakes " + std::to_string(f.lakes) + ", trees " +
                       std::to_string(f.trees) + ", ore " + std::to_string(f.ore) + ", longest flat " +
                       std::to_string(f.longestFlat);
    for (const Added& a : added(f))
        line += ", " + std::string(a.label) + " " + a.text;
    return line + "\n";
}

// The lines a search of FROM to TO must print.
std::string expected(const std::function<bool(const Figures&)>& wanted, bool json = true, size_t limit = SIZE_MAX,
                     const Additions& added = noAdditions) {
    std::string lines;
    size_t count = 0;
    // The limit is tested before each seed, so with a limit of 5 the loop ends right after the
    // fifth match is added. The default SIZE_MAX can't be reached by 5000 seeds and so means no
    // limit.
    for (int seed = FROM; seed <= TO && count < limit; seed++) {
        const Figures& f = generated().at(seed);
        if (wanted(f)) {
            lines += json ? jsonLine(seed, f, added) : textLine(seed, f, added);
            count++;
        }
    }
    return lines;
}

// The numbers are int64_t so that callers can compute an end such as INT_MAX - 2999, or step past
// a cut, without care for the width of int. The program takes both ends as part of the range.
std::vector<std::string> range(int64_t from, int64_t to) { return {"--from", std::to_string(from), "--to", std::to_string(to)}; }

Outcome find(const GameDir& dir, std::vector<std::string> args) {
    args.insert(args.begin(), "find");
    return worldtool(dir, args);
}

// One search said twice: `args` as the program is asked, `wanted` as the same condition on the
// surveyed figures. The two must be changed together. `added` gives the figures that those
// arguments append to each match line.
struct CriteriaCase {
    const char* what;
    std::vector<std::string> args;
    std::function<bool(const Figures&)> wanted;
    Additions added = noAdditions;
};

// The lake has to lie inside the columns with both its ends. For 17 to 33, a lake over 15 to 20
// does not count, because 15 is below 17. The test is the same as in lakeWithin, which relies on
// it having held.
bool anyLakeWithin(const Figures& f, int first, int last) {
    for (int i = 0; i < f.lakes; i++)
        if (f.lakeColumns[i].first >= first && f.lakeColumns[i].last <= last)
            return true;
    return false;
}

bool anyTrunkWithin(const Figures& f, int first, int last) {
    for (int i = 0; i < f.trees; i++)
        if (f.treeColumns[i] >= first && f.treeColumns[i] <= last)
            return true;
    return false;
}

// The old and the new spellings stand side by side: --min-ore 12 and --ore 12.. ask for the same
// worlds, and --longest-flat 15 is a lower bound while --ore 9 is exact. Rows count downwards, so
// a higher surface has the smaller number. An open end of a column range becomes 0 or 49 in the
// filter.
const CriteriaCase CRITERIA[] = {
    {"every world", {}, [](const Figures&) { return true; }},
    {"exactly two lakes", {"--lakes", "2"}, [](const Figures& f) { return f.lakes == 2; }},
    {"no lake", {"--lakes", "0"}, [](const Figures& f) { return f.lakes == 0; }},
    {"exactly no tree", {"--trees", "0"}, [](const Figures& f) { return f.trees == 0; }},
    {"at least 12 ore", {"--min-ore", "12"}, [](const Figures& f) { return f.ore >= 12; }},
    {"a flat of 15 columns or more", {"--longest-flat", "15"}, [](const Figures& f) { return f.longestFlat >= 15; }},
    {"all four at once", {"--lakes", "1", "--trees", "4", "--min-ore", "8", "--longest-flat", "10"},
     [](const Figures& f) { return f.lakes == 1 && f.trees == 4 && f.ore >= 8 && f.longestFlat >= 10; }},
    {"one or two lakes", {"--lakes", "1..2"}, [](const Figures& f) { return f.lakes >= 1 && f.lakes <= 2; }},
    {"at most one tree", {"--trees", "..1"}, [](const Figures& f) { return f.trees <= 1; }},
    {"at least 12 ore, as a range", {"--ore", "12.."}, [](const Figures& f) { return f.ore >= 12; }},
    {"exactly 9 ore", {"--ore", "9"}, [](const Figures& f) { return f.ore == 9; }},
    {"a longest flat of 9 to 12", {"--flat", "9..12"}, [](const Figures& f) { return f.longestFlat >= 9 && f.longestFlat <= 12; }},
    {"the highest surface in row 14 or above", {"--highest", "..14"}, [](const Figures& f) { return f.highest <= 14; },
     [](const Figures& f) { return std::vector<Added>{number("highest", "highest", f.highest)}; }},
    {"the lowest surface in row 31 or below", {"--lowest", "31.."}, [](const Figures& f) { return f.lowest >= 31; },
     [](const Figures& f) { return std::vector<Added>{number("lowest", "lowest", f.lowest)}; }},
    {"the largest lake of 18 to 30 cells", {"--largest-lake", "18..30"},
     [](const Figures& f) { return f.largestLake >= 18 && f.largestLake <= 30; },
     [](const Figures& f) { return std::vector<Added>{number("largest lake", "largest_lake", f.largestLake)}; }},
    {"a lake in the middle third", {"--lake-in", "17..33"}, [](const Figures& f) { return anyLakeWithin(f, 17, 33); },
     [](const Figures& f) { return std::vector<Added>{lakeWithin(f, 17, 33)}; }},
    {"a trunk near the left edge", {"--tree-in", "..4"}, [](const Figures& f) { return anyTrunkWithin(f, 0, 4); },
     [](const Figures& f) { return std::vector<Added>{trunkWithin(f, 0, 4)}; }},
    {"every figure a line adds, in the table's order", {"--tree-in", "10..", "--lowest", "25..", "--lake-in", "..40",
                                                        "--highest", "..20", "--largest-lake", "12.."},
     [](const Figures& f) {
         return f.highest <= 20 && f.lowest >= 25 && f.largestLake >= 12 && anyLakeWithin(f, 0, 40) &&
                anyTrunkWithin(f, 10, 49);
     },
     [](const Figures& f) {
         // The arguments above name the trunk first and the largest lake last, but the line must
         // give highest, lowest, largest lake, lake, trunk. Output that followed the order of the
         // arguments would fail here.
         return std::vector<Added>{number("highest", "highest", f.highest), number("lowest", "lowest", f.lowest),
                                   number("largest lake", "largest_lake", f.largestLake), lakeWithin(f, 0, 40),
                                   trunkWithin(f, 10, 49)};
     }},
};

TEST(Find, PrintsExactlyTheMatchesOfFullGeneration) {
    GameDir dir;
    for (const CriteriaCase& c : CRITERIA) {
        std::string lines = expected(c.wanted, true, SIZE_MAX, c.added);
        size_t matches = linesOf(lines).size();
        // Without this a filter that lets nothing through would compare an empty text with an
        // empty text and pass. The check after it does the same for a filter that lets everything
        // through, which would not show whether the criterion was applied; only the case without
        // arguments may do that.
        ASSERT_GT(matches, 0u) << c.what << ": the case must match some worlds";
        if (!c.args.empty()) {
            ASSERT_LT(matches, size_t(TO - FROM + 1)) << c.what << ": and not all";
        }
        // The JSON run fixes three threads and the text run further down leaves the number to the
        // program, so each case passes through both forms and two thread settings.
        Outcome outcome = find(dir, range(FROM, TO) + c.args + std::vector<std::string>{"--json", "-j", "3"});
        ASSERT_EQ(outcome.exitCode, 0) << c.what << ": " << outcome.err;
        EXPECT_EQ(outcome.out, lines) << c.what;
        // The comparison with the expected lines shows only that both sides agree. This check asks
        // separately whether each line is JSON at all, so that a slip shared by jsonLine and the
        // program is found.
        for (const std::string& line : linesOf(outcome.out))
            ASSERT_TRUE(isJson(line)) << line;
        Outcome text = find(dir, range(FROM, TO) + c.args);
        EXPECT_EQ(text.out, expected(c.wanted, false, SIZE_MAX, c.added)) << c.what << ", in text";
        EXPECT_NE(outcome.err.find("Searched the 5000 seeds from -1000 to 3999: " + std::to_string(matches) +
                                   " matches"),
                  std::string::npos)
            << outcome.err;
    }
}

TEST(Find, AnyNumberOfThreadsPrintsTheSameLines) {
    GameDir dir;
    // No filter, so each of the 5000 seeds gives a line and a block printed out of turn, twice or
    // not at all shows up at once.
    std::string lines = expected([](const Figures&) { return true; }, false);
    for (const char* threads : {"1", "2", "7", "64"}) {
        Outcome outcome = find(dir, range(FROM, TO) + std::vector<std::string>{"-j", threads});
        ASSERT_EQ(outcome.exitCode, 0) << outcome.err;
        EXPECT_EQ(outcome.out, lines) << threads << " threads";
    }
}

TEST(Find, ShardsPrintTheLinesOfTheWholeRange) {
    GameDir dir;
    std::vector<std::string> criteria = {"--lakes", "2", "--json"};
    std::string whole = find(dir, range(FROM, TO) + criteria).out;
    // Ties the whole search to the generated worlds first. After that the joined pieces can be
    // compared with the program's own output.
    ASSERT_EQ(whole, expected([](const Figures& f) { return f.lakes == 2; }));
    // Each number is the last seed of a piece. {-1} gives -1000 to -1 and 0 to 3999; {FROM} makes
    // the first piece a single seed. The last list gives -1000 to 0, 1 to 1023, 1024 alone, 1025
    // to 3998 and 3999 alone.
    const std::vector<std::vector<int>> splits = {{-1}, {1234}, {FROM}, {0, 1023, 1024, 3998}};
    for (const std::vector<int>& cuts : splits) {
        std::string joined;
        int64_t from = FROM;
        for (int cut : cuts) {
            joined += find(dir, range(from, cut) + criteria).out;
            from = cut + 1;
        }
        joined += find(dir, range(from, TO) + criteria).out;
        EXPECT_EQ(joined, whole) << "cut after " << testing::PrintToString(cuts);
    }
}

// --- find --seeds: a search of an earlier search's results ------------------------------------

bool fewLakes(const Figures& f) { return f.lakes >= 1 && f.lakes <= 2; }
// This and fewLakes state --trees 2..3 and --lakes 1..2 for the tests below. funnelOf writes the
// same ranges into its text, so a change to one has to be made in the arguments and in that text
// too.
bool someTrees(const Figures& f) { return f.trees >= 2 && f.trees <= 3; }

// The funnel's counts as find logs them, from the figures of `seeds`: --lakes 1..2 (where asked),
// then --trees 2..3.
std::string funnelOf(const std::vector<int64_t>& seeds, bool ofLakes) {
    const int64_t searched = static_cast<int64_t>(seeds.size());
    int64_t lakes = 0, both = 0;
    for (int64_t seed : seeds) {
        const Figures& f = generated().at(seed);
        bool reached = !ofLakes || fewLakes(f);
        lakes += reached;
        both += reached && someTrees(f);
    }
    std::string lines = "Funnel of the " + std::to_string(searched) + " seeds searched";
    if (ofLakes)
        lines += "|--lakes 1..2: " + std::to_string(searched) + " seeds reached it, " + std::to_string(lakes) + " let through";
    return lines + "|--trees 2..3: " + std::to_string(lakes) + " seeds reached it, " + std::to_string(both) + " let through";
}

// Whether the log holds each |-separated piece.
void expectLogged(const std::string& log, const std::string& pieces, const std::string& what) {
    // Each piece is looked up on its own, so whatever the log puts before or between the lines
    // does not matter. Their order is not checked either.
    std::stringstream each(pieces);
    for (std::string piece; std::getline(each, piece, '|');)
        EXPECT_NE(log.find(piece), std::string::npos) << what << ": " << piece << "\n" << log;
}

// A list of seeds in one of the forms --seeds reads, and the seeds it lists in seed order.
struct SeedList {
    const char* name;
    // A function and not a text, because some lists are the output of a search, which needs a game
    // directory to run in. It is called inside the test, once that directory exists.
    std::function<std::string(const GameDir&)> write; // the list's text
    std::vector<int64_t> seeds;
    bool standardInput = false;
};

// Goes through the seeds upwards, so the result is in seed order without repeats, as SeedList
// expects. The range has to lie within the generated worlds, or at() throws.
std::vector<int64_t> seedsWhere(const std::function<bool(const Figures&)>& wanted, int64_t from = FROM, int64_t to = TO) {
    std::vector<int64_t> seeds;
    for (int64_t seed = from; seed <= to; seed++)
        if (wanted(generated().at(seed)))
            seeds.push_back(seed);
    return seeds;
}

// Every third seed down from the top, in seed order.
std::vector<int64_t> everyThird() {
    // Counts 3999, 3996 and so on down to -999, the last one not below -1000: 1667 seeds. Each is
    // put in front of the ones before, which leaves the list ascending.
    std::vector<int64_t> seeds;
    for (int64_t seed = TO; seed >= FROM; seed -= 3)
        seeds.insert(seeds.begin(), seed);
    return seeds;
}

// The same from the top down, then two of them again: the list is put in seed order, each once.
std::string plainSeeds() {
    // Writes 1667 lines from 3999 down to -999, then 3999 and -999 once more, 1669 in all. A
    // reader that kept the order of the file or counted lines in place of seeds would get both the
    // matches and the funnel wrong.
    std::vector<int64_t> seeds = everyThird();
    std::string text;
    for (auto seed = seeds.rbegin(); seed != seeds.rend(); ++seed)
        text += std::to_string(*seed) + "\n";
    return text + std::to_string(seeds.back()) + "\n" + std::to_string(seeds.front()) + "\n";
}

// The first line where two outputs differ, or "" where they are the same.
std::string firstDifference(const std::string& expected, const std::string& got) {
    // Names one line, where a plain comparison would print thousands on failure. An output that
    // stops early shows as "nothing" at the first missing line. The last comparison catches what
    // splitting into lines hides, such as a missing final line end.
    std::vector<std::string> want = linesOf(expected), have = linesOf(got);
    for (size_t i = 0; i < want.size() || i < have.size(); i++)
        if (i >= want.size() || i >= have.size() || want[i] != have[i])
            return "line " + std::to_string(i + 1) + ": expected " + (i < want.size() ? want[i] : "nothing") +
                   ", got " + (i < have.size() ? have[i] : "nothing");
    return expected == got ? "" : "the same lines, but not the same text";
}

const SeedList SEED_LISTS[] = {
    {"TextOutput", [](const GameDir& d) { return find(d, range(FROM, TO) + std::vector<std::string>{"--lakes", "1..2"}).out; },
     seedsWhere(fewLakes)},
    {"JsonOutput",
     [](const GameDir& d) { return find(d, range(FROM, TO) + std::vector<std::string>{"--lakes", "1..2", "--json"}).out; },
     seedsWhere(fewLakes)},
    // Shard lines are passed over.
    {"ShardOutputs",
     [](const GameDir& d) {
         // The second half is written before the first, so the seeds arrive out of order and a
         // shard line stands in the middle of the text as well as at its end.
         std::string text;
         for (const char* shard : {"1/2", "0/2"})
             text += find(d, range(FROM, TO) + std::vector<std::string>{"--lakes", "1..2", "--shard", shard}).out;
         return text;
     },
     seedsWhere(fewLakes)},
    {"PlainSeeds", [](const GameDir&) { return plainSeeds(); }, everyThird()},
    {"StandardInput", [](const GameDir&) { return plainSeeds(); }, everyThird(), true},
};

class FindSeeds : public testing::TestWithParam<SeedList> {};

// The list searched again under more criteria gives what a search of the range under them all
// gives of the listed seeds, and its funnel counts the listed seeds.
TEST_P(FindSeeds, PrintsTheMatchesAmongTheListedSeedsWithTheirFunnel) {
    const SeedList& c = GetParam();
    GameDir dir;
    dir.write("list.txt", c.write(dir));
    for (bool json : {false, true}) {
        std::vector<std::string> args = {"find", "--seeds", c.standardInput ? "-" : "list.txt", "--trees", "2..3", "--funnel", "-j", "3"};
        if (json)
            args.push_back("--json");
        Outcome outcome;
        // The shell is needed for the redirection of the list into standard input. The arguments
        // are joined with plain spaces and no quotes, which works as long as none of them holds a
        // space or a character the shell treats specially.
        if (c.standardInput) {
            std::string line = std::string(WORLDTOOL);
            for (const std::string& arg : args)
                line += " " + arg;
            outcome = run(Command({"/bin/sh", "-c", line + " < list.txt"}, dir.path()));
        } else {
            outcome = worldtool(dir, args);
        }
        ASSERT_EQ(outcome.exitCode, 0) << outcome.err;
        std::string lines;
        // Walks the listed seeds in their ascending order, each once, so the expected lines also
        // say how the program must sort the list and drop its repeats.
        for (int64_t seed : c.seeds)
            if (someTrees(generated().at(seed)))
                lines += json ? jsonLine(seed, generated().at(seed)) : textLine(seed, generated().at(seed));
        EXPECT_EQ(firstDifference(lines, outcome.out), "") << (json ? "JSON" : "text");
        // No lakes line is expected, even for lists that came from a --lakes search: the funnel
        // speaks of the criteria of this search only, and starts from the number of listed seeds.
        expectLogged(outcome.err, funnelOf(c.seeds, false), c.name);
    }
}

INSTANTIATE_TEST_SUITE_P(Forms, FindSeeds, testing::ValuesIn(SEED_LISTS),
                         [](const testing::TestParamInfo<SeedList>& info) { return info.param.name; });

// Shards of a list cut the list; merged, they give the list's search whole, funnel and all.
TEST(FindSeeds, ShardsOfAListMergeToTheListsSearch) {
    GameDir dir;
    dir.write("list.txt", plainSeeds());
    const std::vector<std::string> search = {"--seeds", "list.txt", "--lakes", "1..2", "--trees", "2..3", "--funnel"};
    Outcome whole = find(dir, search);
    ASSERT_EQ(whole.exitCode, 0) << whole.err;
    std::vector<std::string> merge = {"merge"};
    // The files reach merge in the order 2, 0, 1, so it has to arrange them by their shard lines
    // and not by the order of its arguments. The file name takes the first character of the shard,
    // which is the whole index only below 10.
    for (const char* shard : {"2/3", "0/3", "1/3"}) {
        std::string file = "shard-" + std::string(1, shard[0]) + ".txt";
        Outcome part = find(dir, search + std::vector<std::string>{"--shard", shard, "-o", file});
        ASSERT_EQ(part.exitCode, 0) << part.err;
        merge.push_back(file);
    }
    Outcome merged = worldtool(dir, merge);
    ASSERT_EQ(merged.exitCode, 0) << merged.err;
    EXPECT_EQ(firstDifference(whole.out, merged.out), "");
    // The counts of the three parts must add up to those of all 1667 seeds, repeats in the list
    // not counted, with both criteria in the funnel this time.
    expectLogged(merged.err, funnelOf(everyThird(), true), "merged");
}

struct BadList {
    const char* name;
    std::string text;
    // Counted from 1, with empty lines included: in "12\n\n13\n" the refused line is 2.
    int line; // the line refused
};

// Several of these would pass a lenient number reader: strtoll takes the 12 of "12abc", skips a
// leading space and accepts a plus sign. The two numbers out of range are one past INT_MAX and one
// below INT_MIN, the nearest that must be refused.
const BadList BAD_LISTS[] = {
    {"NotANumber", "12\n13\nseven\n", 3},
    {"ANumberWithMore", "12abc\n", 1},
    {"AnEmptyLine", "12\n\n13\n", 2},
    {"ALeadingSpace", "12\n 13\n", 2},
    {"APlusSign", "+12\n", 1},
    {"PastTheSignedRange", "2147483648\n", 1},
    {"BelowTheSignedRange", "-2147483649\n", 1},
    {"AMatchLineCutShort", "seed 12: lakes 1, trees\n", 1},
    {"AJsonLineWithoutItsFigures", "{\"seed\":12}\n", 1},
    {"ACarriageReturn", "12\r\n", 1},
};

class FindSeedsRefuses : public testing::TestWithParam<BadList> {};

TEST_P(FindSeedsRefuses, TheFileAndLineBeforePrintingAnything) {
    const BadList& c = GetParam();
    GameDir dir;
    dir.write("list.txt", c.text);
    // The output file is named so that its absence can be checked. Some lists begin with good
    // lines, so this holds only if the whole list is read before anything is written.
    Outcome outcome = find(dir, {"--seeds", "list.txt", "-o", "out.txt"});
    EXPECT_EQ(outcome.exitCode, 2) << outcome.err;
    EXPECT_EQ(outcome.out, "");
    EXPECT_FALSE(dir.exists("out.txt"));
    EXPECT_EQ(errorLines(outcome.err), 1) << outcome.err;
    EXPECT_NE(outcome.err.find("find: list.txt:" + std::to_string(c.line) + ": "), std::string::npos) << outcome.err;
}

INSTANTIATE_TEST_SUITE_P(Lists, FindSeedsRefuses, testing::ValuesIn(BAD_LISTS),
                         [](const testing::TestParamInfo<BadList>& info) { return info.param.name; });

// --- find --funnel ------------------------------------------------------------------------------

std::vector<int64_t> seedsFrom(int64_t from, int64_t to) { return seedsWhere([](const Figures&) { return true; }, from, to); }

// Exact whatever the threads, and the sum of the shards' funnels once merged.
TEST(FindFunnel, CountsWhatFullGenerationCountsOnAnyThreadsAndOverMergedShards) {
    GameDir dir;
    const std::vector<std::string> criteria = {"--lakes", "1..2", "--trees", "2..3", "--funnel"};
    // Worked out once from the generated worlds and used for both thread counts and for the merged
    // shards. A count lost or doubled between threads, or at the border of two shards, changes the
    // numbers.
    const std::string counts = funnelOf(seedsFrom(FROM, TO), true);
    for (const char* threads : {"1", "15"}) {
        Outcome outcome = find(dir, range(FROM, TO) + criteria + std::vector<std::string>{"-j", threads});
        ASSERT_EQ(outcome.exitCode, 0) << outcome.err;
        expectLogged(outcome.err, counts, std::string(threads) + " threads");
    }
    std::vector<std::string> shards = {"merge"};
    for (const char* shard : {"0/3", "1/3", "2/3"}) {
        std::string file = "shard-" + std::string(1, shard[0]) + ".txt";
        ASSERT_EQ(find(dir, range(FROM, TO) + criteria + std::vector<std::string>{"--shard", shard, "-o", file}).exitCode, 0);
        shards.push_back(file);
    }
    Outcome merged = worldtool(dir, shards);
    ASSERT_EQ(merged.exitCode, 0) << merged.err;
    EXPECT_EQ(firstDifference(expected([](const Figures& f) { return fewLakes(f) && someTrees(f); }, false), merged.out), "");
    expectLogged(merged.err, counts, "merged");
}

TEST(Find, TheEndsOfTheSignedRangeNeitherOverflowNorStop) {
    struct Case {
        int64_t from, to;
    };
    const Case cases[] = {
        {INT_MAX - 1, INT_MAX},
        {INT_MIN, INT_MIN + 1},
        {INT_MAX, INT_MAX},
        {INT_MIN, INT_MIN},
    };
    GameDir dir;
    for (const Case& c : cases) {
        Outcome outcome = find(dir, range(c.from, c.to) + std::vector<std::string>{"--json"});
        ASSERT_EQ(outcome.exitCode, 0) << outcome.err;
        std::string lines;
        // The counter is wider than int, so after 2147483647 it becomes 2147483648 and the loop
        // ends. With an int the step past the top would overflow. The four seeds used here are the
        // extra ones in generated().
        for (int64_t seed = c.from; seed <= c.to; seed++)
            lines += jsonLine(seed, generated().at(seed));
        EXPECT_EQ(outcome.out, lines);
    }
    // The whole range's last block ends at the top seed: a count near the top comes out right.
    Outcome top = find(dir, range(INT_MAX - 2999, INT_MAX) + std::vector<std::string>{"-j", "4"});
    ASSERT_EQ(top.exitCode, 0) << top.err;
    std::vector<std::string> lines = linesOf(top.out);
    // These worlds are not among the generated ones, so the test checks the number of lines and
    // the two ends: 2147483647 - 2999 = 2147480648 is the first seed.
    ASSERT_EQ(lines.size(), 3000u);
    EXPECT_EQ(lines.front().rfind("seed 2147480648: ", 0), 0u);
    EXPECT_EQ(lines.back().rfind("seed 2147483647: ", 0), 0u);
}

TEST(Find, StopsAtTheLimitWithTheFirstMatchesAndSaysWhereToResume) {
    GameDir dir;
    auto twoLakes = [](const Figures& f) { return f.lakes == 2; };
    std::string firstFive = expected(twoLakes, true, 5);
    std::string fifth = linesOf(firstFive).back();
    // The line starts with {"seed": which is 8 characters long, so the rest begins with the
    // number, and stoll stops at the comma after it.
    long long lastSeed = std::stoll(fifth.substr(8));
    Outcome outcome = find(dir, range(FROM, TO) + std::vector<std::string>{"--lakes", "2", "--json", "--limit", "5", "-j", "6"});
    ASSERT_EQ(outcome.exitCode, 0) << outcome.err;
    EXPECT_EQ(outcome.out, firstFive);
    EXPECT_NE(outcome.err.find("Stopped at the limit of 5 matches, after seed " + std::to_string(lastSeed) +
                               "; resume with --from " + std::to_string(lastSeed + 1)),
              std::string::npos)
        << outcome.err;
    // Resuming where the message says must give the remaining matches, none repeated and none
    // skipped: the first five and the rest together are the search without a limit.
    Outcome rest = find(dir, range(lastSeed + 1, TO) + std::vector<std::string>{"--lakes", "2", "--json"});
    EXPECT_EQ(firstFive + rest.out, expected(twoLakes));
}

TEST(Find, RefusesANodeListWithoutTheGeneratorsNodes) {
    GameDir dir;
    // With an empty mod script, the list written below is the one that the search gets to read.
    dir.write("builtin/init.lua", "");
    std::string list;
    // The space after the name ends it, so a node whose name merely begins with mese or sand keeps
    // its line. Two nodes are taken out to see that one message names both.
    for (const std::string& line : linesOf(shippedNodeList()))
        if (line.find("quillonmarsh:mese ") != 0 && line.find("quillonmarsh:sand ") != 0)
            list += line + "\n";
    dir.write("tmp/nodelist", list);
    Outcome outcome = find(dir, range(0, 10));
    EXPECT_EQ(outcome.exitCode, 2);
    EXPECT_EQ(outcome.out, "");
    EXPECT_EQ(errorLines(outcome.err), 1) << outcome.err;
    EXPECT_NE(outcome.err.find("find: the node list lacks quillonmarsh:mese, quillonmarsh:sand, which the generator places"),
              std::string::npos)
        << outcome.err;
}

TEST(Find, CtrlCKeepsTheMatchesOfAnUnbrokenStretchAndSaysWhereToResume) {
    GameDir dir;
    std::vector<std::string> criteria = {"--lakes", "3", "--json", "-j", "2"};
    // No range is given, so the search starts at -2147483648, as the message matched below says,
    // and has far too many seeds to end before the signal. `criteria` repeats these arguments for
    // the second run and has to stay the same as them.
    Process search(Command({WORLDTOOL, "find", "--lakes", "3", "--json", "-j", "2"}, dir.path()));
    // One limit of 60 seconds for both waits together. When it runs out the waits just return, and
    // the checks that follow report what is missing.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    auto waitFor = [&](const std::function<bool()>& done) {
        while (!done() && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    };
    // The node list appears during start-up, after the child opened its capture files.
    waitFor([&] { return dir.exists("tmp/nodelist"); });
    waitFor([&] { return !search.outputSoFar().empty(); });
    search.kill(SIGINT);
    Outcome outcome = search.wait();
    // 130 is 128 plus 2, the number of SIGINT, the usual status for a program ended by Ctrl-C.
    // Here the program exits by itself, after it has written its closing line.
    ASSERT_EQ(outcome.exitCode, 130) << outcome.err;
    std::smatch m;
    std::regex said("Interrupted: every seed from -2147483648 to (-?[0-9]+) searched, ([0-9]+) matches; resume with "
                    "--from (-?[0-9]+)");
    ASSERT_TRUE(std::regex_search(outcome.err, m, said)) << outcome.err;
    long long last = std::stoll(m[1]);
    EXPECT_EQ(std::stoll(m[3]), last + 1);
    EXPECT_GT(linesOf(outcome.out).size(), 0u);
    EXPECT_EQ(std::to_string(linesOf(outcome.out).size()), m[2].str());
    // With two threads, one may be ahead of the other when the signal comes. Searching up to the
    // last seed named and getting the same text shows that no match below it was left out and none
    // above it was printed.
    Outcome again = find(dir, range(INT_MIN, last) + criteria);
    EXPECT_EQ(outcome.out, again.out) << "what was printed is all there is up to seed " << last;
}

// Runs worldtool with its standard error on a terminal, standard output in a file or, with
// `resultsToo`, on the same terminal, until `enough` holds of what the terminal shows: the search
// is then stopped with SIGINT, as a user at the terminal would, so that a test waits for what it
// looks at to appear, however fast or slow the machine searches.
struct TerminalRun {
    // Stays -1 if the program was ended by a signal and not by its own exit, so a check for 130
    // tells the two apart.
    int exitCode = -1;
    std::string terminal, out;
    int64_t lastSearched = 0; // the last seed of the stretch searched, as the closing line says
};

TerminalRun onTerminal(const GameDir& dir, const std::vector<std::string>& args, bool resultsToo,
                       unsigned short columns, const std::function<bool(const std::string&)>& enough) {
    int master = posix_openpt(O_RDWR | O_NOCTTY);
    EXPECT_GE(master, 0);
    grantpt(master);
    unlockpt(master);
    // With 0 the terminal keeps the size it was created with and the caller makes no claim about
    // the width. The size has to be set before the fork, so that the program finds it from its
    // first line on.
    if (columns > 0) {
        winsize size{};
        size.ws_row = 24;
        size.ws_col = columns;
        EXPECT_EQ(ioctl(master, TIOCSWINSZ, &size), 0);
    }
    std::string slave = ptsname(master);
    std::string outPath = dir / "out.txt";
    std::vector<std::string> argv = {WORLDTOOL};
    argv.insert(argv.end(), args.begin(), args.end());
    // execv wants an array of pointers ended by a null one. They point into the strings of `argv`,
    // which must not be changed or moved from here until the child has called execv.
    std::vector<char*> pointers;
    for (std::string& a : argv)
        pointers.push_back(a.data());
    pointers.push_back(nullptr);
    pid_t child = fork();
    // The child leaves with _exit, which does not write out buffered output copied from the test
    // process or run its exit handlers. 126 says that the setup failed and 127 that the program
    // could not be started; both come back as the exit code.
    if (child == 0) {
        int terminal = open(slave.c_str(), O_RDWR);
        int out = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (terminal < 0 || out < 0 || chdir(dir.path().c_str()) != 0)
            _exit(126);
        dup2(resultsToo ? terminal : out, 1);
        dup2(terminal, 2);
        execv(pointers[0], pointers.data());
        _exit(127);
    }
    TerminalRun result;
    int status = 0;
    bool stopped = false;
    // Asks whether the child has ended before reading, so the pass that finds it ended still
    // collects what it wrote last, with no wait in poll. Until then each pass waits up to 20 ms
    // for text. Reading all along also keeps the child from blocking on a full terminal buffer.
    for (bool ended = false; !ended;) {
        ended = waitpid(child, &status, WNOHANG) == child;
        pollfd ready = {master, POLLIN, 0};
        char buffer[4096];
        while (poll(&ready, 1, ended ? 0 : 20) > 0 && (ready.revents & POLLIN)) {
            ssize_t got = read(master, buffer, sizeof buffer);
            // Once the child has closed its side, a read from the master can fail instead of
            // giving an end of file, so both count as no more text.
            if (got <= 0)
                break;
            result.terminal.append(buffer, static_cast<size_t>(got));
        }
        // The signal is sent once only, and the loop goes on reading so that the closing line is
        // collected too.
        if (!ended && !stopped && enough(result.terminal))
            stopped = kill(child, SIGINT) == 0;
    }
    close(master);
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    result.out = resultsToo ? "" : readFile(outPath);
    std::smatch said;
    // The closing line comes through the terminal, as it goes to standard error. If it is missing,
    // lastSearched stays 0.
    if (std::regex_search(result.terminal, said, std::regex("every seed from -?[0-9]+ to (-?[0-9]+) searched")))
        result.lastSearched = std::stoll(said[1]);
    return result;
}

// A search on one thread far longer than any test waits for, with a few matches a second on the
// way: a test stops it once the terminal shows what it looks for.
const std::vector<std::string> PROGRESS_CRITERIA = {"--min-ore", "25", "-j", "1"};
// Built from the criteria above, which have to stay defined before it, since globals of one file
// are initialised from top to bottom. No --to is given, so a run ends by the signal.
const std::vector<std::string> PROGRESS_SEARCH = std::vector<std::string>{"find", "--from", "0"} + PROGRESS_CRITERIA;

// The same search run to its end with standard error in a pipe, over the stretch that a stopped
// run searched.
Outcome searchedAlone(const GameDir& dir, const TerminalRun& stopped) {
    return worldtool(dir, std::vector<std::string>{"find", "--from", "0", "--to", std::to_string(stopped.lastSearched)} +
                              PROGRESS_CRITERIA);
}

// Whether the terminal shows a progress line that was drawn and then cleared to its end: text
// after a carriage return, ended by the clear.
bool drawsProgress(const std::string& terminal) {
    // At least one character must stand between the carriage return and the clear. A bare return
    // and clear, which only wipes the line, does not count as progress drawn.
    return std::regex_search(terminal, std::regex("\r[^\r\x1b]+\x1b\\[K"));
}

TEST(Find, ShowsProgressOnlyOnATerminal) {
    GameDir dir;
    // One match in the singular: the line drawn while the count is 1 must match too.
    std::regex progress("\r *[0-9]+\\.[0-9]% done, [0-9]+ seeds/s, [0-9]+ match(es)?, [0-9]+:[0-9]{2}:[0-9]{2} left\x1b\\[K");
    // The run goes on until one whole progress line has been seen: share done, speed, matches and
    // time left, then the clear to the end of the line. The width is left unset, so nothing should
    // be cut off.
    TerminalRun shown = onTerminal(dir, PROGRESS_SEARCH, false, 0, [&](const std::string& terminal) {
        return std::regex_search(terminal, progress);
    });
    ASSERT_EQ(shown.exitCode, 130) << testing::PrintToString(shown.terminal);
    EXPECT_NE(shown.terminal.find("\r\x1b[K"), std::string::npos) << "the line is cleared at the end";
    EXPECT_EQ(shown.out.find("done"), std::string::npos) << "no progress among the results";

    Outcome hidden = searchedAlone(dir, shown);
    ASSERT_EQ(hidden.exitCode, 0);
    EXPECT_EQ(hidden.err.find("% done"), std::string::npos) << hidden.err;
    // The stopped run and the complete one over the same seeds must print the same, so progress
    // and signal change nothing in the results.
    EXPECT_EQ(hidden.out, shown.out);
}

// A terminal narrower than the whole progress line gets the parts that fit, the first cut short if
// it must be, and never a line that wraps: the last column stays free, so "\r" and a clear reach
// all of it.
TEST(Find, OnANarrowTerminalTheProgressLineFitsItsWidth) {
    GameDir dir;
    for (unsigned short columns : {30, 12, 6}) {
        SCOPED_TRACE(std::to_string(columns) + " columns");
        TerminalRun shown = onTerminal(dir, PROGRESS_SEARCH, false, columns, drawsProgress);
        ASSERT_EQ(shown.exitCode, 130) << testing::PrintToString(shown.terminal);
        size_t drawn = 0;
        std::istringstream screen(shown.terminal);
        // Each drawing starts with a carriage return, so splitting there gives one piece for each.
        // The text up to the clear is what was drawn; pieces without a clear, or with nothing
        // before it, are not progress lines.
        for (std::string piece; std::getline(screen, piece, '\r');) {
            size_t clear = piece.find("\x1b[K");
            if (clear == std::string::npos || clear == 0)
                continue;
            drawn++;
            EXPECT_LE(clear, columns - 1u) << testing::PrintToString(piece);
            // The share takes 5 characters, as in "  0.0", and "% done" another 6, so 11 are
            // needed. At 12 columns 11 are usable and it just fits; at 6 columns only the 5 of the
            // number remain.
            EXPECT_EQ(piece.find("% done"), columns > 11 ? 5u : std::string::npos) << testing::PrintToString(piece);
            if (columns == 30) {
                EXPECT_NE(piece.find(" seeds/s"), std::string::npos) << "what fits is shown";
            }
        }
        EXPECT_GT(drawn, 0u);
    }
}

// Results and progress on one terminal: the progress line is cleared before a match is printed,
// so that every match starts its own line, and drawn again after it.
TEST(Find, OnATerminalSharedWithTheResultsEachMatchStartsOnAClearedLine) {
    GameDir dir;
    // Looks for progress, then a match, then progress again, in that order. While no progress is
    // shown, the second search starts at the end of the text and finds nothing. The space in "seed
    // " keeps the "seeds/s" of the progress line from passing as a match.
    auto redrawnAfterAMatch = [](const std::string& screen) {
        size_t firstProgress = screen.find("% done");
        size_t matchAfter = screen.find("seed ", firstProgress == std::string::npos ? screen.size() : firstProgress);
        return matchAfter != std::string::npos && screen.find("% done", matchAfter) != std::string::npos;
    };
    TerminalRun shown = onTerminal(dir, PROGRESS_SEARCH, true, 0, redrawnAfterAMatch);
    ASSERT_EQ(shown.exitCode, 130) << testing::PrintToString(shown.terminal);
    const std::string& screen = shown.terminal;
    EXPECT_TRUE(redrawnAfterAMatch(screen)) << "a match came after the progress line, which was drawn again after it";
    // The clear wipes from the cursor to the right and does not move it. Without the carriage
    // return before it, the progress text would stay and the match would start behind it.
    for (size_t at = screen.find("\x1b[Kseed "); at != std::string::npos; at = screen.find("\x1b[Kseed ", at + 1))
        ASSERT_EQ(screen.substr(at - 1, 1), "\r") << "a match written after the progress line: "
                                                   << testing::PrintToString(screen.substr(at > 60 ? at - 60 : 0, 120));
    // The terminal text mixes matches with progress and control characters, so the matches are
    // picked out and given plain line ends before the comparison. A match that progress had broken
    // up would not fit the pattern and would be missing. Seeds have no sign here, as the search
    // starts at 0.
    std::string results;
    std::regex match("seed [0-9]+: lakes [0-9]+, trees [0-9]+, ore [0-9]+, longest flat [0-9]+");
    for (std::sregex_iterator it(screen.begin(), screen.end(), match), end; it != end; ++it)
        results += it->str() + "\n";
    EXPECT_EQ(results, searchedAlone(dir, shown).out) << "every match shows whole";
}

// A search without criteria matches every seed, so the range and the limit alone fix the closing
// line. From 2 to 5 there are four seeds, and a limit of 4 is reached exactly on the last, where
// no seed is left to resume from.
struct Closing {
    const char* name;
    std::vector<std::string> args;
    std::string says;
};

// The last line says what happened: no resume past the range, one seed and one match in the singular.
const Closing CLOSINGS[] = {
    {"LimitOnTheTopSeed", {"--from", "2147483647", "--to", "2147483647", "--limit", "1"},
     "Stopped at the limit of 1 match at seed 2147483647, the last of the range: every seed searched"},
    {"LimitOnTheRangesLastSeed", {"--from", "2", "--to", "5", "--limit", "4"},
     "Stopped at the limit of 4 matches at seed 5, the last of the range: every seed searched"},
    {"OneSeedOneMatch", {"--from", "5", "--to", "5"}, "Searched the 1 seed from 5 to 5: 1 match"},
    {"OneMatchAtTheLimit", {"--from", "5", "--to", "9", "--limit", "1"},
     "Stopped at the limit of 1 match, after seed 5; resume with --from 6"},
};

class FindClosing : public testing::TestWithParam<Closing> {};

TEST_P(FindClosing, SaysTrulyWhereTheSearchEnded) {
    GameDir dir;
    Outcome outcome = find(dir, GetParam().args);
    EXPECT_EQ(outcome.exitCode, 0) << outcome.err;
    EXPECT_NE(outcome.err.find(worldtoolLine(GetParam().says)), std::string::npos) << outcome.err;
    // That number is one past INT_MAX, which is what adding one to the top seed would give as the
    // place to resume.
    EXPECT_EQ(outcome.err.find("2147483648"), std::string::npos) << "never a --from it would refuse";
}

INSTANTIATE_TEST_SUITE_P(Find, FindClosing, testing::ValuesIn(CLOSINGS),
                         [](const testing::TestParamInfo<Closing>& info) { return std::string(info.param.name); });

// Ctrl-C while the mod script runs ends find there, at once: one Ctrl-C, as during the search.
TEST(Find, CtrlCDuringStartUpEndsItBeforeTheSearch) {
    GameDir dir;
    Outcome outcome = interruptDuringTheModScript(Command({WORLDTOOL, "find", "--from", "0", "--to", "9"}, dir.path()), SIGINT);
    // Here the process is ended by the signal itself, where an interrupted search exits with 130.
    // Nothing was searched yet, so there are no results and no closing line to write.
    EXPECT_EQ(outcome.signal, SIGINT) << outcome.err;
    EXPECT_EQ(outcome.out, "");
    EXPECT_EQ(outcome.err.find("Searched"), std::string::npos) << outcome.err;
}

} // namespace

}  // namespace qm
