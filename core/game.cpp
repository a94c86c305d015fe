// The start-up sequence shared by every program: label, mod script, node registry.
#include "core/game.h"

#include "core/mods.h"
#include "core/node.h"
#include "core/paths.h"

#include <cstdio>
#include <cstdlib>

void GameInit(const std::string& label) {
    process = label;
    log("Initializing");
    log("Initializing Mods");
    // The child writes to the same console: what we logged must reach it first.
    std::fflush(stdout);
    // The mod script reports its own failures; start-up goes on with the node list it left.
    (void)std::system(MOD_COMMAND);
    log("Initializing Nodes");
    new Node("unknown", 0, 0, 0);
    registerNodes();
    log("Starting");
}
