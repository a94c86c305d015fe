// What a seed search asks of a world and what it reports of each match, in one table: for each
// criterion, the option and the JSON key that name it, the figure of the world it reads, the
// values any world can have, its words for help and messages, and the stage of the search that
// decides it. find's options and help, the criteria's text in shard lines and checkpoints, the
// match lines, merge's checks and the world page's form and gallery are all made from it, so
// that a new criterion is a row here and its stage in the search.
#pragma once

#include "core/map.h"
#include "terrain/rules.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace qm {

// The values from `first` to `last`, both included: the values asked of a criterion, or columns.
struct Span {
    int first, last;

    bool contains(int value) const { return first <= value && value <= last; }
    bool within(Span outer) const { return outer.first <= first && last <= outer.last; }
    bool operator==(const Span& other) const { return first == other.first && last == other.last; }
    bool operator!=(const Span& other) const { return !(*this == other); }
};

// Lakes lie on flat runs of at least MIN_LAKE_RUN columns that end before the last column.
constexpr int MAX_LAKES = (MAP_SIZE - 1) / MIN_LAKE_RUN;
constexpr int MAX_TREES = TREE_COUNTS - 1;

// What the survey of one world gives, as far as a search reads it.
struct Figures {
    int lakes;       // bodies of water
    int trees;       // trunks
    int ore;         // ore cells
    int longestFlat; // columns of the longest run with one surface row
    int highest;     // the highest surface row: the smallest, rows counted from the top
    int lowest;      // the lowest surface row
    int largestLake; // the cells of the largest lake; 0 with none
    Span lakeColumns[MAX_LAKES]; // each lake's first and last column, left to right (`lakes` of them)
    int treeColumns[MAX_TREES];  // each trunk's column, left to right (`trees` of them)
};

bool operator==(const Figures& a, const Figures& b);
inline bool operator!=(const Figures& a, const Figures& b) { return !(a == b); }

struct Match {
    int32_t seed;
    Figures figures;
};

enum class Criterion { LAKES, TREES, ORE, FLAT, HIGHEST, LOWEST, LARGEST_LAKE, LAKE_IN, TREE_IN };
constexpr int CRITERION_COUNT = 9;

// The search's stages, in the order it decides the criteria: the profile (the surface, the lakes
// and the flat stretches; the bedrock too where a surface reaches its rows), the lakes' insets,
// the ore, the trees.
enum class Stage { PROFILE, LAKE_INSETS, ORE, TREES };

// How a criterion reads its figure.
enum class Reads {
    VALUE, // a number of the world, which must lie within the values asked
    LAKE,  // some lake lying wholly within the columns asked: the first one's columns
    TRUNK, // some trunk standing in a column asked: the first one's column
};

struct CriterionRow {
    Criterion criterion;
    const char* option;  // "--lakes"
    const char* key;     // in the criteria's JSON
    const char* figureKey; // the figure's in a match line's JSON
    const char* label;   // the figure's in a match line's text: "lakes 2", "lake at 12..20"
    const char* help;    // what the values asked are of, for find's help and the page's form
    Span reach;          // the values any world can have
    Reads reads;
    int Figures::*value; // the figure, for VALUE
    Stage stage;
    bool alwaysListed;   // every match line gives the figure, asked for or not
    // The option and JSON key that asked for at least N before criteria took ranges, which find
    // still takes and writes wherever the values asked run to the top of the reach; or null.
    const char* atLeastOption;
    const char* atLeastKey;
};

// Every criterion, in the order of find's options and of the figures in a match line.
extern const CriterionRow CRITERION_TABLE[CRITERION_COUNT];

const CriterionRow& rowOf(Criterion criterion);

// The criteria in the order the search decides them: by stage, then in the table's order.
extern const std::array<Criterion, CRITERION_COUNT> DECISION_ORDER;

// What a search asks for: the values wanted of each criterion (by Criterion), or nothing where
// the search leaves it free.
struct Criteria {
    std::optional<Span> asked[CRITERION_COUNT];

    const std::optional<Span>& operator[](Criterion c) const { return asked[static_cast<int>(c)]; }
    std::optional<Span>& operator[](Criterion c) { return asked[static_cast<int>(c)]; }
    bool operator==(const Criteria& other) const;
    bool operator!=(const Criteria& other) const { return !(*this == other); }

    // Whether any criterion is asked for.
    bool any() const;
    // How many criteria are asked for: the length of the funnel.
    int count() const;
    // The criteria asked for, in the order the search decides them; `count()` of them.
    void decisionOrder(Criterion (&order)[CRITERION_COUNT]) const;

    bool accepts(const Figures& figures) const { return firstUnmet(figures) < 0; }
    // The first criterion asked, counted in the order the search decides them, that `figures`
    // do not meet; -1 when they meet every one.
    int firstUnmet(const Figures& figures) const;
};

// What criterion `row` reads of a world with `figures` for the values `asked`: the figure's
// value as a span of one, or the columns of the first lake lying wholly within `asked` (LAKE),
// or the column of the first trunk in `asked` as a span of one (TRUNK); nothing where no lake or
// trunk lies there. The criterion is met where this lies within `asked`.
std::optional<Span> readingOf(const CriterionRow& row, const Figures& figures, Span asked);

// --- The criteria as text ----------------------------------------------------------------------

// What is wrong with the text of a criterion's values.
enum class ValuesProblem {
    NONE,
    MALFORMED, // not N, N..M, N.. or ..M of plain whole numbers
    UNREACHED, // a bound that no world reaches
    EMPTY,     // N..M with M below N
};

// The values that `text` asks of criterion `row`: "N" exactly N, "N..M" from N to M, "N.." at
// least N, "..M" at most M, both ends included; with `atLeast`, as its atLeastOption takes them,
// a plain "N" for at least N. Nothing, with `problem` set, for any other text.
std::optional<Span> readValues(const CriterionRow& row, std::string_view text, bool atLeast, ValuesProblem& problem);

// The message that refuses `text` for the option (`row.option`, or `row.atLeastOption` with
// `atLeast`): what it takes and why not this: `--lakes takes N, N..M, N.. or ..M of whole numbers
// from 0 to 5, not "2..7", which no world reaches`.
std::string valuesMessage(const CriterionRow& row, std::string_view text, bool atLeast, ValuesProblem problem);

// The values as find writes them: "N", "N..M", "N.." where they run to the top of the reach,
// "..M" where they start at its foot.
std::string valuesText(const CriterionRow& row, Span values);

// The criteria as find's options, in the table's order ("--lakes 2..4 --min-ore 10"; "" for
// none). Values that run to the top of the reach of a criterion with an atLeastOption are written
// with it, so that a search asked as before ranges is written exactly as it was then.
std::string criteriaOptions(const Criteria& criteria);
// The criteria as a JSON object of their keys, in the same order and spelling
// ({"lakes":"2..4","min_ore":10}: exactly N as a number, other values as their text; {} for none).
std::string criteriaJson(const Criteria& criteria);

// The criteria that `text` holds when it is exactly what criteriaJson (json) or criteriaOptions
// writes for some criteria; nothing for any other text.
std::optional<Criteria> readCriteria(std::string_view text, bool json);

}  // namespace qm
