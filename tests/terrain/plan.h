// Scripts for generation tests, written as the world they should make: a surface profile, the
// ore and bedrock wanted, the lake insets and the tree draws, turned into the exact draws in the
// order the generator takes them.
#pragma once

#include <map>
#include <utility>
#include <vector>

namespace qm {

using Profile = std::vector<int>; // surface row of each of the 50 columns

// A surface profile, built from column 0 rightwards.
class Ground {
public:
    // `columns` columns at `row`.
    Ground& level(int row, int columns);
    // `columns` columns in pairs alternating between rows a and b, a first: no long flat run.
    Ground& pairs(int a, int b, int columns);
    // One column at each row from `from` to `to`.
    Ground& slope(int from, int to);
    // The 50 rows; fails the test unless exactly 50 columns were built.
    Profile profile() const;

private:
    Profile rows;
};

struct Cell {
    int x, y;
};

struct Plan {
    Profile surface;                          // as the profile draws make it
    Profile smoothed;                         // after smoothing, when that differs from `surface`
    std::vector<Cell> ore;                    // cells whose ore draw is 0
    std::map<int, int> bedrock;               // column -> rows of bedrock (1 to 3); others get 1
    std::vector<std::pair<int, int>> insets;  // left and right inset of each lake, in scan order
    int trees = 0;                            // the tree count
    std::vector<int> candidates;              // every candidate column drawn, in order
};

// The draws that make `plan`. Each value that the generator reduces mod m is scripted as the
// wanted remainder plus a varying multiple of m, so a wrong reduction reads a different world.
std::vector<int> script(const Plan& plan);

}  // namespace qm
