// The oracle of the seed search's tests: each world generated whole, cell by cell, exactly as
// server makes it for that seed, then surveyed; for one world or each world of a range.
#pragma once

#include "seedsearch/criteria.h"
#include "terrain/survey.h"

#include <cstdint>
#include <ostream>
#include <vector>

namespace qm {

bool operator==(const Match& a, const Match& b);
void PrintTo(const Figures& figures, std::ostream* out);
void PrintTo(const Match& match, std::ostream* out);

// The figures that a survey of a world gives: every one a search reads.
Figures figuresOf(const Survey& survey);

// Every criterion asked for exactly what a world with `figures` has: each value, its first lake's
// columns and its first trunk's column, where it has them.
Criteria exactlyThese(const Figures& figures);

// The figures of every world from `first` to `last`, generated and surveyed on every core this
// process may use, in the shipped game's nodes.
std::vector<Figures> referenceFigures(int64_t first, int64_t last);

// The figures of one world, generated and surveyed.
Figures referenceFigures(int32_t seed);

// The seeds a sweep covers: `full`, or QUILLONMARSH_SWEEP_SEEDS when that is set (the sanitizer
// pass sets it smaller, since it runs everything several times slower).
int64_t sweepSeeds(int64_t full);

// The cores this process may run on.
int usableCores();

}  // namespace qm
