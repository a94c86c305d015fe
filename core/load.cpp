// The map file reader: one character at a time, tokens of at most four characters, each token
// completed by a space (or by the line feed or end of file that follows it) and stored at the
// reader's line and position; positions past the grid are dropped by the map itself.
#include "core/load.h"

#include "core/map.h"
#include "core/node.h"
#include "core/readfile.h"

namespace {

constexpr int TOKEN_MAX = 4;

// A token's value as atoi reads it: leading white space, an optional sign, then digits up to
// the first other character; 0 without digits. Four characters cannot overflow an int.
int tokenValue(const char* token, int length) {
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

// A character's digit value; above 9 for any character that is not a digit.
unsigned digitValue(char c) { return static_cast<unsigned>(static_cast<unsigned char>(c)) - '0'; }

// Counters stop just past the grid: every later token is dropped all the same.
void advance(int& counter) {
    if (counter < MAP_SIZE)
        counter++;
}

class MapReader {
public:
    // The registry is complete before any map is read, so its nodes are looked up once here;
    // every id it does not hold resolves to one node, the unknown node.
    explicit MapReader(Map* map)
        : map(map), registered(nextid < NODELIST_SIZE ? nextid : NODELIST_SIZE), unregistered(Node::getNodeById(-1)) {
        for (int id = 0; id < registered; id++)
            byId[id] = Node::getNodeById(id);
    }

    void feed(const char* text, long size) {
        // The counters live in a local while the loop runs: stores into the token buffer could
        // otherwise alias them and force every access through memory.
        Cursor at = cursor;
        const char* end = text + size;
        // Before this point a whole token of TOKEN_MAX characters and its space still fit.
        const char* roomy = size > TOKEN_MAX ? end - TOKEN_MAX : text;
        for (const char* next = text; next < end;) {
            if (at.length == 0)
                next = plainIds(at, next, roomy);
            if (next < end)
                take(at, *next++);
        }
        cursor = at;
    }

    // A last token without a space after it still counts, as in a hand-edited file.
    void finish() {
        if (cursor.length > 0)
            complete(cursor);
    }

private:
    struct Cursor {
        int line = 0;     // the column being read
        int position = 0; // its row that the next token fills
        int length = 0;   // characters held in the token buffer
    };

    // The short way for what the writer writes: tokens of one to four digits, each followed by
    // a space, stored straight from the text. Returns where the first other token starts.
    const char* plainIds(Cursor& at, const char* next, const char* roomy) {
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
            for (unsigned digit; used < TOKEN_MAX && (digit = digitValue(next[used])) <= 9; used++)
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

    void take(Cursor& at, char c) {
        if (c == ' ') {
            complete(at);
        } else if (c == '\n') {
            if (at.length > 0)
                complete(at);
            at.position = 0;
            advance(at.line);
        } else if (at.length < TOKEN_MAX) {
            token[at.length++] = c;
        }
    }

    void complete(Cursor& at) {
        store(at, tokenValue(token, at.length));
        at.length = 0;
    }

    void store(Cursor& at, int id) {
        map->setNode(at.line, at.position, id >= 0 && id < registered ? byId[id] : unregistered);
        advance(at.position);
    }

    Map* map;
    int registered;
    Node* unregistered;
    Node* byId[NODELIST_SIZE];
    Cursor cursor;
    char token[TOKEN_MAX];
};

} // namespace

void loadMapText(Map* map, const char* text, long size) {
    MapReader reader(map);
    reader.feed(text, size);
    reader.finish();
}

int loadMap(Map* map, const std::string& path) { return loadMap(map, path, nullptr); }

int loadMap(Map* map, const std::string& path, const std::function<void(const char* data, size_t size)>& alongside) {
    MapReader reader(map);
    int error = readFile(path, [&](const char* data, size_t size) {
        reader.feed(data, static_cast<long>(size));
        if (alongside)
            alongside(data, size);
    });
    reader.finish();
    return error;
}
