// The map grid's construction; the cell operations are inline in the header, on the hot path.
#include "core/map.h"

namespace qm {

Map::Map() : nodes{} {}

}  // namespace qm
