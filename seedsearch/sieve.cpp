// The sieve's tests, and its draws from a stream one seed at a time.
#include "seedsearch/sieve.h"

#include "seedsearch/drawnworld.h"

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

Sifted Sieve::sift(DrawStream& draws, const Relief& relief) const {
    int oreHits = 0;
    if (countsOre())
        oreHits = countOre(draws, relief.oreDraws);
    else
        draws.skip(relief.oreDraws);
    int treeCount = 0;
    if (findsTreeCount()) {
        Bedrock bedrock;
        drawBedrock(draws, bedrock);
        draws.skip(2 * relief.lakeCount);
        treeCount = draws() % TREE_COUNTS;
    }
    return sift(oreHits, treeCount, relief.sureGrass);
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
