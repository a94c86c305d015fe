// worldtool page from the shell's side: which file it writes with which maps, its failures, and
// the data it embeds kept inside its script element whatever the names and maps hold. What the
// page does with it is for the tests in a real browser (tests/page).
#include "tests/worldtool/jsoncheck.h"
#include "tests/worldtool/toolrun.h"
#include "worldtool/pagefile.h"

#include <gtest/gtest.h>

#include <functional>

namespace qm {

namespace {

const std::string DATA_OPEN = "<script type=\"application/json\" id=\"page-data\">";

// The text between the page's data element's tags.
std::string pageData(const std::string& page) {
    size_t start = page.find(DATA_OPEN);
    if (start == std::string::npos)
        return "";
    start += DATA_OPEN.size();
    return page.substr(start, page.find("</script>", start) - start);
}

size_t count(const std::string& text, const std::string& piece) {
    size_t found = 0;
    for (size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1))
        found++;
    return found;
}

TEST(Page, WritesTheGameDirectorysMapIntoTheDefaultFile) {
    GameDir dir;
    std::string map = mapText([](int x, int y) { return (x + y) % 11; });
    dir.write("world/map", map);
    Outcome outcome = worldtool(dir, {"page"});
    ASSERT_EQ(outcome.exitCode, 0) << outcome.err;
    EXPECT_EQ(outcome.out, "");
    EXPECT_NE(outcome.err.find("Wrote the world page world/world.html"), std::string::npos) << outcome.err;
    EXPECT_NE(outcome.err.find("with 1 map"), std::string::npos) << outcome.err;
    std::string data = pageData(dir.read("world/world.html"));
    EXPECT_TRUE(isJson(data)) << data.substr(0, 200);
    std::string escapedMap;
    for (char c : map)
        escapedMap += c == '\n' ? std::string("\\u000a") : std::string(1, c);
    EXPECT_NE(data.find("{\"name\":\"world/map\",\"text\":\"" + escapedMap + "\"}"), std::string::npos);
    EXPECT_NE(data.find("{\"name\":\"quillonmarsh:stone\",\"colour\":\"#"), std::string::npos) << "the node list";
}

TEST(Page, WithoutAMapWritesAPageForSeedsAlone) {
    GameDir dir;
    Outcome outcome = worldtool(dir, {"page", "-o", "seeds.html"});
    ASSERT_EQ(outcome.exitCode, 0) << outcome.err;
    EXPECT_NE(outcome.err.find("with 0 maps"), std::string::npos) << outcome.err;
    EXPECT_NE(pageData(dir.read("seeds.html")).find("\"maps\":[]"), std::string::npos);
    EXPECT_FALSE(dir.exists("world/world.html"));
}

TEST(Page, WithADashGoesToStandardOutput) {
    GameDir dir;
    Outcome outcome = worldtool(dir, {"page", "-o", "-"});
    ASSERT_EQ(outcome.exitCode, 0) << outcome.err;
    EXPECT_TRUE(isJson(pageData(outcome.out))) << outcome.out.substr(0, 200);
    EXPECT_NE(outcome.err.find("Wrote the world page standard output"), std::string::npos) << outcome.err;
    EXPECT_FALSE(dir.exists("world/world.html"));
}

TEST(Page, EmbedsEveryMapGivenInTheirOrder) {
    GameDir dir;
    dir.write("b.map", mapText([](int, int) { return 2; }));
    dir.write("a.map", mapText([](int, int) { return 1; }));
    dir.write("world/map", mapText([](int, int) { return 3; }));
    ASSERT_EQ(worldtool(dir, {"page", "b.map", "a.map"}).exitCode, 0);
    std::string data = pageData(dir.read("world/world.html"));
    size_t b = data.find("{\"name\":\"b.map\""), a = data.find("{\"name\":\"a.map\"");
    EXPECT_TRUE(b != std::string::npos && a != std::string::npos && b < a) << "b.map, then a.map";
    EXPECT_EQ(data.find("world/map"), std::string::npos) << "a map named replaces the default";
}

TEST(Page, NoNameOrMapEndsTheDataElementEarly) {
    GameDir dir;
    dir.write("builtin/init.lua", ""); // the mod script leaves this node list alone
    dir.write("tmp/nodelist", "</script><script>alert(1)</script> #ff0000\n<!--<script> #00ff00\n");
    dir.write("</script>.map", "</SCRIPT><!-- 1 2 \n");
    ASSERT_EQ(worldtool(dir, {"page", "</script>.map"}).exitCode, 0);
    std::string page = dir.read("world/world.html");
    EXPECT_EQ(count(page, "<script"), count(page, "</script>")) << "every script element closed by its own tag";
    std::string data = pageData(page);
    EXPECT_TRUE(isJson(data)) << data.substr(0, 300);
    EXPECT_EQ(data.find('<'), std::string::npos);
    EXPECT_NE(data.find("\"\\u003c/script>\\u003cscript>alert(1)\\u003c/script>\""), std::string::npos);
    EXPECT_NE(data.find("\"\\u003c/SCRIPT>\\u003c!-- 1 2 \\u000a\""), std::string::npos);
}

// The browser keeps an all-ASCII page one byte a character, and starts it faster: names in any
// language reach the page as escapes.
TEST(Page, IsAsciiWhateverTheNamesOfNodesAndMaps) {
    GameDir dir;
    dir.write("builtin/init.lua", "");
    dir.write("tmp/nodelist", "caf\xc3\xa9:stone #ff0000\n\xe6\xb0\xb4 #0000ff\n\xd7\x9e\xd7\x99\xd7\x9d #00ff00\n");
    dir.write("\xc3\xa9t\xc3\xa9.map", "0 1 2\n");
    ASSERT_EQ(worldtool(dir, {"page", "\xc3\xa9t\xc3\xa9.map"}).exitCode, 0);
    std::string page = dir.read("world/world.html");
    size_t other = 0;
    while (other < page.size() && static_cast<unsigned char>(page[other]) < 0x80)
        other++;
    EXPECT_EQ(other, page.size()) << "past ASCII at byte " << other << ": " << page.substr(other > 40 ? other - 40 : 0, 80);
}

// A map file of `size` bytes: a well-formed map, then its lines again until the size is reached.
std::string mapOfSize(size_t size) {
    std::string text;
    std::string map = mapText([](int x, int y) { return (x * y) % 7; });
    while (text.size() < size)
        text += map;
    return text.substr(0, size);
}

TEST(Page, EmbedsAMapOfExactlyThePagesLimitAndTellsThePageTheLimit) {
    GameDir dir;
    std::string map = mapOfSize(PAGE_MAP_LIMIT);
    dir.write("large.map", map);
    Outcome outcome = worldtool(dir, {"page", "large.map"});
    ASSERT_EQ(outcome.exitCode, 0) << outcome.err;
    std::string data = pageData(dir.read("world/world.html"));
    EXPECT_TRUE(isJson(data)) << data.substr(0, 200);
    EXPECT_NE(data.find("\"map_limit\":" + std::to_string(PAGE_MAP_LIMIT) + ","), std::string::npos);
    std::string end;
    for (char c : map.substr(map.size() - 100))
        end += c == '\n' ? std::string("\\u000a") : std::string(1, c);
    EXPECT_NE(data.find(end + "\"}"), std::string::npos) << "the map's end";
}

// A find --json run over a few thousand seeds, as a file: its match lines and, when asked, the
// shard line it ends with.
std::string foundJson(const GameDir& dir, const std::vector<std::string>& criteria, bool shardLine) {
    std::vector<std::string> args = std::vector<std::string>{"find", "--json", "--from", "0", "--to", "2999"} + criteria;
    if (shardLine)
        args = args + std::vector<std::string>{"--shard", "0/1"};
    Outcome outcome = worldtool(dir, args);
    EXPECT_EQ(outcome.exitCode, 0) << outcome.err;
    return outcome.out;
}

// The page's JSON strings of a list of lines: each quoted, with the quotes inside escaped.
std::string quotedLines(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) {
        std::string quoted;
        for (char c : line)
            quoted += c == '"' ? std::string("\\\"") : std::string(1, c);
        text += (text.empty() ? "\"" : ",\"") + quoted + "\"";
    }
    return text;
}

TEST(Page, ListsTheMatchesOfAFindRunWithTheCriteriaOfItsShardLine) {
    GameDir dir;
    std::string found = foundJson(dir, {"--lakes", "2", "--min-ore", "8"}, true);
    std::vector<std::string> lines = linesOf(found);
    ASSERT_GT(lines.size(), 2u);
    dir.write("found.jsonl", found);
    Outcome outcome = worldtool(dir, {"page", "--matches", "found.jsonl"});
    ASSERT_EQ(outcome.exitCode, 0) << outcome.err;
    EXPECT_NE(outcome.err.find(", " + std::to_string(lines.size() - 1) + " matches"), std::string::npos) << outcome.err;
    std::string data = pageData(dir.read("world/world.html"));
    EXPECT_TRUE(isJson(data)) << data.substr(0, 200);
    lines.pop_back(); // the shard line gives the criteria and is no match
    EXPECT_NE(data.find("\"matches\":{\"lines\":[" + quotedLines(lines) + "],\"criteria\":\"{\\\"lakes\\\":2,"
                        "\\\"min_ore\\\":8}\"}"),
              std::string::npos)
        << data.substr(0, 400);
}

TEST(Page, ListsMatchesWithoutAShardLineWithTheirCriteriaUnknown) {
    GameDir dir;
    std::string found = foundJson(dir, {"--trees", "2"}, false);
    dir.write("found.jsonl", found);
    ASSERT_EQ(worldtool(dir, {"page", "--matches", "found.jsonl"}).exitCode, 0);
    std::string data = pageData(dir.read("world/world.html"));
    EXPECT_NE(data.find("\"matches\":{\"lines\":[" + quotedLines(linesOf(found)) + "],\"criteria\":null}"),
              std::string::npos);
}

// Outputs of find and merge made before the criteria took ranges (tests/worldtool/older): listed
// as they are, with the criteria their shard line gives in the form find then wrote.
struct OldMatches {
    const char* name;
    const char* file;
    const char* criteria; // as the page's data gives them: a JSON string, or null
};

const OldMatches OLD_MATCHES[] = {
    {"AShard", "shards/json-0.jsonl", "\"{\\\"lakes\\\":1,\\\"min_ore\\\":20}\""},
    {"AShardOfOneMatch", "shards/one.jsonl", "\"{\\\"trees\\\":0,\\\"longest_flat\\\":30}\""},
    {"AWholeSearch", "all-four.jsonl", "null"},
    {"AMerge", "merged.jsonl", "null"},
};

class PageOfOldMatches : public testing::TestWithParam<OldMatches> {};

TEST_P(PageOfOldMatches, ListsThemWithTheCriteriaOfTheirShardLine) {
    const OldMatches& c = GetParam();
    GameDir dir;
    std::string found = readFile(std::string(OLDER) + "/" + c.file);
    dir.write("found.jsonl", found);
    Outcome outcome = worldtool(dir, {"page", "--matches", "found.jsonl"});
    ASSERT_EQ(outcome.exitCode, 0) << outcome.err;
    std::vector<std::string> lines;
    for (const std::string& line : linesOf(found))
        if (line.rfind("{\"seed\":", 0) == 0)
            lines.push_back(line);
    std::string data = pageData(dir.read("world/world.html"));
    EXPECT_NE(data.find("\"matches\":{\"lines\":[" + quotedLines(lines) + "],\"criteria\":" + c.criteria + "}"),
              std::string::npos)
        << data.substr(data.find("\"matches\""), 300);
}

INSTANTIATE_TEST_SUITE_P(Files, PageOfOldMatches, testing::ValuesIn(OLD_MATCHES),
                         [](const testing::TestParamInfo<OldMatches>& info) { return info.param.name; });

// A mistake, the files it needs and the error line that names it.
struct PageFailure {
    const char* what;
    std::function<void(const GameDir&)> prepare;
    std::vector<std::string> args;
    std::string says;
};

void nothing(const GameDir&) {}

// Writes found.jsonl: the text made from a find --json run over a few thousand seeds for
// --lakes 2 (its match lines and its shard line), and the shard line alone.
std::function<void(const GameDir&)> matchesFile(
    const std::function<std::string(const std::string& found, const std::string& shardLine)>& text) {
    return [text](const GameDir& dir) {
        std::string found = foundJson(dir, {"--lakes", "2"}, true);
        dir.write("found.jsonl", text(found, linesOf(found).back() + "\n"));
    };
}

const std::vector<std::string> WITH_MATCHES = {"page", "--matches", "found.jsonl"};

const PageFailure PAGE_FAILURES[] = {
    {"MissingMap", nothing, {"page", "none.map"}, "page: cannot read none.map: No such file or directory"},
    {"MapIsADirectory", nothing, {"page", "world"}, "page: cannot read world: Is a directory"},
    {"DefaultMapIsADirectory", [](const GameDir& d) { d.write("world/map/inside", ""); }, {"page"},
     "page: cannot read world/map: Is a directory"},
    // A file larger than the page shows is refused, whatever it holds, before it fills the page.
    {"MapPastThePagesLimit", [](const GameDir& d) { d.write("large.map", mapOfSize(PAGE_MAP_LIMIT + 1)); },
     {"page", "large.map"},
     "page: cannot read large.map: File too large (" + std::to_string(PAGE_MAP_LIMIT + 1) +
         " bytes; the page shows map files of at most " + std::to_string(PAGE_MAP_LIMIT) + " bytes)"},
    {"DefaultMapOfNulBytesPastThePagesLimit",
     [](const GameDir& d) { d.write("world/map", std::string(50 * PAGE_MAP_LIMIT, '\0')); }, {"page"},
     "page: cannot read world/map: File too large (" + std::to_string(50 * PAGE_MAP_LIMIT) + " bytes;"},
    {"OutputDirectoryMissing", nothing, {"page", "-o", "nowhere/page.html"}, "page: cannot write nowhere/page.html"},
    {"MissingMatches", nothing, WITH_MATCHES, "page: cannot read found.jsonl: No such file or directory"},
    // A matches file that is not find --json's output: the line and the reason named.
    {"MatchesAsText", matchesFile([](const std::string&, const std::string&) {
         return "seed 5: lakes 2, trees 4, ore 10, longest flat 7\n";
     }),
     WITH_MATCHES, "page: found.jsonl:1: neither a match line of find --json nor the line that ends a shard's output"},
    {"AMatchLineCutShort",
     matchesFile([](const std::string& found, const std::string&) { return found.substr(0, found.find('\n', 1) + 20); }),
     WITH_MATCHES, "page: found.jsonl:2: neither a match line"},
    {"MatchesWithCarriageReturns", matchesFile([](const std::string& found, const std::string&) {
         std::string text;
         for (const std::string& line : linesOf(found))
             text += line + "\r\n";
         return text;
     }),
     WITH_MATCHES, "page: found.jsonl:1: neither a match line"},
    {"MatchesAfterAnEmptyLine", matchesFile([](const std::string& found, const std::string&) { return "\n" + found; }),
     WITH_MATCHES, "page: found.jsonl:1: neither a match line"},
    {"AMatchWithAFigureChanged", matchesFile([](const std::string& found, const std::string&) {
         std::string text = found;
         return text.replace(text.find("\"lakes\":2"), 9, "\"lakes\":02");
     }),
     WITH_MATCHES, "page: found.jsonl:1: neither a match line"},
    // Lines made by hand: each match is held to its own seed's world, and to the search its
    // shard line names.
    {"AMatchWithFiguresNotItsSeeds", matchesFile([](const std::string&, const std::string&) {
         return "{\"seed\":5,\"lakes\":3,\"trees\":0,\"ore\":11,\"longest_flat\":8}\n";
     }),
     WITH_MATCHES,
     "page: found.jsonl:1: seed 5 is given figures that are not its world's (seed 5: lakes 0, trees 0, ore 11, longest "
     "flat 8)"},
    {"MatchesOfAnotherSearchThanItsShardLine",
     [](const GameDir& dir) {
         std::string twoLakes = foundJson(dir, {"--lakes", "2"}, true);
         dir.write("found.jsonl", foundJson(dir, {"--lakes", "3"}, false) + linesOf(twoLakes).back() + "\n");
     },
     WITH_MATCHES, "page: found.jsonl:1: seed 30 does not meet the search's criteria (--lakes 2)"},
    {"AShardLineCountingOtherMatches", matchesFile([](const std::string& found, const std::string&) {
         return found.substr(found.find('\n') + 1);
     }),
     WITH_MATCHES, " match lines of its shard"},
    {"OutputIsTheMatchesFile", matchesFile([](const std::string& found, const std::string&) { return found; }),
     {"page", "-o", "found.jsonl", "--matches", "found.jsonl"},
     "page: -o found.jsonl and --matches found.jsonl name the same file"},
    {"OutputIsTheMap", [](const GameDir& d) { d.write("world/map", mapText([](int, int) { return 1; })); },
     {"page", "-o", "world/map"}, "page: -o world/map and world/map name the same file"},
    {"ShardLinesOfTwoSearches", matchesFile([](const std::string& found, const std::string& shardLine) {
         std::string other = shardLine;
         return found + other.replace(other.find("\"lakes\":2"), 9, "\"lakes\":3");
     }),
     WITH_MATCHES, "a shard of a search for {\"lakes\":3}, not {\"lakes\":2} as line "},
};

class PageFails : public testing::TestWithParam<PageFailure> {};

TEST_P(PageFails, WithOneErrorLineAndTheOldPageKept) {
    const PageFailure& failure = GetParam();
    GameDir dir;
    dir.write("world/world.html", "previous");
    failure.prepare(dir);
    Outcome outcome = worldtool(dir, failure.args);
    EXPECT_EQ(outcome.exitCode, 2);
    EXPECT_EQ(errorLines(outcome.err), 1) << outcome.err;
    EXPECT_NE(outcome.err.find(failure.says), std::string::npos) << outcome.err;
    EXPECT_EQ(dir.read("world/world.html"), "previous");
}

INSTANTIATE_TEST_SUITE_P(Page, PageFails, testing::ValuesIn(PAGE_FAILURES),
                         [](const testing::TestParamInfo<PageFailure>& info) { return info.param.what; });

} // namespace

}  // namespace qm
