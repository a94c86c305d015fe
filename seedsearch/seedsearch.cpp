// The search of a run of seeds: one stream at a time, or eight at a time through the seeding and
// the profile, with the seeds still open queued until eight at a time go through the sieve and
// those it keeps through the ore, before the last stages decide each of them.
#include "seedsearch/seedsearch.h"

#include "seedsearch/drawnworld.h"
#include "seedsearch/lanes.h"

// The eight-lane stages are built for AVX2 on x86-64 (CMake adds them) and for WebAssembly SIMD128
// wherever the compiler targets it (the world page's module).
#if defined(SEEDSEARCH_AVX2) || defined(__wasm_simd128__)
#define SEEDSEARCH_IN_LANES
#endif

namespace {

bool isDecided(int wanted) { return wanted != Criteria::ANY; }

constexpr unsigned WHOLE_RELIEF = LAKES | FLAT | LAKE_RUNS | GRASS;

// The figures that reject seeds, and those the sieve needs: the lakes' insets come before the tree
// count draw. With none, every seed goes on to the exact stages and needs the whole relief.
unsigned profileFiguresFor(const Criteria& criteria) {
    unsigned figures = (isDecided(criteria.lakes) ? unsigned{LAKES} : 0u) |
                       (isDecided(criteria.longestFlat) ? unsigned{FLAT} : 0u) |
                       (isDecided(criteria.trees) ? unsigned{LAKES | GRASS} : 0u);
    return figures == 0 && !isDecided(criteria.minOre) ? WHOLE_RELIEF : figures;
}

// The sieve on a copy of the stream, which the exact stages then take from the profile on.
bool siftedAhead(const Sieve& sieve, DrawStream draws, const Relief& relief) { return sieve.mayMatch(draws, relief); }

} // namespace

// A seed still open after its profile, waiting for the sieve and the ore stage, then what came of it.
struct Pending {
    int32_t seed;
    Relief relief; // h, oreDraws, lakeCount and sureGrass from the profile, the rest once `described`
    bool described;
    StreamWindow afterProfile;
    bool matched;
    Figures figures;
};

struct SeedSearch::Scratch {
    // Seeds wait until this many can go through the sieve and the ore in batches of eight lanes
    // with like numbers of ore draws, so that few lanes idle while the longest finishes.
    static constexpr int QUEUE = 8 * LANES;

    OreHits hits;
    SeedLanes seeds;
    ProfileLanes profile;
    SieveLanes sieve;
    OreLanes ore;
    Pending queue[QUEUE];
    int queued = 0;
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
        if (profileMayMatch(relief.lakesSeen, relief.longestFlat, relief.deep) &&
            (!sieve.sifts() || siftedAhead(sieve, draws, relief))) {
            drawOre(draws, relief.oreDraws, scratch->hits);
            DrawnWorld world = finishWorld(draws, relief, scratch->hits);
            if (criteria.accepts(world.figures))
                matches.push_back({seed, world.figures});
        }
        if (seed == last)
            break;
    }
}

#ifdef SEEDSEARCH_IN_LANES

void SeedSearch::searchInLanes(int32_t first, int32_t last, std::vector<Match>& matches) {
    SeedLanes& seeds = scratch->seeds;
    const ProfileLanes& profile = scratch->profile;
    seeds.first = first;
    SeedWords seeding(first);
    for (int lane = 0; lane < LANES; lane++) {
        for (int i = 1; i < STREAM_LAG; i++)
            seeds.multiples[i][lane] = seeding.multiples()[i];
        // Lanes past the last seed hold what they like: their results are dropped.
        if (seeding.seed() < last)
            seeding.next();
    }
    for (int64_t start = first; start <= last; start += LANES) {
        profileLanes(seeds, profileFigures, scratch->profile);
        int used = static_cast<int>(last - start + 1 < LANES ? last - start + 1 : LANES);
        for (int lane = 0; lane < used; lane++) {
            if (!profileMayMatch(profile.lakesSeen[lane], profile.longestFlat[lane], profile.deep[lane] != 0))
                continue;
            queue(static_cast<int32_t>(start + lane), lane);
            if (scratch->queued == Scratch::QUEUE)
                finishQueue(matches);
        }
    }
    finishQueue(matches);
}

void SeedSearch::queue(int32_t seed, int lane) {
    const ProfileLanes& profile = scratch->profile;
    Pending& open = scratch->queue[scratch->queued++];
    open.seed = seed;
    open.matched = false;
    Relief& relief = open.relief;
    for (int x = 0; x < MAP_SIZE; x++)
        relief.h[x] = profile.h[x][lane];
    relief.oreDraws = profile.oreDraws[lane];
    relief.lakeCount = profile.lakeCount[lane];
    relief.sureGrass = profile.sureGrass[lane];
    open.described = reliefInLanes;
    if (reliefInLanes) {
        relief.lakesSeen = profile.lakesSeen[lane];
        for (int lake = 0; lake < relief.lakeCount; lake++)
            relief.lakes[lake] = profile.lakes[lane][lake];
        relief.longestFlat = profile.longestFlat[lane];
        relief.deep = profile.deep[lane] != 0;
    }
    for (int i = 0; i < STREAM_LAG; i++)
        open.afterProfile[i] = profile.after[i][lane];
}

void SeedSearch::finishQueue(std::vector<Match>& matches) {
    const Pending* queue = scratch->queue;
    int queued = scratch->queued;
    // By number of ore draws, for the batches; the matches still come out in seed order.
    int order[Scratch::QUEUE];
    for (int i = 0; i < queued; i++) {
        int j = i;
        for (; j > 0 && queue[order[j - 1]].relief.oreDraws > queue[i].relief.oreDraws; j--)
            order[j] = order[j - 1];
        order[j] = i;
    }
    int open = sieve.sifts() ? siftQueue(order, queued) : queued;
    decideQueue(order, open);
    for (int i = 0; i < queued; i++)
        if (queue[i].matched)
            matches.push_back({queue[i].seed, queue[i].figures});
    scratch->queued = 0;
}

// Keeps in `order` the seeds the sieve keeps, in the same order; returns how many.
int SeedSearch::siftQueue(int* order, int count) {
    const Pending* queue = scratch->queue;
    SieveLanes& lanes = scratch->sieve;
    const unsigned stages = (sieve.countsOre() ? unsigned{ORE_HITS} : 0u) | (sieve.findsTreeCount() ? unsigned{TREE_COUNT} : 0u);
    int kept = 0;
    for (int batch = 0; batch < count; batch += LANES) {
        int used = count - batch < LANES ? count - batch : LANES;
        int seeds[LANES];
        for (int lane = 0; lane < LANES; lane++) {
            // Lanes not in use run a copy of the first.
            seeds[lane] = order[batch + (lane < used ? lane : 0)];
            const Pending& open = queue[seeds[lane]];
            lanes.oreDraws[lane] = open.relief.oreDraws;
            lanes.insetDraws[lane] = 2 * open.relief.lakeCount;
            for (int i = 0; i < STREAM_LAG; i++)
                lanes.before[i][lane] = open.afterProfile[i];
        }
        sieveLanes(lanes, stages);
        for (int lane = 0; lane < used; lane++)
            if (sieve.mayMatch(lanes.oreHits[lane], lanes.treeCount[lane], queue[seeds[lane]].relief.sureGrass))
                order[kept++] = seeds[lane];
    }
    return kept;
}

// The exact stages for the seeds of `order`: their ore in lanes, then the rest one at a time.
void SeedSearch::decideQueue(const int* order, int count) {
    Pending* queue = scratch->queue;
    OreLanes& ore = scratch->ore;
    for (int batch = 0; batch < count; batch += LANES) {
        int used = count - batch < LANES ? count - batch : LANES;
        for (int lane = 0; lane < LANES; lane++) {
            const Pending& open = queue[order[batch + (lane < used ? lane : 0)]];
            ore.draws[lane] = lane < used ? open.relief.oreDraws : 0;
            for (int i = 0; i < STREAM_LAG; i++)
                ore.before[i][lane] = open.afterProfile[i];
        }
        oreLanes(ore);
        for (int lane = 0; lane < used; lane++) {
            Pending& open = queue[order[batch + lane]];
            if (!open.described)
                describeRelief(open.relief);
            DrawStream draws(ore.after[lane]);
            open.figures = finishWorld(draws, open.relief, ore.hits[lane]).figures;
            open.matched = criteria.accepts(open.figures);
        }
    }
}

#endif
