// worldtool page from the shell's side: which file it writes with which maps, its failures, and
// the data it embeds kept inside its script element whatever the names and maps hold. What the
// page does with it is for the tests in a real browser (tests/page).
#include "tests/worldtool/jsoncheck.h"
#include "tests/worldtool/toolrun.h"

#include <gtest/gtest.h>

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

struct PageFailure {
    const char* what;
    std::vector<std::string> args;
    const char* says;
};

const PageFailure PAGE_FAILURES[] = {
    {"MissingMap", {"page", "none.map"}, "page: cannot read none.map: No such file or directory"},
    {"MapIsADirectory", {"page", "world"}, "page: cannot read world: Is a directory"},
    {"DefaultMapIsADirectory", {"page"}, "page: cannot read world/map: Is a directory"},
    {"OutputDirectoryMissing", {"page", "-o", "nowhere/page.html"}, "page: cannot write nowhere/page.html"},
};

class PageFails : public testing::TestWithParam<PageFailure> {};

TEST_P(PageFails, WithOneErrorLineAndTheOldPageKept) {
    const PageFailure& failure = GetParam();
    GameDir dir;
    dir.write("world/world.html", "previous");
    if (std::string(failure.what) == "DefaultMapIsADirectory")
        dir.write("world/map/inside", "");
    Outcome outcome = worldtool(dir, failure.args);
    EXPECT_EQ(outcome.exitCode, 2);
    EXPECT_EQ(errorLines(outcome.err), 1) << outcome.err;
    EXPECT_NE(outcome.err.find(failure.says), std::string::npos) << outcome.err;
    EXPECT_EQ(dir.read("world/world.html"), "previous");
}

INSTANTIATE_TEST_SUITE_P(Page, PageFails, testing::ValuesIn(PAGE_FAILURES),
                         [](const testing::TestParamInfo<PageFailure>& info) { return info.param.what; });

} // namespace
