// The world's pair of files and its lock.
#include "core/worldfiles.h"

#include "core/log.h"
#include "core/save.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <string>
#include <sys/file.h>
#include <unistd.h>

namespace qm {

WorldLock::~WorldLock() {
    if (fd >= 0)
        close(fd);
}

int WorldLock::take() {
    // Non-blocking, so that something planted at the name (a FIFO) cannot hang the open.
    fd = open(WORLD_LOCK_PATH, O_RDONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0644);
    if (fd < 0)
        return errno;
    if (flock(fd, LOCK_EX | LOCK_NB) == 0)
        return 0;
    if (errno != EWOULDBLOCK)
        return errno;
    log(std::string("Waiting for another run writing this game directory's world (it holds ") + WORLD_LOCK_PATH + ")");
    std::fflush(stdout); // the line must show while we wait, also on a pipe or in a file
    while (flock(fd, LOCK_EX) != 0)
        if (errno != EINTR)
            return errno;
    return 0;
}

int WorldWrite::step(const char* path, int error) {
    failed = error ? path : nullptr;
    return error;
}

int WorldWrite::prepareSeed(int value) { return step(SEED_PATH, seed.prepare(std::to_string(value))); }

int WorldWrite::prepareMap(const Map* world) { return step(MAP_PATH, map.prepare(formatMap(world))); }

int WorldWrite::commit() {
    if (int error = map.keep())
        return step(MAP_PATH, error);
    if (int error = seed.keep())
        return step(SEED_PATH, error);
    // A failed flush of the directory does not undo a rename: the file placed is taken back too.
    if (int error = map.commit()) {
        if (map.placed())
            map.restore();
        return step(MAP_PATH, error);
    }
    if (int error = seed.commit()) {
        if (seed.placed())
            seed.restore();
        map.restore();
        return step(SEED_PATH, error);
    }
    return step(SEED_PATH, 0);
}

}  // namespace qm
