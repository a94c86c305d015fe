// The oracle of the project's copy of the C library's generator: libc's own srand and rand.
#pragma once

#include <cstdint>
#include <vector>

// The first `count` values of rand after srand(seed), the seed's bits taken as unsigned.
namespace qm {

std::vector<int> libcDraws(int32_t seed, int count);

}  // namespace qm
