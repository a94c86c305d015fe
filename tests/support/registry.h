// Filling the node registry for in-process tests of the core and the generator, from a fresh one.
#pragma once

#include "tests/harness/registry.h"

#include <string>

// A fresh registry as start-up leaves it: the unknown node, then the given node list text read
// through the real reader from a temporary game directory.
void registerNodeList(const std::string& nodelist);

// A fresh registry with the shipped game's nodes, from the node list its real mod script writes.
void registerShippedNodes();

// The "name #RRGGBB" lines the shipped mod script writes, run once per test process.
const std::string& shippedNodeList();
