// What the viewer should show: node colours from a node list, the picture that a grid of cell
// colours makes in a window of a given size, and a readable account of where two pictures differ.
#pragma once

#include "xwindow/xwindow.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace qm {

constexpr int CELLS = 50; // columns and rows of a map
constexpr int CELL = 15;  // a cell's side in pixels, whatever the window's size
constexpr int GRID = CELLS * CELL;
constexpr uint32_t BACKGROUND = 0x000000;

// cells[x][y]: the colour of column x, row y, as 0xRRGGBB.
using CellColours = std::array<std::array<uint32_t, CELLS>, CELLS>;

// Colours by node id: the unknown node (black) at 0, then the "name #RRGGBB" lines in order.
std::vector<uint32_t> nodeColours(const std::string& nodelist);

// The grid anchored at the top-left corner, one square per cell, background to the right and below.
Image picture(const CellColours& cells, int width, int height);

// "" when the pictures are equal; otherwise the size or the count of differing pixels and the
// first few of them, each with the cell it lies in.
std::string differences(const Image& actual, const Image& expected);

// "#RRGGBB", for messages.
std::string hex(uint32_t colour);

}  // namespace qm
