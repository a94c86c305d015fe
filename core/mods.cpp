// The node list reader, one byte at a time into a bounded token buffer.
#include "core/mods.h"

#include "core/node.h"
#include "core/paths.h"
#include "core/printable.h"

#include <cstdio>
#include <string>

namespace qm {

namespace {

constexpr int TOKEN_MAX = 99;

// Converts the two characters of the colour token at `at` (fewer where it is short) as "%x"
// reads them; a pair that does not convert keeps the component's previous value.
void convertPair(const std::string& token, size_t at, int& component) {
    std::string pair = at < token.size() ? token.substr(at, 2) : std::string();
    unsigned int value;
    if (std::sscanf(pair.c_str(), "%x", &value) == 1)
        component = static_cast<int>(value);
}

void warnLine(const Registry& registry, int line, const std::string& what) {
    registry.warn(std::string(NODELIST_PATH) + " line " + std::to_string(line) + ": " + what);
}

} // namespace

void registerNodes(Registry& registry) {
    FILE* file = std::fopen(NODELIST_PATH, "r");
    if (!file)
        return;
    std::string token;
    std::string name;
    int red = 0, green = 0, blue = 0;
    int line = 1;
    bool cut = false;
    for (int c; (c = std::fgetc(file)) != EOF;) {
        if (c == ' ') {
            name = token;
            token.clear();
        } else if (c == '\n') {
            if (registry.full()) {
                warnLine(registry, line,
                         "node " + printable(name) + " refused, the registry holds at most " +
                             std::to_string(NODELIST_SIZE) + " nodes; reading stops");
                break;
            }
            convertPair(token, 1, red);
            convertPair(token, 3, green);
            convertPair(token, 5, blue);
            new Node(registry, name, red, green, blue);
            token.clear();
            cut = false;
            line++;
        } else if (static_cast<int>(token.size()) < TOKEN_MAX) {
            token += static_cast<char>(c);
        } else if (!cut) {
            warnLine(registry, line, "token longer than " + std::to_string(TOKEN_MAX) + " characters, cut");
            cut = true;
        }
    }
    std::fclose(file);
}

}  // namespace qm
