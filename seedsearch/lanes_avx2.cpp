// The eight-lane stages in AVX2. This file alone is compiled for AVX2, so it calls no inline
// function of a shared header and no standard library template at run time: the linker could
// keep this file's copy for every caller, and the plain path must run on any x86-64.
#include "seedsearch/lanes.h"

#include <immintrin.h>

namespace {

using Vec = __m256i;

Vec load(const void* at) { return _mm256_loadu_si256(static_cast<const Vec*>(at)); }
void store(void* at, Vec v) { _mm256_storeu_si256(static_cast<Vec*>(at), v); }
Vec all(int32_t value) { return _mm256_set1_epi32(value); }
Vec all(uint32_t value) { return _mm256_set1_epi32(static_cast<int32_t>(value)); }
Vec zero() { return _mm256_setzero_si256(); }
int lowest(int a, int b) { return a < b ? a : b; }

// Seed s + 8's seeding words are 8 * 16807^i more than seed s's, mod 2^31 - 1.
constexpr SeedingPowers EIGHTFOLD = [] {
    SeedingPowers powers{};
    for (int i = 0; i < STREAM_LAG; i++)
        powers.of[i] = reduceSeeding(uint64_t{LANES} * SEEDING_POWERS.of[i]);
    return powers;
}();

// Each lane's draw mod 3. Times 1/3 mod 2^32, a draw (below 2^31) that 3 divides becomes its
// third, at most 0x2AAAAAAA; one that leaves 2 lands from 0x55555556 to 0x7FFFFFFF; one that
// leaves 1 lands at 0xAAAAAAAB or above, negative as a signed word. The masks are -1 where true.
struct Thirds {
    Vec leavesOne, leavesTwo;
    explicit Thirds(Vec draw) {
        Vec scaled = _mm256_mullo_epi32(draw, all(0xAAAAAAABu));
        leavesOne = _mm256_cmpgt_epi32(zero(), scaled);
        leavesTwo = _mm256_cmpgt_epi32(scaled, all(0x40000000));
    }
    // The remainder less one, the profile's step: -1, 0 or +1.
    Vec step() const {
        return _mm256_sub_epi32(_mm256_sub_epi32(_mm256_sub_epi32(all(-1), leavesOne), leavesTwo), leavesTwo);
    }
    Vec remainder() const { return _mm256_add_epi32(step(), all(1)); }
};

// draw mod 6 from its remainders mod 3 and mod 2.
Vec modSix(Vec draw) {
    Vec three = Thirds(draw).remainder();
    Vec odd = _mm256_and_si256(_mm256_xor_si256(draw, three), all(1));
    return _mm256_add_epi32(three, _mm256_mullo_epi32(odd, all(3)));
}

// Whether each lane's draw mod 100 is 0: a multiple of 4 whose product with 1/25 mod 2^32 is at
// most (2^32 - 1) / 25, as the multiples of 25 alone are.
Vec isOre(Vec word) {
    Vec draw = _mm256_srli_epi32(word, 1);
    Vec fourth = _mm256_cmpeq_epi32(_mm256_and_si256(draw, all(3)), zero());
    Vec scaled = _mm256_mullo_epi32(draw, all(0xC28F5C29u));
    Vec fifth = _mm256_cmpeq_epi32(_mm256_min_epu32(scaled, all(0x0A3D70A3)), scaled);
    return _mm256_and_si256(fourth, fifth);
}

// Appends words[start .. start + count) of eight streams, word i the sum of words i - 3 and
// i - 31; three running sums keep each new word to one load. `count` is a multiple of 3.
void extend(uint32_t (*words)[LANES], int start, int count) {
    Vec a = load(words[start - 3]), b = load(words[start - 2]), c = load(words[start - 1]);
    for (int i = start; i < start + count; i += 3) {
        a = _mm256_add_epi32(a, load(words[i - STREAM_LAG]));
        store(words[i], a);
        b = _mm256_add_epi32(b, load(words[i + 1 - STREAM_LAG]));
        store(words[i + 1], b);
        c = _mm256_add_epi32(c, load(words[i + 2 - STREAM_LAG]));
        store(words[i + 2], c);
    }
}

// The first 31 stream words of the eight seeds (SeedWords::window in lanes), then the seeds
// moved on by eight. srand takes seed 0 as seed 1, whose words are the powers themselves.
void seed(SeedLanes& seeds, uint32_t (*words)[LANES]) {
    Vec seed = _mm256_add_epi32(all(static_cast<int32_t>(seeds.first)), _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7));
    Vec isZero = _mm256_cmpeq_epi32(seed, zero());
    auto word = [&](int i) {
        Vec multiple = i == 0 ? seed : load(seeds.multiples[i]);
        return _mm256_blendv_epi8(multiple, all(SEEDING_POWERS.of[i]), isZero);
    };
    for (int i = STREAM_TAP; i < STREAM_LAG; i++)
        store(words[i - STREAM_TAP], word(i));
    for (int i = 0; i < STREAM_TAP; i++)
        store(words[STREAM_LAG - STREAM_TAP + i], word(i));
    for (int i = 1; i < STREAM_LAG; i++) {
        Vec sum = _mm256_add_epi32(load(seeds.multiples[i]), all(EIGHTFOLD.of[i]));
        store(seeds.multiples[i], _mm256_min_epu32(sum, _mm256_sub_epi32(sum, all(SEEDING_MODULUS))));
    }
    seeds.first += LANES;
}

template <unsigned FIGURES>
void profile(SeedLanes& seeds, ProfileLanes& lanes) {
    constexpr int FIRST_DRAW = STREAM_LAG + SEEDING_DISCARDS;
    constexpr int WORDS = FIRST_DRAW + PROFILE_DRAWS;
    static_assert((WORDS - STREAM_LAG) % 3 == 0, "the words come three at a time");
    alignas(32) uint32_t words[WORDS][LANES];
    seed(seeds, words);
    extend(words, STREAM_LAG, WORDS - STREAM_LAG);

    Vec h[MAP_SIZE];
    h[0] = _mm256_add_epi32(all(FIRST_SURFACE_MIN), modSix(_mm256_srli_epi32(load(words[FIRST_DRAW]), 1)));
    for (int x = 1; x < MAP_SIZE; x++)
        h[x] = _mm256_add_epi32(h[x - 1], Thirds(_mm256_srli_epi32(load(words[FIRST_DRAW + x]), 1)).step());
    for (int x = 1; x < MAP_SIZE - 1; x++) {
        Vec peak = _mm256_and_si256(_mm256_cmpgt_epi32(h[x], h[x + 1]), _mm256_cmpgt_epi32(h[x], h[x - 1]));
        Vec dip = _mm256_and_si256(_mm256_cmpgt_epi32(h[x + 1], h[x]), _mm256_cmpgt_epi32(h[x - 1], h[x]));
        h[x] = _mm256_sub_epi32(_mm256_add_epi32(h[x], peak), dip);
    }
    for (int x = 0; x < MAP_SIZE; x++)
        store(lanes.h[x], h[x]);
    for (int i = 0; i < STREAM_LAG; i++)
        store(lanes.after[i], load(words[WORDS - STREAM_LAG + i]));

    // The scans of describeRelief, lane by lane; a mask counts by subtracting its -1.
    Vec oreDraws = zero();
    for (int x = 0; x < MAP_SIZE; x++)
        oreDraws = _mm256_add_epi32(oreDraws, _mm256_max_epi32(_mm256_sub_epi32(all(ORE_LAST_ROW - ORE_DEPTH + 1), h[x]), zero()));
    store(lanes.oreDraws, oreDraws);
    if (FIGURES & LAKES) {
        alignas(32) int32_t runs[LANES], counts[LANES];
        Vec run = zero(), seen = zero(), count = zero();
        for (int x = 1; x < MAP_SIZE; x++) {
            Vec level = _mm256_cmpeq_epi32(h[x], h[x - 1]);
            Vec made = _mm256_andnot_si256(level, _mm256_cmpgt_epi32(run, all(MIN_LAKE_RUN - 2)));
            // Few columns end a lake in any lane: those lanes note its run.
            unsigned lakes = FIGURES & LAKE_RUNS ? static_cast<unsigned>(_mm256_movemask_ps(_mm256_castsi256_ps(made))) : 0;
            if (lakes) {
                store(runs, run);
                store(counts, count);
                for (; lakes; lakes &= lakes - 1) {
                    int lane = __builtin_ctz(lakes);
                    lanes.lakes[lane][counts[lane]] = {x - runs[lane] - 1, x - 1};
                }
            }
            Vec onGrid = _mm256_and_si256(_mm256_cmpgt_epi32(h[x - 1], all(-LAKE_DEPTH)),
                                          _mm256_cmpgt_epi32(all(MAP_SIZE), h[x - 1]));
            seen = _mm256_sub_epi32(seen, _mm256_and_si256(made, onGrid));
            count = _mm256_sub_epi32(count, made);
            run = _mm256_and_si256(_mm256_sub_epi32(run, level), level);
        }
        store(lanes.lakesSeen, seen);
        store(lanes.lakeCount, count);
    }
    if (FIGURES & FLAT) {
        auto surveyed = [](Vec row) { return _mm256_min_epi32(_mm256_max_epi32(row, zero()), all(MAP_SIZE - 1)); };
        Vec before = surveyed(h[0]);
        Vec deep = _mm256_cmpgt_epi32(before, all(BEDROCK_DECIDED_ROW - 1));
        Vec flat = all(1), longest = all(1);
        for (int x = 1; x < MAP_SIZE; x++) {
            Vec row = surveyed(h[x]);
            flat = _mm256_add_epi32(_mm256_and_si256(flat, _mm256_cmpeq_epi32(row, before)), all(1));
            longest = _mm256_max_epi32(longest, flat);
            deep = _mm256_or_si256(deep, _mm256_cmpgt_epi32(row, all(BEDROCK_DECIDED_ROW - 1)));
            before = row;
        }
        store(lanes.longestFlat, longest);
        store(lanes.deep, deep);
    }
}

} // namespace

void profileLanes(SeedLanes& seeds, unsigned figures, ProfileLanes& out) {
    using Profile = void (*)(SeedLanes&, ProfileLanes&);
    constexpr Profile BY_FIGURES[] = {profile<0>, profile<1>, profile<2>, profile<3>,
                                      profile<4>, profile<5>, profile<6>, profile<7>};
    BY_FIGURES[figures & (LAKES | FLAT | LAKE_RUNS)](seeds, out);
}

void oreLanes(OreLanes& lanes) {
    constexpr int CHUNK = 255; // a multiple of 3
    alignas(32) uint32_t words[STREAM_LAG + CHUNK][LANES];
    alignas(32) uint8_t hitLanes[CHUNK + 1] = {}; // bit k set where lane k's draw is ore
    for (int i = 0; i < STREAM_LAG; i++)
        store(words[i], load(lanes.before[i]));
    int most = 0;
    for (int lane = 0; lane < LANES; lane++) {
        lanes.hits[lane].count = 0;
        most = lanes.draws[lane] > most ? lanes.draws[lane] : most;
        if (lanes.draws[lane] == 0)
            for (int i = 0; i < STREAM_LAG; i++)
                lanes.after[lane][i] = lanes.before[i][lane];
    }
    // Word i of the buffer is ore draw first + i - 31, lanes past their own ore draws included.
    for (int first = 0; first < most; first += CHUNK) {
        int made = lowest(CHUNK, (most - first + 2) / 3 * 3);
        extend(words, STREAM_LAG, made);
        for (int i = 0; i < made; i++)
            hitLanes[i] = static_cast<uint8_t>(_mm256_movemask_ps(_mm256_castsi256_ps(isOre(load(words[STREAM_LAG + i])))));
        // Few draws are ore: find them 32 at a time.
        for (int group = 0; group < made; group += 32) {
            unsigned any = ~static_cast<unsigned>(
                _mm256_movemask_epi8(_mm256_cmpeq_epi8(load(hitLanes + group), zero())));
            if (made - group < 32)
                any &= (1u << (made - group)) - 1;
            for (; any; any &= any - 1) {
                int i = group + __builtin_ctz(any);
                int draw = first + i;
                for (unsigned hit = hitLanes[i]; hit; hit &= hit - 1) {
                    int lane = __builtin_ctz(hit);
                    OreHits& hits = lanes.hits[lane];
                    if (draw < lanes.draws[lane])
                        hits.draw[hits.count++] = static_cast<uint16_t>(draw);
                }
            }
        }
        // The streams whose ore draws end in this chunk keep their last 31 words.
        for (int lane = 0; lane < LANES; lane++) {
            int end = lanes.draws[lane] - first;
            if (end > 0 && end <= made)
                for (int i = 0; i < STREAM_LAG; i++)
                    lanes.after[lane][i] = words[end + i][lane];
        }
        for (int i = 0; i < STREAM_LAG; i++)
            store(words[i], load(words[made + i]));
    }
}
