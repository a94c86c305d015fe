// A private copy of the generator behind the C library's srand/rand (the additive feedback
// generator of degree 31 it uses by default), so that every search thread has its own stream.
// It yields the very numbers that rand yields after srand with the same seed.
#pragma once

#include <cstdint>

class LibcRand {
public:
    explicit LibcRand(uint32_t seed) {
        // srand's seeding: a zero seed is taken as 1, the table is filled by the minimal
        // standard generator, then the first 310 outputs are thrown away.
        if (seed == 0)
            seed = 1;
        int32_t word = static_cast<int32_t>(seed);
        table[0] = static_cast<uint32_t>(word);
        for (int i = 1; i < DEGREE; i++) {
            // word = 16807 * word mod (2^31 - 1), computed as the library does it to avoid overflow.
            long hi = word / 127773;
            long lo = word % 127773;
            word = static_cast<int32_t>(16807 * lo - 2836 * hi);
            if (word < 0)
                word += 2147483647;
            table[i] = static_cast<uint32_t>(word);
        }
        for (int i = 0; i < DISCARDED; i++)
            (*this)();
    }

    // The next value, 0 to 2^31 - 1, as rand would return it.
    int operator()() {
        table[front] += table[rear];
        int result = static_cast<int>(table[front] >> 1);
        if (++front == DEGREE)
            front = 0;
        if (++rear == DEGREE)
            rear = 0;
        return result;
    }

private:
    static constexpr int DEGREE = 31;
    static constexpr int SEPARATION = 3;
    static constexpr int DISCARDED = 10 * DEGREE;

    uint32_t table[DEGREE];
    int front = SEPARATION;
    int rear = 0;
};
