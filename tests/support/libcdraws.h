// The oracle of the project's copy of the C library's generator: libc's own srand and rand.
#pragma once

#include <cstdint>
#include <vector>

namespace qm {

// The first `count` values of rand after srand(seed), the seed's bits taken as unsigned.
std::vector<int> libcDraws(int32_t seed, int count);

}  // namespace qm
