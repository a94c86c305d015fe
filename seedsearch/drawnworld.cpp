// The figures of the stages after the profile, from the draws and the surface rows alone.
#include "seedsearch/drawnworld.h"

#include <algorithm>
#include <cstring>
#include <optional>

namespace qm {

// The hits, one draw in a hundred, are picked out eight flags at a time.
void drawOre(DrawStream& draws, int count, OreHits& hits) {
    constexpr int GROUP = 8;
    hits.count = 0;
    for (int first = 0; first < count; first += DrawStream::TAKE_MAX) {
        int run = count - first < DrawStream::TAKE_MAX ? count - first : DrawStream::TAKE_MAX;
        const uint32_t* words = draws.take(run);
        uint8_t ore[DrawStream::TAKE_MAX + GROUP];
        for (int i = 0; i < run; i++)
            ore[i] = isOreWord(words[i]);
        std::memset(ore + run, 0, GROUP);
        for (int i = 0; i < run; i += GROUP) {
            uint64_t flags;
            std::memcpy(&flags, ore + i, GROUP);
            for (; flags; flags &= flags - 1) // the lowest flag's byte is the lowest hit
                hits.draw[hits.count++] = static_cast<uint16_t>(first + i + __builtin_ctzll(flags) / 8);
        }
    }
}

void drawBedrock(DrawStream& draws, Bedrock& bedrock) {
    static_assert(MAP_SIZE % 2 == 0, "two columns a step");
    const uint32_t* words = draws.peek(2 * MAP_SIZE);
    int at = 0; // the first draw of column x
    for (int x = 0; x < MAP_SIZE; x += 2) {
        // The four draws from `at` decide columns x and x + 1, whichever take a second draw.
        int a = static_cast<int>(words[at] >> 1), b = static_cast<int>(words[at + 1] >> 1);
        int c = static_cast<int>(words[at + 2] >> 1), d = static_cast<int>(words[at + 3] >> 1);
        int secondHere = a % 2 == 0;
        int pick = -secondHere; // all ones where column x takes a second draw: a select, not a branch
        int next = b ^ ((b ^ c) & pick), afterNext = c ^ ((c ^ d) & pick);
        int secondNext = next % 2 == 0;
        bedrock.rows[x] = static_cast<uint8_t>(1 + secondHere + (secondHere & (b % 3 == 0)));
        bedrock.rows[x + 1] = static_cast<uint8_t>(1 + secondNext + (secondNext & (afterNext % 3 == 0)));
        at += 2 + secondHere + secondNext;
    }
    draws.skip(at);
}

int oreSeen(const Relief& relief, const OreHits& hits, const Bedrock& bedrock) {
    // One past each column's last ore draw.
    int ends[MAP_SIZE];
    int draws = 0;
    for (int x = 0; x < MAP_SIZE; x++)
        ends[x] = draws += oreRows(relief.h[x]);
    int seen = 0;
    for (int i = 0; i < hits.count; i++) {
        int draw = hits.draw[i];
        // The hit's column, the first whose end lies past it: a search without branches.
        int x = 0;
        for (int step = 32; step > 0; step /= 2)
            x += x + step <= MAP_SIZE && ends[x + step - 1] <= draw ? step : 0;
        int row = relief.h[x] + ORE_DEPTH + (draw - (ends[x] - oreRows(relief.h[x])));
        seen += row >= 0 && row < MAP_SIZE - bedrock.rows[x];
    }
    return seen;
}

uint64_t grassColumns(const Relief& relief, const Bedrock& bedrock) {
    // Where no surface lies above the grid or in bedrock's reach, as in nearly every world, every
    // surface cell holds grass until the sand.
    uint64_t grass = (uint64_t{1} << MAP_SIZE) - 1;
    if (relief.highest < 0 || relief.lowest > BEDROCK_FREE_ROW) {
        grass = 0;
        for (int x = 0; x < MAP_SIZE; x++)
            grass |= uint64_t{relief.h[x] >= 0 && relief.h[x] < MAP_SIZE - bedrock.rows[x]} << x;
    }
    // The sand pass turns the surface cell of every column it reaches, grass or dirt, to sand.
    for (int lake = 0; lake < relief.lakeCount; lake++) {
        int from = relief.lakes[lake].start - SAND_REACH, to = relief.lakes[lake].end + SAND_REACH;
        from = from < 0 ? 0 : from;
        to = to > MAP_SIZE - 1 ? MAP_SIZE - 1 : to;
        grass &= ~(((uint64_t{2} << (to - from)) - 1) << from);
    }
    return grass;
}

uint64_t columnsNear(int column) {
    constexpr int REACH = TREE_SPACING - 1;
    constexpr uint64_t SPAN = (uint64_t{1} << (2 * REACH + 1)) - 1;
    return column >= REACH ? SPAN << (column - REACH) : SPAN >> (REACH - column);
}

void completeFigures(const Relief& relief, DrawnWorld& world) {
    Figures& figures = world.figures;
    if (relief.deep) {
        figures.highest = MAP_SIZE;
        figures.lowest = -1;
        for (int x = 0; x < MAP_SIZE; x++) {
            int row = surveyedRow(relief.h[x], world.bedrock.rows[x]);
            figures.highest = row < figures.highest ? row : figures.highest;
            figures.lowest = row > figures.lowest ? row : figures.lowest;
        }
    } else { // bedrock reaches no surface: the survey sees each row, those above the grid in row 0
        figures.highest = std::max(relief.highest, 0);
        figures.lowest = std::max(relief.lowest, 0);
    }
    // A lake's water fills rows top to top + 2 of its run, each row a column narrower at each end
    // than the one above it, and the survey sees the rows on the grid.
    figures.largestLake = 0;
    int seen = 0;
    for (int lake = 0; lake < relief.lakeCount; lake++) {
        const Relief::Run& run = relief.lakes[lake];
        const DrawnWorld::Insets& insets = world.insets[lake];
        int top = relief.h[run.end], cells = 0;
        std::optional<Span> columns;
        for (int depth = 0; depth < LAKE_DEPTH; depth++) {
            if (top + depth < 0 || top + depth >= MAP_SIZE)
                continue;
            Span row{run.start + 1 + depth + insets.left, run.end - 1 - depth - insets.right};
            cells += row.last - row.first + 1;
            if (!columns)
                columns = row;
        }
        if (!columns)
            continue;
        figures.lakeColumns[seen++] = *columns;
        figures.largestLake = cells > figures.largestLake ? cells : figures.largestLake;
    }
    int trunks = 0;
    for (int t = 0; t < world.treesPlanted; t++)
        if (relief.h[world.treeColumns[t]] >= 1)
            figures.treeColumns[trunks++] = world.treeColumns[t];
    std::sort(figures.treeColumns, figures.treeColumns + trunks);
}

DrawnWorld worldOfSeed(int32_t seed) {
    OreHits hits;
    DrawStream draws(seed);
    return drawWorld(draws, hits);
}

}  // namespace qm
