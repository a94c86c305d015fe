// The node list reader: registers one node per line of the file the mod script wrote.
#pragma once

// Reads "tmp/nodelist" ("name #RRGGBB" per line) and registers its nodes from id 1 on.
// A missing file registers nothing. Lines are read as they come, so ids never shift:
// every newline registers a node, a malformed line too.
void registerNodes();
