// Test program: runs the start-up sequence under the label given as its argument, then lists
// the registry it left ("node <id> <name> <red> <green> <blue>"), for tests of start-up.
#include "core/game.h"
#include "core/node.h"

#include <cstdio>

int main(int argc, char** argv) {
    GameInit(argc > 1 ? argv[1] : "PROBE");
    for (int id = 0; id < nextid; id++)
        std::printf("node %d %s %g %g %g\n", id, nodelist[id]->name.c_str(), nodelist[id]->red * 255.0,
                    nodelist[id]->green * 255.0, nodelist[id]->blue * 255.0);
    return 0;
}
