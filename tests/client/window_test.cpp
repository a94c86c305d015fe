// The world as the viewer shows it at its initial size: every cell a 15 x 15 square in its node's
// exact colour, and a damaged map file shown as the reader leaves the map, without a crash.
#include "tests/client/viewer.h"
#include "tests/support/maptext.h"

#include <sstream>

namespace qm {

namespace {

// Runs the client on a map file and compares its window, pixel for pixel, with a picture computed
// from node ids. The map comes from the server, from a fixed pattern, or from a table of damaged
// texts, each paired with the ids its cells should show. The map has to be in the game directory
// before the client starts.
std::string idToken(int id) { return std::to_string(id); }

// One map line is one column, so the result is indexed ids[x][y]. A line is read up to its first
// token that is not a number.
std::vector<std::vector<int>> idsOf(const std::string& mapFile) {
    std::vector<std::vector<int>> ids;
    std::istringstream lines(mapFile);
    for (std::string line; std::getline(lines, line);) {
        std::istringstream tokens(line);
        ids.emplace_back();
        for (int id; tokens >> id;)
            ids.back().push_back(id);
    }
    return ids;
}

std::string noWindow(const Process& client) {
    return std::string("no window titled ") + WINDOW_TITLE + " appeared; the client wrote:\n" + client.outputSoFar();
}

TEST_F(ViewerTest, ShowsAGeneratedWorldCellForCellInItsNodesColours) {
    ASSERT_EQ(run(Command({SERVER_BINARY}, dir.path())).exitCode, 0);
    std::vector<std::vector<int>> ids = idsOf(dir.read("world/map"));
    ASSERT_EQ(ids.size(), static_cast<size_t>(CELLS));
    // The lambda below reads ids[x][y] for all 50 by 50 cells, so a short column must end the test
    // here.
    for (const std::vector<int>& column : ids)
        ASSERT_EQ(column.size(), static_cast<size_t>(CELLS));
    std::string nodelist = dir.read("tmp/nodelist");

    WindowId window = startClient();
    ASSERT_NE(window, NO_WINDOW) << noWindow(*client);
    CellColours cells = cellColours(nodelist, [&](int x, int y) { return ids[x][y]; });
    expectPicture(window, picture(cells, WINDOW_SIDE, WINDOW_SIDE), "a world from the generator");
}

TEST_F(ViewerTest, DrawsEachCellAsAFifteenPixelSquareInItsNodesExactColour) {
    writeWorld(FIXTURE_NODES, mapText([](int x, int y) { return idToken(patternWithUnknown(x, y)); }));
    WindowId window = startClient();
    ASSERT_NE(window, NO_WINDOW) << noWindow(*client);
    expectPicture(window, picture(cellColours(FIXTURE_NODES, patternWithUnknown), WINDOW_SIDE, WINDOW_SIDE),
                  "every pixel of the 750 x 750 window");

    struct Probe {
        const char* what;
        int x, y;
        uint32_t colour;
    };
    // Nodes follow from (3x + 7y + 1) % 10: cell (49, 0) gives 148 % 10 = 8, cell (0, 49) gives
    // 344 % 10 = 4, cell (3, 0) gives 10 % 10 = 0.
    const Probe probes[] = {
        {"cell (0, 0), node 1, is the top-left square and FF8000 reads 255, 128, 0", 0, 0, 0xFF8000},
        {"cell (49, 0), node 8, is the top-right square", 749, 0, 0x123456},
        {"cell (0, 49), node 4, is the bottom-left square", 0, 749, 0xFFFFFF},
        {"cell (49, 49), node 1, begins at pixel 735 across and down", 735, 735, 0xFF8000},
        {"cell (49, 49) ends at pixel 749 across and down", 749, 749, 0xFF8000},
        {"pixel 734 across still belongs to cell (48, 49), node 8", 734, 749, 0x123456},
        {"pixel 734 down still belongs to cell (49, 48), node 4", 749, 734, 0xFFFFFF},
        {"cell (3, 0), the unknown node, equals the background", 52, 7, BACKGROUND},
    };
    // A mismatch in expectPicture does not end the test, so the size is asserted before single
    // pixels are read.
    Image shown = x.capture(window);
    ASSERT_EQ(shown.width, WINDOW_SIDE);
    ASSERT_EQ(shown.height, WINDOW_SIDE);
    for (const Probe& probe : probes)
        EXPECT_EQ(hex(shown.at(probe.x, probe.y)), hex(probe.colour)) << probe.what;
}

// Node 0 and NO_NODE both come out black, so the picture cannot tell them apart.
struct DamagedMap {
    std::string name;
    std::string text;
    std::function<int(int x, int y)> shown; // the node id each cell shows, or NO_NODE
};

// The first `count` lines of a map file.
std::string firstLines(const std::string& text, int count) {
    // After each pass end lies just past a line feed, so text appended to the result starts a new
    // line. The text must hold at least count line feeds.
    size_t end = 0;
    for (int line = 0; line < count; line++)
        end = text.find('\n', end) + 1;
    return text.substr(0, end);
}


// The search goes on behind the inserted text; otherwise turning \n into \r\n would find the new
// \n again and never finish.
std::string replaced(std::string text, const std::string& from, const std::string& to) {
    for (size_t at = 0; (at = text.find(from, at)) != std::string::npos; at += to.size())
        text.replace(at, from.size(), to);
    return text;
}

std::vector<DamagedMap> damagedMaps() {
    const std::string whole = mapText([](int x, int y) { return idToken(knownPattern(x, y)); });
    std::string fourthLineBegun;
    for (int y = 0; y < 20; y++)
        fourthLineBegun += idToken(knownPattern(3, y)) + " ";
    // 50 + 20 = 70 tokens in the first line; the surplus must not spill into column 1.
    std::string overlongLine = whole;
    overlongLine.insert(whole.find('\n'), repeat("9 ", 20));
    const std::string extraLines = repeat(repeat("9 ", CELLS) + "\n", 5);
    // Column x holds notIds[x] in every row and should show notIdsShow[x]: 7x counts as 7, the
    // others as node 0.
    const char* notIds[] = {"abc", "-5", "7x", "x7"};
    const int notIdsShow[] = {0, 0, 7, 0};
    // The fixture list has nine nodes, so 10 is the first id past its end.
    const char* pastRegistry[] = {"10", "999", "1000"};

    // The shown functions outlive this call, so notIdsShow is captured by copy. In the last case
    // the leading space makes an empty token that shows as node 0 and moves column 0 down by one:
    // cell (0, 1) shows knownPattern(0, 0) = 1, and the id meant for row 49 is dropped.
    return {
        {"EmptyFile", "", [](int, int) { return NO_NODE; }},
        {"ShortFile", firstLines(whole, 3) + fourthLineBegun,
         [](int x, int y) { return x < 3 || (x == 3 && y < 20) ? knownPattern(x, y) : NO_NODE; }},
        {"LineOfSeventyTokens", overlongLine, knownPattern},
        {"FiftyFiveLines", whole + extraLines, knownPattern},
        {"IdsPastTheRegistry",
         mapText([&](int x, int y) { return x < 3 ? pastRegistry[x] : idToken(knownPattern(x, y)); }),
         [](int x, int y) { return x < 3 ? 0 : knownPattern(x, y); }},
        {"TokensThatAreNoIds", mapText([&](int x, int y) { return x < 4 ? notIds[x] : idToken(knownPattern(x, y)); }),
         [=](int x, int y) { return x < 4 ? notIdsShow[x] : knownPattern(x, y); }},
        {"CarriageReturnLineFeeds", replaced(whole, "\n", "\r\n"), knownPattern},
        {"NoSpaceBeforeTheLineFeeds", replaced(whole, " \n", "\n"), knownPattern},
        {"DoubleSpaceMakesAnEmptyToken", " " + whole,
         [](int x, int y) { return x > 0    ? knownPattern(x, y)
                                   : y == 0 ? 0
                                            : knownPattern(0, y - 1); }},
    };
}

void PrintTo(const DamagedMap& damaged, std::ostream* out) { *out << damaged.name; }

class DamagedMapTest : public ViewerTest, public ::testing::WithParamInterface<DamagedMap> {};

TEST_P(DamagedMapTest, ShowsWhatTheReaderLeftAndTheBackgroundElsewhere) {
    const DamagedMap& damaged = GetParam();
    writeWorld(FIXTURE_NODES, damaged.text);
    WindowId window = startClient();
    ASSERT_NE(window, NO_WINDOW) << noWindow(*client);
    expectPicture(window, picture(cellColours(FIXTURE_NODES, damaged.shown), WINDOW_SIDE, WINDOW_SIDE), damaged.name);
    expectCleanClose(window);
}

// GoogleTest needs unique alphanumeric suffixes, so each name in the table must be one.
INSTANTIATE_TEST_SUITE_P(Files, DamagedMapTest, ::testing::ValuesIn(damagedMaps()),
                         [](const ::testing::TestParamInfo<DamagedMap>& info) { return info.param.name; });

} // namespace

}  // namespace qm
