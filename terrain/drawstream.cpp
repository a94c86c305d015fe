// srand's seeding by multiplying and folding, and the stream made a chunk at a time.
#include "terrain/drawstream.h"

#include <cstring>

namespace qm {

SeedWords::SeedWords(int32_t seed) : current(seed), multiple() {
    // The signed seed's residue: below zero, 2 (2^31 - 1) lifts it without changing it.
    int64_t signedSeed = seed;
    uint64_t residue = static_cast<uint64_t>(signedSeed < 0 ? signedSeed + 2 * int64_t{SEEDING_MODULUS} : signedSeed);
    uint64_t word = residue;
    for (int i = 1; i < STREAM_LAG; i++) {
        word = reduceSeeding(word * SEEDING_MULTIPLIER);
        multiple[i] = static_cast<uint32_t>(word);
    }
}

void SeedWords::next() {
    current++;
    for (int i = 1; i < STREAM_LAG; i++) {
        uint32_t sum = multiple[i] + SEEDING_POWERS.of[i]; // both below 2^31: no overflow
        multiple[i] = sum >= SEEDING_MODULUS ? sum - SEEDING_MODULUS : sum;
    }
}

void SeedWords::window(uint32_t* out) const {
    // srand takes seed 0 as seed 1.
    const uint32_t* words = current == 0 ? SEEDING_POWERS.of : multiple;
    uint32_t first = current == 0 ? 1 : static_cast<uint32_t>(current);
    for (int i = STREAM_TAP; i < STREAM_LAG; i++)
        out[i - STREAM_TAP] = words[i];
    out[STREAM_LAG - STREAM_TAP] = first;
    out[STREAM_LAG - STREAM_TAP + 1] = words[1];
    out[STREAM_LAG - STREAM_TAP + 2] = words[2];
}

DrawStream::DrawStream(const StreamWindow& window) : chunk(WINDOW_CHUNK) { std::memcpy(words, window, sizeof window); }

DrawStream::DrawStream(const SeedWords& seeding) {
    seeding.window(words);
    skip(SEEDING_DISCARDS);
}

DrawStream::DrawStream(int32_t seed) : DrawStream(SeedWords(seed)) {}

void DrawStream::skip(int64_t count) {
    while (count > end - next) {
        count -= end - next;
        next = end;
        refill();
    }
    next += static_cast<int>(count);
}

void DrawStream::refill() {
    int kept = end - next;
    std::memmove(words, words + next - STREAM_LAG, (STREAM_LAG + kept) * sizeof words[0]);
    next = STREAM_LAG;
    end = STREAM_LAG + kept;
    // Three running sums, one per residue of the index mod 3: each new word needs one load. The
    // words come three at a time, so up to two more than a chunk.
    uint32_t a = words[end - 3], b = words[end - 2], c = words[end - 1];
    for (; end < STREAM_LAG + chunk; end += 3) {
        a += words[end - STREAM_LAG];
        words[end] = a;
        b += words[end + 1 - STREAM_LAG];
        words[end + 1] = b;
        c += words[end + 2 - STREAM_LAG];
        words[end + 2] = c;
    }
    chunk = CHUNK;
}

}  // namespace qm
