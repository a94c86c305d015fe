// Terrain generation, draw for draw: air, a smoothed rolling surface of grass over dirt, stone
// with ore, a bedrock floor, lakes on long flat runs, and trees. The world is a function of the
// draws alone; `Draws` is any callable that yields the next non-negative draw (libc's rand in
// server, a seed's own stream in worldtool and the world page, a scripted sequence in tests).
#pragma once

#include "core/map.h"
#include "core/node.h"
#include "terrain/nodenames.h"
#include "terrain/profile.h"
#include "terrain/rules.h"
#include "core/util.h"

#include <cstdlib>
#include <vector>

namespace qm {

// A node the generator names, looked up once in the registry it generates from: a registry does
// not change while a world is generated, so every use would find the same node. A missing name
// still warns at every use and gives the unknown node, exactly as a lookup by name at that moment
// would.
class NamedNode {
public:
    NamedNode(const Registry& registry, const char* name)
        : registry(&registry), name(name), node(registry.findByName(name)) {}
    Node* get() const { return node ? node : registry->notFound(name); }
    // The same node without the warning, for tests the generator makes on its own account.
    Node* quiet() const { return node ? node : registry->unknown(); }

private:
    const Registry* registry;
    const char* name;
    Node* node;
};

template <class Draws>
class Terrain {
public:
    // Generates into `map` the nodes of `registry`, which must outlive the terrain.
    Terrain(const Registry& registry, Map* map, Draws& draws)
        : map(map), draws(draws), air(registry, AIR_NODE), grass(registry, GRASS_NODE), dirt(registry, DIRT_NODE),
          stone(registry, STONE_NODE), mese(registry, MESE_NODE), bedrockNode(registry, BEDROCK_NODE),
          sand(registry, SAND_NODE), water(registry, WATER_NODE), wood(registry, WOOD_NODE),
          leaves(registry, LEAVES_NODE) {}

    void generate() {
        fill();
        drawProfile(draws, h);
        smoothProfile(h);
        surface();
        strata();
        ore();
        bedrock();
        lakes();
        trees();
    }

private:
    static constexpr int LAST = MAP_SIZE - 1; // the last row, and the last column

    void place(const NamedNode& node, int x, int y) { map->setNode(x, y, node.get()); }
    bool holds(int x, int y, const NamedNode& node) const { return map->getNode(x, y) == node.get(); }

    // Places `node` in rows `top` to `bottom` of column x: the stages that write most cells. The
    // node and the map are read from locals: for all the compiler knows, a store into the map
    // could change this object's own pointers, which it would then read again for every cell
    // (the WebAssembly build of the world page ran at two thirds of the speed).
    void placeRows(NamedNode node, int x, int top, int bottom) {
        Map* const cells = map;
        for (int y = top; y <= bottom; y++)
            cells->setNode(x, y, node.get());
    }

    void fill() {
        for (int x = 0; x < MAP_SIZE; x++)
            placeRows(air, x, 0, LAST);
    }

    void surface() {
        for (int x = 0; x < MAP_SIZE; x++)
            place(grass, x, h[x]);
    }

    void strata() {
        for (int x = 0; x < MAP_SIZE; x++)
            placeRows(dirt, x, h[x] + 1, h[x] + 4);
        for (int x = 0; x < MAP_SIZE; x++)
            placeRows(stone, x, h[x] + 5, LAST - 1);
    }

    // A draw for every row of the range, also above the grid, where the placement is dropped.
    void ore() {
        for (int x = 0; x < MAP_SIZE; x++)
            for (int y = h[x] + ORE_DEPTH; y <= ORE_LAST_ROW; y++)
                if (draws() % ORE_ODDS == 0)
                    place(mese, x, y);
    }

    void bedrock() {
        for (int x = 0; x < MAP_SIZE; x++) {
            place(bedrockNode, x, LAST);
            if (random(draws, 0, 1) == 0) {
                place(bedrockNode, x, LAST - 1);
                if (random(draws, 0, 2) == 0)
                    place(bedrockNode, x, LAST - 2);
            }
        }
    }

    // Only a run that ends inside the grid is tested: one still going at column 49 makes no lake.
    void lakes() {
        int run = 0;
        for (int x = 1; x < MAP_SIZE; x++) {
            if (h[x] == h[x - 1]) {
                run++;
                continue;
            }
            if (run + 1 >= MIN_LAKE_RUN)
                lake(x - run - 1, x - 1);
            run = 0;
        }
    }

    void lake(int start, int end) {
        int left = draws() % 2;
        int right = draws() % 2;
        for (int k = start - SAND_REACH; k <= end + SAND_REACH; k++) {
            if (k < 0 || k > LAST)
                continue;
            for (int y = h[k]; y <= h[k] + 4; y++) {
                if (holds(k, y, stone))
                    break;
                if (holds(k, y, dirt) || holds(k, y, grass))
                    place(sand, k, y);
            }
        }
        int top = h[end];
        for (int depth = 0; depth < LAKE_DEPTH; depth++)
            for (int x = start + 1 + depth + left; x <= end - 1 - depth - right; x++)
                place(water, x, top + depth);
    }

    void trees() {
        int count = draws() % TREE_COUNTS;
        std::vector<int> columns(count);
        for (int t = 0; t < count; t++) {
            // Without a column that could take it, the draws for this tree would never end.
            if (!anyTreeColumn(columns, t))
                return;
            for (;;) {
                int candidate = draws() % MAP_SIZE;
                columns[t] = candidate;
                bool crowded = nearTree(columns, t, candidate);
                bool onGrass = holds(candidate, h[candidate], grass);
                if (!crowded && onGrass)
                    break;
            }
            tree(columns[t]);
        }
    }

    static bool nearTree(const std::vector<int>& columns, int placed, int x) {
        for (int j = 0; j < placed; j++)
            if (std::abs(x - columns[j]) < TREE_SPACING)
                return true;
        return false;
    }

    bool anyTreeColumn(const std::vector<int>& columns, int placed) const {
        for (int x = 0; x < MAP_SIZE; x++)
            if (map->getNode(x, h[x]) == grass.quiet() && !nearTree(columns, placed, x))
                return true;
        return false;
    }

    void tree(int x) {
        int g = h[x];
        place(wood, x, g - 1);
        place(wood, x, g - 2);
        for (int column : {x, x - 1, x + 1})
            for (int y = g - 3; y >= g - 5; y--)
                place(leaves, column, y);
    }

    Map* map;
    Draws& draws;
    int h[MAP_SIZE];

    NamedNode air;
    NamedNode grass;
    NamedNode dirt;
    NamedNode stone;
    NamedNode mese;
    NamedNode bedrockNode;
    NamedNode sand;
    NamedNode water;
    NamedNode wood;
    NamedNode leaves;
};

// Fills every cell of `map` with the world that `draws` dictates, in nodes of `registry`.
template <class Draws>
void generateTerrain(const Registry& registry, Map* map, Draws& draws) {
    Terrain<Draws>(registry, map, draws).generate();
}

}  // namespace qm
