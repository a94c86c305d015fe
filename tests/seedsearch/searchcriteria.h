// The criteria the whole-range tests search under: every criterion alone, its bounds where a
// sweep's worlds lie on both sides of them (and at the ends of what any world can have), and in
// combinations; each meets some worlds of a sweep's size and misses others.
#pragma once

#include "seedsearch/criteria.h"

#include <initializer_list>
#include <utility>

namespace qm {

// Pairs criteria with a readable name and gathers the pairs in one table that tests walk from top
// to bottom. Rows are built by asking from a short list of spans, with the names in searchcriteria
// keeping them brief. A test searches the same seeds under a row in several ways and compares the
// results, using the name to say which row failed. The SIMD128 test also hands the criteria to its
// module in table order and reads the answers back by row index, so position ties a question to
// its answer.
struct NamedCriteria {
    const char* name;
    Criteria criteria;
};

// Starts from criteria that ask for nothing and sets only what is listed, so an unlisted criterion
// leaves that figure free: {LAKES, {2, 2}} alone asks for two lakes and says nothing of trees or
// ore. An empty list equals Criteria(), under which every seed matches.
inline Criteria asking(std::initializer_list<std::pair<Criterion, Span>> asked) {
    Criteria criteria;
    // Assignment replaces, so a criterion listed twice keeps its last span, not the overlap: {ORE,
    // {0, 8}} and then {ORE, {5, 15}} leaves 5 to 15. Both ends of a span count, so {1, 3} takes
    // 1, 2 and 3.
    for (const auto& [criterion, values] : asked)
        criteria[criterion] = values;
    return criteria;
}

namespace searchcriteria {
// Short names for the rows below, held in their own namespace so that including this header does
// not put names as general as ORE or FLAT straight into qm.
constexpr Criterion LAKES = Criterion::LAKES, TREES = Criterion::TREES, ORE = Criterion::ORE, FLAT = Criterion::FLAT,
                    HIGHEST = Criterion::HIGHEST, LOWEST = Criterion::LOWEST, LARGEST = Criterion::LARGEST_LAKE,
                    LAKE_IN = Criterion::LAKE_IN, TREE_IN = Criterion::TREE_IN;
} // namespace searchcriteria

// A new row must be common enough to match some world in each long run of the SIMD128 test, about
// 100,000 seeds, or that test fails; only criteria that ask for nothing are held to match every
// seed instead. Rows of the map count downward, so "row 10 or above" is {0, 10} and "row 30 or
// below" is {30, MAP_SIZE - 1}. Open-ended spans take their far end from the shared limits, not a
// literal. A largest lake of {0, 12} also takes worlds without a lake, whose figure is 0.
inline const NamedCriteria SEARCH_CRITERIA[] = {
    // clang-format off
    {"every world", Criteria()},
    {"no lake", asking({{searchcriteria::LAKES, {0, 0}}})},
    {"two lakes", asking({{searchcriteria::LAKES, {2, 2}}})},
    {"one or two lakes", asking({{searchcriteria::LAKES, {1, 2}}})},
    {"three lakes or more", asking({{searchcriteria::LAKES, {3, MAX_LAKES}}})},
    {"no tree", asking({{searchcriteria::TREES, {0, 0}}})},
    {"four trees", asking({{searchcriteria::TREES, {4, 4}}})},
    {"one to three trees", asking({{searchcriteria::TREES, {1, 3}}})},
    {"at least 12 ore", asking({{searchcriteria::ORE, {12, rowOf(Criterion::ORE).reach.last}}})},
    {"at least 20 ore", asking({{searchcriteria::ORE, {20, rowOf(Criterion::ORE).reach.last}}})},
    {"at most 3 ore", asking({{searchcriteria::ORE, {0, 3}}})},
    {"8 to 10 ore", asking({{searchcriteria::ORE, {8, 10}}})},
    {"a flat of 14", asking({{searchcriteria::FLAT, {14, MAP_SIZE}}})},
    {"a flat of 22", asking({{searchcriteria::FLAT, {22, MAP_SIZE}}})},
    {"no flat longer than 5", asking({{searchcriteria::FLAT, {1, 5}}})},
    {"a longest flat of 8 or 9", asking({{searchcriteria::FLAT, {8, 9}}})},
    {"the highest surface in row 10 or above", asking({{searchcriteria::HIGHEST, {0, 10}}})},
    {"the highest surface in row 0", asking({{searchcriteria::HIGHEST, {0, 0}}})},
    {"the highest surface in rows 20 to 22", asking({{searchcriteria::HIGHEST, {20, 22}}})},
    {"the highest surface in row 25", asking({{searchcriteria::HIGHEST, {FIRST_SURFACE_MAX, FIRST_SURFACE_MAX}}})},
    {"the lowest surface in row 30 or below", asking({{searchcriteria::LOWEST, {30, MAP_SIZE - 1}}})},
    {"the lowest surface in row 44 or below", asking({{searchcriteria::LOWEST, {44, MAP_SIZE - 1}}})},
    {"the lowest surface in row 21 or above", asking({{searchcriteria::LOWEST, {FIRST_SURFACE_MIN, 21}}})},
    {"the lowest surface in rows 25 and 26", asking({{searchcriteria::LOWEST, {25, 26}}})},
    {"the largest lake 20 to 30 cells", asking({{searchcriteria::LARGEST, {20, 30}}})},
    {"the largest lake at most 12 cells", asking({{searchcriteria::LARGEST, {0, 12}}})},
    {"the largest lake 40 cells or more", asking({{searchcriteria::LARGEST, {40, rowOf(Criterion::LARGEST_LAKE).reach.last}}})},
    {"the largest lake 15 cells", asking({{searchcriteria::LARGEST, {15, 15}}})},
    {"a lake in the left half", asking({{searchcriteria::LAKE_IN, {0, 24}}})},
    {"a lake in the middle", asking({{searchcriteria::LAKE_IN, {17, 33}}})},
    {"a lake from column 30 on", asking({{searchcriteria::LAKE_IN, {30, MAP_SIZE - 1}}})},
    {"a trunk in the first six columns", asking({{searchcriteria::TREE_IN, {0, 5}}})},
    {"a trunk in columns 20 to 29", asking({{searchcriteria::TREE_IN, {20, 29}}})},
    {"a trunk in column 25", asking({{searchcriteria::TREE_IN, {25, 25}}})},
    {"a trunk from column 45 on", asking({{searchcriteria::TREE_IN, {45, MAP_SIZE - 1}}})},
    {"two lakes and four trees", asking({{searchcriteria::LAKES, {2, 2}}, {searchcriteria::TREES, {4, 4}}})},
    {"one lake and a flat of 16", asking({{searchcriteria::LAKES, {1, 1}}, {searchcriteria::FLAT, {16, MAP_SIZE}}})},
    {"no tree and at least 15 ore", asking({{searchcriteria::TREES, {0, 0}}, {searchcriteria::ORE, {15, rowOf(Criterion::ORE).reach.last}}})},
    {"the four of before", asking({{searchcriteria::LAKES, {1, 1}}, {searchcriteria::TREES, {3, 3}}, {searchcriteria::ORE, {8, rowOf(Criterion::ORE).reach.last}}, {searchcriteria::FLAT, {10, MAP_SIZE}}})},
    {"hills", asking({{searchcriteria::HIGHEST, {0, 15}}, {searchcriteria::LOWEST, {30, MAP_SIZE - 1}}})},
    {"a lake in the middle, large", asking({{searchcriteria::LAKES, {1, 2}}, {searchcriteria::LAKE_IN, {10, 40}}, {searchcriteria::LARGEST, {15, 40}}})},
    {"two or three trees, one near the left edge", asking({{searchcriteria::TREES, {2, 3}}, {searchcriteria::TREE_IN, {0, 10}}})},
    {"little ore on plains", asking({{searchcriteria::ORE, {0, 8}}, {searchcriteria::HIGHEST, {20, FIRST_SURFACE_MAX}}})},
    {"a lake on the left, a trunk on the right", asking({{searchcriteria::LAKE_IN, {0, 24}}, {searchcriteria::TREE_IN, {25, MAP_SIZE - 1}}})},
    {"a deep low end with a flat", asking({{searchcriteria::LOWEST, {40, MAP_SIZE - 1}}, {searchcriteria::FLAT, {10, MAP_SIZE}}})},
    {"all nine", asking({{searchcriteria::LAKES, {1, 2}}, {searchcriteria::TREES, {1, 4}}, {searchcriteria::ORE, {5, 15}}, {searchcriteria::FLAT, {8, 30}}, {searchcriteria::HIGHEST, {10, 22}}, {searchcriteria::LOWEST, {24, 40}}, {searchcriteria::LARGEST, {9, 40}}, {searchcriteria::LAKE_IN, {5, 45}}, {searchcriteria::TREE_IN, {0, 30}}})},
    // clang-format on
};

}  // namespace qm
