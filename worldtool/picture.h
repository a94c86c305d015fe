// The picture of a world in the viewer's layout and colours: each cell a square of `scale`
// pixels, column 0 at the left, row 0 at the top, a cell without a node left as background;
// optionally a legend below it listing each node that occurs, with its colour, name and count.
#pragma once

#include "worldtool/canvas.h"

namespace qm {

class Map;
class Node;
class Registry;
class TextFont;

// The legend's font, found by fontconfig under this family name; Debian's package of it.
constexpr const char* LEGEND_FONT_FAMILY = "DejaVu Sans";
constexpr const char* LEGEND_FONT_PACKAGE = "fonts-dejavu-core";

// A node's colour as the viewer's 8-bit window shows it; black (the background) for no node.
Rgb nodeColour(const Node* node);

// The world of `map`, which holds nodes of `registry` alone, when `legendFont` is null. With a
// loaded font, the legend too: below the map, one row for each node that occurs, in the order of
// their ids, laid out as the world page's
// legend at its size, in its colours, on the black background: a 15 pixel square swatch in the
// node's colour inside a grey edge, 8 pixels in from the left; after a gap of 8, the name
// (as drawableUtf8 makes it) in 15 pixel text; the count right-aligned 8 pixels in from the
// right edge, in the page's muted colour; rows 21 pixels apart, below a gap of 8 under the map and
// above one of 8 at the bottom. Those are the measures up to the viewer's scale; a larger scale
// grows them all with the cell. The picture is the map's width, or wider when a row needs it,
// the map then keeping its place at the left. A name with a character that no installed font
// has a glyph for (it shows as a box) gets one WARNING line.
Canvas drawWorld(const Registry& registry, const Map& map, int scale, const TextFont* legendFont);

}  // namespace qm
