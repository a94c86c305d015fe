// What a world's 50 profile draws decide before any cell is written: the smoothed surface rows,
// the lakes (made and seen), the number of ore draws, the surveyed longest flat stretch, and the
// grass that the trees surely find.
#pragma once

#include "core/map.h"
#include "terrain/profile.h"
#include "terrain/rules.h"

#include <cstdint>

namespace qm {

constexpr int PROFILE_DRAWS = MAP_SIZE;
// Bedrock fills row 49 and may fill rows 48 and 47, so a surface in row 48 or lower is surveyed
// where the bedrock draws say: in bedrock's top row when that lies higher.
constexpr int BEDROCK_ROWS_MAX = 3;
constexpr int BEDROCK_DECIDED_ROW = MAP_SIZE - BEDROCK_ROWS_MAX + 1;

// The ore stage's draws in a column with surface row h: one per row from 10 under the surface to
// row 48, rows above the grid too.
constexpr int oreRows(int h) { return h + ORE_DEPTH <= ORE_LAST_ROW ? ORE_LAST_ROW - (h + ORE_DEPTH) + 1 : 0; }

// Rows of bedrock at the foot of each column, 1 to 3, as the bedrock draws decide.
struct Bedrock {
    uint8_t rows[MAP_SIZE];
};

// Before the bedrock draws: row 49 alone, which they never take away.
constexpr Bedrock FLOOR_ONLY = [] {
    Bedrock floor{};
    for (uint8_t& rows : floor.rows)
        rows = 1;
    return floor;
}();

struct Relief {
    // Lakes lie in runs of at least 9 columns within columns 0 to 48.
    static constexpr int MAX_LAKES = (MAP_SIZE - 1) / MIN_LAKE_RUN;
    struct Run {
        int start, end; // columns, both included, all at the surface row h[end]
    };

    int h[MAP_SIZE];          // surface rows after smoothing, also off the grid (-29 to 74)
    int highest, lowest;      // the least and the greatest of them
    Run lakes[MAX_LAKES];     // every lake made, in scan order, its water on the grid or not
    int lakeCount;            // each lake takes two draws
    int lakesSeen;            // lakes with water on the grid, as the survey counts them
    int oreDraws;             // the ore stage's draws
    int longestFlat;          // the surveyed longest flat stretch, unless `deep`
    bool deep;                // a surface row BEDROCK_DECIDED_ROW or lower: bedrock decides the flat
};

// The lowest surface row that no bedrock draw reaches.
constexpr int BEDROCK_FREE_ROW = MAP_SIZE - 1 - BEDROCK_ROWS_MAX;

// Columns that surely hold grass when the trees are planted, whatever the bedrock draws, each
// with its trunk on the grid: surface rows 1 to 46, less every column within a lake's reach of
// sand (counted once per lake, so a low bound). 0 when some surface lies in row 0, where a tree
// puts no wood on the grid, so that no count of trees is sure.
int sureGrass(const Relief& relief);
// Columns that a lake from `start` to `end` takes from the grass, its sand's reach included.
constexpr int sandColumns(int start, int end) { return end - start + 1 + 2 * SAND_REACH; }

// Whether `count` trees, the tree count draw's, all stand with their trunks on the grid: each
// tree closes at most 2 * TREE_SPACING - 1 columns, so a search with this much sure grass never
// runs out of columns.
constexpr bool treesFollowCount(int count, int sureGrass) {
    return count == 0 || sureGrass >= (2 * TREE_SPACING - 1) * (count - 1) + 1;
}

// Fills the rest of `relief` from its smoothed `h`.
void describeRelief(Relief& relief);

// The surveyed surface row of a column with surface row `h` and `bedrockRows` of bedrock at the
// bottom: the top row of the grid when the surface lies above it, bedrock's top row when that
// lies higher than the surface.
inline int surveyedRow(int h, int bedrockRows) {
    int row = h < 0 ? 0 : h;
    int floor = MAP_SIZE - bedrockRows;
    return row < floor ? row : floor;
}

// The longest run of adjacent columns with one surveyed surface row.
int longestFlat(const int (&h)[MAP_SIZE], const Bedrock& bedrock);

// Takes the 50 profile draws and works out the relief.
template <class Draws>
void drawRelief(Draws& draws, Relief& relief) {
    drawProfile(draws, relief.h);
    smoothProfile(relief.h);
    describeRelief(relief);
}

}  // namespace qm
