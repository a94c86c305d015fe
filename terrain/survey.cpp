// The survey: one pass over the columns for surface, ore and trunks, a flood fill for lakes.
#include "terrain/survey.h"

#include "core/node.h"
#include "terrain/nodenames.h"

#include <cstring>

namespace qm {

namespace {

// A cell without a node is not ground. A name the registry lacks is null and so excludes nothing,
// as the cell is known to be non-null by then. Water and ore count as ground.
bool isGround(const Node* cell, const SurveyNodes& nodes) {
    return cell && cell != nodes.air && cell != nodes.wood && cell != nodes.leaves;
}

// Appends one tree per unbroken stretch of wood. With wood in rows 18 and 19 and another node in
// row 20, it adds top 18 and ground 20. `wood` must not be null, or empty cells would match.
void findTrunks(int x, Node* const* column, const Node* wood, std::vector<Tree>& trees) {
    for (int y = 0; y < MAP_SIZE; y++) {
        if (column[y] != wood || (y > 0 && column[y - 1] == wood))
            continue;
        int below = y + 1;
        while (below < MAP_SIZE && column[below] == wood)
            below++;
        // Wood down to the last row gives a ground of MAP_SIZE, which is outside the grid.
        trees.push_back({x, y, below});
    }
}

// Also notes which columns hold water, so that the lake search looks at those alone.
void surveyColumns(const Map& map, const SurveyNodes& nodes, Survey& out, bool (&wet)[MAP_SIZE]) {
    out.ore = 0;
    out.trees.clear();
    for (int x = 0; x < MAP_SIZE; x++) {
        Node* const* column = map.nodes[x];
        // Above the surface there is nothing but air, wood and leaves; below it, one pass without
        // branches: a search surveys every world it makes.
        int y = 0, ore = 0, wood = 0, water = 0;
        for (; y < MAP_SIZE && !isGround(column[y], nodes); y++)
            wood += column[y] == nodes.wood;
        out.surface[x] = y < MAP_SIZE ? y : Survey::NO_GROUND;
        // Goes on from the row where the first loop stopped, so no cell is counted twice.
        for (; y < MAP_SIZE; y++) {
            const Node* cell = column[y];
            ore += cell == nodes.mese;
            wood += cell == nodes.wood;
            water += cell == nodes.water;
        }
        // A name the registry lacks is null, which must not match the cells that hold no node.
        if (nodes.mese)
            out.ore += ore;
        if (nodes.wood && wood > 0)
            findTrunks(x, column, nodes.wood, out.trees);
        // False everywhere when the registry lacks water, which keeps the lake search from
        // comparing cells with null.
        wet[x] = nodes.water && water > 0;
    }
}

void surveyProfile(Survey& out) {
    out.highest = out.lowest = Survey::NO_GROUND;
    out.highestColumn = out.lowestColumn = Survey::NO_GROUND;
    out.flatLength = out.flatStart = 0;
    int runStart = 0;
    for (int x = 0; x < MAP_SIZE; x++) {
        int row = out.surface[x];
        // Such a column also ends a flat run: the next column with ground finds a different value
        // to its left and starts anew.
        if (row == Survey::NO_GROUND)
            continue;
        // The strict comparison keeps the leftmost of equal columns. NO_GROUND is -1, below every
        // row, so it needs its own test.
        if (out.highest == Survey::NO_GROUND || row < out.highest) {
            out.highest = row;
            out.highestColumn = x;
        }
        if (out.lowest == Survey::NO_GROUND || row > out.lowest) {
            out.lowest = row;
            out.lowestColumn = x;
        }
        if (x == 0 || out.surface[x - 1] != row)
            runStart = x;
        // Surfaces 22, 22, 21, 21, 21 from column 0 give length 2 at start 0, then at column 4
        // length 4 - 2 + 1 = 3 at start 2. A later run of equal length does not replace the first.
        if (x - runStart + 1 > out.flatLength) {
            out.flatLength = x - runStart + 1;
            out.flatStart = runStart;
        }
    }
}

void surveyLakes(const Map& map, const SurveyNodes& nodes, const bool (&wet)[MAP_SIZE], Survey& out) {
    out.lakes.clear();
    static_assert(Survey::NO_LAKE == -1, "cleared to all bits set");
    std::memset(out.lakeAt, 0xff, sizeof out.lakeAt);
    // Cells are marked when pushed, not when popped, so each enters at most once per survey and
    // this size cannot overflow.
    int pending[MAP_SIZE * MAP_SIZE][2];
    for (int x = 0; x < MAP_SIZE; x++) {
        if (!wet[x])
            continue;
        for (int y = 0; y < MAP_SIZE; y++) {
            if (out.lakeAt[x][y] != Survey::NO_LAKE || map.nodes[x][y] != nodes.water)
                continue;
            // At most one lake per two cells: the index fits.
            const int16_t index = static_cast<int16_t>(out.lakes.size());
            // The scan meets the topmost cell of the lake's leftmost column first, but a column
            // further right may reach higher, so the flood can still raise `top`.
            Lake lake{x, x, y, 0};
            int count = 0;
            out.lakeAt[x][y] = index;
            pending[count][0] = x;
            pending[count][1] = y;
            count++;
            while (count > 0) {
                count--;
                int cx = pending[count][0], cy = pending[count][1];
                lake.cells++;
                if (cx < lake.left)
                    lake.left = cx;
                if (cx > lake.right)
                    lake.right = cx;
                if (cy < lake.top)
                    lake.top = cy;
                // Sides only: water cells that touch just at a corner belong to separate lakes
                // unless other cells join them.
                const int steps[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
                for (const auto& step : steps) {
                    int nx = cx + step[0], ny = cy + step[1];
                    // The bounds test must come first, as the other two index the arrays with
                    // these coordinates.
                    if (Map::inside(nx, ny) && out.lakeAt[nx][ny] == Survey::NO_LAKE &&
                        map.nodes[nx][ny] == nodes.water) {
                        out.lakeAt[nx][ny] = index;
                        pending[count][0] = nx;
                        pending[count][1] = ny;
                        count++;
                    }
                }
            }
            // Pushed only after its flood ends, landing at the index its cells already carry.
            out.lakes.push_back(lake);
        }
    }
}

} // namespace

SurveyNodes SurveyNodes::fromRegistry(const Registry& registry) {
    // The order must follow the fields of SurveyNodes; all are the same pointer type, so a swap
    // would still compile.
    return {registry.findByName(AIR_NODE), registry.findByName(WATER_NODE), registry.findByName(WOOD_NODE),
            registry.findByName(LEAVES_NODE), registry.findByName(MESE_NODE)};
}

void survey(const Map& map, const SurveyNodes& nodes, Survey& out) {
    bool wet[MAP_SIZE];
    // Must run first: it fills the surface rows that the profile reads and the wet columns that
    // the lake search reads.
    surveyColumns(map, nodes, out, wet);
    surveyProfile(out);
    surveyLakes(map, nodes, wet, out);
}

}  // namespace qm
