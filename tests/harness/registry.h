// The node registry is process-wide state: tests and fuzz inputs that fill it start from an empty one.
#pragma once

// Empties the registry, as at program start, freeing its nodes: pointers to them die here.
void resetRegistry();
