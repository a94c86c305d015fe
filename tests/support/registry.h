// Filling node registries for in-process tests of the core and the generator, each test with a
// registry of its own.
#pragma once

#include "core/node.h"
#include "tests/harness/registry.h"

#include <string>

namespace qm {

// Fills `registry`, empty, as start-up does: the unknown node, then the given node list text read
// through the real reader from a temporary game directory.
void registerNodeList(Registry& registry, const std::string& nodelist);

// A registry with the shipped game's nodes, from the node list its real mod script writes, its
// warnings on the console log: made once per test process, for the tests that only read it.
const Registry& shippedRegistry();

// The "name #RRGGBB" lines the shipped mod script writes, run once per test process.
const std::string& shippedNodeList();

}  // namespace qm
