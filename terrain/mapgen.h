// The world generator's one job: fill a map with the terrain that libc's rand dictates.
#pragma once

namespace qm {

class Map;
class Registry;

class Mapgen {
public:
    // Generates the whole world into `map` in nodes of `registry`, drawing from libc's rand as
    // seeded by the caller.
    Mapgen(const Registry& registry, Map* map);
};

}  // namespace qm
