// The map grid: the whole world as 50 x 50 non-owning node pointers, column x left to right,
// row y top to bottom (deeper). Reads and writes outside the grid are ignored.
#pragma once

namespace qm {

class Node;

constexpr int MAP_SIZE = 50;
// The side of a cell on screen and in pictures, in pixels: the viewer's window is 750 x 750.
constexpr int CELL_PIXELS = 15;

class Map {
public:
    // Column-major: the cells of one column follow each other, cell (x, y) is element x * 50 + y.
    Node* nodes[MAP_SIZE][MAP_SIZE];

    // Every cell starts empty (null) until something is stored in it.
    Map();

    // The node at (x, y), or null outside the grid.
    Node* getNode(int x, int y) const { return inside(x, y) ? nodes[x][y] : nullptr; }
    // Stores the node at (x, y); a position outside the grid is dropped.
    void setNode(int x, int y, Node* node) {
        if (inside(x, y))
            nodes[x][y] = node;
    }

    static bool inside(int x, int y) { return x >= 0 && x < MAP_SIZE && y >= 0 && y < MAP_SIZE; }
};

}  // namespace qm
