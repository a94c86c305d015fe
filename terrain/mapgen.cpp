// The generator's terrain, drawn from libc's global rand.
#include "terrain/mapgen.h"

#include "terrain/terrain.h"

namespace qm {

Mapgen::Mapgen(const Registry& registry, Map* map) {
    LibcDraws draws;
    generateTerrain(registry, map, draws);
}

}  // namespace qm
