// The map grid keeps every read and write inside its 50 x 50 cells.
#include "core/map.h"
#include "core/node.h"

#include <gtest/gtest.h>

namespace qm {

namespace {

// Distinct addresses to store; the grid never looks behind its pointers.
Node* marker(int i) { return reinterpret_cast<Node*>(static_cast<uintptr_t>(0x1000 + 16 * i)); }

TEST(Map, StartsWithEveryCellEmpty) {
    Map map;
    for (int x = 0; x < MAP_SIZE; x++)
        for (int y = 0; y < MAP_SIZE; y++)
            ASSERT_EQ(map.getNode(x, y), nullptr) << x << "," << y;
}

TEST(Map, CornersAreWrittenAndReadBack) {
    Map map;
    // With 50 cells a side, 49 is the last valid index. All four are written before any is read,
    // so a corner that overwrote another would show.
    const int corners[][2] = {{0, 0}, {49, 0}, {0, 49}, {49, 49}};
    for (int i = 0; i < 4; i++)
        map.setNode(corners[i][0], corners[i][1], marker(i));
    for (int i = 0; i < 4; i++)
        EXPECT_EQ(map.getNode(corners[i][0], corners[i][1]), marker(i)) << i;
}

TEST(Map, ReadsOutsideTheGridAreNull) {
    Map map;
    // Each cell is filled first, so a null from outside cannot be an empty cell reached by wrong
    // arithmetic.
    for (int x = 0; x < MAP_SIZE; x++)
        for (int y = 0; y < MAP_SIZE; y++)
            map.setNode(x, y, marker(1));
    const int outside[][2] = {{50, 0}, {0, 50}, {-1, 0}, {0, -1}, {50, 50}, {-1, -1}};
    for (auto& p : outside)
        EXPECT_EQ(map.getNode(p[0], p[1]), nullptr) << p[0] << "," << p[1];
}

TEST(Map, WritesOutsideTheGridChangeNoCell) {
    struct Case {
        int x, y;
    };
    // (0, 50) and (1, -1) sit next to real cells in the column-major block.
    const Case cases[] = {{0, 50}, {1, -1}, {50, 50}, {-1, -1}, {50, 0}, {-1, 0}};
    // Unchecked, (0, 50) would land at offset 0 * 50 + 50 = 50, which is cell (1, 0), and (1, -1)
    // at 49, which is cell (0, 49). A new map for each case ties a stray write to its coordinates.
    for (const Case& c : cases) {
        Map map;
        map.setNode(c.x, c.y, marker(7));
        for (int x = 0; x < MAP_SIZE; x++)
            for (int y = 0; y < MAP_SIZE; y++)
                ASSERT_EQ(map.getNode(x, y), nullptr) << "write at " << c.x << "," << c.y << " reached " << x << "," << y;
    }
}

TEST(Map, LaterWriteReplacesEarlierAndXYAreNotInterchangeable) {
    Map map;
    map.setNode(3, 7, marker(1));
    map.setNode(3, 7, marker(2));
    EXPECT_EQ(map.getNode(3, 7), marker(2));
    EXPECT_EQ(map.getNode(7, 3), nullptr);
    // x selects the block of 50 and y the place in it: (3, 7) lies at 3 * 50 + 7 = 157.
    EXPECT_EQ(&map.nodes[0][0] + 3 * MAP_SIZE + 7, &map.nodes[3][7]);
}

} // namespace

}  // namespace qm
