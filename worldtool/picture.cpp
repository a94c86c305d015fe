// Drawing a world and its legend onto a canvas.
#include "worldtool/picture.h"

#include "worldtool/font.h"
#include "core/map.h"
#include "core/node.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace {

const Rgb TEXT_COLOUR = {255, 255, 255};
const Rgb SWATCH_EDGE = {128, 128, 128}; // so that a black swatch still shows on the background

// Legend measures in text pixels, each `unit` canvas pixels wide.
constexpr int MARGIN = 4;
constexpr int LINE = 10;
constexpr int SWATCH = 7;
constexpr int SWATCH_GAP = 3;
constexpr int ADVANCE = GLYPH_WIDTH + 1;
constexpr int CELLS_PER_UNIT = 7; // one text pixel per 7 pixels of cell size

uint8_t channel(float value) { return static_cast<uint8_t>(std::lround(std::clamp(value, 0.0f, 1.0f) * 255.0f)); }

struct Entry {
    const Node* node;
    std::string text;
};

std::vector<Entry> legendEntries(const Map& map) {
    std::vector<int> counts(nextid, 0);
    for (int x = 0; x < MAP_SIZE; x++)
        for (int y = 0; y < MAP_SIZE; y++)
            if (const Node* node = map.getNode(x, y))
                counts[node->id]++;
    std::vector<Entry> entries;
    for (int id = 0; id < nextid; id++)
        if (counts[id] > 0)
            entries.push_back({nodelist[id], nodelist[id]->name + "  " + std::to_string(counts[id])});
    return entries;
}

void drawText(Canvas& canvas, int left, int top, int unit, const std::string& text) {
    for (size_t i = 0; i < text.size(); i++) {
        const Glyph& glyph = glyphFor(text[i]);
        int glyphLeft = left + static_cast<int>(i) * ADVANCE * unit;
        int glyphTop = top + glyph.drop * unit;
        for (int gy = 0; gy < GLYPH_HEIGHT; gy++)
            for (int gx = 0; gx < GLYPH_WIDTH; gx++)
                if (glyph.rows[gy][gx] == '#')
                    canvas.fill(glyphLeft + gx * unit, glyphTop + gy * unit, unit, unit, TEXT_COLOUR);
    }
}

void drawLegend(Canvas& canvas, int top, int unit, const std::vector<Entry>& entries) {
    for (size_t i = 0; i < entries.size(); i++) {
        int lineTop = top + (MARGIN + LINE * static_cast<int>(i)) * unit;
        int left = MARGIN * unit;
        canvas.fill(left, lineTop, SWATCH * unit, SWATCH * unit, SWATCH_EDGE);
        canvas.fill(left + unit, lineTop + unit, (SWATCH - 2) * unit, (SWATCH - 2) * unit, nodeColour(entries[i].node));
        drawText(canvas, left + (SWATCH + SWATCH_GAP) * unit, lineTop, unit, entries[i].text);
    }
}

} // namespace

Rgb nodeColour(const Node* node) {
    if (!node)
        return {0, 0, 0};
    return {channel(node->red), channel(node->green), channel(node->blue)};
}

Canvas drawWorld(const Map& map, int scale, bool legend) {
    int side = MAP_SIZE * scale;
    std::vector<Entry> entries;
    if (legend)
        entries = legendEntries(map);
    int unit = std::max(1, scale / CELLS_PER_UNIT);
    size_t longest = 0;
    for (const Entry& entry : entries)
        longest = std::max(longest, entry.text.size());
    int width = side, height = side;
    if (legend) {
        int textLeft = MARGIN + SWATCH + SWATCH_GAP;
        width = std::max(side, (textLeft + ADVANCE * static_cast<int>(longest) + MARGIN) * unit);
        height += (MARGIN + LINE * static_cast<int>(entries.size())) * unit;
    }
    Canvas canvas(width, height);
    for (int x = 0; x < MAP_SIZE; x++)
        for (int y = 0; y < MAP_SIZE; y++)
            if (const Node* node = map.getNode(x, y))
                canvas.fill(x * scale, y * scale, scale, scale, nodeColour(node));
    if (legend)
        drawLegend(canvas, side, unit, entries);
    return canvas;
}
