// Map file texts for tests.
#include "tests/support/maptext.h"

#include "core/map.h"

namespace qm {

std::string mapText(const std::function<std::string(int x, int y)>& token) {
    std::string text;
    // The outer loop runs over x, so a line of text is a column of the map and y grows along the
    // line.
    for (int x = 0; x < MAP_SIZE; x++) {
        for (int y = 0; y < MAP_SIZE; y++)
            text += token(x, y) + " ";
        text += "\n";
    }
    return text;
}

std::string mapText(const std::function<int(int x, int y)>& id) {
    // The lambda returns a string, so this calls the overload above and not itself.
    return mapText([&](int x, int y) { return std::to_string(id(x, y)); });
}

std::string repeat(const std::string& piece, int times) {
    std::string text;
    for (int i = 0; i < times; i++)
        text += piece;
    return text;
}

}  // namespace qm
