// The map file reader over text in memory.
#include "core/mapreader.h"

#include "core/map.h"

namespace qm {

namespace {

// A character's digit value; above 9 for any character that is not a digit.
unsigned digitValue(char c) { return static_cast<unsigned>(static_cast<unsigned char>(c)) - '0'; }

// Counters stop just past the grid: every later token is dropped all the same.
void advance(int& counter) {
    if (counter < MAP_SIZE)
        counter++;
}

} // namespace

// Four characters cannot overflow an int.
int mapTokenValue(const char* token, int length) {
    int at = 0;
    while (at < length && (token[at] == '\t' || token[at] == '\v' || token[at] == '\f' || token[at] == '\r'))
        at++;
    bool negative = false;
    if (at < length && (token[at] == '-' || token[at] == '+'))
        negative = token[at++] == '-';
    int value = 0;
    for (; at < length && token[at] >= '0' && token[at] <= '9'; at++)
        value = value * 10 + (token[at] - '0');
    return negative ? -value : value;
}

MapReader::MapReader(const Registry& registry, Map* map)
    : map(map), registered(registry.size()), unregistered(registry.unknown()) {
    for (int id = 0; id < registered; id++)
        byId[id] = registry.byId(id);
}

void MapReader::feed(const char* text, long size) {
    // The counters live in a local while the loop runs: stores into the token buffer could
    // otherwise alias them and force every access through memory.
    Cursor at = cursor;
    const char* end = text + size;
    // Before this point a whole token of MAP_TOKEN_MAX characters and its space still fit.
    const char* roomy = size > MAP_TOKEN_MAX ? end - MAP_TOKEN_MAX : text;
    for (const char* next = text; next < end;) {
        if (at.length == 0)
            next = plainIds(at, next, roomy);
        if (next < end)
            take(at, *next++);
    }
    cursor = at;
}

void MapReader::finish() {
    if (cursor.length > 0)
        complete(cursor);
}

// The short way for what the writer writes: tokens of one to four digits, each followed by a
// space, stored straight from the text. Returns where the first other token starts.
const char* MapReader::plainIds(Cursor& at, const char* next, const char* roomy) {
    // Locals throughout: the stores into the map could otherwise alias the reader's fields.
    Node* const* nodes = byId;
    const unsigned known = static_cast<unsigned>(registered);
    Node* const other = unregistered;
    // The column being filled; none past the last line, whose tokens are read and dropped.
    Node** column = at.line < MAP_SIZE ? map->nodes[at.line] : nullptr;
    int position = at.position;
    while (next < roomy) {
        unsigned value = digitValue(next[0]);
        if (value > 9)
            break;
        int used = 1;
        for (unsigned digit; used < MAP_TOKEN_MAX && (digit = digitValue(next[used])) <= 9; used++)
            value = value * 10 + digit;
        if (next[used] != ' ')
            break;
        if (position < MAP_SIZE) {
            if (column)
                column[position] = value < known ? nodes[value] : other;
            position++;
        }
        next += used + 1;
    }
    at.position = position;
    return next;
}

void MapReader::take(Cursor& at, char c) {
    if (c == ' ') {
        complete(at);
    } else if (c == '\n') {
        if (at.length > 0)
            complete(at);
        at.position = 0;
        advance(at.line);
    } else if (at.length < MAP_TOKEN_MAX) {
        token[at.length++] = c;
    }
}

void MapReader::complete(Cursor& at) {
    store(at, mapTokenValue(token, at.length));
    at.length = 0;
}

void MapReader::store(Cursor& at, int id) {
    map->setNode(at.line, at.position, id >= 0 && id < registered ? byId[id] : unregistered);
    advance(at.position);
}

void loadMapText(const Registry& registry, Map* map, const char* text, long size) {
    MapReader reader(registry, map);
    reader.feed(text, size);
    reader.finish();
}

}  // namespace qm
