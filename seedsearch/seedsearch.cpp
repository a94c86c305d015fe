// The search of a run of seeds: one stream at a time, or eight at a time through the seeding and
// the profile, with the seeds still open queued until eight go through the ore together.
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

} // namespace

// A seed still open after its profile, waiting for the ore stage, then what came of it.
struct Pending {
    int32_t seed;
    Relief relief;
    StreamWindow afterProfile;
    bool matched;
    Figures figures;
};

struct SeedSearch::Scratch {
    // Seeds wait until this many can go through the ore in batches of eight lanes with like
    // numbers of ore draws, so that few lanes idle while the longest finishes.
    static constexpr int QUEUE = 8 * LANES;

    OreHits hits;
    SeedLanes seeds;
    ProfileLanes profile;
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
    : criteria(criteria), inLanes(lanes == Lanes::VECTOR && vectorLanesAvailable()), scratch(new Scratch()) {}

SeedSearch::~SeedSearch() = default;

// The profile decides the lakes always, and the longest flat stretch unless bedrock does.
bool SeedSearch::profileMayMatch(int lakesSeen, int longestFlat, bool deep) const {
    if (isDecided(criteria.lakes) && lakesSeen != criteria.lakes)
        return false;
    return !isDecided(criteria.longestFlat) || deep || longestFlat >= criteria.longestFlat;
}

// Bedrock and the rows above the grid only take ore away.
bool SeedSearch::oreMayMatch(int hits) const { return !isDecided(criteria.minOre) || hits >= criteria.minOre; }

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
            drawOre(draws, relief.oreDraws, scratch->hits);
            if (oreMayMatch(scratch->hits.count)) {
                DrawnWorld world = finishWorld(draws, relief, scratch->hits);
                if (criteria.accepts(world.figures))
                    matches.push_back({seed, world.figures});
            }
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
    // The figures that reject seeds; with none, every seed goes on and needs them all.
    unsigned figures = (isDecided(criteria.lakes) ? unsigned{LAKES} : 0u) | (isDecided(criteria.longestFlat) ? unsigned{FLAT} : 0u);
    bool reliefInLanes = figures == 0;
    if (reliefInLanes)
        figures = LAKES | FLAT | LAKE_RUNS;
    for (int64_t start = first; start <= last; start += LANES) {
        profileLanes(seeds, figures, scratch->profile);
        int used = static_cast<int>(last - start + 1 < LANES ? last - start + 1 : LANES);
        for (int lane = 0; lane < used; lane++) {
            if (!profileMayMatch(profile.lakesSeen[lane], profile.longestFlat[lane], profile.deep[lane] != 0))
                continue;
            queue(static_cast<int32_t>(start + lane), lane, reliefInLanes);
            if (scratch->queued == Scratch::QUEUE)
                finishQueue(matches);
        }
    }
    finishQueue(matches);
}

void SeedSearch::queue(int32_t seed, int lane, bool reliefInLanes) {
    const ProfileLanes& profile = scratch->profile;
    Pending& open = scratch->queue[scratch->queued++];
    open.seed = seed;
    Relief& relief = open.relief;
    for (int x = 0; x < MAP_SIZE; x++)
        relief.h[x] = profile.h[x][lane];
    if (reliefInLanes) {
        relief.oreDraws = profile.oreDraws[lane];
        relief.lakesSeen = profile.lakesSeen[lane];
        relief.lakeCount = profile.lakeCount[lane];
        for (int lake = 0; lake < relief.lakeCount; lake++)
            relief.lakes[lake] = profile.lakes[lane][lake];
        relief.longestFlat = profile.longestFlat[lane];
        relief.deep = profile.deep[lane] != 0;
    } else {
        describeRelief(relief);
    }
    for (int i = 0; i < STREAM_LAG; i++)
        open.afterProfile[i] = profile.after[i][lane];
}

void SeedSearch::finishQueue(std::vector<Match>& matches) {
    Pending* queue = scratch->queue;
    int queued = scratch->queued;
    // By number of ore draws, for the batches; the matches still come out in seed order.
    int order[Scratch::QUEUE];
    for (int i = 0; i < queued; i++) {
        int j = i;
        for (; j > 0 && queue[order[j - 1]].relief.oreDraws > queue[i].relief.oreDraws; j--)
            order[j] = order[j - 1];
        order[j] = i;
    }
    OreLanes& ore = scratch->ore;
    for (int batch = 0; batch < queued; batch += LANES) {
        int used = queued - batch < LANES ? queued - batch : LANES;
        for (int lane = 0; lane < LANES; lane++) {
            const Pending& open = queue[order[batch + (lane < used ? lane : 0)]];
            ore.draws[lane] = lane < used ? open.relief.oreDraws : 0;
            for (int i = 0; i < STREAM_LAG; i++)
                ore.before[i][lane] = open.afterProfile[i];
        }
        oreLanes(ore);
        for (int lane = 0; lane < used; lane++) {
            Pending& open = queue[order[batch + lane]];
            open.matched = false;
            if (!oreMayMatch(ore.hits[lane].count))
                continue;
            DrawStream draws(ore.after[lane]);
            open.figures = finishWorld(draws, open.relief, ore.hits[lane]).figures;
            open.matched = criteria.accepts(open.figures);
        }
    }
    for (int i = 0; i < queued; i++)
        if (queue[i].matched)
            matches.push_back({queue[i].seed, queue[i].figures});
    scratch->queued = 0;
}

#endif
