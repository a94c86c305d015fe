// The world viewer: loads the map file the generator wrote and shows it in a window.
#include "core/game.h"
#include "viewer/graphics.h"
#include "core/load.h"
#include "core/map.h"
#include "core/paths.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

int main(int argc, char** argv) {
    GameInit("CLIENT");
    log("Loading Map");
    Map map;
    if (!loadMap(&map)) {
        log(std::string("cannot read ") + MAP_PATH + ": " + std::strerror(errno) +
                " (run server in the game directory first to generate a world)",
            LOG_ERROR);
        return 1;
    }
    log("Starting Graphics");
    // The event loop may never hand back: the log must reach a pipe or file before it starts.
    std::fflush(stdout);
    Graphics graphics(&argc, argv, &map);
    return 0;
}
