// A world for the page, made here by the programs' own code (the generator for a seed, the map
// reader and the format check for a map file) and answered whole with what info says of it, so
// that nothing of one world stays behind for a later call.
#include "page/wasm/exchange.h"
#include "page/wasm/registry.h"
#include "page/wasm/survey.h"

#include "core/map.h"
#include "core/mapcheck.h"
#include "core/mapreader.h"
#include "core/node.h"
#include "terrain/seedworld.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace qm {

namespace {

// The world's answer: "cells", its node ids column-major like the map (cell (x, y) at
// x * MAP_SIZE + y, -1 where a cell holds no node), carried beside the answer (see int32s);
// "deviations", where its file departs from the
// format, each { kind, line, token, message } as info --json lists them; and the survey's members.
int answerWorld(const Registry& registry, const Map& world, const std::vector<Deviation>& deviations) {
    return answer([&](JsonWriter& json) {
        std::vector<int32_t> cells;
        cells.reserve(MAP_SIZE * MAP_SIZE);
        for (int x = 0; x < MAP_SIZE; x++)
            for (int y = 0; y < MAP_SIZE; y++) {
                const Node* node = world.getNode(x, y);
                cells.push_back(node ? node->id : -1);
            }
        int32s(json, "cells", cells);
        json.key("deviations").beginArray();
        for (const Deviation& d : deviations)
            json.beginObject()
                .key("kind").string(kindName(d.kind))
                .key("line").number(d.line)
                .key("token").number(d.token)
                .key("message").string(d.message)
                .endObject();
        json.endArray();
        writeSurvey(registry, world, json);
    });
}

} // namespace

// The world of `seed`, as worldtool generate --seed writes it (the generator fills every cell).
PAGE_EXPORT int generateSeed(int32_t seed) {
    const Registry& registry = pageRegistry();
    auto world = std::make_unique<Map>();
    generateSeedWorld(registry, world.get(), seed);
    return answerWorld(registry, *world, {});
}

// The input bytes read as a map file into an empty map, as the viewer reads world/map, with the
// file's deviations from the format.
PAGE_EXPORT int readMap() {
    const Registry& registry = pageRegistry();
    const std::string& text = pageInput();
    auto world = std::make_unique<Map>();
    loadMapText(registry, world.get(), text.data(), static_cast<long>(text.size()));
    return answerWorld(registry, *world, checkMapText(text, registry.size()));
}

}  // namespace qm
