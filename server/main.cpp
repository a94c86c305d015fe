// The world generator: seeds libc's rand from the clock, generates a world and writes it with its
// seed, as one pair: the map file, which the viewer then shows, and the seed file beside it.
#include "core/fileerror.h"
#include "core/game.h"
#include "core/map.h"
#include "core/node.h"
#include "core/sizelimit.h"
#include "core/worldfiles.h"
#include "terrain/mapgen.h"

#include <cstdint>
#include <cstdlib>
#include <ctime>

namespace qm {

namespace {

int failedWrite(const char* path, int error) {
    log(writeFailure(path, error), LOG_ERROR);
    return 1;
}

// The clock's low 32 bits, read as a signed number: negative from 2038 on.
int clockSeed() { return static_cast<int32_t>(static_cast<uint32_t>(std::time(nullptr))); }

} // namespace

}  // namespace qm

using namespace qm;

int main() {
    failWritesPastTheSizeLimit();
    GameInit("SERVER");
    // Taken before the clock is read, so that of two runs started together the later one draws
    // its seed, and writes its pair, only once the earlier one's pair is in place.
    WorldLock lock;
    if (int error = lock.take())
        return failedWrite(WORLD_LOCK_PATH, error);
    int seed = clockSeed();
    std::srand(seed);
    WorldWrite world;
    if (int error = world.prepareSeed(seed))
        return failedWrite(world.failedPath(), error);
    log("Generating Map");
    Map map;
    Mapgen mapgen(defaultRegistry(), &map);
    log("Saving Map");
    if (int error = world.prepareMap(&map))
        return failedWrite(world.failedPath(), error);
    if (int error = world.commit())
        return failedWrite(world.failedPath(), error);
    return 0;
}
