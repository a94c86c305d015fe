// Deciding runs of seeds against search criteria, each exactly as generating its world and
// surveying it would decide, from the draws alone: a seed is dropped as soon as its profile
// tells (lakes, the longest flat stretch), then as soon as the sieve tells (the ore draws' hits,
// the tree count draw), and only the seeds still open go on through the exact ore, bedrock and
// tree stages; no cell is ever written. Where the processor has AVX2, and in WebAssembly built
// with SIMD128, eight seeds at a time go through the seeding and the profile (two such batches
// at once), the sieve and the ore, with the same results.
//
// Needs no node registry, threads or files: the figures of a generated world depend on its draws
// alone once the node list holds the generator's nodes, which the caller checks.
#pragma once

#include "seedsearch/criteria.h"
#include "seedsearch/sieve.h"

#include <cstdint>
#include <memory>
#include <vector>

struct ProfileLanes;

enum class Lanes {
    VECTOR, // eight seeds at once where the processor can, else one at a time
    PLAIN,  // one seed at a time
};

// Whether this processor (or this WebAssembly build) runs the eight-lane code.
bool vectorLanesAvailable();

class SeedSearch {
public:
    SeedSearch(const Criteria& criteria, Lanes lanes);
    ~SeedSearch();
    SeedSearch(const SeedSearch&) = delete;
    SeedSearch& operator=(const SeedSearch&) = delete;

    // Appends the matches among the seeds from `first` to `last` (first <= last) to `matches`,
    // in seed order.
    void search(int32_t first, int32_t last, std::vector<Match>& matches);

private:
    struct Scratch;

    bool profileMayMatch(int lakesSeen, int longestFlat, bool deep) const;
    void searchPlainly(int32_t first, int32_t last, std::vector<Match>& matches);
    void searchInLanes(int32_t first, int32_t last, std::vector<Match>& matches);
    void queue(const ProfileLanes& profile, int32_t seed, int lane);
    void queueBatch(const ProfileLanes& profile, int32_t first, int used);
    void finishQueue(std::vector<Match>& matches);
    int siftQueue(int* order, int count);
    void decideQueue(const int* order, int count);

    const Criteria criteria;
    const Sieve sieve;
    const bool inLanes;
    // The profile's figures that the eight-lane path works out in lanes (lanes.h), and whether
    // they are the whole relief.
    const unsigned profileFigures;
    const bool reliefInLanes;
    std::unique_ptr<Scratch> scratch;
};
