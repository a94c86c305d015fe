// The shape rules of the terrain over many worlds drawn from libc's rand, as the generator makes
// them: read back from the cells alone.
#include "core/map.h"
#include "terrain/mapgen.h"
#include "tests/support/registry.h"
#include "tests/terrain/render.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace qm {

namespace {

constexpr int SEEDS = 10000;
constexpr int LAST = MAP_SIZE - 1;
constexpr int MIN_LAKE_RUN = 9;
constexpr int TREE_SPACING = 3;
// Rows 47 to 49 may hold bedrock: a surface found there, or in row 0, may not be the surface row.
constexpr int DEEPEST_KNOWN_SURFACE = 46;

bool isSky(char symbol) { return symbol == '.' || symbol == 'W' || symbol == 'L'; }

// Everything wrong with one world, one line per fault.
std::vector<std::string> faults(const Map& map) {
    std::vector<std::string> found;
    auto fault = [&](const std::string& what, int x, int y) {
        found.push_back(what + " at " + std::to_string(x) + "," + std::to_string(y));
    };
    std::vector<std::string> columns;
    for (int x = 0; x < MAP_SIZE; x++)
        columns.push_back(column(map, x));

    // The surface row of each column, where the cells tell it for certain; -1 where they do not.
    std::vector<int> surface(MAP_SIZE, -1);
    for (int x = 0; x < MAP_SIZE; x++) {
        int top = 0;
        while (top < LAST && isSky(columns[x][top]))
            top++;
        if (top >= 1 && top <= DEEPEST_KNOWN_SURFACE)
            surface[x] = top;
    }
    auto known = [&](int x) { return surface[x] >= 0; };

    for (int x = 0; x < MAP_SIZE; x++)
        for (int y = 0; y < MAP_SIZE; y++) {
            char symbol = columns[x][y];
            if (symbol == ' ' || symbol == '?' || symbol == '!')
                fault(std::string("cell '") + symbol + "'", x, y);
        }
    for (int x = 0; x < MAP_SIZE; x++)
        if (columns[x][LAST] != 'B')
            fault("row 49 not bedrock", x, LAST);
    for (int x = 0; x + 1 < MAP_SIZE; x++)
        if (known(x) && known(x + 1) && std::abs(surface[x + 1] - surface[x]) > 1)
            fault("surface step over 1", x, surface[x]);
    for (int x = 1; x < LAST; x++) {
        if (!known(x - 1) || !known(x) || !known(x + 1))
            continue;
        int here = surface[x], left = surface[x - 1], right = surface[x + 1];
        if ((here < left && here < right) || (here > left && here > right))
            fault("single-column peak or dip", x, here);
    }

    // Trees: a trunk stands on grass, and trunks stand at least 3 columns apart.
    std::vector<int> trunks;
    for (int x = 0; x < MAP_SIZE; x++) {
        size_t wood = columns[x].rfind('W');
        if (wood == std::string::npos)
            continue;
        if (wood + 1 >= static_cast<size_t>(MAP_SIZE) || columns[x][wood + 1] != 'g')
            fault("trunk not on grass", x, static_cast<int>(wood));
        if (!trunks.empty() && x - trunks.back() < TREE_SPACING)
            fault("trunks too close", x, static_cast<int>(wood));
        trunks.push_back(x);
    }

    // Water: in the three rows under the surface of a flat run of 9 or more that ends before column 49.
    for (int x = 0; x < MAP_SIZE; x++)
        for (int y = 0; y < MAP_SIZE; y++) {
            if (columns[x][y] != '~')
                continue;
            if (!known(x) || y - surface[x] < 0 || y - surface[x] > 2) {
                fault("water outside its three rows", x, y);
                continue;
            }
            int start = x, end = x;
            while (start > 0 && surface[start - 1] == surface[x])
                start--;
            while (end < LAST && surface[end + 1] == surface[x])
                end++;
            if (end - start + 1 < MIN_LAKE_RUN || end == LAST)
                fault("water outside a lake's run", x, y);
        }
    return found;
}

TEST(RealSeeds, EveryWorldKeepsTheShapeRulesWithoutAWarning) {
    const Registry& registry = shippedRegistry();
    Map map;
    std::vector<std::string> report;
    testing::internal::CaptureStdout();
    for (int seed = 1; seed <= SEEDS && report.size() < 20; seed++) {
        std::srand(seed);
        Mapgen generated(registry, &map);
        for (const std::string& fault : faults(map))
            report.push_back("seed " + std::to_string(seed) + ": " + fault);
    }
    std::fflush(stdout);
    std::string output = testing::internal::GetCapturedStdout();
    EXPECT_EQ(output, "");
    for (const std::string& line : report)
        ADD_FAILURE() << line;
}

} // namespace

}  // namespace qm
