// The picture of a world in the viewer's layout and colours: each cell a square of `scale`
// pixels, column 0 at the left, row 0 at the top, a cell without a node left as background;
// optionally a legend below it listing each node that occurs, with its colour, name and count.
#pragma once

#include "worldtool/canvas.h"

class Map;
class Node;

// A node's colour as the viewer's 8-bit window shows it; black (the background) for no node.
Rgb nodeColour(const Node* node);

Canvas drawWorld(const Map& map, int scale, bool legend);
