// How fast this machine searches, measured now, for tests that must stop a search mid-run:
// their ranges follow the machine's speed, so a search lasts about as long on a slow machine, a
// loaded one or a fast one, whatever the search's speed becomes.
#pragma once

#include "worldtool/search.h"

#include <cstdint>

namespace qm {

// About as many seeds as one thread searches for `criteria` in `seconds`.
int64_t seedsInSeconds(const Criteria& criteria, double seconds);

}  // namespace qm
