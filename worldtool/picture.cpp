// Drawing a world and its legend onto a canvas.
#include "worldtool/picture.h"

#include "core/log.h"
#include "core/map.h"
#include "core/node.h"
#include "worldtool/text.h"
#include "worldtool/utf8text.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace qm {

namespace {

// The world page's legend (page/style.css): its text and muted colours, and its measures in
// pixels at the viewer's scale.
const Rgb NAME_COLOUR = {0xe8, 0xe8, 0xe8};
const Rgb COUNT_COLOUR = {0xa9, 0xad, 0xb4};
const Rgb SWATCH_EDGE = {0x80, 0x80, 0x80}; // so that a black swatch still shows on the background
constexpr double TEXT = 15;
constexpr double LINE = 21; // the page's line height, 1.4 times the text
constexpr double SWATCH = 15;
constexpr double EDGE = 1;
constexpr double GAP = 8;
constexpr double MARGIN = 8;

// The legend's measures in whole pixels at a scale: the page's up to the viewer's scale, grown
// with the cell beyond it.
struct Measures {
    double text;
    int line, swatch, edge, gap, margin;

    explicit Measures(int scale) {
        double grown = std::max(scale, CELL_PIXELS) / double(CELL_PIXELS);
        auto whole = [&](double pixels) { return static_cast<int>(std::lround(pixels * grown)); };
        text = TEXT * grown;
        line = whole(LINE);
        swatch = whole(SWATCH);
        edge = whole(EDGE);
        gap = whole(GAP);
        margin = whole(MARGIN);
    }
};

uint8_t channel(float value) { return static_cast<uint8_t>(std::lround(std::clamp(value, 0.0f, 1.0f) * 255.0f)); }

struct Entry {
    const Node* node;
    TextLine name, count;
};

std::vector<Entry> legendEntries(const Registry& registry, const Map& map, const TextFont& font, double textPixels) {
    std::vector<int> counts(registry.size(), 0);
    for (int x = 0; x < MAP_SIZE; x++)
        for (int y = 0; y < MAP_SIZE; y++)
            if (const Node* node = map.getNode(x, y))
                counts[node->id]++;
    std::vector<Entry> entries;
    for (int id = 0; id < registry.size(); id++) {
        if (counts[id] == 0)
            continue;
        const Node* node = registry.byId(id);
        entries.push_back(
            {node, TextLine(font, node->name, textPixels), TextLine(font, std::to_string(counts[id]), textPixels)});
        if (!entries.back().name.complete())
            log("legend: no installed font has every character of the name of node " + std::to_string(id) + ", \"" +
                    drawableUtf8(node->name) + "\"; those show as boxes",
                LOG_WARNING);
    }
    return entries;
}

int widest(const std::vector<Entry>& entries, const TextLine Entry::*line) {
    int width = 0;
    for (const Entry& entry : entries)
        width = std::max(width, (entry.*line).width());
    return width;
}

void drawLegend(Canvas& canvas, int top, const Measures& m, const TextFont& font, const std::vector<Entry>& entries) {
    TextFont::Extent extent = font.lineExtent(m.text);
    // The baseline where the family's line sits centred in the row, whatever font a name falls back to.
    int baseline = static_cast<int>(std::lround((m.line - extent.ascent - extent.descent) / 2 + extent.ascent));
    int nameLeft = m.margin + m.swatch + m.gap;
    int countRight = canvas.width() - m.margin;
    int countsLeft = countRight - widest(entries, &Entry::count);
    for (size_t i = 0; i < entries.size(); i++) {
        const Entry& entry = entries[i];
        int rowTop = top + static_cast<int>(i) * m.line, rowBottom = rowTop + m.line;
        entry.name.draw(canvas, nameLeft, rowTop + baseline, NAME_COLOUR,
                        {m.margin + m.swatch, rowTop, countsLeft - m.gap / 2, rowBottom});
        entry.count.draw(canvas, countRight - entry.count.width(), rowTop + baseline, COUNT_COLOUR,
                         {countsLeft - m.gap / 2, rowTop, canvas.width(), rowBottom});
        // The swatch last, so that no stray ink of its name touches it.
        int swatchTop = rowTop + (m.line - m.swatch) / 2;
        canvas.fill(m.margin, swatchTop, m.swatch, m.swatch, SWATCH_EDGE);
        canvas.fill(m.margin + m.edge, swatchTop + m.edge, m.swatch - 2 * m.edge, m.swatch - 2 * m.edge,
                    nodeColour(entry.node));
    }
}

} // namespace

Rgb nodeColour(const Node* node) {
    if (!node)
        return {0, 0, 0};
    return {channel(node->red), channel(node->green), channel(node->blue)};
}

Canvas drawWorld(const Registry& registry, const Map& map, int scale, const TextFont* legendFont) {
    int side = MAP_SIZE * scale;
    Measures m(scale);
    std::vector<Entry> entries;
    int width = side, height = side;
    if (legendFont) {
        entries = legendEntries(registry, map, *legendFont, m.text);
        int row = m.margin + m.swatch + m.gap + widest(entries, &Entry::name) + m.gap + widest(entries, &Entry::count) +
                  m.margin;
        width = std::max(side, row);
        height += m.margin + m.line * static_cast<int>(entries.size()) + m.margin;
    }
    Canvas canvas(width, height);
    for (int x = 0; x < MAP_SIZE; x++)
        for (int y = 0; y < MAP_SIZE; y++)
            if (const Node* node = map.getNode(x, y))
                canvas.fill(x * scale, y * scale, scale, scale, nodeColour(node));
    if (legendFont)
        drawLegend(canvas, side + m.margin, m, *legendFont, entries);
    return canvas;
}

}  // namespace qm
