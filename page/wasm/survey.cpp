// What worldtool info says of a world, made by info's own code, and each cell's marks for the
// page's layers: its lake, trunk, ore and surface.
#include "page/wasm/survey.h"

#include "page/wasm/exchange.h"

#include "terrain/summary.h"

#include <cstdint>
#include <vector>

namespace qm {

namespace {

constexpr int32_t LAKE_BITS = 0xffff;
constexpr int32_t TRUNK = 1 << 16;
constexpr int32_t ORE = 1 << 17;
constexpr int32_t SURFACE = 1 << 18;

void writeMarks(const Registry& registry, const Map& map, const Survey& survey, JsonWriter& json) {
    std::vector<int32_t> marks(MAP_SIZE * MAP_SIZE); // column-major, as they are written
    auto at = [&](int x, int y) -> int32_t& { return marks[x * MAP_SIZE + y]; };
    const SurveyNodes nodes = SurveyNodes::fromRegistry(registry);
    for (int x = 0; x < MAP_SIZE; x++)
        for (int y = 0; y < MAP_SIZE; y++) {
            // A name the registry lacks is null, which must not match the cells that hold no node.
            bool ore = nodes.mese && map.nodes[x][y] == nodes.mese;
            at(x, y) = ((survey.lakeAt[x][y] + 1) & LAKE_BITS) | (ore ? ORE : 0);
        }
    for (const Tree& tree : survey.trees)
        for (int y = tree.top; y < tree.ground; y++)
            at(tree.column, y) |= TRUNK;
    for (int x = 0; x < MAP_SIZE; x++)
        if (survey.surface[x] != Survey::NO_GROUND)
            at(x, survey.surface[x]) |= SURFACE;
    int32s(json, "marks", marks);
}

} // namespace

void writeSurvey(const Registry& registry, const Map& map, JsonWriter& json) {
    WorldSummary summary = summarise(registry, map);
    json.key("figures").beginObject();
    writeSummaryJson(registry, summary, json);
    json.endObject();
    writeMarks(registry, map, summary.world, json);
}

}  // namespace qm
