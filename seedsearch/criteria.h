// What a seed search asks of a world and what it reports of each match: the figures a survey of
// the world gives (lakes, trees, ore, the longest flat stretch).
#pragma once

#include <cstdint>

// The features of one world that a search can ask for.
struct Figures {
    int lakes;
    int trees;
    int ore;
    int longestFlat;
};

// What a world must have; ANY leaves a feature free.
struct Criteria {
    static constexpr int ANY = -1;
    int lakes = ANY;       // exactly this many lakes
    int trees = ANY;       // exactly this many trees
    int minOre = ANY;      // at least this many ore cells
    int longestFlat = ANY; // a flat stretch of at least this many columns

    bool accepts(const Figures& figures) const;
};

struct Match {
    int32_t seed;
    Figures figures;
};
