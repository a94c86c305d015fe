// Searching a range of seeds for worlds with given features. Every thread generates with its
// own copy of the C library's generator through the generator's one code path, and matches are
// handed on in seed order, so that a search gives the same lines on any number of threads.
#pragma once

#include "terrain/survey.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>

// The features of one world that a search can ask for.
struct Figures {
    int lakes;
    int trees;
    int ore;
    int longestFlat;
};

Figures figuresOf(const Survey& survey);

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

struct SearchPlan {
    int64_t from, to; // seeds, both included, within the signed 32-bit range
    Criteria criteria;
    int threads;
    int64_t limit; // stop after this many matches; 0 for no limit
};

struct SearchOutcome {
    enum End { COMPLETE, LIMIT, STOPPED };
    End end;
    int64_t matches;
    // Every seed from the plan's `from` to `last` was searched (last = from - 1 when none was).
    int64_t last;
};

// The figures of the world of `seed`, generated into `map` and surveyed into `scratch`.
Figures worldFigures(int32_t seed, const SurveyNodes& nodes, Map& map, Survey& scratch);

// Runs the search. `emit` receives each match, in seed order, one call at a time. On the calling
// thread, `tick` is called about every `interval` with the number of seeds searched so far;
// when it returns false the search stops after the blocks of seeds already begun.
SearchOutcome search(const SearchPlan& plan, const std::function<void(const Match&)>& emit,
                     const std::function<bool(int64_t searched)>& tick, std::chrono::milliseconds interval);
