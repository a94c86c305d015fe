// Turning a planned world into its draws, stage by stage in the generator's order.
#include "tests/terrain/plan.h"

#include "core/map.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace qm {

namespace {

// Appends draws that each reduce to a wanted value.
class Draws {
public:
    // The wanted value must lie in 0 to modulus - 1, or the remainder comes out different. The
    // multiple varies with the draw's index from 1 to 40000, so even a draw mod 100 stays near 4
    // million and fits an int. A first draw of 2 mod 6 becomes 2 + 6 * 1 = 8.
    void add(int value, int modulus) {
        int multiple = 1 + (static_cast<int>(draws.size()) * 7919) % 40000;
        draws.push_back(value + modulus * multiple);
    }
    std::vector<int> draws;
};

// The last ore row; row 49 is bedrock's alone.
constexpr int ORE_END = MAP_SIZE - 2;
constexpr int ORE_DEPTH = 10; // ore draws start this many rows under the surface

} // namespace

Ground& Ground::level(int row, int columns) {
    rows.insert(rows.end(), columns, row);
    return *this;
}

Ground& Ground::pairs(int a, int b, int columns) {
    for (int i = 0; i < columns; i++)
        rows.push_back(i / 2 % 2 == 0 ? a : b);
    return *this;
}

Ground& Ground::slope(int from, int to) {
    int step = to >= from ? 1 : -1;
    for (int row = from; row != to + step; row += step)
        rows.push_back(row);
    return *this;
}

Profile Ground::profile() const {
    EXPECT_EQ(rows.size(), static_cast<size_t>(MAP_SIZE)) << "a profile has one row per column";
    Profile profile = rows;
    // EXPECT_EQ records a failure and carries on, so a wrong length is cut or padded here to keep
    // loops over 50 columns in bounds.
    profile.resize(MAP_SIZE, rows.empty() ? 0 : rows.back());
    return profile;
}

std::vector<int> script(const Plan& plan) {
    const Profile& raw = plan.surface;
    const Profile& h = plan.smoothed.empty() ? plan.surface : plan.smoothed;
    Draws out;
    // Column 0 can only start at rows 20 to 25, and neighbours can differ by one row at most:
    // steps of -1, 0 and 1 become 0, 1 and 2.
    out.add(raw[0] - 20, 6);
    for (int x = 1; x < MAP_SIZE; x++)
        out.add(raw[x] - raw[x - 1] + 1, 3);
    // Ore rows follow the smoothed surface: row 22 gives rows 32 to 48, 17 draws.
    for (int x = 0; x < MAP_SIZE; x++)
        for (int y = h[x] + ORE_DEPTH; y <= ORE_END; y++) {
            bool ore = std::any_of(plan.ore.begin(), plan.ore.end(), [&](Cell c) { return c.x == x && c.y == y; });
            out.add(ore ? 0 : 1 + (x + y) % 99, 100);
        }
    for (int x = 0; x < MAP_SIZE; x++) {
        auto found = plan.bedrock.find(x);
        int rows = found == plan.bedrock.end() ? 1 : found->second;
        // One row of bedrock takes a single draw, 1; two rows take 0, then 1 or 2; three take 0,
        // then 0.
        out.add(rows > 1 ? 0 : 1, 2);
        if (rows > 1)
            out.add(rows > 2 ? 0 : 1 + x % 2, 3);
    }
    for (auto [left, right] : plan.insets) {
        out.add(left, 2);
        out.add(right, 2);
    }
    out.add(plan.trees, 5);
    for (int candidate : plan.candidates)
        out.add(candidate, 50);
    return out.draws;
}

}  // namespace qm
