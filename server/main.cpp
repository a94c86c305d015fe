// The world generator: seeds libc's rand from the clock, records the seed, generates a world
// and writes it to the map file, which the viewer then shows.
#include "core/game.h"
#include "core/map.h"
#include "terrain/mapgen.h"
#include "core/paths.h"
#include "core/replacefile.h"
#include "core/save.h"

#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <string>

namespace {

int failedWrite(const char* path, int error) {
    log(writeFailure(path, error), LOG_ERROR);
    return 1;
}

// The clock's low 32 bits, read as a signed number: negative from 2038 on.
int clockSeed() { return static_cast<int32_t>(static_cast<uint32_t>(std::time(nullptr))); }

} // namespace

int main() {
    GameInit("SERVER");
    int seed = clockSeed();
    std::srand(seed);
    if (int error = replaceFile(SEED_PATH, std::to_string(seed)))
        return failedWrite(SEED_PATH, error);
    log("Generating Map");
    Map map;
    Mapgen mapgen(&map);
    log("Saving Map");
    if (int error = save(&map))
        return failedWrite(MAP_PATH, error);
    return 0;
}
