// What a seed search asks of a world and what it reports of each match: the figures a survey of
// the world gives (lakes, trees, ore, the longest flat stretch); and the criteria as find's options
// and find's JSON keys name them, written and read back, for find's lines and the world page.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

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

// The criteria as find's options, in find's order ("--lakes 2 --min-ore 10"; "" for none).
std::string criteriaOptions(const Criteria& criteria);
// The criteria as a JSON object of find's keys, in find's order ({"lakes":2,"min_ore":10}; {} for
// none).
std::string criteriaJson(const Criteria& criteria);

// The criteria that `text` holds when it is exactly what criteriaJson (json) or criteriaOptions
// writes for some criteria; nothing for any other text.
std::optional<Criteria> readCriteria(std::string_view text, bool json);
