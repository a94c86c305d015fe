// The world viewer: loads the map file the generator wrote and shows it in a window.
#include "core/fileerror.h"
#include "core/game.h"
#include "core/load.h"
#include "core/map.h"
#include "core/node.h"
#include "core/paths.h"
#include "core/sizelimit.h"
#include "viewer/display.h"
#include "viewer/graphics.h"

#include <cstdio>
#include <string>

using namespace qm;

int main(int argc, char** argv) {
    failWritesPastTheSizeLimit();
    GameInit("CLIENT");
    log("Loading Map");
    Map map;
    if (int error = loadMap(defaultRegistry(), &map)) {
        log(readFailure(MAP_PATH, error), LOG_ERROR);
        return 1;
    }
    log("Starting Graphics");
    std::string unreachable = unreachableDisplay(argc, argv);
    if (!unreachable.empty()) {
        log(unreachable, LOG_ERROR);
        return 1;
    }
    // The event loop may never hand back: the log must reach a pipe or file before it starts.
    std::fflush(stdout);
    Graphics graphics(&argc, argv, &map);
    return 0;
}
