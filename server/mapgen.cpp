// The generator's terrain, drawn from libc's global rand.
#include "mapgen.h"

#include "terrain.h"

Mapgen::Mapgen(Map* map) {
    LibcDraws draws;
    generateTerrain(map, draws);
}
