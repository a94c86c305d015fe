// The map file reader over text in memory, in one piece or in several: one character at a time,
// tokens of at most four characters, each token completed by a space (or by the line feed or end
// of text that follows it) and stored at the reader's line and position; positions past the grid
// are dropped by the map itself. It touches no file, so every reader of maps shares it.
#pragma once

#include "core/node.h"

namespace qm {

class Map;

// The reader keeps this many characters of a token and drops the rest of it.
constexpr int MAP_TOKEN_MAX = 4;

// The id a kept token (at most MAP_TOKEN_MAX characters) stands for, as atoi reads it: leading
// white space, an optional sign, then digits up to the first other character; 0 without digits.
int mapTokenValue(const char* token, int length);

class MapReader {
public:
    // Reads into `map` the nodes of `registry`, which must be complete: its nodes are looked up
    // once here, and every id it does not hold resolves to one node, its unknown node.
    MapReader(const Registry& registry, Map* map);

    // Reads the next piece of the text; a token may run on from one piece into the next.
    void feed(const char* text, long size);
    // Ends the text: a last token without a space after it still counts, as in a hand-edited file.
    void finish();

private:
    struct Cursor {
        int line = 0;     // the column being read
        int position = 0; // its row that the next token fills
        int length = 0;   // characters held in the token buffer
    };

    const char* plainIds(Cursor& at, const char* next, const char* roomy);
    void take(Cursor& at, char c);
    void complete(Cursor& at);
    void store(Cursor& at, int id);

    Map* map;
    int registered;
    Node* unregistered;
    Node* byId[NODELIST_SIZE];
    Cursor cursor;
    char token[MAP_TOKEN_MAX];
};

// Fills the cells of `map` that the whole map text reaches with nodes of `registry`, as loadMap
// (core/load.h) does from the file; cells it does not reach keep their content.
void loadMapText(const Registry& registry, Map* map, const char* text, long size);

}  // namespace qm
