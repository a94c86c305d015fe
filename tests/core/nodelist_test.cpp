// The node registry and the node list reader: ids in line order, colours from hex pairs,
// lookups that fall back on the unknown node, malformed lines that never shift ids, and warnings
// that go where the registry was told.
#include "core/log.h"
#include "tests/support/gamedir.h"
#include "core/mods.h"
#include "core/node.h"
#include "tests/support/registry.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <utility>
#include <vector>

namespace qm {

namespace {

// Feeds node list text to registries and checks the ids, names, colours and messages that result.
// A table of texts runs through one parameterised test, which compares chosen nodes with Expected
// values; a fixture with three fixed lines serves the lookup tests. Registries built with log
// print to stdout, so tests of their messages capture it around the calls, while one test passes a
// sink of its own instead. registerNodeList adds the unknown node as id 0 itself, so the first
// line gets id 1.
struct Expected {
    int id;
    std::string name;
    int red, green, blue; // as 0 to 255 integers
};

// registered counts the unknown node too, so three lines give 4 and an empty text gives 1. nodes
// may list just some of them: the 1001-line case checks id 999 alone.
struct ReaderCase {
    const char* name;
    std::string file;
    int registered; // the registry's size after
    std::vector<Expected> nodes;
    int warnings;
};

// Ends the line itself, so a case about an unfinished last line has to spell its text out; such a
// line is not registered.
std::string line(const std::string& name, const std::string& colour) { return name + " " + colour + "\n"; }

const std::string LONG_NAME(150, 'n');
// Numbers names from 0 while the list's ids start at 1, so id 999 is m:n998.
std::string manyLines(int count) {
    std::string text;
    for (int i = 0; i < count; i++)
        text += line("m:n" + std::to_string(i), "#010203");
    return text;
}

// Colour pairs are read after one lead character is skipped: abcdefg gives bc, de and f, that is
// 188, 222 and 15. A pair that is not hex keeps that channel's earlier value: after #GG0102 leaves
// 0, 1, 2, the line with #0AZZ0C gives 10, 1, 12. Of 1001 lines, 999 fit beside the unknown node,
// and the two left over bring a single warning.
const ReaderCase READER_CASES[] = {
    {"WellFormedLinesInOrder", line("a:x", "#FF8000") + line("a:y", "#000000") + line("a:z", "#0A0B0C"), 4,
     {{1, "a:x", 255, 128, 0}, {2, "a:y", 0, 0, 0}, {3, "a:z", 10, 11, 12}}, 0},
    {"CarriageReturnBeforeNewline", "a:x #FF8000\r\n", 2, {{1, "a:x", 255, 128, 0}}, 0},
    {"LowerCaseDigitsOtherLead", "a:x !ff8000\n", 2, {{1, "a:x", 255, 128, 0}}, 0},
    {"EightDigitsUseTheFirstSix", "a:x #FF8000AA\n", 2, {{1, "a:x", 255, 128, 0}}, 0},
    {"DuplicateNamesBothGetIds", line("d:d", "#010101") + line("d:d", "#020202"), 3,
     {{1, "d:d", 1, 1, 1}, {2, "d:d", 2, 2, 2}}, 0},
    {"EmptyFile", "", 1, {}, 0},
    {"LastLineWithoutNewline", line("a:x", "#010101") + "a:y #020202", 2, {{1, "a:x", 1, 1, 1}}, 0},
    {"BlankLineKeepsTheEarlierNameAndColour", line("a:x", "#010203") + "\n" + line("a:y", "#040506"), 4,
     {{1, "a:x", 1, 2, 3}, {2, "a:x", 1, 2, 3}, {3, "a:y", 4, 5, 6}}, 0},
    {"NoSpaceEmptyNameColourFromTheToken", "abcdefg\n", 2, {{1, "", 0xbc, 0xde, 0xf}}, 0},
    {"TwoSpacesEmptyName", "a:x  #010203\n", 2, {{1, "", 1, 2, 3}}, 0},
    {"SeveralSpacesTheTextBeforeTheLast", "p q r #010203\n", 2, {{1, "r", 1, 2, 3}}, 0},
    {"BadHexKeepsTheLastValue0BeforeAny", line("a:x", "#GG0102") + line("a:y", "#0AZZ0C"), 3,
     {{1, "a:x", 0, 1, 2}, {2, "a:y", 10, 1, 12}}, 0},
    {"ShortColourConvertsWhatIsThere", "a:x #F\n", 2, {{1, "a:x", 15, 0, 0}}, 0},
    {"OverLongNameCutAt99WithAWarning", LONG_NAME + " #010203\n" + line("a:y", "#040506"), 3,
     {{1, std::string(99, 'n'), 1, 2, 3}, {2, "a:y", 4, 5, 6}}, 1},
    {"MoreThan999NodesTheRestRefused", manyLines(1001), 1000,
     {{999, "m:n998", 1, 2, 3}}, 1},
};

class NodeListReading : public testing::TestWithParam<ReaderCase> {};

TEST_P(NodeListReading, RegistersEachLineAsTheNextId) {
    const ReaderCase& c = GetParam();
    Registry registry(log);
    testing::internal::CaptureStdout();
    registerNodeList(registry, c.file);
    std::fflush(stdout);
    std::string output = testing::internal::GetCapturedStdout();
    EXPECT_EQ(registry.size(), c.registered);
    for (const Expected& e : c.nodes) {
        Node* node = registry.byId(e.id);
        // byId answers a missing id with the unknown node, so the id is asserted first; otherwise
        // the checks below would compare the wrong node.
        ASSERT_EQ(node->id, e.id);
        EXPECT_EQ(node->name, e.name);
        // Float equality is exact here, so the reader has to reach the same value as a division by
        // 255.0f.
        EXPECT_EQ(node->red, e.red / 255.0f);
        EXPECT_EQ(node->green, e.green / 255.0f);
        EXPECT_EQ(node->blue, e.blue / 255.0f);
    }
    size_t warnings = 0;
    for (size_t at = output.find("WARNING"); at != std::string::npos; at = output.find("WARNING", at + 1))
        warnings++;
    EXPECT_EQ(warnings, static_cast<size_t>(c.warnings)) << output;
    if (c.warnings > 0) {
        EXPECT_NE(output.find("tmp/nodelist line"), std::string::npos) << output;
    }
}

INSTANTIATE_TEST_SUITE_P(NodeListReader, NodeListReading, testing::ValuesIn(READER_CASES),
                         [](const testing::TestParamInfo<ReaderCase>& info) { return std::string(info.param.name); });

TEST(NodeListReader, MissingFileRegistersOnlyTheUnknownNode) {
    Registry registry(log);
    GameDir empty(GameDir::EMPTY);
    WorkingDir inside(empty.path());
    // The final size of 1 shows that registerNodes, unlike registerNodeList, adds no unknown node
    // itself.
    registerUnknownNode(registry);
    registerNodes(registry);
    EXPECT_EQ(registry.size(), 1);
}

TEST(NodeListReader, TheNameOfARefusedNodeIsPrintedEscaped) {
    Registry registry(log);
    testing::internal::CaptureStdout();
    registerNodeList(registry, manyLines(999) + line("bad:\x1b[2J\a", "#010203"));
    std::fflush(stdout);
    std::string output = testing::internal::GetCapturedStdout();
    EXPECT_NE(output.find("line 1000: node bad:\\x1b[2J\\x07 refused"), std::string::npos) << output;
    EXPECT_EQ(output.find("\a"), std::string::npos) << output;
    // Looks for the whole sequence, since the warning itself is coloured with escapes that start
    // with the same byte.
    EXPECT_EQ(output.find("\x1b[2J"), std::string::npos) << output;
}

class Lookup : public testing::Test {
protected:
    // Leaves id 0 as the unknown node, 1 and 2 as a:x, and 3 as the list's own unknown. process is
    // shared between tests and shows between the brackets of a message, so it is cleared to get
    // WARNING[].
    void SetUp() override {
        process.clear();
        registerNodeList(registry, line("a:x", "#FF8000") + line("a:x", "#00FF00") + line("unknown", "#FFFFFF"));
    }

    std::string capture(Node*& result, const std::string& name) const {
        testing::internal::CaptureStdout();
        result = registry.byName(name);
        std::fflush(stdout);
        return testing::internal::GetCapturedStdout();
    }

    Registry registry{log};
};

TEST_F(Lookup, UnknownNodeIsIdZeroBlackEvenWhenTheListNamesUnknown) {
    Node* unknown;
    EXPECT_EQ(capture(unknown, "unknown"), "");
    EXPECT_EQ(unknown->id, 0);
    EXPECT_EQ(unknown->red, 0.0f);
    EXPECT_EQ(unknown->green, 0.0f);
    EXPECT_EQ(unknown->blue, 0.0f);
}

TEST_F(Lookup, ByNameTheLowestIdWins) {
    Node* found;
    EXPECT_EQ(capture(found, "a:x"), "");
    EXPECT_EQ(found->id, 1);
    EXPECT_EQ(registry.byId(2)->name, "a:x");
}

TEST_F(Lookup, FailedNameLookupWarnsOncePerCall) {
    Node* found;
    // Matching is exact: neither a difference in case nor a trailing space is overlooked.
    for (const char* name : {"a:X", "a:y", "a:x "}) {
        EXPECT_EQ(capture(found, name), std::string("\x1b[31mWARNING[]: Node ") + name + " not found\x1b[0m\n");
        EXPECT_EQ(found->id, 0);
    }
}

TEST_F(Lookup, UnregisteredIdsGiveTheUnknownNodeSilently) {
    for (int id : {-1, registry.size(), 999, 5000}) {
        testing::internal::CaptureStdout();
        Node* found = registry.byId(id);
        std::fflush(stdout);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "") << id;
        EXPECT_EQ(found->id, 0) << id;
    }
}

TEST_F(Lookup, NodesCompareById) {
    EXPECT_TRUE(*registry.byId(1) == registry.byId(1));
    // Ids 1 and 2 share the name a:x, so a comparison by name would fail here.
    EXPECT_FALSE(*registry.byId(1) == registry.byId(2));
}

TEST(NodeDescription, HeadsWithInfoThenFiveTabbedLines) {
    process.clear();
    Registry registry(log);
    registerNodeList(registry, line("a:x", "#FF8000"));
    testing::internal::CaptureStdout();
    registry.byId(1)->nmap();
    std::fflush(stdout);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "\x1b[33mINFO[]: Nodemap for a:x:\x1b[0m\n"
              "\tName: a:x\n\tId: 1\n\tRed: 1\n\tGreen: 0.501961\n\tBlue: 0\n");
}

TEST(Registry, LookupBeforeTheUnknownNodeExistsIsNull) {
    Registry registry(log);
    EXPECT_EQ(registry.byId(0), nullptr);
    testing::internal::CaptureStdout();
    EXPECT_EQ(registry.byName("unknown"), nullptr);
    // Ends the capture and drops its text; this test does not check what the lookup prints.
    testing::internal::GetCapturedStdout();
}

// What the registry's own sink received, for the tests that give it one.
using Received = std::vector<std::pair<std::string, int>>;
Received received;
void receive(const std::string& message, int level) { received.emplace_back(message, level); }

TEST(Registry, ItsWarningsGoToItsOwnSinkAndNoneToTheConsole) {
    // receive appends to a list that outlives the test, so a repeated run would otherwise find the
    // earlier messages.
    received.clear();
    Registry registry(receive);
    testing::internal::CaptureStdout();
    registerNodeList(registry, LONG_NAME + " #010203\n" + line("a:x", "#040506"));
    Node* missing = registry.byName("a:y");
    Node* found = registry.byName("a:x");
    std::fflush(stdout);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(missing, registry.unknown());
    EXPECT_EQ(found->id, 2);
    EXPECT_EQ(received, (Received{{"tmp/nodelist line 1: token longer than 99 characters, cut", LOG_WARNING},
                                  {"Node a:y not found", LOG_WARNING}}));
}

TEST(Registry, EachHoldsItsOwnNodesFromIdZeroAndLeavesTheDefaultAlone) {
    // Taken first and compared at the end, so the test holds whatever the default registry already
    // contains.
    const int defaultSize = defaultRegistry().size();
    Registry first(log), second(log);
    registerNodeList(first, line("a:x", "#010203") + line("a:y", "#040506"));
    registerNodeList(second, line("a:y", "#070809"));
    EXPECT_EQ(first.size(), 3);
    EXPECT_EQ(second.size(), 2);
    EXPECT_EQ(first.findByName("a:y")->id, 2);
    EXPECT_EQ(second.findByName("a:y")->id, 1);
    EXPECT_EQ(second.findByName("a:y")->red, 7 / 255.0f);
    // findByName gives null for a missing name, where byName falls back on the unknown node.
    EXPECT_EQ(second.findByName("a:x"), nullptr);
    EXPECT_NE(first.unknown(), second.unknown());
    EXPECT_EQ(second.byId(2), second.unknown()) << "an id only the other registry holds";
    EXPECT_EQ(defaultRegistry().size(), defaultSize);
    EXPECT_EQ(nextid, defaultSize);
}

} // namespace

}  // namespace qm
