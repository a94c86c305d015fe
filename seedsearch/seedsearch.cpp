// The search of a run of seeds: one stream at a time, or two batches of eight lanes at a time
// through the seeding and the profile, with the seeds still open queued until eight at a time go
// through the sieve and those it keeps through the ore, before the last stages decide each of them.
#include "seedsearch/seedsearch.h"

#include "seedsearch/drawnworld.h"
#include "seedsearch/lanes.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

// The eight-lane stages are built for AVX-512 and AVX2 on x86-64 (CMake adds them) and for
// WebAssembly SIMD128 wherever the compiler targets it (the world page's module).
#if defined(SEEDSEARCH_X86_LANES) || defined(__wasm_simd128__)
#define SEEDSEARCH_IN_LANES
#endif

namespace qm {

namespace {

// Where a surface reaches the bedrock's rows (a deep profile), the bedrock draws decide what the
// survey sees there: the flat stretches and the lowest row.
bool bedrockTellsWhenDeep(Criterion c) { return c == Criterion::FLAT || c == Criterion::LOWEST; }

bool asks(const Criteria& criteria, Criterion c) { return criteria[c].has_value(); }

// The figures that reject seeds, and those the sieve needs: the lakes' insets come before the tree
// count draw. With none, and neither ore nor the highest row to drop seeds, every seed goes on to
// the exact stages and needs the whole relief.
unsigned profileFiguresFor(const Criteria& criteria) {
    unsigned figures = (asks(criteria, Criterion::LAKES) ? unsigned{LAKES} : 0u) |
                       (asks(criteria, Criterion::FLAT) || asks(criteria, Criterion::LOWEST) ? unsigned{FLAT} : 0u) |
                       (asks(criteria, Criterion::TREES) ? unsigned{LAKES | GRASS} : 0u) |
                       (asks(criteria, Criterion::TREE_IN) ? unsigned{LAKES} : 0u) |
                       (asks(criteria, Criterion::LARGEST_LAKE) || asks(criteria, Criterion::LAKE_IN)
                            ? unsigned{LAKES | LAKE_RUNS}
                            : 0u);
    bool drops = asks(criteria, Criterion::ORE) || asks(criteria, Criterion::HIGHEST);
    // The lakes' runs come only with the whole relief, which the exact stages take from the lanes;
    // so does a trunk's place, which the exact stages decide for most seeds.
    bool whole = (figures == 0 && !drops) || (figures & LAKE_RUNS) || asks(criteria, Criterion::TREE_IN);
    return whole ? WHOLE_RELIEF : figures;
}

// The sieve on a copy of the stream, which the exact stages then take from the profile on.
Sifted siftedAhead(const Sieve& sieve, DrawStream draws, const Relief& relief) { return sieve.sift(draws, relief); }

// What the profile tells of a criterion.
enum class Told { MET, UNMET, NOT_YET };

Told toldOf(Span wanted, int value) { return wanted.contains(value) ? Told::MET : Told::UNMET; }

// Where the insets draws leave a lake's water, from its run alone: its top row's columns at their
// widest and narrowest, and its cells at their fewest and most (each inset takes 0 or 1 column
// from each row's ends). `top` is its run's surface row; nothing where no row lies on the grid.
struct WaterReach {
    Span widest, narrowest;
    int fewest, most;
};

std::optional<WaterReach> waterReach(const Relief::Run& run, int top) {
    std::optional<WaterReach> reach;
    for (int depth = 0; depth < LAKE_DEPTH; depth++) {
        if (top + depth < 0 || top + depth >= MAP_SIZE)
            continue;
        int cells = run.end - run.start - 1 - 2 * depth;
        if (!reach)
            reach = WaterReach{{run.start + 1 + depth, run.end - 1 - depth}, {run.start + 2 + depth, run.end - 2 - depth}, 0, 0};
        reach->fewest += cells - 2;
        reach->most += cells;
    }
    return reach;
}

} // namespace

// What the profile tells of a seed: its relief's figures, its surface rows `h[x * stride]` and its
// lakes' runs.
struct SeedSearch::ProfileView {
    int lakesSeen;
    int longestFlat;
    bool deep;
    int highest, lowest; // the lowest unless `deep`
    const Relief::Run* lakes;
    int lakeCount;
    const int32_t* h;
    int stride;

    // A criterion of the lakes' water, as far as their runs bound it whatever the insets draws.
    Told water(Criterion c, Span wanted) const {
        bool some = false, surely = false;
        int fewest = 0, most = 0;
        for (int lake = 0; lake < lakeCount; lake++) {
            std::optional<WaterReach> reach = waterReach(lakes[lake], h[lakes[lake].end * stride]);
            if (!reach)
                continue;
            some |= reach->narrowest.within(wanted);
            surely |= reach->widest.within(wanted);
            fewest = std::max(fewest, reach->fewest);
            most = std::max(most, reach->most);
        }
        if (c == Criterion::LAKE_IN)
            return surely ? Told::MET : some ? Told::NOT_YET : Told::UNMET;
        if (Span{fewest, most}.within(wanted))
            return Told::MET;
        return most < wanted.first || fewest > wanted.last ? Told::UNMET : Told::NOT_YET;
    }
};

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
    int32_t deep[SLOTS]; // as the profile's lanes give it where they work out the flat
    int32_t highest[SLOTS], lowest[SLOTS];
    // With the whole relief, from the profile's lanes or describeSlots:
    int32_t longestFlat[SLOTS];
    Relief::Run lakes[SLOTS][Relief::MAX_LAKES];

    int32_t trees[SLOTS]; // as the sieve tells them
    uint32_t afterOre[STREAM_LAG][SLOTS]; // as the sieve leaves them, where it finds the tree count
    // Where the trees go first: each seed's relief and its world without the ore seen.
    Relief reliefs[SLOTS];
    DrawnWorld worlds[SLOTS];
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
    ProfileLanes described[PROFILE_BATCHES];
    OpenSeeds open;
};

#if defined(SEEDSEARCH_X86_LANES)
extern const LaneTarget AVX512_LANES, AVX2_LANES;
#elif defined(__wasm_simd128__)
extern const LaneTarget SIMD128_LANES;
#endif

const LaneTarget* laneTarget(int k) {
    struct Built {
        const LaneTarget* target;
        bool runs;
    };
#if defined(SEEDSEARCH_X86_LANES)
    const Built built[] = {
        {&AVX512_LANES, __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512vl")},
        {&AVX2_LANES, __builtin_cpu_supports("avx2") != 0},
    };
#elif defined(__wasm_simd128__)
    const Built built[] = {{&SIMD128_LANES, true}}; // part of the module: a browser without it would not load it
#else
    const Built built[] = {{nullptr, false}};
#endif
    for (const Built& target : built)
        if (target.runs && k-- == 0)
            return target.target;
    return nullptr;
}

bool vectorLanesAvailable() { return laneTarget(0) != nullptr; }

void Funnel::add(const Funnel& other) {
    searched += other.searched;
    for (int k = 0; k < CRITERION_COUNT; k++)
        passed[k] += other.passed[k];
}

bool Funnel::operator==(const Funnel& other) const {
    return searched == other.searched && std::equal(passed, passed + CRITERION_COUNT, other.passed);
}

SeedSearch::SeedSearch(const Criteria& criteria, Lanes lanes)
    : criteria(criteria), sieve(criteria), target(lanes == Lanes::VECTOR ? laneTarget(0) : nullptr),
      profileFigures(profileFiguresFor(criteria)), reliefInLanes(profileFigures == WHOLE_RELIEF),
      scratch(new Scratch()) {
    criteria.decisionOrder(order);
    asked = criteria.count();
    asksExtras = false;
    for (int k = 0; k < asked; k++) {
        positionOf[static_cast<int>(order[k])] = k;
        stageAt[k] = rowOf(order[k]).stage;
        asksExtras |= !rowOf(order[k]).alwaysListed;
    }
    const Stage firstStage = asked ? stageAt[0] : Stage::TREES;
    profileTells = firstStage == Stage::PROFILE || firstStage == Stage::LAKE_INSETS;
    firstUntoldWhenDeep = asked && bedrockTellsWhenDeep(order[0]);
    for (int deep = 0; deep < 2; deep++) {
        int& known = profileDecides[deep];
        for (known = 0; known < asked && stageAt[known] == Stage::PROFILE; known++)
            if (deep && bedrockTellsWhenDeep(order[known]))
                break;
    }
}

SeedSearch::~SeedSearch() = default;

// The profile decides the lakes and the highest surface row always, the longest flat stretch and
// the lowest row unless bedrock does, and the lakes' water where their runs alone tell.
int SeedSearch::profileVerdict(const ProfileView& profile) const {
    for (int k = 0; k < asked; k++) {
        const Criterion c = order[k];
        const Stage stage = stageAt[k];
        if (stage != Stage::PROFILE && stage != Stage::LAKE_INSETS)
            break;
        const Span wanted = *criteria[c];
        Told told;
        switch (c) {
        case Criterion::LAKES:
            told = toldOf(wanted, profile.lakesSeen);
            break;
        case Criterion::HIGHEST:
            told = toldOf(wanted, profile.highest);
            break;
        case Criterion::FLAT:
            told = profile.deep ? Told::NOT_YET : toldOf(wanted, profile.longestFlat);
            break;
        case Criterion::LOWEST:
            told = profile.deep ? Told::NOT_YET : toldOf(wanted, profile.lowest);
            break;
        default:
            told = profile.water(c, wanted);
        }
        if (told == Told::UNMET)
            return k;
        // Counted, a seed's verdict is its first criterion missed: one not yet told leaves it open.
        if (told == Told::NOT_YET && counting)
            return OPEN;
    }
    return OPEN;
}

// A seed the sieve drops misses the criterion it names; counted, that is its verdict only where
// every criterion before it is known to be met.
int SeedSearch::sieveVerdict(const Sifted& sifted, bool deep) const {
    if (sifted.mayMatch)
        return OPEN;
    const int position = positionOf[static_cast<int>(sifted.missed)];
    return !counting || position <= profileDecides[deep] ? position : OPEN;
}

int SeedSearch::finalVerdict(const Relief& relief, DrawnWorld& world) const {
    if (asksExtras)
        completeFigures(relief, world);
    int verdict = criteria.firstUnmet(world.figures);
    if (verdict < 0 && !asksExtras)
        completeFigures(relief, world); // a match's line and checks have them all
    return verdict;
}

// Where the sieve told the trees, they meet the criteria: only the ore (and a flat that bedrock
// decides) may still drop the seed, which the bedrock alone tells, without the tree draws. Without
// the ore asked, such a seed is a match but for a deep flat, and takes the whole stages at once.
bool SeedSearch::decidesOnBedrock(int trees) const {
    return trees != Sifted::NOT_TOLD && !asksExtras && criteria[Criterion::ORE].has_value();
}

int SeedSearch::exactVerdict(Relief& relief, DrawStream& draws, const Bedrock& bedrock, const OreHits& hits, int seen,
                             int trees, Figures& figures) const {
    auto oreOf = [&](const Bedrock& of) { return seen >= 0 ? seen : oreSeen(relief, hits, of); };
    if (decidesOnBedrock(trees)) {
        figures = finishFigures(relief, bedrock, oreOf(bedrock), trees);
        int verdict = criteria.firstUnmet(figures);
        if (verdict < 0) { // a match's figures in full, from the same draws
            describeRelief(relief);
            DrawnWorld world = drawAfterBedrock(draws, relief, bedrock);
            world.figures.ore = figures.ore;
            completeFigures(relief, world);
            figures = world.figures;
        }
        return verdict;
    }
    DrawnWorld world = drawAfterBedrock(draws, relief, bedrock);
    // Not counted, any criterion missed drops the seed: first those the trees tell, before the ore
    // seen and the rest of the figures are worked out.
    if (!counting) {
        int missed = missedBeforeOre(relief, world);
        if (missed >= 0)
            return missed;
    }
    world.figures.ore = oreOf(world.bedrock);
    int verdict = finalVerdict(relief, world);
    figures = world.figures;
    return verdict;
}

int SeedSearch::missedBeforeOre(const Relief& relief, const DrawnWorld& world) const {
    for (int k = 0; k < asked; k++) {
        const Span wanted = *criteria[order[k]];
        bool met = true;
        switch (order[k]) {
        case Criterion::TREES:
            met = wanted.contains(world.figures.trees);
            break;
        case Criterion::FLAT:
            met = wanted.contains(world.figures.longestFlat);
            break;
        case Criterion::TREE_IN: // a trunk on the grid: its grass below row 0
            met = false;
            for (int t = 0; t < world.treesPlanted && !met; t++)
                met = relief.h[world.treeColumns[t]] >= 1 && wanted.contains(world.treeColumns[t]);
            break;
        default:
            break;
        }
        if (!met)
            return k;
    }
    return OPEN;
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
    if (target)
        searchInLanes(first, last, matches);
    else
#endif
        searchPlainly(first, last, matches);
    addCounts(int64_t{last} - first + 1, funnel);
}

void SeedSearch::searchList(const int32_t* seeds, size_t count, std::vector<Match>& matches, Funnel* funnel) {
    startCounting(funnel);
#ifdef SEEDSEARCH_IN_LANES
    if (target && count > 0)
        searchListInLanes(seeds, count, matches);
    else
#endif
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
    // The survey sees rows above the grid in row 0.
    int verdict = profileVerdict({relief.lakesSeen, relief.longestFlat, relief.deep, std::max(relief.highest, 0),
                                  std::max(relief.lowest, 0), relief.lakes, relief.lakeCount, relief.h, 1});
    int trees = Sifted::NOT_TOLD;
    if (verdict == OPEN && sieve.sifts()) {
        Sifted sifted = siftedAhead(sieve, draws, relief);
        verdict = sieveVerdict(sifted, relief.deep);
        trees = sifted.trees;
    }
    if (verdict == OPEN) {
        drawOre(draws, relief.oreDraws, scratch->hits);
        Bedrock bedrock;
        drawBedrock(draws, bedrock);
        Figures figures;
        verdict = exactVerdict(relief, draws, bedrock, scratch->hits, -1, trees, figures);
        if (verdict < 0)
            matches.push_back({seed, figures});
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
    seeds.first = first;
    seeds.listed = nullptr;
    SeedWords seeding(first);
    for (int lane = 0; lane < LANES; lane++) {
        for (int i = 1; i < STREAM_LAG; i++)
            seeds.multiples[i][lane] = seeding.multiples()[i];
        // Lanes past the last seed hold what they like: their results are dropped.
        if (seeding.seed() < last)
            seeding.next();
    }
    for (int64_t batches = first; batches <= last; batches += PROFILE_BATCHES * LANES) {
        target->profile(seeds, profileFigures, scratch->profile);
        for (int b = 0; b < PROFILE_BATCHES; b++) {
            const int64_t start = batches + b * LANES;
            if (start > last)
                break;
            int used = static_cast<int>(last - start + 1 < LANES ? last - start + 1 : LANES);
            int32_t laneSeeds[LANES];
            for (int lane = 0; lane < used; lane++)
                laneSeeds[lane] = static_cast<int32_t>(start + lane);
            judgeBatch(scratch->profile[b], laneSeeds, used, matches);
        }
    }
    finishQueue(matches);
}

void SeedSearch::searchListInLanes(const int32_t* listed, size_t count, std::vector<Match>& matches) {
    constexpr int AT_ONCE = PROFILE_BATCHES * LANES;
    SeedLanes& seeds = scratch->seeds;
    for (size_t done = 0; done < count; done += AT_ONCE) {
        const size_t left = count - done;
        const int32_t* batch = listed + done;
        int32_t padded[AT_ONCE];
        if (left < AT_ONCE) { // the lanes past the list's end run its last seed again, dropped
            std::fill(std::copy(batch, batch + left, padded), padded + AT_ONCE, batch[left - 1]);
            batch = padded;
        }
        seeds.listed = batch;
        target->profile(seeds, profileFigures, scratch->profile);
        for (int b = 0; b < PROFILE_BATCHES && static_cast<size_t>(b * LANES) < left; b++) {
            int used = static_cast<int>(std::min<size_t>(LANES, left - b * LANES));
            judgeBatch(scratch->profile[b], batch + b * LANES, used, matches);
        }
    }
    seeds.listed = nullptr;
    finishQueue(matches);
}

// The seeds of a batch's `used` lanes (`laneSeeds`) after their profile: each dropped or queued.
void SeedSearch::judgeBatch(const ProfileLanes& profile, const int32_t* laneSeeds, int used, std::vector<Match>& matches) {
    if (!profileTells) {
        queueBatch(profile, laneSeeds, used);
    } else {
        // Most seeds drop at the first criterion, told from its figure alone where one tells it:
        // found for all lanes at once, without a branch on each seed (a toss-up where about half
        // drop), and counted here, not one at a time in memory.
        const FirstFigure first = firstFigure(profile);
        unsigned left = (1u << used) - 1;
        for (int lane = 0; lane < LANES && first.figure; lane++) {
            const int figure = std::max(first.figure[lane], 0);
            const bool told = !(firstUntoldWhenDeep && profile.deep[lane]);
            const bool misses = told & ((figure < first.needed.first) | (figure > first.needed.last));
            left &= ~(unsigned{misses} << lane);
        }
        int atFirst = used - __builtin_popcount(left);
        for (; left; left &= left - 1) {
            const int lane = __builtin_ctz(left);
            // The survey sees rows above the grid in row 0.
            int verdict = profileVerdict({profile.lakesSeen[lane], profile.longestFlat[lane], profile.deep[lane] != 0,
                                          std::max(profile.highest[lane], 0), std::max(profile.lowest[lane], 0),
                                          profile.lakes[lane], profile.lakeCount[lane], &profile.h[0][lane], LANES});
            if (verdict == OPEN)
                queue(profile, laneSeeds[lane], lane);
            else if (verdict == 0)
                atFirst++;
            else
                count(verdict);
        }
        if (counting)
            stoppedAt[0] += atFirst;
    }
    if (scratch->open.count > OpenSeeds::SLOTS - LANES)
        finishQueue(matches);
}

// The figure of the profile's lanes that alone tells that a seed misses the first criterion, and
// where it must lie for the seed to meet it (rows above the grid read as row 0): the criterion's
// own figure and span, as profileVerdict tells them; for a lake's place, some lake whose water
// lies on the grid, which most profiles have none of.
SeedSearch::FirstFigure SeedSearch::firstFigure(const ProfileLanes& profile) const {
    const Span wanted = *criteria[order[0]];
    switch (order[0]) {
    case Criterion::LAKES:
        return {profile.lakesSeen, wanted};
    case Criterion::HIGHEST:
        return {profile.highest, wanted};
    case Criterion::FLAT:
        return {profile.longestFlat, wanted};
    case Criterion::LOWEST:
        return {profile.lowest, wanted};
    case Criterion::LAKE_IN:
        return {profile.lakesSeen, {1, MAX_LAKES}};
    default:
        return {nullptr, {}};
    }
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
    open.deep[slot] = profile.deep[lane];
    open.highest[slot] = profile.highest[lane];
    open.lowest[slot] = profile.lowest[lane];
    if (reliefInLanes) {
        open.longestFlat[slot] = profile.longestFlat[lane];
        for (int lake = 0; lake < Relief::MAX_LAKES; lake++)
            open.lakes[slot][lake] = profile.lakes[lane][lake];
    }
}

void SeedSearch::queueBatch(const ProfileLanes& profile, const int32_t* laneSeeds, int used) {
    OpenSeeds& open = scratch->open;
    const int slot = open.count;
    // Whole rows of eight; the slots past `used` are taken again by the next seeds.
    auto row = [&](auto& into, const auto& from) { std::memcpy(&into[slot], from, sizeof from); };
    for (int lane = 0; lane < used; lane++) {
        open.seed[slot + lane] = laneSeeds[lane];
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
    row(open.deep, profile.deep);
    row(open.highest, profile.highest);
    row(open.lowest, profile.lowest);
    if (reliefInLanes) {
        row(open.longestFlat, profile.longestFlat);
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
int SeedSearch::siftQueue(int* order, int queued) {
    OpenSeeds& open = scratch->open;
    SieveLanes& lanes = scratch->sieve;
    const unsigned stages = (sieve.countsOre() ? unsigned{ORE_HITS} : 0u) | (sieve.findsTreeCount() ? unsigned{TREE_COUNT} : 0u);
    int kept = 0;
    for (int batch = 0; batch < queued; batch += LANES) {
        int used = queued - batch < LANES ? queued - batch : LANES;
        int slots[LANES];
        for (int lane = 0; lane < LANES; lane++) {
            // Lanes not in use run a copy of the first.
            const int slot = slots[lane] = order[batch + (lane < used ? lane : 0)];
            lanes.oreDraws[lane] = open.oreDraws[slot];
            lanes.insetDraws[lane] = 2 * open.lakeCount[slot];
            for (int i = 0; i < STREAM_LAG; i++)
                lanes.before[i][lane] = open.afterProfile[i][slot];
        }
        target->sieve(lanes, stages);
        for (int lane = 0; lane < used; lane++) {
            const int slot = slots[lane];
            Sifted sifted = sieve.sift(lanes.oreHits[lane], lanes.treeCount[lane], open.sureGrass[slot]);
            open.trees[slot] = sifted.trees;
            if (stages & TREE_COUNT)
                for (int i = 0; i < STREAM_LAG; i++)
                    open.afterOre[i][slot] = lanes.afterOre[i][lane];
            int verdict = sieveVerdict(sifted, open.deep[slot] != 0);
            if (verdict == OPEN)
                order[kept++] = slot;
            else
                count(verdict);
        }
    }
    return kept;
}

// Works out in lanes the whole relief of the `count` slots of `slots`, where the profile's lanes
// did not: a match needs it whole, and a search that matches many seeds spent a tenth of its time
// working it out one seed at a time.
void SeedSearch::describeSlots(const int* slots, int count) {
    constexpr int AT_ONCE = PROFILE_BATCHES * LANES;
    OpenSeeds& open = scratch->open;
    alignas(32) int32_t h[MAP_SIZE][AT_ONCE];
    for (int first = 0; first < count; first += AT_ONCE) {
        const int used = std::min(AT_ONCE, count - first);
        for (int x = 0; x < MAP_SIZE; x++)
            for (int i = 0; i < AT_ONCE; i++) // lanes past `used` run a copy of the first
                h[x][i] = open.h[x][slots[first + (i < used ? i : 0)]];
        target->relief(h, scratch->described);
        for (int i = 0; i < used; i++) {
            const ProfileLanes& described = scratch->described[i / LANES];
            const int lane = i % LANES, slot = slots[first + i];
            open.lakeCount[slot] = described.lakeCount[lane];
            open.lakesSeen[slot] = described.lakesSeen[lane];
            open.longestFlat[slot] = described.longestFlat[lane];
            open.deep[slot] = described.deep[lane];
            for (int lake = 0; lake < Relief::MAX_LAKES; lake++)
                open.lakes[slot][lake] = described.lakes[lane][lake];
        }
    }
}

// The whole relief of the seed in `slot`, from the lanes: the profile's or describeSlots'.
void SeedSearch::wholeReliefOf(int slot, Relief& relief) const {
    const OpenSeeds& open = scratch->open;
    for (int x = 0; x < MAP_SIZE; x++)
        relief.h[x] = open.h[x][slot];
    relief.oreDraws = open.oreDraws[slot];
    relief.lakeCount = open.lakeCount[slot];
    relief.lakesSeen = open.lakesSeen[slot];
    relief.longestFlat = open.longestFlat[slot];
    relief.deep = open.deep[slot] != 0;
    relief.highest = open.highest[slot];
    relief.lowest = open.lowest[slot];
    for (int lake = 0; lake < Relief::MAX_LAKES; lake++)
        relief.lakes[lake] = open.lakes[slot][lake];
}

// The trees first: from the sieve's stream past the ore draws (it finds the tree count), the
// stages after them drop most seeds, and only the rest go through the ore in lanes, for the ore
// seen. For a search of a trunk's place without the ore, its seeds not counted.
void SeedSearch::decideTreesFirst(const int* order, int queued) {
    OpenSeeds& open = scratch->open;
    int kept[OpenSeeds::SLOTS];
    int left = 0;
    for (int i = 0; i < queued; i++) {
        const int slot = order[i];
        Relief& relief = open.reliefs[slot];
        wholeReliefOf(slot, relief);
        StreamWindow window;
        for (int w = 0; w < STREAM_LAG; w++)
            window[w] = open.afterOre[w][slot];
        DrawStream draws(window);
        open.worlds[slot] = drawAfterOre(draws, relief);
        if (missedBeforeOre(relief, open.worlds[slot]) == OPEN)
            kept[left++] = slot;
    }
    OreLanes& ore = scratch->ore;
    for (int batch = 0; batch < left; batch += LANES) {
        int used = left - batch < LANES ? left - batch : LANES;
        for (int lane = 0; lane < LANES; lane++) {
            const int slot = kept[batch + (lane < used ? lane : 0)];
            ore.draws[lane] = lane < used ? open.oreDraws[slot] : 0;
            for (int i = 0; i < STREAM_LAG; i++)
                ore.before[i][lane] = open.afterProfile[i][slot];
        }
        target->ore(ore, false);
        for (int lane = 0; lane < used; lane++) {
            const int slot = kept[batch + lane];
            DrawnWorld& world = open.worlds[slot];
            target->hits(ore, lane, scratch->hits);
            world.figures.ore = oreSeen(open.reliefs[slot], scratch->hits, world.bedrock);
            open.matched[slot] = finalVerdict(open.reliefs[slot], world) < 0;
            open.figures[slot] = world.figures;
        }
    }
}

// The exact stages for the slots of `order`: their ore in lanes, then the rest one at a time.
void SeedSearch::decideQueue(const int* order, int queued) {
    // A trunk's place, which the sieve tells little of, drops most seeds after the ore draws; the
    // tree count alone is mostly told, and its seeds left are mostly matches.
    if (criteria[Criterion::TREE_IN] && !criteria[Criterion::ORE] && !counting)
        return decideTreesFirst(order, queued);
    OpenSeeds& open = scratch->open;
    auto treesOf = [&](int slot) { return sieve.findsTreeCount() ? open.trees[slot] : Sifted::NOT_TOLD; };
    if (!reliefInLanes) {
        int whole[OpenSeeds::SLOTS] = {}, count = 0;
        for (int i = 0; i < queued; i++)
            if (!decidesOnBedrock(treesOf(order[i])))
                whole[count++] = order[i];
        describeSlots(whole, count);
    }
    OreLanes& ore = scratch->ore;
    for (int batch = 0; batch < queued; batch += LANES) {
        int used = queued - batch < LANES ? queued - batch : LANES;
        for (int lane = 0; lane < LANES; lane++) {
            const int slot = order[batch + (lane < used ? lane : 0)];
            ore.draws[lane] = lane < used ? open.oreDraws[slot] : 0;
            for (int i = 0; i < STREAM_LAG; i++)
                ore.before[i][lane] = open.afterProfile[i][slot];
            for (int x = 0; x < MAP_SIZE; x++)
                ore.h[x][lane] = open.h[x][slot];
        }
        target->ore(ore, true);
        for (int lane = 0; lane < used; lane++) {
            const int slot = order[batch + lane];
            Relief relief;
            DrawStream draws(ore.afterBedrock[lane]);
            const int trees = treesOf(slot);
            if (decidesOnBedrock(trees)) { // only the bedrock is left to draw
                for (int x = 0; x < MAP_SIZE; x++)
                    relief.h[x] = open.h[x][slot];
                relief.lakesSeen = open.lakesSeen[slot];
            } else {
                wholeReliefOf(slot, relief);
            }
            if (ore.seen[lane] < 0) // ore drawn above the grid: the hits one by one tell what is seen
                target->hits(ore, lane, scratch->hits);
            int verdict = exactVerdict(relief, draws, ore.bedrock[lane], scratch->hits, ore.seen[lane], trees, open.figures[slot]);
            open.matched[slot] = verdict < 0;
            count(verdict);
        }
    }
}

#endif

}  // namespace qm
