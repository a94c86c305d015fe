// The world of a seed, exactly as server makes it when its clock reads that value: the C library's
// generator seeded with it, through the project's own copy, so that any C library gives that world.
#pragma once

#include "core/map.h"
#include "terrain/drawstream.h"
#include "terrain/terrain.h"

#include <cstdint>

namespace qm {

// Fills every cell of `map` with the world that srand(seed) and then rand would make, in nodes
// of `registry`.
inline void generateSeedWorld(const Registry& registry, Map* map, int32_t seed) {
    DrawStream draws(seed);
    generateTerrain(registry, map, draws);
}

}  // namespace qm
