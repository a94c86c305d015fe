// Drawing map cells as characters.
#include "tests/terrain/render.h"

#include "core/map.h"
#include "core/node.h"

#include <algorithm>
#include <unordered_map>

namespace qm {

namespace {

struct Symbol {
    const char* name;
    char symbol;
};

const Symbol SYMBOLS[] = {
    {"quillonmarsh:air", '.'},     {"quillonmarsh:grass", 'g'}, {"quillonmarsh:dirt", 'd'},
    {"quillonmarsh:stone", '#'},   {"quillonmarsh:mese", '*'},  {"quillonmarsh:bedrock", 'B'},
    {"quillonmarsh:sand", 's'},    {"quillonmarsh:water", '~'}, {"quillonmarsh:wood", 'W'},
    {"quillonmarsh:leaves", 'L'},  {"unknown", '?'},
};

char lookUp(const Node* node) {
    for (const Symbol& s : SYMBOLS)
        if (node->name == s.name)
            return s.symbol;
    return '!';
}

// Nodes are never freed, so a node's address stays its own for the whole test process.
char symbolOf(const Node* node) {
    // Filled when a node is first seen, so the name comparisons run once per node and not once per
    // cell; a name changed after that would go unnoticed.
    static std::unordered_map<const Node*, char> known;
    // An empty cell is answered before the lookup, which reads the node's name.
    if (!node)
        return ' ';
    auto found = known.find(node);
    if (found == known.end())
        found = known.emplace(node, lookUp(node)).first;
    return found->second;
}

} // namespace

// The index in the string is the row, so callers can read a cell as column(map, x)[y].
std::string column(const Map& map, int x) {
    std::string cells;
    for (int y = 0; y < MAP_SIZE; y++)
        cells += symbolOf(map.getNode(x, y));
    return cells;
}

std::vector<std::string> window(const Map& map, int x0, int x1, int y0, int y1) {
    std::vector<std::string> rows;
    for (int y = y0; y <= y1; y++) {
        std::string row;
        for (int x = x0; x <= x1; x++)
            row += symbolOf(map.getNode(x, y));
        rows.push_back(row);
    }
    return rows;
}

int countCells(const Map& map, char symbol) {
    int count = 0;
    for (int x = 0; x < MAP_SIZE; x++) {
        std::string cells = column(map, x);
        count += static_cast<int>(std::count(cells.begin(), cells.end(), symbol));
    }
    return count;
}

std::string paint(const std::vector<Layer>& layers) {
    std::string cells(MAP_SIZE, ' ');
    // The clamp lets layers reach off the grid. With a surface at row -29, ore from row -19 to 46
    // paints rows 0 to 46, and sky from row 0 to -30 paints nothing.
    for (const Layer& layer : layers)
        for (int y = std::max(layer.from, 0); y <= std::min(layer.to, MAP_SIZE - 1); y++)
            cells[y] = layer.symbol;
    return cells;
}

}  // namespace qm
