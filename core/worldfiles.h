// The world's two files, the seed file and the map file, written as one pair, so that the seed
// file always gives back the world beside it: both temporaries are prepared first, the map is put
// in place, and the seed only once the map stands. A run that fails leaves both files as they
// were. A lock keeps two writers of one game directory apart for the whole of it, so that the
// pair always comes from one run.
#pragma once

#include "core/paths.h"
#include "core/replacefile.h"

namespace qm {

class Map;

// The advisory lock on "world/.lock" (created if missing, never through a symlink), held until
// the object ends or the process does.
class WorldLock {
public:
    WorldLock() = default;
    ~WorldLock();
    WorldLock(const WorldLock&) = delete;
    WorldLock& operator=(const WorldLock&) = delete;

    // Takes the lock; while another process holds it, logs one line and waits. Returns 0, or the
    // errno value of the failure.
    int take();

private:
    int fd = -1;
};

// One run's pair. Each step returns 0, or the errno value of its failure, and failedPath() then
// names the file it concerns; whatever was not put in place is removed when the object ends.
class WorldWrite {
public:
    int prepareSeed(int seed);
    int prepareMap(const Map* map);
    // Puts the map in place, then the seed. Whatever fails, both files are left as they were:
    // the pair that stood is kept under hard links beside it until the new one stands, and put
    // back, the seed first, when either new file cannot be placed or its directory not flushed.
    // The failure reported is the first one; putting back does what it can.
    int commit();
    const char* failedPath() const { return failed; }

private:
    int step(const char* path, int error);

    Replacement seed{SEED_PATH};
    Replacement map{MAP_PATH};
    const char* failed = nullptr;
};

}  // namespace qm
