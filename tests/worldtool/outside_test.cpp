// worldtool outside the game directory: without the node list the mod script writes there, every
// id would read as the unknown node. Each command that reads or makes worlds says so in one ERROR
// line and ends with status 2, writing nothing. find and generate need the generator's own nodes;
// info, render, diff and page any node at all, since a map may hold other mods' nodes (the page
// says itself when seeds cannot be shown).
#include "tests/worldtool/toolrun.h"

#include "tests/support/loglines.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace qm {

namespace fs = std::filesystem;

namespace {

const char* const GAME_DIRECTORY = ": worldtool must run in the game directory";
const std::string NO_NODE_LIST = "the node list tmp/nodelist is missing or empty";

struct Place {
    const char* name;
    void (*setUp)(const GameDir&);
};

// Where a command finds no node list: a directory without the game, one whose mod script leaves
// no list, and one whose list is empty.
const Place PLACES[] = {
    {"NoGameDirectory", [](const GameDir& d) { fs::remove_all(d / "builtin"); }},
    {"EmptyNodeList",
     [](const GameDir& d) {
         d.write("builtin/init.lua", "");
         d.write("tmp/nodelist", "");
     }},
};

struct Use {
    const char* name;
    std::vector<std::string> args;
};

const Use USES[] = {
    {"Info", {"info"}},
    {"InfoJson", {"info", "--json"}},
    {"Render", {"render", "-o", "out.png"}},
    {"Diff", {"diff", "world/map", "world/map"}},
    {"Generate", {"generate", "--seed", "5"}},
    {"GenerateToAFile", {"generate", "--seed", "5", "-o", "out.map"}},
    {"Find", {"find", "--from", "0", "--to", "9"}},
#if WORLDTOOL_WRITES_PAGES
    {"Page", {"page", "-o", "out.html"}},
#endif
};

class Outside : public testing::TestWithParam<std::tuple<Place, Use>> {};

TEST_P(Outside, TheGameDirectoryCommandSaysWhatIsMissingAndWritesNothing) {
    const auto& [place, use] = GetParam();
    GameDir dir;
    dir.write("world/map", mapText([](int, int) { return 1; }));
    place.setUp(dir);
    Outcome outcome = worldtool(dir, use.args);
    EXPECT_EQ(outcome.exitCode, 2);
    EXPECT_EQ(outcome.out, "");
    EXPECT_EQ(errorLines(outcome.err), 1) << outcome.err;
    EXPECT_NE(outcome.err.find(worldtoolLine(use.args[0] + ": " + NO_NODE_LIST + GAME_DIRECTORY, 2)), std::string::npos)
        << outcome.err;
    EXPECT_EQ(outcome.err.find("WARNING"), std::string::npos) << outcome.err;
    EXPECT_FALSE(dir.exists("world/seed"));
    EXPECT_FALSE(dir.exists("out.png"));
    EXPECT_FALSE(dir.exists("out.map"));
    EXPECT_FALSE(dir.exists("out.html"));
}

INSTANTIATE_TEST_SUITE_P(Worldtool, Outside, testing::Combine(testing::ValuesIn(PLACES), testing::ValuesIn(USES)),
                         [](const testing::TestParamInfo<std::tuple<Place, Use>>& info) {
                             return std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param).name;
                         });

// Another mod's node list: info and render read its maps, generate refuses as find does.
TEST(Outside, GenerateRefusesANodeListWithoutTheGeneratorsNodes) {
    GameDir dir;
    dir.write("builtin/init.lua", "");
    dir.write("tmp/nodelist", "other:stone #808080\n");
    Outcome outcome = worldtool(dir, {"generate", "--seed", "5"});
    EXPECT_EQ(outcome.exitCode, 2);
    EXPECT_EQ(errorLines(outcome.err), 1) << outcome.err;
    EXPECT_NE(outcome.err.find("generate: the node list lacks quillonmarsh:air, quillonmarsh:grass"), std::string::npos)
        << outcome.err;
    EXPECT_EQ(outcome.err.find("WARNING"), std::string::npos) << outcome.err;
    EXPECT_FALSE(dir.exists("world/map"));
    EXPECT_FALSE(dir.exists("world/seed"));
    Outcome info = worldtool(dir, {"info", "world/elsewhere.map"});
    EXPECT_EQ(info.exitCode, 2) << "the map is missing, not the node list: " << info.err;
    EXPECT_NE(info.err.find("info: cannot read world/elsewhere.map: No such file or directory"), std::string::npos)
        << info.err;
}

} // namespace

}  // namespace qm
