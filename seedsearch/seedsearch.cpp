// The search of a run of seeds: one stream at a time, or eight at a time through the seeding and
// the profile, with the seeds still open queued until eight go through the ore together.
#include "seedsearch/seedsearch.h"

#include "seedsearch/drawnworld.h"
#include "seedsearch/lanes.h"

#include <algorithm>

// The eight-lane stages are built for AVX2 on x86-64 (CMake adds them) and for WebAssembly SIMD128
// wherever the compiler targets it (the world page's module).
#if defined(SEEDSEARCH_AVX2) || defined(__wasm_simd128__)
#define SEEDSEARCH_IN_LANES
#endif

namespace {

// Where a surface reaches the bedrock's rows (a deep profile), the bedrock draws decide what the
// survey sees there: the flat stretches and the lowest row.
bool bedrockTellsWhenDeep(Criterion c) { return c == Criterion::FLAT || c == Criterion::LOWEST; }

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

void Funnel::add(const Funnel& other) {
    searched += other.searched;
    for (int k = 0; k < CRITERION_COUNT; k++)
        passed[k] += other.passed[k];
}

bool Funnel::operator==(const Funnel& other) const {
    return searched == other.searched && std::equal(passed, passed + CRITERION_COUNT, other.passed);
}

// What the profile tells of a seed: its relief's figures, and its surface rows `h[x * stride]`.
struct SeedSearch::ProfileView {
    int lakesSeen;
    int longestFlat;
    bool deep;
    const int32_t* h;
    int stride;

    // The surveyed surface's highest row, which bedrock never decides: column 0's surface lies
    // above the bedrock's rows.
    int highest() const {
        int top = MAP_SIZE;
        for (int x = 0; x < MAP_SIZE; x++)
            top = std::min(top, std::max(h[x * stride], 0));
        return top;
    }
    // Its lowest row, unless `deep`.
    int lowest() const {
        int bottom = 0;
        for (int x = 0; x < MAP_SIZE; x++)
            bottom = std::max(bottom, h[x * stride]);
        return bottom;
    }
};

SeedSearch::SeedSearch(const Criteria& criteria, Lanes lanes)
    : criteria(criteria), inLanes(lanes == Lanes::VECTOR && vectorLanesAvailable()), scratch(new Scratch()) {
    criteria.decisionOrder(order);
    asked = criteria.count();
    asksExtras = false;
    for (int k = 0; k < asked; k++) {
        positionOf[static_cast<int>(order[k])] = k;
        asksExtras |= !rowOf(order[k]).alwaysListed;
    }
}

SeedSearch::~SeedSearch() = default;

// The profile decides the lakes and the highest surface row always, the longest flat stretch and
// the lowest row unless bedrock does.
int SeedSearch::profileVerdict(const ProfileView& profile) const {
    for (int k = 0; k < asked && rowOf(order[k]).stage == Stage::PROFILE; k++) {
        Span wanted = *criteria[order[k]];
        int value;
        switch (order[k]) {
        case Criterion::LAKES:
            value = profile.lakesSeen;
            break;
        case Criterion::HIGHEST:
            value = profile.highest();
            break;
        default:
            if (profile.deep && bedrockTellsWhenDeep(order[k])) {
                if (counting)
                    return OPEN;
                continue;
            }
            value = order[k] == Criterion::FLAT ? profile.longestFlat : profile.lowest();
        }
        if (!wanted.contains(value))
            return k;
    }
    return OPEN;
}

// Bedrock and the rows above the grid only take ore away: fewer hits than asked is too little
// ore. Counted there only where every criterion decided before the ore is known to be met.
int SeedSearch::oreVerdict(int hits, bool deep) const {
    const std::optional<Span>& ore = criteria[Criterion::ORE];
    if (!ore || hits >= ore->first)
        return OPEN;
    const int position = positionOf[static_cast<int>(Criterion::ORE)];
    if (counting)
        for (int k = 0; k < position; k++)
            if (rowOf(order[k]).stage == Stage::LAKE_INSETS || (deep && bedrockTellsWhenDeep(order[k])))
                return OPEN;
    return position;
}

int SeedSearch::finalVerdict(const Relief& relief, DrawnWorld& world) const {
    if (asksExtras)
        completeFigures(relief, world);
    int verdict = criteria.firstUnmet(world.figures);
    if (verdict < 0 && !asksExtras)
        completeFigures(relief, world); // a match's line and checks have them all
    return verdict;
}

void SeedSearch::count(int verdict) {
    if (counting && verdict >= 0)
        stoppedAt[verdict]++;
}

void SeedSearch::startCounting(Funnel* funnel) {
    counting = funnel != nullptr;
    std::fill(stoppedAt, stoppedAt + CRITERION_COUNT, 0);
}

void SeedSearch::addCounts(int64_t seeds, Funnel* funnel) const {
    if (!funnel)
        return;
    int64_t through = seeds;
    funnel->searched += seeds;
    for (int k = 0; k < asked; k++)
        funnel->passed[k] += through -= stoppedAt[k];
}

void SeedSearch::search(int32_t first, int32_t last, std::vector<Match>& matches, Funnel* funnel) {
    startCounting(funnel);
#ifdef SEEDSEARCH_IN_LANES
    if (inLanes)
        searchInLanes(first, last, matches);
    else
#endif
        searchPlainly(first, last, matches);
    addCounts(int64_t{last} - first + 1, funnel);
}

void SeedSearch::searchList(const int32_t* seeds, size_t count, std::vector<Match>& matches, Funnel* funnel) {
    startCounting(funnel);
    for (size_t i = 0; i < count; i++) {
        DrawStream draws(seeds[i]);
        decide(seeds[i], draws, matches);
    }
    addCounts(static_cast<int64_t>(count), funnel);
}

// One seed through every stage, its draws from the start.
void SeedSearch::decide(int32_t seed, DrawStream& draws, std::vector<Match>& matches) {
    Relief relief;
    drawRelief(draws, relief);
    int verdict = profileVerdict({relief.lakesSeen, relief.longestFlat, relief.deep, relief.h, 1});
    if (verdict == OPEN) {
        drawOre(draws, relief.oreDraws, scratch->hits);
        verdict = oreVerdict(scratch->hits.count, relief.deep);
    }
    if (verdict == OPEN) {
        DrawnWorld world = finishWorld(draws, relief, scratch->hits);
        verdict = finalVerdict(relief, world);
        if (verdict < 0)
            matches.push_back({seed, world.figures});
    }
    count(verdict);
}

void SeedSearch::searchPlainly(int32_t first, int32_t last, std::vector<Match>& matches) {
    SeedWords seeding(first);
    for (int32_t seed = first;; seeding.next(), seed++) {
        DrawStream draws(seeding);
        decide(seed, draws, matches);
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
    unsigned figures = (criteria[Criterion::LAKES] ? unsigned{LAKES} : 0u) |
                       (criteria[Criterion::FLAT] || criteria[Criterion::LOWEST] ? unsigned{FLAT} : 0u);
    bool reliefInLanes = figures == 0;
    if (reliefInLanes)
        figures = LAKES | FLAT | LAKE_RUNS;
    for (int64_t start = first; start <= last; start += LANES) {
        profileLanes(seeds, figures, scratch->profile);
        int used = static_cast<int>(last - start + 1 < LANES ? last - start + 1 : LANES);
        for (int lane = 0; lane < used; lane++) {
            int verdict = profileVerdict(
                {profile.lakesSeen[lane], profile.longestFlat[lane], profile.deep[lane] != 0, &profile.h[0][lane], LANES});
            if (verdict != OPEN) {
                count(verdict);
                continue;
            }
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
    int byDraws[Scratch::QUEUE];
    for (int i = 0; i < queued; i++) {
        int j = i;
        for (; j > 0 && queue[byDraws[j - 1]].relief.oreDraws > queue[i].relief.oreDraws; j--)
            byDraws[j] = byDraws[j - 1];
        byDraws[j] = i;
    }
    OreLanes& ore = scratch->ore;
    for (int batch = 0; batch < queued; batch += LANES) {
        int used = queued - batch < LANES ? queued - batch : LANES;
        for (int lane = 0; lane < LANES; lane++) {
            const Pending& open = queue[byDraws[batch + (lane < used ? lane : 0)]];
            ore.draws[lane] = lane < used ? open.relief.oreDraws : 0;
            for (int i = 0; i < STREAM_LAG; i++)
                ore.before[i][lane] = open.afterProfile[i];
        }
        oreLanes(ore);
        for (int lane = 0; lane < used; lane++) {
            Pending& open = queue[byDraws[batch + lane]];
            int verdict = oreVerdict(ore.hits[lane].count, open.relief.deep);
            if (verdict == OPEN) {
                DrawStream draws(ore.after[lane]);
                DrawnWorld world = finishWorld(draws, open.relief, ore.hits[lane]);
                verdict = finalVerdict(open.relief, world);
                open.figures = world.figures;
            }
            open.matched = verdict < 0;
            count(verdict);
        }
    }
    for (int i = 0; i < queued; i++)
        if (queue[i].matched)
            matches.push_back({queue[i].seed, queue[i].figures});
    scratch->queued = 0;
}

#endif
