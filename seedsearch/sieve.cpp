// The sieve's tests, and its ore count from a stream.
#include "seedsearch/sieve.h"

namespace qm {

Sieve::Sieve(const Criteria& criteria)
    : minOre(criteria[Criterion::ORE] ? criteria[Criterion::ORE]->first : 0), trees(criteria[Criterion::TREES]),
      treeIn(criteria[Criterion::TREE_IN].has_value()) {}

Sifted Sieve::sift(int oreHits, int treeCount, int sureGrass) const {
    // Bedrock and the rows above the grid only take ore away.
    if (countsOre() && oreHits < minOre)
        return {false, Sifted::NOT_TOLD, Criterion::ORE};
    if (!findsTreeCount())
        return {true, Sifted::NOT_TOLD, Criterion::ORE};
    // No tree stands without its count; with sure grass each one counted stands.
    int told = trees && treesFollowCount(treeCount, sureGrass) ? treeCount : Sifted::NOT_TOLD;
    if (trees && (treeCount < trees->first || (told != Sifted::NOT_TOLD && !trees->contains(told))))
        return {false, told, Criterion::TREES};
    if (treeIn && treeCount == 0)
        return {false, told, Criterion::TREE_IN};
    return {true, told, Criterion::ORE};
}

// drawOre's test of a run of words at a time, summed instead of listed.
int countOre(DrawStream& draws, int count) {
    int hits = 0;
    for (int first = 0; first < count; first += DrawStream::TAKE_MAX) {
        int run = count - first < DrawStream::TAKE_MAX ? count - first : DrawStream::TAKE_MAX;
        const uint32_t* words = draws.take(run);
        for (int i = 0; i < run; i++)
            hits += isOreWord(words[i]);
    }
    return hits;
}

}  // namespace qm
