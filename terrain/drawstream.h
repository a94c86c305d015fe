// The project's one copy of the C library's random stream (srand, then rand): each stream is an
// object of its own, so that every thread draws its own seeds' worlds (the generator's world of a
// seed, the seed search). It runs straight: the seeding multiplies and folds without dividing,
// consecutive seeds step their seeding words by adding, and the words of the stream are appended
// to a flat buffer a chunk at a time, with no wrap-around test per word. It yields exactly what
// rand yields after srand with the same seed.
//
// The generator: word i = word i-3 + word i-31 (mod 2^32) and each draw is a word shifted right
// by one. srand fills words 0 to 30 from the seed, repeats words 0 to 2 as words 31 to 33, and
// throws the next 310 words away.
#pragma once

#include <cstdint>

namespace qm {

constexpr int STREAM_LAG = 31; // the words a stream's next word depends on
constexpr int STREAM_TAP = 3;  // word i is word i - STREAM_TAP plus word i - STREAM_LAG
constexpr int SEEDING_DISCARDS = 310;

using StreamWindow = uint32_t[STREAM_LAG];

// The seeding words of one seed: the seed itself (zero taken as one, as srand does), then the
// seed times 16807^i mod 2^31 - 1 for i from 1 to 30, from the seed as a signed 32-bit value.
class SeedWords {
public:
    explicit SeedWords(int32_t seed);

    // Moves on to the words of seed + 1 by one addition per word; never past INT32_MAX.
    void next();

    int32_t seed() const { return current; }
    // The 31 words the stream starts from (STREAM_LAG of them into `out`): seeding words 3 to 30,
    // then 0 to 2 again.
    void window(uint32_t* out) const;

    // current * 16807^i mod 2^31 - 1 for i from 1 to 30 ([0] unused), which srand uses except
    // for seed 0.
    const uint32_t* multiples() const { return multiple; }

private:
    int32_t current;
    uint32_t multiple[STREAM_LAG];
};

constexpr uint32_t SEEDING_MODULUS = 2147483647; // 2^31 - 1
constexpr uint64_t SEEDING_MULTIPLIER = 16807;

// value mod 2^31 - 1 for any value below 2^61: since 2^31 leaves 1, the high bits fold onto the low.
constexpr uint32_t reduceSeeding(uint64_t value) {
    uint64_t folded = (value & SEEDING_MODULUS) + (value >> 31);
    return static_cast<uint32_t>(folded >= SEEDING_MODULUS ? folded - SEEDING_MODULUS : folded);
}

// 16807^i mod 2^31 - 1 for i from 0 to 30: seed s's word i is s times this (mod 2^31 - 1), so
// seed s + 1's word is this much more, and seed 1's words are these.
struct SeedingPowers {
    uint32_t of[STREAM_LAG];
};
constexpr SeedingPowers SEEDING_POWERS = [] {
    SeedingPowers powers{};
    uint64_t power = 1;
    for (uint32_t& of : powers.of) {
        of = static_cast<uint32_t>(power);
        power = reduceSeeding(power * SEEDING_MULTIPLIER);
    }
    return powers;
}();

class DrawStream {
public:
    // Draws as rand does after srand(seed) (the seed's bits as unsigned).
    explicit DrawStream(int32_t seed);
    explicit DrawStream(const SeedWords& seeding);
    // Continues a stream whose last 31 words were `window`, oldest first.
    explicit DrawStream(const StreamWindow& window);

    // The next draw, 0 to 2^31 - 1.
    int operator()() {
        if (next == end)
            refill();
        return static_cast<int>(words[next++] >> 1);
    }

    // Steps over `count` draws without looking at them.
    void skip(int64_t count);

    // The next `count` words (at most TAKE_MAX) in a row, each a draw before its shift right by
    // one, valid until the stream is used again; `take` moves past them, `peek` does not.
    static constexpr int TAKE_MAX = 120;
    const uint32_t* peek(int count) {
        if (end - next < count) {
            chunk = CHUNK;
            refill();
        }
        return words + next;
    }
    const uint32_t* take(int count) {
        const uint32_t* taken = peek(count);
        next += count;
        return taken;
    }

private:
    static constexpr int CHUNK = TAKE_MAX; // words made at a time: 3 chunks are the discards and the profile
    // A stream continued from a window makes this many first: the searches take a few draws so
    // after the bedrock, for the lakes' insets and the trees.
    static constexpr int WINDOW_CHUNK = 30;

    // Moves the last 31 words and those not yet taken to the front and makes words up to `chunk`,
    // then sets it to CHUNK.
    void refill();

    uint32_t words[STREAM_LAG + CHUNK + STREAM_TAP - 1];
    int chunk = CHUNK;
    int next = STREAM_LAG; // the next word to take
    int end = STREAM_LAG;  // one past the last word made
};

// Steps any draw source over `count` draws; the stream steps without looking at its words.
template <class Draws>
void skipDraws(Draws& draws, int64_t count) {
    for (int64_t i = 0; i < count; i++)
        draws();
}

inline void skipDraws(DrawStream& draws, int64_t count) { draws.skip(count); }

}  // namespace qm
