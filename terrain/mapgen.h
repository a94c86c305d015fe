// The world generator's one job: fill a map with the terrain that libc's rand dictates.
#pragma once

class Map;

class Mapgen {
public:
    // Generates the whole world into `map`, drawing from libc's rand as seeded by the caller.
    explicit Mapgen(Map* map);
};
