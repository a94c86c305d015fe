// Eight streams at once in the lanes of a vector register, for the stretches of draws that most
// searched seeds run through: the seeding with its discards and the profile, the sieve's run from
// the ore to the tree count draw, and the ore and bedrock of the seeds decided exactly.
// Written once (lanes_stages.inc) and built for three targets, each in a file of its own with its
// table of the stages (LaneTarget): AVX-512 and AVX2, each compiled for its instructions and
// called only where the processor has them, and WebAssembly SIMD128 for the world page's module.
// The plain code takes the same draws one stream at a time.
#pragma once

#include "seedsearch/drawnworld.h"
#include "terrain/drawstream.h"

#include <cstdint>

namespace qm {

constexpr int LANES = 8;

// The seeding words of eight consecutive seeds, lane k holding seed first + k; or, where `listed`
// is set, of the seeds it points to, eight a batch.
struct SeedLanes {
    int64_t first;
    uint32_t multiples[STREAM_LAG][LANES]; // each lane's SeedWords::multiples
    const int32_t* listed = nullptr;
};

// The profile's figures that a search wants; profileLanes leaves the others as they were.
enum ProfileFigures : unsigned {
    LAKES = 1,     // lakesSeen, lakeCount
    FLAT = 2,      // longestFlat, deep
    LAKE_RUNS = 4, // lakes, with LAKES
    GRASS = 8,     // sureGrass, with LAKES
    WHOLE_RELIEF = LAKES | FLAT | LAKE_RUNS | GRASS,
};

struct ProfileLanes {
    // What describeRelief gives of each lane's smoothed rows, lane by lane.
    int32_t h[MAP_SIZE][LANES];
    int32_t oreDraws[LANES];
    int32_t lakesSeen[LANES];
    int32_t lakeCount[LANES];
    Relief::Run lakes[LANES][Relief::MAX_LAKES];
    int32_t longestFlat[LANES];
    int32_t deep[LANES];               // nonzero where bedrock decides the flat
    int32_t sureGrass[LANES];
    int32_t highest[LANES], lowest[LANES]; // the extremes of h, off the grid too: for every set of figures
    uint32_t after[STREAM_LAG][LANES]; // each stream's last 31 words after the profile draws
};

struct OreLanes {
    // In: each lane's stream after its profile draws, and its ore draws (0 for a lane not in use);
    // with the bedrock, its surface rows too.
    uint32_t before[STREAM_LAG][LANES];
    int32_t draws[LANES];
    int32_t h[MAP_SIZE][LANES];
    // Out: each lane's count of ore hits; the hits of all lanes draw by draw, byte i with bit k
    // set where lane k's draw i is ore (past a lane's own draws, its stream's words went on; room
    // past the last for the words made three at a time and for reads of a few bytes); and each
    // lane's last 31 words after its ore draws.
    int32_t hitCount[LANES];
    uint8_t hitLanes[MAX_ORE_DRAWS + 16];
    StreamWindow after[LANES];
    // Out with the bedrock: each lane's bedrock, its last 31 words after the bedrock draws, and
    // the ore cells the survey sees (oreSeen); -1 where a surface above row -ORE_DEPTH puts ore
    // draws above the grid, which oreSeen then tells.
    Bedrock bedrock[LANES];
    StreamWindow afterBedrock[LANES];
    int32_t seen[LANES];
};

struct SieveLanes {
    // In: each lane's stream after its profile draws, its ore draws and its lakes' inset draws.
    uint32_t before[STREAM_LAG][LANES];
    int32_t oreDraws[LANES];
    int32_t insetDraws[LANES];
    // Out: the hits among each lane's ore draws, and its tree count draw mod TREE_COUNTS; with
    // the tree count, each stream's last 31 words after its ore draws, lane by lane.
    int32_t oreHits[LANES];
    int32_t treeCount[LANES];
    uint32_t afterOre[STREAM_LAG][LANES];
};

// The sieve's stages (sieve.h).
enum SieveStages : unsigned {
    ORE_HITS = 1,   // oreHits
    TREE_COUNT = 2, // treeCount
};

// The profile works on this many batches of eight seeds at once, so that the chains of its
// scans, each column waiting on the one before, overlap.
constexpr int PROFILE_BATCHES = 2;

// The stages of one target, as its file builds them.
struct LaneTarget {
    const char* name;
    // The seeding, the discards, the profile draws and the smoothing of the PROFILE_BATCHES * 8
    // seeds from `seeds`, batch b into out[b], with the `figures` asked for; then moves `seeds` on
    // by as many (`listed` past them, where set).
    void (*profile)(SeedLanes& seeds, unsigned figures, ProfileLanes* out);
    // The whole relief of PROFILE_BATCHES * 8 seeds from their smoothed rows, whatever the rows, as
    // describeRelief gives it: seed 8b + k's rows h[x][8b + k] into lane k of out[b] (its
    // oreDraws, lakes, lakesSeen, lakeCount, sureGrass, longestFlat and deep). For seeds whose
    // profile worked out less of it, once few are left.
    void (*relief)(const int32_t (&h)[MAP_SIZE][PROFILE_BATCHES * LANES], ProfileLanes* out);
    // The ore draws of eight streams; with `bedrock`, the bedrock draws after them too.
    void (*ore)(OreLanes& lanes, bool bedrock);
    // Lane `lane`'s ore hits after `ore`, as drawOre lists them: for the few seeds that need them
    // one by one.
    void (*hits)(const OreLanes& lanes, int lane, OreHits& hits);
    // The `stages` asked for (at least one) of eight streams.
    void (*sieve)(SieveLanes& lanes, unsigned stages);
};

// The k-th of the targets this processor (or this WebAssembly build) runs, the fastest first;
// null past the last, and for every k where it runs none.
const LaneTarget* laneTarget(int k);

}  // namespace qm
