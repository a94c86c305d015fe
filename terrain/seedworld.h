// The world of a seed, exactly as server makes it when its clock reads that value: the C library's
// generator seeded with it, through the project's own copy, so that any C library gives that world.
#pragma once

#include "core/map.h"
#include "terrain/libcrand.h"
#include "terrain/terrain.h"

#include <cstdint>

inline void generateSeedWorld(Map* map, int32_t seed) {
    LibcRand draws(static_cast<uint32_t>(seed));
    generateTerrain(map, draws);
}
