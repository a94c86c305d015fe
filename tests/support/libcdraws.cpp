// libc's own draws for a seed.
#include "tests/support/libcdraws.h"

#include <cstdlib>

namespace qm {

std::vector<int> libcDraws(int32_t seed, int count) {
    std::srand(static_cast<unsigned>(seed));
    std::vector<int> draws(count);
    for (int& draw : draws)
        draw = std::rand();
    return draws;
}

}  // namespace qm
