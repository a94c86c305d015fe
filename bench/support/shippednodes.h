// The shipped game's node registry for benchmarks, made by the real mod loader, without the
// test framework.
#pragma once

namespace qm {

class Registry;

// Registers in `registry`, empty, the unknown node and then the nodes of the node list that the
// shipped mod loader writes, run in a throw-away copy of the game directory. Exits with a message
// when it cannot.
void registerShippedNodes(Registry& registry);

// A registry so filled, its warnings on the console log: made on the first call, the same after.
const Registry& shippedRegistry();

}  // namespace qm
