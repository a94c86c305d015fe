// The funnel of a search in words, as find --funnel and merge log it at the end: for each
// criterion in the order the search decides them, how many seeds reached it and how many it let
// through, and the funnel's numbers as the checkpoint keeps them.
#pragma once

#include "seedsearch/criteria.h"
#include "seedsearch/seedsearch.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace qm {

// The lines, without line feeds:
//   Funnel of the 10000 seeds searched, in the order the search decides the criteria:
//     --lakes 2..4: 10000 seeds reached it, 2187 let through
//     --trees 4: 2187 seeds reached it, 431 let through
std::vector<std::string> funnelLines(const Criteria& criteria, const Funnel& funnel);

// The funnel's numbers: the seeds searched, then the count that met each criterion asked.
std::vector<int64_t> funnelNumbers(const Criteria& criteria, const Funnel& funnel);
// The funnel those numbers give for a search of `criteria` over `searched` seeds that found
// `matches`, when they add up: as many numbers, the first `searched`, none above the one before
// it, the last `matches`; else nothing.
std::optional<Funnel> funnelOf(const Criteria& criteria, const std::vector<int64_t>& numbers, int64_t searched,
                               int64_t matches);

}  // namespace qm
