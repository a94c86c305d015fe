// Reading the map file back into a map, id by id through the node registry.
#pragma once

class Map;

// Fills the cells of `map` that "world/map" reaches; cells it does not reach keep their content.
// Returns false, with errno set, when the file cannot be opened or read. Writes nothing to the console.
bool loadMap(Map* map);

// The same reader over text already in memory (core/mapreader.cpp, which touches no file).
void loadMapText(Map* map, const char* text, long size);
