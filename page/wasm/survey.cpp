// What worldtool info says of the world the page shows, made by info's own code, and where the
// page's layers find what was counted: each cell's lake, trunk, ore and surface.
#include "page/wasm/exchange.h"
#include "page/wasm/world.h"

#include "core/json.h"
#include "terrain/summary.h"

#include <cstdint>

namespace {

// A cell's marks: the number of its lake (its index in the summary's lakes, plus one; 0 for no
// lake) in the low bits, and a bit for each of the others.
constexpr int32_t LAKE_BITS = 0xffff;
constexpr int32_t TRUNK = 1 << 16;
constexpr int32_t ORE = 1 << 17;
constexpr int32_t SURFACE = 1 << 18;

// Column-major like the cells, cell (x, y) at x * MAP_SIZE + y.
int32_t marks[MAP_SIZE * MAP_SIZE];

void publishMarks(const Map& map, const Survey& survey) {
    const SurveyNodes nodes = SurveyNodes::fromRegistry();
    for (int x = 0; x < MAP_SIZE; x++)
        for (int y = 0; y < MAP_SIZE; y++) {
            // A name the registry lacks is null, which must not match the cells that hold no node.
            bool ore = nodes.mese && map.nodes[x][y] == nodes.mese;
            marks[x * MAP_SIZE + y] = ((survey.lakeAt[x][y] + 1) & LAKE_BITS) | (ore ? ORE : 0);
        }
    for (const Tree& tree : survey.trees)
        for (int y = tree.top; y < tree.ground; y++)
            marks[tree.column * MAP_SIZE + y] |= TRUNK;
    for (int x = 0; x < MAP_SIZE; x++)
        if (survey.surface[x] != Survey::NO_GROUND)
            marks[x * MAP_SIZE + survey.surface[x]] |= SURFACE;
}

} // namespace

PAGE_EXPORT const int32_t* surveyMarks() { return marks; }

// Answers the summary of the shown world as one JSON object, the members of worldtool info
// --json from "nodes" to "trees", and publishes its marks.
PAGE_EXPORT int surveyWorld() {
    WorldSummary summary = summarise(shownWorld());
    publishMarks(shownWorld(), summary.world);
    std::string text;
    JsonWriter json(text);
    json.beginObject();
    writeSummaryJson(summary, json);
    json.endObject();
    return answer(std::move(text));
}
