// The generator's node lookups by name, in the registry it is handed: a missing name warns at
// every use, where that registry's warnings go, and the unknown node stands in for every missing
// name alike; of two nodes with one name, the earlier is used.
#include "core/log.h"
#include "core/map.h"
#include "core/node.h"
#include "tests/terrain/plan.h"
#include "tests/support/registry.h"
#include "tests/terrain/render.h"
#include "tests/terrain/scripted_draws.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

namespace qm {

namespace {

// The shipped node list without the lines of the named nodes.
std::string nodeListWithout(const std::vector<std::string>& names) {
    std::istringstream lines(shippedNodeList());
    std::string kept;
    for (std::string line; std::getline(lines, line);) {
        bool dropped = false;
        for (const std::string& name : names)
            dropped = dropped || line.rfind(name + " ", 0) == 0;
        if (!dropped)
            kept += line + "\n";
    }
    return kept;
}

int occurrences(const std::string& text, const std::string& part) {
    int count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        count++;
    return count;
}

// Nine columns at row 21 (4 to 12) make one lake; its sand pass walks the 13 columns 2 to 14.
Plan lakeWorld(int trees, std::vector<int> candidates) {
    Plan plan;
    plan.surface = Ground().level(22, 4).level(21, 9).level(22, 2).level(23, 35).profile();
    plan.insets = {{0, 0}};
    plan.trees = trees;
    plan.candidates = std::move(candidates);
    return plan;
}

struct Drawing {
    int x0, y0;
    std::vector<std::string> rows;
};

struct MissingCase {
    const char* tag; // the case's name in the test list
    const char* what;
    std::vector<std::string> missing;
    Plan plan;
    std::vector<std::pair<std::string, int>> warnings; // per missing name
    std::vector<Drawing> drawings;
};

const MissingCase MISSING_CASES[] = {
    // Dirt: 4 placements in each of 50 columns, and 1 test in each walked column. Stone: rows h+5
    // to 48 of each column, 22*4 + 23*9 + 22*2 + 21*35 = 1,074 placements, and 2 tests in each
    // walked column: the surface row, then the dirt row, which matches and stops the walk.
    {"StoneAndDirt", "stone and dirt: the sand pass stops at the first dirt row",
     {"quillonmarsh:stone", "quillonmarsh:dirt"},
     lakeWorld(0, {}),
     {{"quillonmarsh:dirt", 200 + 13}, {"quillonmarsh:stone", 1074 + 26}},
     {{1, 20,
       {"...............",
        "...s~~~~~~~s...",
        "gss??~~~~~??ss.",
        "??????~~~?????g",
        "???????????????",
        "???????????????"}}}},
    // Grass: 50 surface placements, 1 test in each walked column (its surface row; dirt rows
    // match dirt first), and 1 test at each of the 4 tree attempts; the check whether any column
    // can take a tree is the generator's own and warns about nothing.
    {"Grass", "grass: surface, sand pass and every tree attempt",
     {"quillonmarsh:grass"},
     lakeWorld(2, {20, 22, 8, 23}),
     {{"quillonmarsh:grass", 50 + 13 + 4}},
     {{1, 20,
       {"...............",
        "...s~~~~~~~s...",
        "?ssss~~~~~ssss.",
        "dsssss~~~sssss?",
        "dsssssssssssssd"}},
      {19, 17, {"......", "LLLLLL", "LLLLLL", "LLLLLL", ".W..W.", ".W..W.", "??????"}}}},
    {"Air", "air: one warning for each of the 2,500 cells filled",
     {"quillonmarsh:air"},
     lakeWorld(0, {}),
     {{"quillonmarsh:air", 2500}},
     {{1, 20, {"???????????????", "???s~~~~~~~s???", "gssss~~~~~ssss?"}}}},
};

class MissingNodes : public testing::TestWithParam<MissingCase> {};

TEST_P(MissingNodes, EachUseOfAMissingNameWarnsAndGetsTheUnknownNode) {
    const MissingCase& c = GetParam();
    Registry registry(log);
    registerNodeList(registry, nodeListWithout(c.missing));
    std::vector<int> draws = script(c.plan);
    ScriptedDraws source(draws);
    Map map;

    testing::internal::CaptureStdout();
    bool generated = generate(registry, map, source);
    std::fflush(stdout);
    std::string output = testing::internal::GetCapturedStdout();
    EXPECT_TRUE(generated) << c.what;
    EXPECT_EQ(source.count(), static_cast<long>(draws.size())) << c.what;

    int all = 0;
    for (const auto& [name, count] : c.warnings) {
        EXPECT_EQ(occurrences(output, "Node " + name + " not found\x1b[0m\n"), count) << c.what;
        all += count;
    }
    EXPECT_EQ(occurrences(output, "WARNING"), all) << c.what;
    EXPECT_EQ(occurrences(output, "\n"), all) << c.what << ": no other output";
    for (const Drawing& d : c.drawings) {
        int x1 = d.x0 + static_cast<int>(d.rows[0].size()) - 1;
        int y1 = d.y0 + static_cast<int>(d.rows.size()) - 1;
        EXPECT_EQ(window(map, d.x0, x1, d.y0, y1), d.rows) << c.what;
    }
}

INSTANTIATE_TEST_SUITE_P(Names, MissingNodes, testing::ValuesIn(MISSING_CASES),
                         [](const testing::TestParamInfo<MissingCase>& info) { return info.param.tag; });

// The lines the registry's own sink received, for the test that gives it one.
std::vector<std::string> warned;
void keepWarning(const std::string& message, int level) {
    EXPECT_EQ(level, LOG_WARNING) << message;
    warned.push_back(message);
}

TEST(MissingNodes, TheWarningsGoWhereTheRegistryHandedOnSendsThemAndNoneToTheConsole) {
    warned.clear();
    Registry registry(keepWarning);
    registerNodeList(registry, nodeListWithout({"quillonmarsh:air"}));
    ASSERT_EQ(warned, std::vector<std::string>{});
    std::vector<int> draws = script(lakeWorld(0, {}));
    ScriptedDraws source(draws);
    Map map;
    testing::internal::CaptureStdout();
    EXPECT_TRUE(generate(registry, map, source));
    std::fflush(stdout);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(warned, std::vector<std::string>(MAP_SIZE * MAP_SIZE, "Node quillonmarsh:air not found"));
    EXPECT_EQ(map.getNode(0, 0), registry.unknown());
}

TEST(DuplicateNames, TheEarlierNodeOfANameIsPlacedAndTested) {
    Registry registry(log);
    registerNodeList(registry, shippedNodeList() + "quillonmarsh:grass #FFFFFF\nquillonmarsh:wood #FFFFFF\n");
    Node* grass = registry.byName("quillonmarsh:grass");
    Node* wood = registry.byName("quillonmarsh:wood");
    ASSERT_LT(grass->id, registry.size() - 2);
    // Flat at row 21, one tree in column 1: its grass test passes only on the earlier grass.
    ScriptedDraws draws({}, {1}, 1002);
    Map map;
    ASSERT_TRUE(generate(registry, map, draws));
    for (int x = 0; x < MAP_SIZE; x++)
        EXPECT_EQ(map.getNode(x, 21), grass) << "column " << x;
    EXPECT_EQ(map.getNode(1, 20), wood);
    EXPECT_EQ(map.getNode(1, 19), wood);
}

} // namespace

}  // namespace qm
