// The sieve between the profile and the exact stages: what a seed's later draws must show for it
// to match, told from few of them, so that most seeds still open after their profile are dropped
// before their world is worked out. The ore draws' hits bound the ore that the survey sees; the
// tree count draw bounds the trees, and gives them where the grass is sure. That draw is found by
// stepping over the ore draws and counting the bedrock draws (each column takes a second draw
// where its first is even) and the lakes' insets. The sieve never drops a seed that matches: the
// seeds it keeps go on to the exact stages (drawnworld.h), which decide them.
#pragma once

#include "seedsearch/criteria.h"
#include "seedsearch/drawnworld.h"
#include "seedsearch/relief.h"
#include "terrain/drawstream.h"

namespace qm {

// What the sieve tells of a seed.
struct Sifted {
    static constexpr int NOT_TOLD = -1;
    bool mayMatch;
    int trees; // the trees, where the tree count draw tells them with the sure grass; else NOT_TOLD
    Criterion missed; // where not mayMatch: the first criterion, in the search's order, it misses
};

class Sieve {
public:
    explicit Sieve(const Criteria& criteria);

    // Whether the criteria ask anything the sieve tells: the ore, the trees or a trunk's place.
    bool sifts() const { return countsOre() || findsTreeCount(); }
    bool countsOre() const { return minOre > 0; }
    bool findsTreeCount() const { return trees || treeIn; }

    // A seed from the hits among its ore draws (when the ore is asked for), its tree count draw
    // mod TREE_COUNTS (when the trees or a trunk's place are) and its relief's sure grass.
    Sifted sift(int oreHits, int treeCount, int sureGrass) const;

    // The same from draws just after the profile draws of `relief`, taking them up to the tree
    // count draw (up to the last ore draw when the trees are not asked for).
    template <class Draws>
    Sifted sift(Draws& draws, const Relief& relief) const;

private:
    int minOre;                // the fewest ore cells asked; 0 for any
    std::optional<Span> trees; // the trees asked
    bool treeIn;               // whether some trunk is asked for: then some tree is counted
};

// The draws that are ore among the next `count`.
template <class Draws>
int countOre(Draws& draws, int count) {
    int hits = 0;
    for (int i = 0; i < count; i++)
        hits += draws() % ORE_ODDS == 0;
    return hits;
}
// The same from a stream, a run of words at a time.
int countOre(DrawStream& draws, int count);

template <class Draws>
Sifted Sieve::sift(Draws& draws, const Relief& relief) const {
    int oreHits = 0;
    if (countsOre())
        oreHits = countOre(draws, relief.oreDraws);
    else
        skipDraws(draws, relief.oreDraws);
    int treeCount = 0;
    if (findsTreeCount()) {
        Bedrock bedrock;
        drawBedrock(draws, bedrock);
        skipDraws(draws, 2 * relief.lakeCount);
        treeCount = draws() % TREE_COUNTS;
    }
    return sift(oreHits, treeCount, trees ? sureGrass(relief) : 0);
}

}  // namespace qm
