// A world's figures worked out from its draws without writing a cell: the stages after the
// profile in the generator's order (ore, bedrock, the lakes' insets, trees), each taking exactly
// the generator's draws, and the figures as the survey of the generated map would give them:
// lakes with water on the grid, trees with wood on the grid, ore on the grid and not under
// bedrock, the surveyed surface (its longest flat stretch, its highest and lowest rows), the
// lakes' cells and columns and the trunks' columns. `Draws` is any draw source.
#pragma once

#include "core/util.h"
#include "seedsearch/criteria.h"
#include "terrain/drawstream.h"
#include "seedsearch/relief.h"

#include <cstdint>

namespace qm {

// The surface of column x never lies above row 20 - x, so the ore stage draws at most this often.
constexpr int MAX_ORE_DRAWS = [] {
    int draws = 0;
    for (int x = 0; x < MAP_SIZE; x++)
        draws += oreRows(FIRST_SURFACE_MIN - x);
    return draws;
}();

// A draw is ore when it is a multiple of 100. Times 1/25 mod 2^32, a multiple of 100 becomes four
// times its quotient by 100, at most ORE_PRODUCT_MOST, and no other number lands at or below it
// with its two low bits clear; the product's two low bits, moved to the top as well, put every
// other number past it. A test without division that the compiler and the lanes make for
// several words at once. `word` is the stream's word, the draw before its shift right by one.
constexpr uint32_t INVERSE_OF_25 = 0xC28F5C29;
constexpr uint32_t ORE_PRODUCT_MOST = 4 * (0xFFFFFFFFu / ORE_ODDS);
static_assert(ORE_ODDS == 4 * 25 && INVERSE_OF_25 * 25u == 1, "the test is for draws mod 100");
inline bool isOreWord(uint32_t word) {
    uint32_t product = (word >> 1) * INVERSE_OF_25;
    return (product | product << 30) <= ORE_PRODUCT_MOST;
}

// The ore draws that came out 0, each as its index among the world's ore draws, in order.
struct OreHits {
    int count;
    uint16_t draw[MAX_ORE_DRAWS];
};

// How a world's draws went: its figures, its bedrock, each lake's insets, and how its tree search
// went.
struct DrawnWorld {
    struct Insets {
        int left, right; // the columns the lake's water keeps from each end of its run, past the first
    };

    // The lakes, trees, ore and longest flat stretch; the rest once completeFigures has run.
    Figures figures;
    Bedrock bedrock;
    Insets insets[Relief::MAX_LAKES]; // each lake made, in scan order
    int treeCount;                    // the tree count draw mod TREE_COUNTS
    int treeColumns[MAX_TREES];       // each tree planted, in order; a trunk above row 0 counts none
    int treesPlanted;
    int treeDraws;    // candidate columns drawn
    bool treesGaveUp; // the search ended early, with no column left that could take a tree
};

// Takes the ore stage's `count` draws.
template <class Draws>
void drawOre(Draws& draws, int count, OreHits& hits) {
    hits.count = 0;
    for (int i = 0; i < count; i++)
        if (draws() % ORE_ODDS == 0)
            hits.draw[hits.count++] = static_cast<uint16_t>(i);
}
// The same from a stream, a run of words at a time.
void drawOre(DrawStream& draws, int count, OreHits& hits);

template <class Draws>
void drawBedrock(Draws& draws, Bedrock& bedrock) {
    for (uint8_t& rows : bedrock.rows) {
        rows = 1;
        if (random(draws, 0, 1) == 0) {
            rows = 2;
            if (random(draws, 0, 2) == 0)
                rows = 3;
        }
    }
}
// The same from a stream, two columns a step and without a branch on which columns take a second
// draw (half of them).
void drawBedrock(DrawStream& draws, Bedrock& bedrock);

// The ore cells the survey sees.
int oreSeen(const Relief& relief, const OreHits& hits, const Bedrock& bedrock);
// Bit x set for each column whose surface cell still holds grass when the trees are planted: on
// the grid, above the bedrock, and out of every lake's reach of sand.
uint64_t grassColumns(const Relief& relief, const Bedrock& bedrock);
// Bits of the columns less than TREE_SPACING from `column`.
uint64_t columnsNear(int column);

// The tree stage. Neither the grass nor a placed tree changes while it runs, so a candidate
// passes where its column is grass and not near a placed tree; a tree whose grass lies in row 0
// puts no wood on the grid.
template <class Draws>
void drawTrees(Draws& draws, const Relief& relief, uint64_t grass, DrawnWorld& world) {
    world.treeCount = draws() % TREE_COUNTS;
    uint64_t open = grass;
    world.figures.trees = 0;
    for (int& t = world.treesPlanted; t < world.treeCount; t++) {
        if (open == 0) {
            world.treesGaveUp = true;
            return;
        }
        int column;
        do {
            column = draws() % MAP_SIZE;
            world.treeDraws++;
        } while (!(open >> column & 1));
        open &= ~columnsNear(column);
        world.treeColumns[t] = column;
        world.figures.trees += relief.h[column] >= 1;
    }
}

// The stages after the bedrock draws, which gave `bedrock`: the lakes' insets and the trees,
// with every figure they give but the ore's, which needs the ore stage's hits (oreSeen).
template <class Draws>
DrawnWorld drawAfterBedrock(Draws& draws, const Relief& relief, const Bedrock& bedrock) {
    DrawnWorld world{};
    world.bedrock = bedrock;
    for (int lake = 0; lake < relief.lakeCount; lake++) {
        world.insets[lake].left = draws() % 2;
        world.insets[lake].right = draws() % 2;
    }
    world.figures.lakes = relief.lakesSeen;
    world.figures.longestFlat = relief.deep ? longestFlat(relief.h, bedrock) : relief.longestFlat;
    drawTrees(draws, relief, grassColumns(relief, bedrock), world);
    return world;
}

// The same from the bedrock draws on.
template <class Draws>
DrawnWorld drawAfterOre(Draws& draws, const Relief& relief) {
    Bedrock bedrock;
    drawBedrock(draws, bedrock);
    return drawAfterBedrock(draws, relief, bedrock);
}

// The same with the ore's figure; `hits` are the ore stage's.
template <class Draws>
DrawnWorld finishWorld(Draws& draws, const Relief& relief, const OreHits& hits) {
    DrawnWorld world = drawAfterOre(draws, relief);
    world.figures.ore = oreSeen(relief, hits, world.bedrock);
    return world;
}

// The figures that finishWorld leaves: the highest and lowest surveyed surface rows, each lake's
// columns and the largest one's cells (the rows of its water on the grid), and the trunks'
// columns, left to right.
void completeFigures(const Relief& relief, DrawnWorld& world);

// The four figures every match line gives, of a world whose trees are known, once its bedrock
// is: the ore the survey sees (`seen`, as oreSeen tells it) and the surface. The rest stay 0.
inline Figures finishFigures(const Relief& relief, const Bedrock& bedrock, int seen, int trees) {
    Figures figures{};
    figures.lakes = relief.lakesSeen;
    figures.trees = trees;
    figures.ore = seen;
    figures.longestFlat = longestFlat(relief.h, bedrock);
    return figures;
}

// A whole world from its draws, its figures complete; `hits` is scratch.
template <class Draws>
DrawnWorld drawWorld(Draws& draws, OreHits& hits) {
    Relief relief;
    drawRelief(draws, relief);
    drawOre(draws, relief.oreDraws, hits);
    DrawnWorld world = finishWorld(draws, relief, hits);
    completeFigures(relief, world);
    return world;
}

// The world of `seed` as server makes it, from the stream, its figures complete: in about a
// microsecond, for checking a match line read back against its seed.
DrawnWorld worldOfSeed(int32_t seed);

}  // namespace qm
