// Reading the map file back into a map, id by id through the node registry.
#pragma once

#include "core/paths.h"

#include <cstddef>
#include <functional>
#include <string>

namespace qm {

class Map;
class Registry;

// Fills the cells of `map` that the map file at `path` reaches with the nodes of `registry` its
// ids name; cells it does not reach keep their content. Returns 0, or the errno value of a failure
// to open or read the file (the cells read before it stay filled). Writes nothing to the console.
int loadMap(const Registry& registry, Map* map, const std::string& path = MAP_PATH);

// The same, handing each piece of the file to `alongside` too as it is read, for a check that
// reads the very same bytes in the same pass.
int loadMap(const Registry& registry, Map* map, const std::string& path,
            const std::function<void(const char* data, size_t size)>& alongside);

}  // namespace qm
