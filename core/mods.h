// The node list reader: registers one node per line of the file the mod script wrote.
#pragma once

namespace qm {

class Registry;

// Reads "tmp/nodelist" ("name #RRGGBB" per line) and registers its nodes in `registry`, after
// the unknown node that start-up put first, so from id 1 on. A missing file registers nothing.
// Lines are read as they come, so ids never shift: every newline registers a node, a malformed
// line too, until the registry is full. Its problems go to the registry's warnings.
void registerNodes(Registry& registry);

}  // namespace qm
