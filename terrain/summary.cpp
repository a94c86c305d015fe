// The summary of a world, counted and written.
#include "terrain/summary.h"

#include "core/node.h"

namespace qm {

WorldSummary summarise(const Registry& registry, const Map& map) {
    WorldSummary out;
    // Sized by the registry and zeroed, so a node that never occurs on the map still gets an entry
    // of 0. The loop indexes this by node id without a check, so every id on the map must be below
    // the registry's size.
    out.counts.assign(registry.size(), 0);
    for (int x = 0; x < MAP_SIZE; x++)
        for (int y = 0; y < MAP_SIZE; y++) {
            if (const Node* node = map.getNode(x, y))
                out.counts[node->id]++;
            else
                out.empty++;
        }
    survey(map, SurveyNodes::fromRegistry(registry), out.world);
    return out;
}

namespace {

// Writes one whole object as a value, so the caller must have just written the key it belongs to.
void place(JsonWriter& json, int row, int column) {
    json.beginObject().key("row").number(row).key("column").number(column).endObject();
}

} // namespace

void writeSummaryJson(const Registry& registry, const WorldSummary& summary, JsonWriter& json) {
    json.key("nodes").beginArray();
    // The index into the counts is the node id itself, and the result of byId is dereferenced
    // unchecked.
    for (int id = 0; id < static_cast<int>(summary.counts.size()); id++)
        json.beginObject()
            .key("id")
            .number(id)
            .key("name")
            .string(registry.byId(id)->name)
            .key("count")
            .number(summary.counts[id])
            .endObject();
    const Survey& w = summary.world;
    // The "surface" key is left waiting for its value here; both branches below must supply
    // exactly one.
    json.endArray().key("no_node").number(summary.empty).key("surface");
    // The survey sets highest and lowest at the same first ground column, so this one test covers
    // both.
    if (w.highest == Survey::NO_GROUND) {
        json.null();
    } else {
        json.beginObject().key("highest");
        place(json, w.highest, w.highestColumn);
        json.key("lowest");
        place(json, w.lowest, w.lowestColumn);
        json.endObject();
    }
    // Without any ground the length and start are both 0, and they are still written.
    json.key("longest_flat").beginObject().key("length").number(w.flatLength).key("start").number(w.flatStart);
    json.endObject().key("ore").number(w.ore).key("lakes").beginArray();
    for (const Lake& lake : w.lakes)
        json.beginObject()
            .key("left")
            .number(lake.left)
            .key("right")
            .number(lake.right)
            .key("top")
            .number(lake.top)
            .key("cells")
            .number(lake.cells)
            .endObject();
    json.endArray().key("trees").beginArray();
    for (const Tree& tree : w.trees)
        json.beginObject().key("column").number(tree.column).key("ground").number(tree.ground).endObject();
    json.endArray();
}

}  // namespace qm
