// The map file writer.
#include "core/save.h"

#include "core/map.h"
#include "core/node.h"
#include "core/paths.h"
#include "core/replacefile.h"

#include <charconv>

namespace qm {

// Turns the map into text, x choosing the line and y the place in it, and hands that text over to
// replace the file whole.
std::string formatMap(const Map* map) {
    std::string text;
    // Three digits and a space per cell plus the newlines; longer ids only make the string grow.
    text.reserve(MAP_SIZE * MAP_SIZE * 4 + MAP_SIZE);
    char digits[16];
    for (int x = 0; x < MAP_SIZE; x++) {
        for (int y = 0; y < MAP_SIZE; y++) {
            const Node* node = map->getNode(x, y);
            int id = node ? node->id : 0;
            char* end = std::to_chars(digits, digits + sizeof digits, id).ptr;
            text.append(digits, end);
            text += ' ';
        }
        text += '\n';
    }
    return text;
}

int save(Map* map) { return replaceFile(MAP_PATH, formatMap(map)); }

}  // namespace qm
