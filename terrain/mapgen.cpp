// The generator's terrain, drawn from libc's global rand.
#include "terrain/mapgen.h"

#include "terrain/terrain.h"

Mapgen::Mapgen(Map* map) {
    LibcDraws draws;
    generateTerrain(map, draws);
}
