// The search of a run of seeds: one stream at a time, or two batches of eight lanes at a time
// through the seeding and the profile, with the seeds still open queued until eight at a time go
// through the sieve and those it keeps through the ore, before the last stages decide each of them.
#include "seedsearch/seedsearch.h"

#include "seedsearch/drawnworld.h"
#include "seedsearch/lanes.h"

#include <cstdint>
#include <cstring>

// The eight-lane stages are built for AVX2 on x86-64 (CMake adds them) and for WebAssembly SIMD128
// wherever the compiler targets it (the world page's module).
#if defined(SEEDSEARCH_AVX2) || defined(__wasm_simd128__)
#define SEEDSEARCH_IN_LANES
#endif

namespace {

bool isDecided(int wanted) { return wanted != Criteria::ANY; }

// The figures that reject seeds, and those the sieve needs: the lakes' insets come before the tree
// count draw. With none, every seed goes on to the exact stages and needs the whole relief.
unsigned profileFiguresFor(const Criteria& criteria) {
    unsigned figures = (isDecided(criteria.lakes) ? unsigned{LAKES} : 0u) |
                       (isDecided(criteria.longestFlat) ? unsigned{FLAT} : 0u) |
                       (isDecided(criteria.trees) ? unsigned{LAKES | GRASS} : 0u);
    return figures == 0 && !isDecided(criteria.minOre) ? WHOLE_RELIEF : figures;
}

// The sieve on a copy of the stream, which the exact stages then take from the profile on.
Sifted siftedAhead(const Sieve& sieve, DrawStream draws, const Relief& relief) { return sieve.sift(draws, relief); }

} // namespace

// The seeds still open after their profile, waiting for the sieve and the ore stage, then what
// came of them: slot by slot, each figure a row over the slots, so that a batch of eight lanes
// goes in a row at a time.
struct OpenSeeds {
    // Seeds wait until this many can go through the sieve and the ore in batches of eight lanes
    // with like numbers of ore draws, so that few lanes idle while the longest finishes.
    static constexpr int SLOTS = 8 * LANES;

    int32_t seed[SLOTS];
    int32_t h[MAP_SIZE][SLOTS];
    uint32_t afterProfile[STREAM_LAG][SLOTS];
    int32_t oreDraws[SLOTS];
    int32_t lakeCount[SLOTS];
    int32_t sureGrass[SLOTS];
    int32_t lakesSeen[SLOTS];
    // With the whole relief in lanes:
    int32_t longestFlat[SLOTS];
    int32_t deep[SLOTS];
    Relief::Run lakes[SLOTS][Relief::MAX_LAKES];

    int32_t trees[SLOTS]; // as the sieve tells them
    bool matched[SLOTS];
    Figures figures[SLOTS];
    int count = 0;
};

struct SeedSearch::Scratch {
    OreHits hits;
    SeedLanes seeds;
    ProfileLanes profile[PROFILE_BATCHES];
    SieveLanes sieve;
    OreLanes ore;
    OpenSeeds open;
};

bool vectorLanesAvailable() {
#if defined(SEEDSEARCH_AVX2)
    return __builtin_cpu_supports("avx2");
#elif defined(__wasm_simd128__)
    return true; // SIMD128 is part of the module: a browser without it would not load it
#else
    return false;
#endif
}

SeedSearch::SeedSearch(const Criteria& criteria, Lanes lanes)
    : criteria(criteria), sieve(criteria), inLanes(lanes == Lanes::VECTOR && vectorLanesAvailable()),
      profileFigures(profileFiguresFor(criteria)), reliefInLanes(profileFigures == WHOLE_RELIEF),
      scratch(new Scratch()) {}

SeedSearch::~SeedSearch() = default;

// The profile decides the lakes always, and the longest flat stretch unless bedrock does.
bool SeedSearch::profileMayMatch(int lakesSeen, int longestFlat, bool deep) const {
    if (isDecided(criteria.lakes) && lakesSeen != criteria.lakes)
        return false;
    return !isDecided(criteria.longestFlat) || deep || longestFlat >= criteria.longestFlat;
}

void SeedSearch::search(int32_t first, int32_t last, std::vector<Match>& matches) {
#ifdef SEEDSEARCH_IN_LANES
    if (inLanes)
        return searchInLanes(first, last, matches);
#endif
    searchPlainly(first, last, matches);
}

void SeedSearch::searchPlainly(int32_t first, int32_t last, std::vector<Match>& matches) {
    SeedWords seeding(first);
    for (int32_t seed = first;; seeding.next(), seed++) {
        DrawStream draws(seeding);
        Relief relief;
        drawRelief(draws, relief);
        if (profileMayMatch(relief.lakesSeen, relief.longestFlat, relief.deep)) {
            Sifted sifted = sieve.sifts() ? siftedAhead(sieve, draws, relief) : Sifted{true, Sifted::NOT_TOLD};
            if (sifted.mayMatch) {
                drawOre(draws, relief.oreDraws, scratch->hits);
                Figures figures = sifted.trees == Sifted::NOT_TOLD ? finishWorld(draws, relief, scratch->hits).figures
                                                                   : finishFigures(draws, relief, scratch->hits, sifted.trees);
                if (criteria.accepts(figures))
                    matches.push_back({seed, figures});
            }
        }
        if (seed == last)
            break;
    }
}

#ifdef SEEDSEARCH_IN_LANES

void SeedSearch::searchInLanes(int32_t first, int32_t last, std::vector<Match>& matches) {
    SeedLanes& seeds = scratch->seeds;
    OpenSeeds& open = scratch->open;
    seeds.first = first;
    SeedWords seeding(first);
    for (int lane = 0; lane < LANES; lane++) {
        for (int i = 1; i < STREAM_LAG; i++)
            seeds.multiples[i][lane] = seeding.multiples()[i];
        // Lanes past the last seed hold what they like: their results are dropped.
        if (seeding.seed() < last)
            seeding.next();
    }
    // Without criteria of the profile's, every seed stays open: eight go in at a time.
    const bool allOpen = !isDecided(criteria.lakes) && !isDecided(criteria.longestFlat);
    for (int64_t batches = first; batches <= last; batches += PROFILE_BATCHES * LANES) {
        profileLanes(seeds, profileFigures, scratch->profile);
        for (int b = 0; b < PROFILE_BATCHES; b++) {
            const ProfileLanes& profile = scratch->profile[b];
            const int64_t start = batches + b * LANES;
            if (start > last)
                break;
            int used = static_cast<int>(last - start + 1 < LANES ? last - start + 1 : LANES);
            if (allOpen) {
                queueBatch(profile, static_cast<int32_t>(start), used);
            } else {
                for (int lane = 0; lane < used; lane++)
                    if (profileMayMatch(profile.lakesSeen[lane], profile.longestFlat[lane], profile.deep[lane] != 0))
                        queue(profile, static_cast<int32_t>(start + lane), lane);
            }
            if (open.count > OpenSeeds::SLOTS - LANES)
                finishQueue(matches);
        }
    }
    finishQueue(matches);
}

void SeedSearch::queue(const ProfileLanes& profile, int32_t seed, int lane) {
    OpenSeeds& open = scratch->open;
    const int slot = open.count++;
    open.seed[slot] = seed;
    open.matched[slot] = false;
    for (int x = 0; x < MAP_SIZE; x++)
        open.h[x][slot] = profile.h[x][lane];
    for (int i = 0; i < STREAM_LAG; i++)
        open.afterProfile[i][slot] = profile.after[i][lane];
    open.oreDraws[slot] = profile.oreDraws[lane];
    open.lakeCount[slot] = profile.lakeCount[lane];
    open.sureGrass[slot] = profile.sureGrass[lane];
    open.lakesSeen[slot] = profile.lakesSeen[lane];
    if (reliefInLanes) {
        open.longestFlat[slot] = profile.longestFlat[lane];
        open.deep[slot] = profile.deep[lane];
        for (int lake = 0; lake < Relief::MAX_LAKES; lake++)
            open.lakes[slot][lake] = profile.lakes[lane][lake];
    }
}

void SeedSearch::queueBatch(const ProfileLanes& profile, int32_t first, int used) {
    OpenSeeds& open = scratch->open;
    const int slot = open.count;
    // Whole rows of eight; the slots past `used` are taken again by the next seeds.
    auto row = [&](auto& into, const auto& from) { std::memcpy(&into[slot], from, sizeof from); };
    for (int lane = 0; lane < used; lane++) {
        open.seed[slot + lane] = first + lane;
        open.matched[slot + lane] = false;
    }
    for (int x = 0; x < MAP_SIZE; x++)
        row(open.h[x], profile.h[x]);
    for (int i = 0; i < STREAM_LAG; i++)
        row(open.afterProfile[i], profile.after[i]);
    row(open.oreDraws, profile.oreDraws);
    row(open.lakeCount, profile.lakeCount);
    row(open.sureGrass, profile.sureGrass);
    row(open.lakesSeen, profile.lakesSeen);
    if (reliefInLanes) {
        row(open.longestFlat, profile.longestFlat);
        row(open.deep, profile.deep);
        std::memcpy(&open.lakes[slot], profile.lakes, sizeof profile.lakes);
    }
    open.count += used;
}

void SeedSearch::finishQueue(std::vector<Match>& matches) {
    OpenSeeds& open = scratch->open;
    // By number of ore draws, for the batches, to within a few: counted out, without a branch on
    // how two compare. The matches still come out in seed order.
    constexpr int STEP_BITS = 4;
    constexpr int STEPS = (MAX_ORE_DRAWS >> STEP_BITS) + 1;
    uint8_t starts[STEPS + 1] = {};
    for (int slot = 0; slot < open.count; slot++)
        starts[(open.oreDraws[slot] >> STEP_BITS) + 1]++;
    for (int step = 1; step <= STEPS; step++)
        starts[step] = static_cast<uint8_t>(starts[step] + starts[step - 1]);
    static_assert(OpenSeeds::SLOTS <= UINT8_MAX, "a start fits in a byte");
    int order[OpenSeeds::SLOTS];
    for (int slot = 0; slot < open.count; slot++)
        order[starts[open.oreDraws[slot] >> STEP_BITS]++] = slot;
    int kept = sieve.sifts() ? siftQueue(order, open.count) : open.count;
    decideQueue(order, kept);
    for (int slot = 0; slot < open.count; slot++)
        if (open.matched[slot])
            matches.push_back({open.seed[slot], open.figures[slot]});
    open.count = 0;
}

// Keeps in `order` the slots the sieve keeps, in the same order, with the trees it tells; returns
// how many.
int SeedSearch::siftQueue(int* order, int count) {
    OpenSeeds& open = scratch->open;
    SieveLanes& lanes = scratch->sieve;
    const unsigned stages = (sieve.countsOre() ? unsigned{ORE_HITS} : 0u) | (sieve.findsTreeCount() ? unsigned{TREE_COUNT} : 0u);
    int kept = 0;
    for (int batch = 0; batch < count; batch += LANES) {
        int used = count - batch < LANES ? count - batch : LANES;
        int slots[LANES];
        for (int lane = 0; lane < LANES; lane++) {
            // Lanes not in use run a copy of the first.
            const int slot = slots[lane] = order[batch + (lane < used ? lane : 0)];
            lanes.oreDraws[lane] = open.oreDraws[slot];
            lanes.insetDraws[lane] = 2 * open.lakeCount[slot];
            for (int i = 0; i < STREAM_LAG; i++)
                lanes.before[i][lane] = open.afterProfile[i][slot];
        }
        sieveLanes(lanes, stages);
        for (int lane = 0; lane < used; lane++) {
            const int slot = slots[lane];
            Sifted sifted = sieve.sift(lanes.oreHits[lane], lanes.treeCount[lane], open.sureGrass[slot]);
            open.trees[slot] = sifted.trees;
            if (sifted.mayMatch)
                order[kept++] = slot;
        }
    }
    return kept;
}

// The exact stages for the slots of `order`: their ore in lanes, then the rest one at a time.
void SeedSearch::decideQueue(const int* order, int count) {
    OpenSeeds& open = scratch->open;
    OreLanes& ore = scratch->ore;
    for (int batch = 0; batch < count; batch += LANES) {
        int used = count - batch < LANES ? count - batch : LANES;
        for (int lane = 0; lane < LANES; lane++) {
            const int slot = order[batch + (lane < used ? lane : 0)];
            ore.draws[lane] = lane < used ? open.oreDraws[slot] : 0;
            for (int i = 0; i < STREAM_LAG; i++)
                ore.before[i][lane] = open.afterProfile[i][slot];
        }
        oreLanes(ore);
        for (int lane = 0; lane < used; lane++) {
            const int slot = order[batch + lane];
            Relief relief;
            for (int x = 0; x < MAP_SIZE; x++)
                relief.h[x] = open.h[x][slot];
            DrawStream draws(ore.after[lane]);
            const int trees = sieve.findsTreeCount() ? open.trees[slot] : Sifted::NOT_TOLD;
            if (trees != Sifted::NOT_TOLD) { // the profile's lanes found the lakes with the tree count
                relief.lakesSeen = open.lakesSeen[slot];
                open.figures[slot] = finishFigures(draws, relief, ore.hits[lane], trees);
            } else {
                if (reliefInLanes) {
                    relief.oreDraws = open.oreDraws[slot];
                    relief.lakeCount = open.lakeCount[slot];
                    relief.lakesSeen = open.lakesSeen[slot];
                    relief.longestFlat = open.longestFlat[slot];
                    relief.deep = open.deep[slot] != 0;
                    for (int lake = 0; lake < Relief::MAX_LAKES; lake++)
                        relief.lakes[lake] = open.lakes[slot][lake];
                } else {
                    describeRelief(relief);
                }
                open.figures[slot] = finishWorld(draws, relief, ore.hits[lane]).figures;
            }
            open.matched[slot] = criteria.accepts(open.figures[slot]);
        }
    }
}

#endif
