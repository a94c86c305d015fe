// The world the page shows, held by the module: made by generateSeed or readMap (world.cpp), and
// looked at by the entry points that explain it.
#pragma once

#include "core/map.h"

const Map& shownWorld();
