// A 64-bit FNV-1a fingerprint of a map text, shared by the map watcher and the tests reading it.
#pragma once

#include <cstddef>

namespace qm {

inline unsigned long long fingerprint(const char* data, size_t size) {
    unsigned long long hash = 14695981039346656037ull;
    for (size_t i = 0; i < size; i++)
        hash = (hash ^ static_cast<unsigned char>(data[i])) * 1099511628211ull;
    return hash;
}

}  // namespace qm
