// The world the page shows, made here by the programs' own code: the generator for a seed, the
// map reader and the format check for a map file. The script reads the cells as node ids.
#include "page/wasm/world.h"

#include "page/wasm/exchange.h"

#include "core/map.h"
#include "core/mapcheck.h"
#include "core/mapreader.h"
#include "core/node.h"
#include "terrain/seedworld.h"

#include <cstdint>

namespace {

Map world;
// Column-major like the map, cell (x, y) at x * MAP_SIZE + y; -1 where a cell holds no node.
int32_t cells[MAP_SIZE * MAP_SIZE];

void publishCells() {
    for (int x = 0; x < MAP_SIZE; x++)
        for (int y = 0; y < MAP_SIZE; y++) {
            const Node* node = world.getNode(x, y);
            cells[x * MAP_SIZE + y] = node ? node->id : -1;
        }
}

} // namespace

const Map& shownWorld() { return world; }

PAGE_EXPORT const int32_t* worldCells() { return cells; }

// The world of `seed`, as worldtool generate --seed writes it (the generator fills every cell).
PAGE_EXPORT void generateSeed(int32_t seed) {
    generateSeedWorld(&world, seed);
    publishCells();
}

// Reads the input bytes as a map file into an empty map, as the viewer reads world/map, and answers
// the file's deviations from the format, one a line: kind, line, token and message, tab-separated
// (the messages escape tabs and line feeds). Returns the number of deviations.
PAGE_EXPORT int readMap() {
    const std::string& text = pageInput();
    world = Map();
    loadMapText(&world, text.data(), static_cast<long>(text.size()));
    publishCells();
    std::vector<Deviation> deviations = checkMapText(text, nextid);
    std::string lines;
    for (const Deviation& d : deviations)
        lines += std::string(kindName(d.kind)) + "\t" + std::to_string(d.line) + "\t" + std::to_string(d.token) + "\t" +
                 d.message + "\n";
    answer(std::move(lines));
    return static_cast<int>(deviations.size());
}
