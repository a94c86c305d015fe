// The shipped game's node registry for benchmarks, made by the real mod loader, without the
// test framework.
#pragma once

// Registers the unknown node and the nodes of the node list that the shipped mod loader writes,
// run in a throw-away copy of the game directory; once per process, later calls change nothing.
// Exits with a message when it cannot.
void registerShippedNodes();
