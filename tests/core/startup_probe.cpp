// Test program: runs the start-up sequence under the label given as its first argument, lists
// the registry it left ("node <id> <name> <red> <green> <blue>", through nodelist and nextid),
// then makes the game's lookups that the further arguments ask for: "#ID" by id ("id <ID>: <name>"),
// anything else by name ("name <NAME>: <id>"), for tests of start-up and of the game's interface
// over the default registry.
#include "core/game.h"
#include "core/node.h"

#include <cstdio>
#include <cstdlib>
#include <string>

using namespace qm;

int main(int argc, char** argv) {
    GameInit(argc > 1 ? argv[1] : "PROBE");
    for (int id = 0; id < nextid; id++)
        std::printf("node %d %s %g %g %g\n", id, nodelist[id]->name.c_str(), nodelist[id]->red * 255.0,
                    nodelist[id]->green * 255.0, nodelist[id]->blue * 255.0);
    for (int at = 2; at < argc; at++) {
        std::string asked = argv[at];
        if (asked[0] == '#') {
            std::printf("id %s: %s\n", asked.c_str() + 1, Node::getNodeById(std::atoi(asked.c_str() + 1))->name.c_str());
        } else {
            int id = Node::getNodeByName(asked)->id;
            std::printf("name %s: %d\n", asked.c_str(), id);
        }
    }
    return 0;
}
