// Node names and paths from outside, printed by info, diff, render and generate, in their results
// and their log lines: a control character in them (a colour, a title, a screen clear, a bell)
// shows as its escape and never reaches the terminal.
#include "tests/worldtool/toolrun.h"

#include "tests/support/registry.h"

#include <gtest/gtest.h>

namespace qm {

namespace {

const std::string RED_NAME = "hostile:\x1b[31mred", BELL_NAME = "hostile:bell\a";
const std::string TITLE_PATH = "w\x1b]0;title\a.map", CLEAR_PATH = "gone\x1b[2J.map";

// The ids of the two nodes the tests add after the game's.
int redId() { return static_cast<int>(linesOf(shippedNodeList()).size()) + 1; }
int bellId() { return redId() + 1; }

// The game's nodes and two more whose names hold control characters, kept as they are written; a
// map of the red node with one bell cell, one of the red node alone, and one line at a hostile path.
void writeHostileGame(const GameDir& dir) {
    dir.write("builtin/init.lua", "-- leaves the test's node list as it is\n");
    dir.write("tmp/nodelist", shippedNodeList() + RED_NAME + " #FF0000\n" + BELL_NAME + " #00FF00\n");
    std::string map = mapText([](int x, int y) { return x == 0 && y == 0 ? bellId() : redId(); });
    dir.write("world/map", map);
    dir.write("red.map", mapText([](int, int) { return redId(); }));
    dir.write(TITLE_PATH, map.substr(0, map.find('\n') + 1));
}

struct Printing {
    std::string name;
    std::vector<std::string> args;
    std::string said; // in standard output, or in standard error where `inLog`
    bool inLog;
};

std::vector<Printing> printings() {
    return {
        {"InfoNodeNames", {"info"}, "  " + std::to_string(redId()) + " hostile:\\x1b[31mred: 2499\n", false},
        {"InfoNodeNameWithABell", {"info"}, "  " + std::to_string(bellId()) + " hostile:bell\\x07: 1\n", false},
        {"InfoPath", {"info", TITLE_PATH}, "w\\x1b]0;title\\x07.map:2: line-count: ", false},
        {"DiffNodeNames", {"diff", "world/map", "red.map"}, "(0, 0): hostile:bell\\x07 -> hostile:\\x1b[31mred\n", false},
        {"RenderPath", {"render", TITLE_PATH}, "Rendered w\\x1b]0;title\\x07.map to w\\x1b]0;title\\x07.map.png", true},
        {"UnreadablePath", {"render", CLEAR_PATH}, "render: cannot read gone\\x1b[2J.map: No such file or directory", true},
        {"GenerateOutput", {"generate", "--seed", "5", "-o", TITLE_PATH}, "into w\\x1b]0;title\\x07.map", true},
        {"UnexpectedArgument", {"diff", "a", "b", CLEAR_PATH}, "unexpected argument \"gone\\x1b[2J.map\"", true},
        {"UnknownCommand", {"\x1b[2J"}, "unknown command \"\\x1b[2J\"", true},
    };
}

// The control bytes of a text other than its line feeds, and of log lines other than their own
// colour at the start and reset at the end.
std::string strayControls(const std::string& text, bool log) {
    std::string stray;
    for (std::string line : linesOf(text)) {
        if (log) {
            for (const char* colour : {"\x1b[31m\x1b[1m", "\x1b[31m", "\x1b[33m"})
                if (line.rfind(colour, 0) == 0) {
                    line.erase(0, std::string(colour).size());
                    break;
                }
            if (line.size() >= 4 && line.compare(line.size() - 4, 4, "\x1b[0m") == 0)
                line.erase(line.size() - 4);
        }
        for (unsigned char c : line)
            if (c < 0x20 || c == 0x7f)
                stray += "\\x" + std::to_string(c);
    }
    return stray;
}

class HostileNames : public testing::TestWithParam<Printing> {};

TEST_P(HostileNames, ArePrintedEscapedAndNoControlCharacterReachesTheTerminal) {
    GameDir dir;
    writeHostileGame(dir);
    Outcome outcome = worldtool(dir, GetParam().args);
    EXPECT_NE((GetParam().inLog ? outcome.err : outcome.out).find(GetParam().said), std::string::npos)
        << GetParam().said << "\nout:\n" << outcome.out << "err:\n" << outcome.err;
    EXPECT_EQ(strayControls(outcome.out, false), "") << outcome.out;
    EXPECT_EQ(strayControls(outcome.err, true), "") << outcome.err;
}

INSTANTIATE_TEST_SUITE_P(Worldtool, HostileNames, testing::ValuesIn(printings()),
                         [](const testing::TestParamInfo<Printing>& info) { return info.param.name; });

} // namespace

}  // namespace qm
