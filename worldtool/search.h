// Searching a range of seeds, or the seeds of a list, for worlds with given features. Each thread
// decides its seeds from their draws (seedsearch), exactly as generating and surveying each world
// would, and matches are handed on in seed order, so that a search gives the same lines (and the
// same funnel) on any number of threads.
#pragma once

#include "seedsearch/criteria.h"
#include "seedsearch/seedsearch.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <vector>

namespace qm {

struct SearchPlan {
    int64_t from, to; // seeds, both included, within the signed 32-bit range
    Criteria criteria;
    int threads;
    int64_t limit; // stop after this many matches; 0 for no limit
    Lanes lanes = Lanes::VECTOR; // PLAIN holds the search to one seed at a time, for comparisons
    // Only the seeds of this list (rising) from `from` to `to`, when there is one.
    const std::vector<int32_t>* listed = nullptr;
    bool funnel = false; // whether the outcome counts the funnel

    // The seeds the plan searches: as many as the range holds, or those of the list within it.
    int64_t seeds() const;
};

struct SearchOutcome {
    enum End { COMPLETE, LIMIT, STOPPED };
    End end;
    int64_t matches;
    // Every seed from the plan's `from` to `last` was searched (last = from - 1 when none was).
    int64_t last;
    Funnel funnel{}; // of those seeds, where the plan asks for it
};

// Runs the search. `emit` receives each match, in seed order, one call at a time. On the calling
// thread, `tick` is called about every `interval` with the number of seeds searched so far;
// when it returns false the search stops after the blocks of seeds already begun. Throws what a
// thread or `tick` threw (std::bad_alloc), or std::system_error when a thread cannot start, once
// every thread begun has ended; the matches handed on before are then all the search found.
SearchOutcome search(const SearchPlan& plan, const std::function<void(const Match&)>& emit,
                     const std::function<bool(int64_t searched)>& tick, std::chrono::milliseconds interval);

}  // namespace qm
