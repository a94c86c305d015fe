// Map cells as characters, so that tests compare parts of a world with a drawing of it:
// . air  g grass  d dirt  # stone  * ore  B bedrock  s sand  ~ water  W wood  L leaves
// ? the unknown node  (space) an empty cell  ! any other node
#pragma once

#include <string>
#include <vector>

namespace qm {

class Map;

// Column x from row 0 down to row 49.
std::string column(const Map& map, int x);
// Rows y0 to y1, each from column x0 to x1.
std::vector<std::string> window(const Map& map, int x0, int x1, int y0, int y1);
// How many cells show `symbol`.
int countCells(const Map& map, char symbol);

// A drawn column: rows `from` to `to` show `symbol`; later layers cover earlier ones, rows
// outside the grid are left out and rows no layer covers stay blank.
struct Layer {
    char symbol;
    int from, to;
};
std::string paint(const std::vector<Layer>& layers);

}  // namespace qm
