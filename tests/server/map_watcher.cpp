// Test program: registers the node list in its working directory, then loads "world/map" again
// and again, as a viewer would, until the file named by its argument exists. For each load it
// prints whether the map opened, how many cells it left without a node, and the fingerprint of
// the map it read.
#include "tests/harness/registry.h"
#include "tests/server/maphash.h"

#include "core/load.h"
#include "core/log.h"
#include "core/map.h"
#include "core/mods.h"
#include "core/node.h"
#include "core/save.h"

#include <cstdio>
#include <unistd.h>

using namespace qm;

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: map_watcher STOP_FILE\n");
        return 2;
    }
    // A line as soon as each load is done, so that a test can wait for the next load.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    Registry registry(log);
    registerUnknownNode(registry);
    registerNodes(registry);
    while (access(argv[1], F_OK) != 0) {
        Map map;
        bool opened = loadMap(registry, &map) == 0;
        int unset = 0;
        for (int x = 0; x < MAP_SIZE; x++)
            for (int y = 0; y < MAP_SIZE; y++)
                unset += map.getNode(x, y) == nullptr;
        std::string text = formatMap(&map);
        std::printf("%d %d %016llx\n", opened, unset, fingerprint(text.data(), text.size()));
    }
    return 0;
}
