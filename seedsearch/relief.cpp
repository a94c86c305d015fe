// What the smoothed surface rows alone decide, in one pass over the columns.
#include "seedsearch/relief.h"

namespace qm {

// Without a branch on whether a column is level with the one before, a toss-up in every profile.
void describeRelief(Relief& relief) {
    const int (&h)[MAP_SIZE] = relief.h;
    relief.lakeCount = relief.lakesSeen = 0;
    int oreDraws = oreRows(h[0]);
    bool deep = surveyedRow(h[0], 1) >= BEDROCK_DECIDED_ROW;
    int run = 0; // columns of the current flat run after its first, as the generator counts them
    int highest = h[0], lowest = h[0];
    for (int x = 1; x < MAP_SIZE; x++) {
        oreDraws += oreRows(h[x]);
        highest = h[x] < highest ? h[x] : highest;
        lowest = h[x] > lowest ? h[x] : lowest;
        deep |= surveyedRow(h[x], 1) >= BEDROCK_DECIDED_ROW;
        bool level = h[x] == h[x - 1];
        // A lake for a run of 9 or more that ended at the column before; the survey sees its
        // water when any of its three rows lies on the grid.
        if (run + 1 >= MIN_LAKE_RUN && !level) {
            relief.lakes[relief.lakeCount++] = {x - run - 1, x - 1};
            int top = h[x - 1];
            relief.lakesSeen += top + LAKE_DEPTH - 1 >= 0 && top < MAP_SIZE;
        }
        run = (run + 1) & -static_cast<int>(level); // run + 1 where level, else 0
    }
    relief.oreDraws = oreDraws;
    relief.highest = highest;
    relief.lowest = lowest;
    relief.deep = deep;
    relief.longestFlat = longestFlat(h, FLOOR_ONLY);
}

int sureGrass(const Relief& relief) {
    int sure = 0;
    bool rowZero = false;
    for (int row : relief.h) {
        sure += row >= 1 && row <= BEDROCK_FREE_ROW;
        rowZero |= row == 0;
    }
    for (int lake = 0; lake < relief.lakeCount; lake++)
        sure -= sandColumns(relief.lakes[lake].start, relief.lakes[lake].end);
    return rowZero ? 0 : sure;
}

// As branch-free as describeRelief.
int longestFlat(const int (&h)[MAP_SIZE], const Bedrock& bedrock) {
    int flat = 1, longest = 1;
    for (int x = 1; x < MAP_SIZE; x++) {
        bool level = surveyedRow(h[x], bedrock.rows[x]) == surveyedRow(h[x - 1], bedrock.rows[x - 1]);
        flat = (flat & -static_cast<int>(level)) + 1; // flat + 1 where level, else 1
        longest = flat > longest ? flat : longest;
    }
    return longest;
}

}  // namespace qm
