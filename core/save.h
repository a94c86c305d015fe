// Writing the map file: 50 lines, one per column, of 50 node ids each followed by a space.
#pragma once

#include <string>

namespace qm {

class Map;

// The map file's text for `map`; a cell that holds no node is written as 0, the unknown node.
std::string formatMap(const Map* map);

// Replaces "world/map" with the map as a whole. Returns 0, or the errno value of the failure;
// the previous file is then left as it was.
int save(Map* map);

}  // namespace qm
