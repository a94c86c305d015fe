// Registries for tests and fuzz inputs: each makes one of its own and hands it to what it tests,
// so nothing of one reaches the next.
#pragma once

namespace qm {

class Registry;

// Registers in `registry`, empty, what start-up registers first: the unknown node, black, id 0.
void registerUnknownNode(Registry& registry);

}  // namespace qm
