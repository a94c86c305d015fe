// Reading the map file: its bytes in chunks through the one map reader.
#include "core/load.h"

#include "core/mapreader.h"
#include "core/paths.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

bool loadMap(Map* map) {
    int fd = open(MAP_PATH, O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    MapReader reader(map);
    char buffer[16384];
    ssize_t got;
    while ((got = read(fd, buffer, sizeof buffer)) != 0) {
        if (got > 0)
            reader.feed(buffer, got);
        else if (errno != EINTR)
            break;
    }
    int error = got < 0 ? errno : 0;
    reader.finish();
    close(fd);
    errno = error;
    return error == 0;
}
