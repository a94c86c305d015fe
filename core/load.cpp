// The map file reader: one character at a time, tokens of at most four characters, each token
// completed by a space (or by the line feed or end of file that follows it) and stored at the
// reader's line and position; positions past the grid are dropped by the map itself.
#include "load.h"

#include "map.h"
#include "node.h"
#include "paths.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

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

class MapReader {
public:
    explicit MapReader(Map* map) : map(map) {}

    void feed(const char* text, long size) {
        for (long i = 0; i < size; i++) {
            char c = text[i];
            if (c == ' ') {
                complete();
            } else if (c == '\n') {
                if (length > 0)
                    complete();
                position = 0;
                advance(line);
            } else if (length < TOKEN_MAX) {
                token[length++] = c;
            }
        }
    }

    // A last token without a space after it still counts, as in a hand-edited file.
    void finish() {
        if (length > 0)
            complete();
    }

private:
    void complete() {
        map->setNode(line, position, Node::getNodeById(tokenValue(token, length)));
        length = 0;
        advance(position);
    }

    // Counters stop just past the grid: every later token is dropped all the same.
    static void advance(int& counter) {
        if (counter < MAP_SIZE)
            counter++;
    }

    Map* map;
    int line = 0;
    int position = 0;
    char token[TOKEN_MAX];
    int length = 0;
};

} // namespace

void loadMapText(Map* map, const char* text, long size) {
    MapReader reader(map);
    reader.feed(text, size);
    reader.finish();
}

bool loadMap(Map* map) {
    int fd = open(MAP_PATH, O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    MapReader reader(map);
    char buffer[16384];
    ssize_t got;
    while ((got = read(fd, buffer, sizeof buffer)) != 0) {
        if (got > 0)
            reader.feed(buffer, got);
        else if (errno != EINTR)
            break;
    }
    int error = got < 0 ? errno : 0;
    reader.finish();
    close(fd);
    errno = error;
    return error == 0;
}
