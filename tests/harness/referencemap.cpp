// The reference reading of map text.
#include "tests/harness/referencemap.h"

#include "core/map.h"

#include <cstdlib>

namespace qm {

namespace {

// Splits map text into tokens; one lambda stores each id and moves on a row, and runs at spaces,
// line feeds and the end of the text.
constexpr size_t TOKEN_MAX = 4;

} // namespace

std::vector<int> referenceIds(const std::string& text, int registered) {
    std::vector<int> ids(MAP_SIZE * MAP_SIZE, UNTOUCHED);
    long line = 0, position = 0;
    std::string token;
    auto complete = [&] {
        int id = std::atoi(token.c_str());
        if (line < MAP_SIZE && position < MAP_SIZE)
            ids[line * MAP_SIZE + position] = id >= 0 && id < registered ? id : 0;
        token.clear();
        position++;
    };
    for (char c : text) {
        // Even an empty token completes here, and atoi makes it 0: "1  2" fills rows 0 to 2 with
        // 1, 0, 2.
        if (c == ' ') {
            complete();
        } else if (c == '\n') {
            if (!token.empty())
                complete();
            position = 0;
            line++;
        } else if (token.size() < TOKEN_MAX) {
            token += c;
        }
    }
    if (!token.empty())
        complete();
    return ids;
}

}  // namespace qm
