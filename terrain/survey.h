// What a world holds as a player sees it: the surface line and its longest flat stretch, the ore,
// the lakes and the trees. `info` prints it and `find` matches seeds against it.
#pragma once

#include "core/map.h"

#include <cstdint>
#include <vector>

namespace qm {

class Node;
class Registry;

// The nodes a survey tells apart, found by name; null for a name the registry lacks.
struct SurveyNodes {
    const Node* air;
    const Node* water;
    const Node* wood;
    const Node* leaves;
    const Node* mese;

    // Looks each up in `registry`, without a warning.
    static SurveyNodes fromRegistry(const Registry& registry);
};

// A body of water cells joined side by side or one above the other.
struct Lake {
    int left, right; // first and last column
    int top;         // its highest row
    int cells;
};

// A trunk: wood cells one above the other.
struct Tree {
    int column;
    int top;    // its highest wood cell's row
    int ground; // the row just below the trunk
};

struct Survey {
    static constexpr int NO_GROUND = -1;
    static constexpr int16_t NO_LAKE = -1;

    // Per column, the topmost row holding anything but air, wood or leaves (water counts, so a
    // lake is level with its shores), or NO_GROUND.
    int surface[MAP_SIZE];
    // The highest surface (smallest row) and the lowest, each at its leftmost column.
    int highest, highestColumn;
    int lowest, lowestColumn;
    // The longest run of adjacent columns with one surface row, and its first column.
    int flatLength, flatStart;
    int ore;
    std::vector<Lake> lakes; // in the order of their leftmost, then topmost cell
    // Per cell, the index in `lakes` of the lake it belongs to, or NO_LAKE.
    int16_t lakeAt[MAP_SIZE][MAP_SIZE];
    std::vector<Tree> trees; // left to right, top to bottom
};

// Surveys `map`; `out` is reused so that searches allocate nothing per world.
void survey(const Map& map, const SurveyNodes& nodes, Survey& out);

}  // namespace qm
