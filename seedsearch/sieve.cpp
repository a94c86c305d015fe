// The sieve's tests, and its ore count from a stream.
#include "seedsearch/sieve.h"

Sieve::Sieve(const Criteria& criteria) : minOre(criteria.minOre), trees(criteria.trees) {}

Sifted Sieve::sift(int oreHits, int treeCount, int sureGrass) const {
    // Bedrock and the rows above the grid only take ore away.
    if (countsOre() && oreHits < minOre)
        return {false, Sifted::NOT_TOLD};
    if (!findsTreeCount())
        return {true, Sifted::NOT_TOLD};
    // No tree stands without its count; with sure grass each one counted stands.
    int told = treesFollowCount(treeCount, sureGrass) ? treeCount : Sifted::NOT_TOLD;
    return {treeCount >= trees && (told == Sifted::NOT_TOLD || told == trees), told};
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
