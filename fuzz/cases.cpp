// The fuzz cases: the real readers fed one input, then checked against what no input may break
// and, for the map file, against a plain reading of the same bytes.
#include "fuzz/cases.h"

#include "core/fileerror.h"
#include "core/load.h"
#include "core/log.h"
#include "core/map.h"
#include "core/mapreader.h"
#include "core/mods.h"
#include "core/node.h"
#include "core/paths.h"
#include "core/save.h"
#include "core/writefile.h"
#include "tests/harness/referencemap.h"
#include "tests/harness/registry.h"
#include "viewer/graphics.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <optional>
#include <vector>

namespace qm {

namespace {

constexpr size_t NAME_MAX_BYTES = 99;
constexpr int MAP_CASE_NODES = 10;

// The input at one of the fixed paths, where the readers look for it.
std::string placeInput(const char* path, const std::string& content) {
    int error = writeFile(path, content);
    return error ? writeFailure(path, error) : "";
}

std::string cellName(int x, int y) { return "cell " + std::to_string(x) + "," + std::to_string(y); }

bool isRegistered(const Registry& registry, const Node* node) {
    return node->id >= 0 && node->id < registry.size() && registry.byId(node->id) == node;
}

enum Cells { MAY_BE_EMPTY, ALL_FULL };

// Every cell holding a node of the registry (or, where allowed, none), never anything else.
std::string checkCells(const Registry& registry, const Map& map, Cells cells) {
    for (int x = 0; x < MAP_SIZE; x++)
        for (int y = 0; y < MAP_SIZE; y++) {
            const Node* node = map.getNode(x, y);
            if (!node && cells == ALL_FULL)
                return cellName(x, y) + " holds no node";
            if (node && !isRegistered(registry, node))
                return cellName(x, y) + " holds a node that is not registered";
        }
    return "";
}

Map filledWith(Node* node) {
    Map map;
    for (int x = 0; x < MAP_SIZE; x++)
        for (int y = 0; y < MAP_SIZE; y++)
            map.setNode(x, y, node);
    return map;
}

std::string checkSameCells(const Map& first, const Map& second, const std::string& what) {
    for (int x = 0; x < MAP_SIZE; x++)
        for (int y = 0; y < MAP_SIZE; y++)
            if (first.getNode(x, y) != second.getNode(x, y))
                return cellName(x, y) + ": " + what;
    return "";
}

std::string loadFile(const Registry& registry, Map* map) {
    if (int error = loadMap(registry, map))
        return "loadMap failed on a readable file: " + readFailure(MAP_PATH, error);
    return "";
}

struct Colour {
    std::string name;
    int rgb[3];
};

// What a well-formed line ("name", one space, a lead byte and six hex digits, an optional
// carriage return) must register, whatever lines came before it.
std::optional<Colour> wellFormed(std::string line) {
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    size_t space = line.find(' ');
    if (space == 0 || space > NAME_MAX_BYTES || space == std::string::npos || line.size() != space + 8 ||
        line.find(' ', space + 1) != std::string::npos)
        return std::nullopt;
    Colour colour{line.substr(0, space), {}};
    for (int c = 0; c < 3; c++) {
        std::string pair = line.substr(space + 2 + 2 * c, 2);
        if (!std::all_of(pair.begin(), pair.end(), [](unsigned char ch) { return std::isxdigit(ch); }))
            return std::nullopt;
        colour.rgb[c] = std::stoi(pair, nullptr, 16);
    }
    return colour;
}

std::string checkRegistered(const Registry& registry, int id, const Colour& expected) {
    const Node* node = registry.byId(id);
    const float got[3] = {node->red, node->green, node->blue};
    if (node->name != expected.name)
        return "well-formed line " + std::to_string(id) + " registered the name \"" + node->name + "\"";
    for (int c = 0; c < 3; c++)
        if (got[c] != static_cast<float>(expected.rgb[c]) / 255.0f)
            return "well-formed line " + std::to_string(id) + " registered a wrong colour";
    return "";
}

std::string checkNodeList(const Registry& registry, const std::string& input) {
    long newlines = std::count(input.begin(), input.end(), '\n');
    long expected = 1 + std::min<long>(newlines, NODELIST_SIZE - 1);
    if (registry.size() != expected)
        return std::to_string(newlines) + " lines registered " + std::to_string(registry.size()) + " nodes, not " +
               std::to_string(expected);
    const Node* unknown = registry.byId(0);
    if (unknown->name != "unknown" || unknown->red != 0 || unknown->green != 0 || unknown->blue != 0)
        return "the unknown node at id 0 was changed";
    size_t start = 0;
    for (int id = 1; id < registry.size(); id++) {
        const Node* node = registry.byId(id);
        if (!node || node->id != id)
            return "id " + std::to_string(id) + " is not dense";
        if (node->name.size() > NAME_MAX_BYTES || node->name.find_first_of(" \n") != std::string::npos)
            return "node " + std::to_string(id) + " has a name of " + std::to_string(node->name.size()) +
                   " bytes or one with a space or newline";
        size_t end = input.find('\n', start);
        if (std::optional<Colour> colour = wellFormed(input.substr(start, end - start)))
            if (std::string failure = checkRegistered(registry, id, *colour); !failure.empty())
                return failure;
        start = end + 1;
    }
    return "";
}

// The reference reading of the same text, on a map filled as `start` is.
Map referenceMap(const Registry& registry, const std::string& text, const Map& start) {
    Map map = start;
    std::vector<int> ids = referenceIds(text, registry.size());
    for (int x = 0; x < MAP_SIZE; x++)
        for (int y = 0; y < MAP_SIZE; y++)
            if (ids[x * MAP_SIZE + y] != UNTOUCHED)
                map.setNode(x, y, registry.byId(ids[x * MAP_SIZE + y]));
    return map;
}

// Any full map the reader made survives a save and a reload unchanged.
std::string checkRoundTrip(const Registry& registry, const Map& loaded) {
    std::string text = formatMap(&loaded);
    Map reloaded;
    loadMapText(registry, &reloaded, text.data(), static_cast<long>(text.size()));
    return checkSameCells(loaded, reloaded, "changed by a save and a reload");
}

} // namespace

std::string nodeListCase(const std::string& input) {
    if (std::string failure = placeInput(NODELIST_PATH, input); !failure.empty())
        return failure;
    Registry registry(log);
    registerUnknownNode(registry);
    registerNodes(registry);
    return checkNodeList(registry, input);
}

std::string mapCase(const std::string& input) {
    if (std::string failure = placeInput(MAP_PATH, input); !failure.empty())
        return failure;
    Registry registry(log);
    registerUnknownNode(registry);
    for (int i = 1; i <= MAP_CASE_NODES; i++)
        new Node(registry, "fuzz:n" + std::to_string(i), i, 2 * i, 3 * i);
    // Cells the file does not reach keep this node, so a cell left empty is one the reader emptied.
    Map fromFile = filledWith(registry.byId(MAP_CASE_NODES));
    Map fromText = fromFile;
    Map reference = referenceMap(registry, input, fromFile);
    std::string failure = loadFile(registry, &fromFile);
    // An allocation of exactly the input's size, so that a read past its end is caught.
    std::vector<char> exact(input.begin(), input.end());
    loadMapText(registry, &fromText, exact.data(), static_cast<long>(exact.size()));
    if (failure.empty())
        failure = checkCells(registry, fromFile, ALL_FULL);
    if (failure.empty())
        failure = checkSameCells(reference, fromFile, "loadMap disagrees with the plain reading of the file");
    if (failure.empty())
        failure = checkSameCells(reference, fromText, "loadMapText disagrees with the plain reading of the text");
    if (failure.empty())
        failure = checkRoundTrip(registry, fromFile);
    return failure;
}

std::string worldCase(const std::string& input) {
    size_t split = std::min(input.find('\0'), input.size());
    std::string failure = placeInput(NODELIST_PATH, input.substr(0, split));
    if (failure.empty())
        failure = placeInput(MAP_PATH, split < input.size() ? input.substr(split + 1) : std::string());
    if (!failure.empty())
        return failure;
    Registry registry(log);
    registerUnknownNode(registry);
    registerNodes(registry);
    Map loaded;
    failure = loadFile(registry, &loaded);
    if (failure.empty())
        failure = checkCells(registry, loaded, MAY_BE_EMPTY);
    if (failure.empty()) {
        // The viewer's own drawing: without a window its GL calls do nothing, but every cell's
        // node and colour is still read exactly as on screen.
        map = &loaded;
        Graphics::drawMap();
        map = nullptr;
    }
    return failure;
}

}  // namespace qm
