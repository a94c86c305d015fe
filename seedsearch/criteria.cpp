// Matching a world's figures against what a search asks for.
#include "seedsearch/criteria.h"

namespace {

bool within(int wanted, int value) { return wanted == Criteria::ANY || value == wanted; }
bool atLeast(int wanted, int value) { return wanted == Criteria::ANY || value >= wanted; }

} // namespace

bool Criteria::accepts(const Figures& figures) const {
    return within(lakes, figures.lakes) && within(trees, figures.trees) && atLeast(minOre, figures.ore) &&
           atLeast(longestFlat, figures.longestFlat);
}
