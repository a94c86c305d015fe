// worldtool diff lists the cells in which two maps differ, as the viewer would load them, with
// their positions and node names, and answers 1 when they differ.
#include "tests/worldtool/toolrun.h"

#include <gtest/gtest.h>

namespace qm {

namespace {

int id(const char* name) { return shippedId(std::string("quillonmarsh:") + name); }

// Every cell holds air, so in the cases below a difference can come only from the cells that the
// other map changes.
std::string airMap() {
    return mapText([](int, int) { return id("air"); });
}

struct Case {
    const char* what;
    std::string a, b;
    int status;
    std::string out;
};

std::vector<Case> cases() {
    // Two opposite corners and one inner cell. The inner one has unequal coordinates, so x and y
    // swapped anywhere would show as (20, 10). Its x of 10 also places it between the corners in
    // the column by column listing.
    std::string changed = mapText([](int x, int y) {
        if (x == 0 && y == 0)
            return id("stone");
        if (x == 49 && y == 49)
            return id("mese");
        if (x == 10 && y == 20)
            return id("water");
        return id("air");
    });
    // Column 3 holds 0 in one map and -4 or 999 by turns in the other. The stored numbers differ
    // all down that column, yet the expected count is 0, because the comparison is of loaded nodes
    // and not of the numbers in the file.
    std::string unknownIds = mapText([](int x, int) { return x == 3 ? 0 : id("air"); });
    std::string otherUnknownIds = mapText([](int x, int y) { return x == 3 ? (y % 2 ? 999 : -4) : id("air"); });
    // Takes the last three characters off and puts a line end back. This suits the text that
    // mapText writes for air: a cell written longer or shorter would need another count, or the
    // case would lose something other than cell (49, 49) alone.
    std::string shortMap = airMap().substr(0, airMap().size() - 3) + "\n"; // the last cell missing
    return {
        {"the same map", airMap(), airMap(), 0, "0 cells differ\n"},
        {"three cells, listed column by column", airMap(), changed, 1,
         "(0, 0): quillonmarsh:air -> quillonmarsh:stone\n"
         "(10, 20): quillonmarsh:air -> quillonmarsh:water\n"
         "(49, 49): quillonmarsh:air -> quillonmarsh:mese\n"
         "3 cells differ\n"},
        {"the other way round", changed, airMap(), 1,
         "(0, 0): quillonmarsh:stone -> quillonmarsh:air\n"
         "(10, 20): quillonmarsh:water -> quillonmarsh:air\n"
         "(49, 49): quillonmarsh:mese -> quillonmarsh:air\n"
         "3 cells differ\n"},
        {"ids the registry lacks read as the unknown node, like 0", unknownIds, otherUnknownIds, 0, "0 cells differ\n"},
        {"a cell the file does not reach", airMap(), shortMap, 1,
         "(49, 49): quillonmarsh:air -> (no node)\n1 cell differs\n"},
    };
}

TEST(Diff, ListsEachDifferingCellWithItsNodes) {
    for (const Case& c : cases()) {
        GameDir dir;
        dir.write("a.map", c.a);
        dir.write("b.map", c.b);
        Outcome outcome = worldtool(dir, {"diff", "a.map", "b.map"});
        EXPECT_EQ(outcome.exitCode, c.status) << c.what << ": " << outcome.err;
        EXPECT_EQ(outcome.out, c.out) << c.what;
    }
}

TEST(Diff, AnUnreadableMapIsAnError) {
    GameDir dir;
    dir.write("a.map", airMap());
    // The missing file stands once on each side, and the message must name none.map both times.
    // Status 2 keeps this apart from 1, which says that the maps were read and differ.
    for (auto [a, b] : {std::pair{"a.map", "none.map"}, {"none.map", "a.map"}}) {
        Outcome outcome = worldtool(dir, {"diff", a, b});
        EXPECT_EQ(outcome.exitCode, 2);
        EXPECT_EQ(outcome.out, "");
        EXPECT_EQ(errorLines(outcome.err), 1) << outcome.err;
        EXPECT_NE(outcome.err.find("diff: cannot read none.map: No such file or directory"), std::string::npos)
            << outcome.err;
    }
}

} // namespace

}  // namespace qm
