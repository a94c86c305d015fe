// The unknown node as start-up registers it.
#include "tests/harness/registry.h"

#include "core/node.h"

namespace qm {

void registerUnknownNode(Registry& registry) { new Node(registry, "unknown", 0, 0, 0); }

}  // namespace qm
