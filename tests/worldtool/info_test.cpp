// worldtool info reports every deviation of a map file from the format with its line and token
// and what the reader makes of it, then summarises the world as the viewer would load it.
#include "tests/worldtool/jsoncheck.h"
#include "tests/support/maptext.h"
#include "tests/worldtool/toolrun.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <regex>

namespace qm {

namespace {

// 50 lines of 50 air ids, each line without its line feed.
std::vector<std::string> airLines() { return std::vector<std::string>(50, [] {
    // The air id is 1 in the shipped list, so each token is "1 " and the line is 100 characters
    // long. Cases that cut a line with `47 * 2` rely on that width of two.
    std::string line;
    for (int y = 0; y < 50; y++)
        line += std::to_string(shippedId("quillonmarsh:air")) + " ";
    return line;
}()); }

// Each line gets a line feed, the last one included, so the unedited air lines give a well-formed
// file of 50 * 101 = 5050 bytes.
std::string joined(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines)
        text += line + "\n";
    return text;
}

// The air map with token `token` (from 1) of line `line` (from 1) replaced by `text`.
std::string withToken(int line, int token, const std::string& text) {
    // For token 3 of "1 1 1 ..." the loop moves `at` from 0 to 2 and then to 4, the start of the
    // third token. `line` and `token` must lie in 1 to 50.
    std::vector<std::string> lines = airLines();
    std::string& l = lines[line - 1];
    size_t at = 0;
    for (int t = 1; t < token; t++)
        at = l.find(' ', at) + 1;
    // Replaces up to the next space but not the space itself, so the new token keeps its trailing
    // space.
    l.replace(at, l.find(' ', at) - at, text);
    return joined(lines);
}

// `edit` may change, add or remove lines of a fresh copy. The line feeds are added afterwards, so
// an edit that appends "\r" to a line produces a CRLF ending.
std::string editLines(const std::function<void(std::vector<std::string>&)>& edit) {
    std::vector<std::string> lines = airLines();
    edit(lines);
    return joined(lines);
}

struct Found {
    std::string kind;
    int line, token; // token 0: the whole line or file
    // Vectors of these are compared element by element, so a test also fixes the order in which
    // deviations are reported.
    bool operator==(const Found& o) const { return kind == o.kind && line == o.line && token == o.token; }
};

// Lets a failed comparison print readable entries, such as not-a-number@2:3.
std::ostream& operator<<(std::ostream& out, const Found& f) {
    return out << f.kind << "@" << f.line << ":" << f.token;
}

struct Damaged {
    const char* name;
    std::string text;
    // In the order info prints them: those of a line's tokens come before that line's token-count,
    // and line-count comes last.
    std::vector<Found> deviations;
    int emptyCells; // cells the file leaves without a node
};

// How a one-line file without a line feed ends: the line feed, its token count, the line count.
const std::vector<Found> ONE_OPEN_LINE = {{"no-final-line-feed", 1, 0}, {"token-count", 1, 0}, {"line-count", 2, 0}};

// A token-count deviation on each of the lines `first` to `last`.
std::vector<Found> shortLines(int first, int last) {
    std::vector<Found> found;
    for (int line = first; line <= last; line++)
        found.push_back({"token-count", line, 0});
    return found;
}

// Whole files, each with one deviation, so that its line and token stand out.
std::vector<Damaged> singleDeviations() {
    std::string air = airLines()[0];
    std::string whole = joined(airLines());
    // Cells are lost only where the file is too short: 47 tokens leave 50 - 47 = 3 cells empty,
    // and 48 lines leave 2 * 50 = 100. Surplus tokens and lines fall outside the grid, so they
    // cost no cell and their content brings no deviation of its own.
    return {
        {"WellFormed", whole, {}, 0},
        {"FiftyTwoTokensOnALine", editLines([&](auto& l) { l[2] += "1 1 "; }), {{"token-count", 3, 0}}, 0},
        {"FortySevenTokensOnALine", editLines([&](auto& l) { l[4] = air.substr(0, 47 * 2); }), {{"token-count", 5, 0}}, 3},
        {"TokensPastThe50thAreNotLookedInto", editLines([&](auto& l) { l[8] += "999 abc 12345 \r "; }),
         {{"token-count", 9, 0}}, 0},
        {"FiftyOneLines", whole + air + "\n", {{"line-count", 51, 0}}, 0},
        {"LinesPastThe50thAreNotLookedInto", whole + "x y z\n", {{"line-count", 51, 0}}, 0},
        {"FortyEightLines", editLines([](auto& l) { l.resize(48); }), {{"line-count", 49, 0}}, 100},
        {"DigitsThenALetter", withToken(2, 3, "7x"), {{"not-a-number", 2, 3}}, 0},
        {"LeadingZero", withToken(13, 1, "01"), {{"not-a-number", 13, 1}}, 0},
        {"NoTrailingSpace", editLines([](auto& l) { l[5].pop_back(); }), {{"no-trailing-space", 6, 50}}, 0},
        {"NoFinalLineFeed", whole.substr(0, whole.size() - 1), {{"no-final-line-feed", 50, 0}}, 0},
        {"NeitherTrailingSpaceNorFinalLineFeed", whole.substr(0, whole.size() - 2),
         {{"no-trailing-space", 50, 50}, {"no-final-line-feed", 50, 0}}, 0},
        {"NoFinalLineFeedPastThe50thLine", whole + "1 \n1 ", {{"no-final-line-feed", 52, 0}, {"line-count", 51, 0}}, 0},
    };
}

// Exactly the tokens of one full line and no line feed, so whatever a case appends directly falls
// past the grid.
const std::string FULL_LINE_OF_1 = repeat("1 ", 50);
// The literal is split after "\0" because the digit that follows would otherwise be read as part
// of the octal escape. As the text contains NUL bytes, its length has to come from sizeof, less
// one for the terminator.
const char BINARY[] = "\0" "1 4\0 \xff\xfe 8\x80\x01 ";

// What info says of the map reader's own damaged files under the shipped node list, ids 0 to 10.
std::vector<Damaged> readerCases() {
    // The empty cells are 2500 less the tokens that land in the grid: "1 2 3 \n4 " fills 4 and
    // leaves 2496. A malformed or unknown token still fills its cell. One token can have several
    // deviations: "11111111" is over-long, and the "1111" kept of it is an unknown id. line-count
    // stands at the first missing line, so at 3 for a file of two lines, or at 51 when there are
    // too many.
    return {
        {"EmptyFile", "", {{"line-count", 1, 0}}, 2500},
        {"ShortFile", "1 2 3 \n4 ",
         {{"token-count", 1, 0}, {"no-final-line-feed", 2, 0}, {"token-count", 2, 0}, {"line-count", 3, 0}}, 2496},
        {"TokensPastThe50thDroppedTheNextLineFromRow0", FULL_LINE_OF_1 + "2 3 \n4 \n",
         {{"token-count", 1, 0}, {"token-count", 2, 0}, {"line-count", 3, 0}}, 2449},
        {"LinesPastThe50thDropped", repeat("5 \n", 50) + "6 \n6 \n", shortLines(1, 50) + std::vector<Found>{{"line-count", 51, 0}},
         2450},
        {"LeadingDigitsMakeTheId", "7x 12ab ",
         std::vector<Found>{{"not-a-number", 1, 1}, {"not-a-number", 1, 2}, {"unknown-id", 1, 2}} + ONE_OPEN_LINE, 2498},
        {"ALetterFirstGivesTheUnknownNode", "abc x1 ",
         std::vector<Found>{{"not-a-number", 1, 1}, {"not-a-number", 1, 2}} + ONE_OPEN_LINE, 2498},
        {"TwoSpacesMakeAnEmptyToken", "1  2 ", std::vector<Found>{{"not-a-number", 1, 2}} + ONE_OPEN_LINE, 2497},
        {"ALoneSpaceIsAnEmptyToken", " ", std::vector<Found>{{"not-a-number", 1, 1}} + ONE_OPEN_LINE, 2499},
        {"SignsAsAtoiReadsThem", "-3 +5 -0 - ",
         std::vector<Found>{{"unknown-id", 1, 1}, {"not-a-number", 1, 2}, {"not-a-number", 1, 3}, {"not-a-number", 1, 4}} +
             ONE_OPEN_LINE,
         2496},
        {"IdsAtOrPastTheRegistrysEnd", "13 999 1000 ",
         std::vector<Found>{{"unknown-id", 1, 1}, {"unknown-id", 1, 2}, {"unknown-id", 1, 3}} + ONE_OPEN_LINE, 2497},
        {"LeadingTabCarriageReturnVerticalTabSkipped", "\t2 \r3 \v4 \f5 ",
         std::vector<Found>{{"not-a-number", 1, 1}, {"carriage-return", 1, 2}, {"not-a-number", 1, 3}, {"not-a-number", 1, 4}} +
             ONE_OPEN_LINE,
         2496},
        {"TrailingTabOrCarriageReturnEndsTheDigits", "2\t 3\r ",
         std::vector<Found>{{"not-a-number", 1, 1}, {"carriage-return", 1, 2}} + ONE_OPEN_LINE, 2498},
        {"ACarriageReturnBeforeTheLineFeedIsOneMoreToken", "2 \r\n3 ",
         {{"carriage-return", 1, 2}, {"no-trailing-space", 1, 2}, {"token-count", 1, 0}, {"no-final-line-feed", 2, 0},
          {"token-count", 2, 0}, {"line-count", 3, 0}},
         2497},
        // The carriage return after a full line falls past the grid: the line's one deviation. After
        // a short line it is a token that fills a cell.
        {"CrlfAfterAFullLineIsTheLinesCarriageReturn", FULL_LINE_OF_1 + "\r\n2 \r\n",
         {{"carriage-return", 1, 0}, {"carriage-return", 2, 2}, {"no-trailing-space", 2, 2}, {"token-count", 2, 0},
          {"line-count", 3, 0}},
         2448},
        {"AFifthCharacterIsDropped", "00007 0001x 11111111 ",
         std::vector<Found>{{"over-long", 1, 1}, {"not-a-number", 1, 1}, {"over-long", 1, 2}, {"not-a-number", 1, 2},
                            {"over-long", 1, 3}, {"unknown-id", 1, 3}} +
             ONE_OPEN_LINE,
         2497},
        {"ALongTokenStaysOneToken", repeat("9", 5000) + " 3 ",
         std::vector<Found>{{"over-long", 1, 1}, {"unknown-id", 1, 1}} + ONE_OPEN_LINE, 2498},
        {"NoSpaceBeforeTheLineFeedOrTheEnd", "1 2\n3",
         {{"no-trailing-space", 1, 2}, {"token-count", 1, 0}, {"no-trailing-space", 2, 1}, {"no-final-line-feed", 2, 0},
          {"token-count", 2, 0}, {"line-count", 3, 0}},
         2497},
        {"EmptyLinesAdvanceTheColumn", "\n\n1 \n", shortLines(1, 3) + std::vector<Found>{{"line-count", 4, 0}}, 2499},
        {"NulAndOtherBinaryBytes", std::string(BINARY, sizeof BINARY - 1),
         std::vector<Found>{{"not-a-number", 1, 1}, {"not-a-number", 1, 2}, {"not-a-number", 1, 3}, {"not-a-number", 1, 4}} +
             ONE_OPEN_LINE,
         2496},
    };
}

// Group 1 is the line, group 3 the token if there is one, group 4 the kind. A number must follow
// the path's colon directly, which keeps the verdict line "world/map: well-formed" from matching.
const std::regex DEVIATION_LINE("^world/map:([0-9]+)(:([0-9]+))?: ([a-z-]+): .*");
const std::regex NO_NODE_LINE("^  no node: ([0-9]+)$");

struct Report {
    std::vector<Found> deviations;
    // Stays 0 when info prints no such line, as it does for a map that fills the grid.
    int emptyCells = 0;
};

// Collects the deviations in the order printed and skips the lines that match neither pattern,
// such as the node counts and the verdict.
Report parse(const std::string& out) {
    Report report;
    std::smatch m;
    for (const std::string& line : linesOf(out)) {
        // "world/map:2:3: not-a-number: ..." becomes {"not-a-number", 2, 3}. In "world/map:5:
        // token-count: ..." the optional group is unmatched, and converting it would throw, so the
        // token is set to 0.
        if (std::regex_match(line, m, DEVIATION_LINE))
            report.deviations.push_back({m[4], std::stoi(m[1]), m[3].matched ? std::stoi(m[3]) : 0});
        else if (std::regex_match(line, m, NO_NODE_LINE))
            report.emptyCells = std::stoi(m[1]);
    }
    return report;
}

// Shared by the three lists instantiated below, each under its own prefix.
class DamagedFile : public testing::TestWithParam<Damaged> {};

TEST_P(DamagedFile, EachDeviationIsReportedAtItsLineAndToken) {
    const Damaged& file = GetParam();
    GameDir dir;
    dir.write("world/map", file.text);
    Outcome outcome = worldtool(dir, {"info"});
    // A deviation gives exit code 1, which keeps it apart from the 2 of a file that cannot be
    // read.
    EXPECT_EQ(outcome.exitCode, file.deviations.empty() ? 0 : 1) << outcome.err;
    Report report = parse(outcome.out);
    EXPECT_EQ(report.deviations, file.deviations) << outcome.out;
    EXPECT_EQ(report.emptyCells, file.emptyCells);
    size_t count = file.deviations.size();
    // The count in the verdict has to agree with the list, and one deviation takes the singular.
    std::string verdict = count == 0 ? "world/map: well-formed\n"
                                     : "world/map: " + std::to_string(count) + (count == 1 ? " deviation " : " deviations ") +
                                           "from the map format\n";
    EXPECT_NE(outcome.out.find(verdict), std::string::npos) << outcome.out;
}

// Carriage returns before the line feeds, as a text copied through another system leaves them: a
// line that has all its tokens gets one carriage-return deviation, and its carriage returns count
// as no token; a shorter line's carriage return is a token that fills a cell, reported as one.
std::vector<Damaged> carriageReturnCases() {
    std::string air = airLines()[0];
    std::string whole = joined(airLines());
    std::vector<Found> everyLine;
    for (int line = 1; line <= 50; line++)
        everyLine.push_back({"carriage-return", line, 0});
    // The result depends on what stands before the carriage return. After 50 complete tokens it
    // belongs to the line and is reported with token 0. After 49 it becomes token 50, fills row 49
    // and so leaves no cell empty, but lacks its trailing space. Put in place of the last space,
    // it is part of token 50 itself.
    return {
        {"CrlfThroughout", editLines([](auto& lines) { for (auto& l : lines) l += "\r"; }), everyLine, 0},
        {"CrlfOnOneLine", editLines([](auto& l) { l[6] += "\r"; }), {{"carriage-return", 7, 0}}, 0},
        {"TwoCarriageReturnsAreOneDeviation", editLines([](auto& l) { l[2] += "\r\r"; }), {{"carriage-return", 3, 0}}, 0},
        {"ACarriageReturnEndingTheFile", whole.substr(0, whole.size() - 1) + "\r",
         {{"carriage-return", 50, 0}, {"no-final-line-feed", 50, 0}}, 0},
        {"CrlfAfterFiftyOneTokens", editLines([](auto& l) { l[8] += "1 \r"; }),
         {{"carriage-return", 9, 0}, {"token-count", 9, 0}}, 0},
        {"CrlfAfterFortyNineTokensFillsTheLastRow", editLines([&](auto& l) { l[4] = air.substr(0, 49 * 2) + "\r"; }),
         {{"carriage-return", 5, 50}, {"no-trailing-space", 5, 50}}, 0},
        {"CrlfWithoutTheTrailingSpaceIsInTheLastToken", editLines([](auto& l) { l[5].back() = '\r'; }),
         {{"carriage-return", 6, 50}, {"no-trailing-space", 6, 50}}, 0},
        {"CrlfPastThe50thLineIsNotLookedInto", whole + air + "\r\n", {{"line-count", 51, 0}}, 0},
    };
}

// Test names need to be unique only within one instantiation, so the three lists can share this
// function.
std::string damagedName(const testing::TestParamInfo<Damaged>& info) { return info.param.name; }

INSTANTIATE_TEST_SUITE_P(Format, DamagedFile, testing::ValuesIn(singleDeviations()), damagedName);
// The map reader's own damaged files (its test states the cells each leaves).
INSTANTIATE_TEST_SUITE_P(Reader, DamagedFile, testing::ValuesIn(readerCases()), damagedName);
INSTANTIATE_TEST_SUITE_P(CarriageReturn, DamagedFile, testing::ValuesIn(carriageReturnCases()), damagedName);

struct Said {
    const char* name;
    // The whole map file. It may give further deviations besides the one looked for: "12345" is
    // over-long, and the "1234" kept of it is no registered id either.
    std::string text;
    // Expected up to the end of the printed line, since the test appends a line feed before
    // searching.
    std::string line;
};

// Longer than the 32 bytes of a token that a message quotes.
const std::string LONG_NONSENSE = repeat("x", 100);

std::vector<Said> saidCases() {
    // Messages count lines and tokens from 1 but columns and rows from 0. A fifth line with 47
    // tokens is therefore column 4 with rows 0 to 46 filled, and rows 47 to 49 are the ones
    // without a node. The near misses by one are listed separately because their wording changes
    // to the singular.
    return {
        {"NotANumber", withToken(2, 3, "7x"), "world/map:2:3: not-a-number: \"7x\" is not a number; read as id 7"},
        {"ATabEscaped", withToken(2, 3, "\t7"), "world/map:2:3: not-a-number: \"\\t7\" is not a number; read as id 7"},
        {"ANulEscaped", withToken(2, 3, std::string("\0", 1)),
         "world/map:2:3: not-a-number: \"\\x00\" is not a number; read as id 0"},
        {"UnknownId", withToken(7, 1, "11"),
         "world/map:7:1: unknown-id: id 11 is not registered (ids 0 to 10 are); read as the unknown node"},
        {"OverLong", withToken(11, 1, "12345"), "world/map:11:1: over-long: \"12345\" has 5 characters; the reader keeps \"1234\""},
        {"OverLongCutInTheMessage", withToken(11, 1, repeat("9", 5000)),
         "world/map:11:1: over-long: \"" + repeat("9", 32) + "\"... has 5000 characters; the reader keeps \"9999\""},
        {"NotANumberCutInTheMessage", withToken(4, 4, LONG_NONSENSE),
         "world/map:4:4: not-a-number: \"" + repeat("x", 32) + "\"... (100 bytes in all) is not a number; read as id 0"},
        {"LineCount", editLines([](auto& l) { l.resize(48); }),
         "world/map:49: line-count: the file has 48 lines, not 50; columns 48 to 49 get no node"},
        {"TooFewTokens", editLines([](auto& l) { l[4].resize(47 * 2); }),
         "world/map:5: token-count: 47 tokens, not 50; rows 47 to 49 of column 4 get no node"},
        {"TooManyTokens", editLines([](auto& l) { l[2] += "1 1 "; }),
         "world/map:3: token-count: 52 tokens, not 50; tokens 51 to 52 are dropped"},
        {"OneTokenTooMany", editLines([](auto& l) { l[2] += "1 "; }),
         "world/map:3: token-count: 51 tokens, not 50; token 51 is dropped"},
        {"OneTokenShort", editLines([](auto& l) { l[4].resize(49 * 2); }),
         "world/map:5: token-count: 49 tokens, not 50; row 49 of column 4 gets no node"},
        {"OneToken", editLines([](auto& l) { l[4].resize(2); }),
         "world/map:5: token-count: 1 token, not 50; rows 1 to 49 of column 4 get no node"},
        {"OneLine", editLines([](auto& l) { l.resize(1); }),
         "world/map:2: line-count: the file has 1 line, not 50; columns 1 to 49 get no node"},
        {"OneLineShort", editLines([](auto& l) { l.resize(49); }),
         "world/map:50: line-count: the file has 49 lines, not 50; column 49 gets no node"},
        {"OneLineTooMany", editLines([](auto& l) { l.push_back(l[0]); }),
         "world/map:51: line-count: the file has 51 lines, not 50; line 51 is dropped"},
        {"CarriageReturnEndingALine", editLines([](auto& l) { l[6] += "\r"; }),
         "world/map:7: carriage-return: the line ends in \"\\r\", a carriage return after its last token; the reader "
         "drops it"},
        {"CarriageReturnsEndingALine", editLines([](auto& l) { l[6] += "\r\r"; }),
         "world/map:7: carriage-return: the line ends in \"\\r\\r\", carriage returns after its last token; the "
         "reader drops them"},
    };
}

class Message : public testing::TestWithParam<Said> {};

// Looks only for the one line; the exit code and the full list of deviations are checked by
// DamagedFile.
TEST_P(Message, SaysWhatTheReaderMakesOfTheDeviation) {
    GameDir dir;
    dir.write("world/map", GetParam().text);
    Outcome outcome = worldtool(dir, {"info"});
    EXPECT_NE(outcome.out.find(GetParam().line + "\n"), std::string::npos) << GetParam().line << "\n" << outcome.out;
}

INSTANTIATE_TEST_SUITE_P(Info, Message, testing::ValuesIn(saidCases()),
                         [](const testing::TestParamInfo<Said>& info) { return std::string(info.param.name); });

// A hand-made world: ground at known rows, a flat of 20 columns, lakes of several shapes, two
// trees, three ore cells.
std::string sketchedWorld() {
    // Ids are looked up by name, so the sketch does not depend on the numbers in the node list.
    int air = shippedId("quillonmarsh:air"), grass = shippedId("quillonmarsh:grass"),
        stone = shippedId("quillonmarsh:stone"), water = shippedId("quillonmarsh:water"),
        wood = shippedId("quillonmarsh:wood"), leaves = shippedId("quillonmarsh:leaves"),
        mese = shippedId("quillonmarsh:mese");
    // Indexed by column, then row, with row 0 at the top, so a smaller row is higher ground.
    int cells[50][50];
    for (int x = 0; x < 50; x++) {
        // Columns 10 to 29 share row 25 and make the flat of 20; the other level runs have 10
        // columns at most. Column 40 alone reaches row 17, which makes it the single highest
        // place.
        int top = x < 10 ? 20 : x < 30 ? 25 : x == 40 ? 17 : 18;
        for (int y = 0; y < 50; y++)
            cells[x][y] = y < top ? air : y == top ? grass : stone;
    }
    // The water replaces the ground at row 25 without changing its level, so the flat must be
    // counted straight across the lake.
    for (int x = 12; x <= 20; x++) // a lake in the flat: 9 + 7 cells
        cells[x][25] = water;
    for (int x = 13; x <= 19; x++)
        cells[x][26] = water;
    // The arms in columns 2 and 4 meet only through row 21. A search that looked at the top row
    // alone would find two lakes here.
    for (auto [x, y] : {std::pair{2, 20}, {2, 21}, {3, 21}, {4, 21}, {4, 20}}) // a U: one lake
        cells[x][y] = water;
    cells[45][18] = water;                       // a pond of one cell
    cells[47][18] = cells[48][19] = water;       // touching at a corner only: two lakes
    // Each tree has two cells of wood above the ground and a block of 3 by 3 leaves on top. For
    // ground row 20 that is wood in rows 19 and 18 and leaves in rows 15 to 17 of columns 4 to 6.
    for (auto [x, ground] : {std::pair{5, 20}, {33, 18}}) {
        cells[x][ground - 1] = cells[x][ground - 2] = wood;
        for (int cx = x - 1; cx <= x + 1; cx++)
            for (int y = ground - 5; y <= ground - 3; y++)
                cells[cx][y] = leaves;
    }
    // All three cells lie below the ground row of their column, so they replace stone and leave
    // the surface as it is.
    cells[10][40] = cells[20][45] = cells[30][30] = mese;
    return mapText([&](int x, int y) { return cells[x][y]; });
}

// Compares the whole output, so the order of the sections, the wording and the sorting of lakes
// and trees by column are all fixed here.
TEST(Info, SummarisesTheSurfaceLakesTreesAndOre) {
    GameDir dir;
    dir.write("world/map", sketchedWorld());
    Outcome outcome = worldtool(dir, {"info"});
    EXPECT_EQ(outcome.exitCode, 0) << outcome.err;
    // Some counts can be traced to the sketch. Air is 10 * 20 + 20 * 25 + 17 + 19 * 18 = 1059
    // cells less 22 for the trees, so 1037. Grass is 50 less the 13 ground cells turned to water,
    // so 37. The highest row is 17 although leaves reach row 13, so trees do not count as surface.
    // Of the equal lowest columns, the first is named.
    const char* expected = "world/map: well-formed\n"
                           "nodes:\n"
                           "  0 unknown: 0\n"
                           "  1 quillonmarsh:air: 1037\n"
                           "  2 quillonmarsh:grass: 37\n"
                           "  3 quillonmarsh:dirt: 0\n"
                           "  4 quillonmarsh:stone: 1377\n"
                           "  5 quillonmarsh:mese: 3\n"
                           "  6 quillonmarsh:bedrock: 0\n"
                           "  7 quillonmarsh:sand: 0\n"
                           "  8 quillonmarsh:water: 24\n"
                           "  9 quillonmarsh:wood: 4\n"
                           "  10 quillonmarsh:leaves: 18\n"
                           "surface: highest row 17 (column 40), lowest row 25 (column 10)\n"
                           "longest flat: 20 columns, from column 10\n"
                           "ore: 3\n"
                           "lakes: 5\n"
                           "  columns 2 to 4, top row 20, 5 cells\n"
                           "  columns 12 to 20, top row 25, 16 cells\n"
                           "  column 45, top row 18, 1 cell\n"
                           "  column 47, top row 18, 1 cell\n"
                           "  column 48, top row 19, 1 cell\n"
                           "trees: 2\n"
                           "  column 5, ground row 20\n"
                           "  column 33, ground row 18\n";
    EXPECT_EQ(outcome.out, expected);
}

TEST(Info, JsonHoldsTheSameReportAsOneObject) {
    GameDir dir;
    dir.write("world/map", withToken(2, 3, "7x"));
    Outcome damaged = worldtool(dir, {"info", "--json"});
    EXPECT_EQ(damaged.exitCode, 1);
    EXPECT_TRUE(isJson(damaged.out)) << damaged.out;
    // The object has to stay on one line, as a reader taking the output line by line would expect.
    EXPECT_EQ(linesOf(damaged.out).size(), 1u);
    EXPECT_NE(damaged.out.find("\"deviations\":[{\"line\":2,\"token\":3,\"kind\":\"not-a-number\","
                               "\"message\":\"\\\"7x\\\" is not a number; read as id 7\"}],\"well_formed\":false"),
              std::string::npos)
        << damaged.out;

    // The first line gives a deviation of a whole line, the second a token made only of bytes that
    // cannot be printed as they are.
    dir.write("world/map", editLines([](auto& l) {
        l[0] += "\r";
        l[1] = std::string("\x01\xfe", 2) + " ";
    }));
    Outcome odd = worldtool(dir, {"info", "--json"});
    EXPECT_TRUE(isJson(odd.out)) << "control and high bytes escaped: " << odd.out;
    // A deviation without a token has null here, where the text form leaves the number out.
    EXPECT_NE(odd.out.find("{\"line\":1,\"token\":null,\"kind\":\"carriage-return\""), std::string::npos) << odd.out;
    // Escaped twice: the message shows the byte 0x01 as \x01, and JSON then doubles that
    // backslash.
    EXPECT_NE(odd.out.find("\"message\":\"\\\"\\\\x01\\\\xfe\\\" is not a number; read as id 0\""), std::string::npos)
        << odd.out;

    dir.write("world/map", sketchedWorld());
    Outcome world = worldtool(dir, {"info", "--json"});
    EXPECT_EQ(world.exitCode, 0);
    EXPECT_TRUE(isJson(world.out)) << world.out;
    // Each part is searched for separately, so their order in the object is not checked. "no_node"
    // is present even at 0, while the text report has no line for it then.
    for (const char* part : {"\"deviations\":[],\"well_formed\":true",
                             "{\"id\":8,\"name\":\"quillonmarsh:water\",\"count\":24}", "\"no_node\":0",
                             "\"surface\":{\"highest\":{\"row\":17,\"column\":40},\"lowest\":{\"row\":25,\"column\":10}}",
                             "\"longest_flat\":{\"length\":20,\"start\":10},\"ore\":3",
                             "\"lakes\":[{\"left\":2,\"right\":4,\"top\":20,\"cells\":5},"
                             "{\"left\":12,\"right\":20,\"top\":25,\"cells\":16},",
                             "\"trees\":[{\"column\":5,\"ground\":20},{\"column\":33,\"ground\":18}]}"})
        EXPECT_NE(world.out.find(part), std::string::npos) << part << "\n" << world.out;
}

// A new game directory has no map. That gives exit code 2, one error line and an empty standard
// output, so no partial report can be mistaken for a result.
TEST(Info, AFileThatCannotBeReadIsAnErrorNotADeviation) {
    GameDir dir;
    Outcome outcome = worldtool(dir, {"info"});
    EXPECT_EQ(outcome.exitCode, 2);
    EXPECT_EQ(outcome.out, "");
    EXPECT_EQ(errorLines(outcome.err), 1) << outcome.err;
    EXPECT_NE(outcome.err.find("info: cannot read world/map: No such file or directory"), std::string::npos)
        << outcome.err;
}

// 50 lines of 50 tokens of 20,000 bytes of nonsense each: 50 MB, 2,500 deviations of each kind.
// Written line by line: a child's peak memory counts what the test held when it forked.
void writeNonsenseFile(const std::string& path) {
    // One line is 50 * 20001 + 1 bytes, about 1 MB, and the same string is written 50 times, so
    // the test never holds the whole file.
    std::string line = repeat(repeat("z", 20000) + " ", 50) + "\n";
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    for (int x = 0; x < 50; x++)
        out << line;
    ASSERT_TRUE(out.good()) << path;
}

// The parameter is the extra argument for info; an empty string stands for none.
class LargeFile : public testing::TestWithParam<const char*> {};

// Deviations stream out as they are found, and the memory the check takes does not grow with the
// file: a 50 MB file takes no more than a small one, give or take a few megabytes.
TEST_P(LargeFile, IsCheckedInTheMemoryOfASmallOne) {
    std::vector<std::string> args = {"info"};
    if (*GetParam())
        args.push_back(GetParam());
    GameDir dir;
    dir.write("world/map", joined(airLines()));
    // The small file is measured with the same arguments, so whatever the program itself needs is
    // in both figures and only the effect of the file's size remains.
    Outcome small = worldtool(dir, args);
    ASSERT_EQ(small.exitCode, 0) << small.err;
    writeNonsenseFile(dir / "world/map");
    Outcome large = worldtool(dir, args);
    EXPECT_EQ(large.exitCode, 1) << large.err;
    // The allowance is 16 MB, well under the 50 MB that holding the file would take.
    EXPECT_LT(large.peakKilobytes, small.peakKilobytes + 16 * 1024)
        << "small file " << small.peakKilobytes << " kB, large " << large.peakKilobytes << " kB";
    size_t longest = 0;
    for (const std::string& line : linesOf(large.out))
        longest = std::max(longest, line.size());
    // Only the text form has a line for each deviation. The JSON is a single long line, so there
    // its validity is checked instead.
    if (args.size() == 1)
        EXPECT_LT(longest, 200u) << "a quoted token is cut";
    else
        EXPECT_TRUE(isJson(large.out));
    // Each of the 2500 tokens is both over-long and not a number, which makes 5000 messages. At
    // under 200 bytes apiece they stay below 1 MB, while quoting the tokens whole would take 50 MB
    // or more.
    EXPECT_LT(large.out.size(), 2u * 1024 * 1024) << "the output does not quote tokens whole";
    EXPECT_NE(large.out.find("(20000 bytes in all) is not a number"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Info, LargeFile, testing::Values("", "--json"),
                         [](const testing::TestParamInfo<const char*>& info) {
                             // Neither an empty string nor "--json" is allowed as a test name, so
                             // the parameter is turned into a word.
                             return std::string(*info.param ? "Json" : "Text");
                         });

} // namespace

}  // namespace qm
