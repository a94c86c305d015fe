// Reading a whole file piece by piece, so that a file of any size passes through one small buffer.
#pragma once

#include <cstddef>
#include <functional>
#include <string>

namespace qm {

// Reads `path` from its start to its end, handing each piece to `take` in order as it is read.
// Returns 0, or the errno value of the failure; the pieces handed on before it stay handed on.
int readFile(const std::string& path, const std::function<void(const char* data, size_t size)>& take);

}  // namespace qm
