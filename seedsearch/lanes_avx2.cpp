// The eight-lane stages in AVX2: the operations of lanes_stages.inc on one 256-bit register.
// This file alone is compiled for AVX2, so it calls no inline function of a shared header and no
// standard library template at run time: the linker could keep this file's copy for every
// caller, and the plain path must run on any x86-64. Hence the operations and the stages live in
// an anonymous namespace here, included rather than shared.
#include "seedsearch/lanes.h"

#include <cstring>
#include <immintrin.h>

namespace qm {

namespace {

using Vec = __m256i;

Vec load(const void* at) { return _mm256_loadu_si256(static_cast<const Vec*>(at)); }
void store(void* at, Vec v) { _mm256_storeu_si256(static_cast<Vec*>(at), v); }
Vec all(int32_t value) { return _mm256_set1_epi32(value); }
Vec all(uint32_t value) { return _mm256_set1_epi32(static_cast<int32_t>(value)); }
Vec zero() { return _mm256_setzero_si256(); }
Vec laneNumbers() { return _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7); }
Vec add(Vec a, Vec b) { return _mm256_add_epi32(a, b); }
Vec sub(Vec a, Vec b) { return _mm256_sub_epi32(a, b); }
Vec mulLow(Vec a, Vec b) { return _mm256_mullo_epi32(a, b); }
Vec greater(Vec a, Vec b) { return _mm256_cmpgt_epi32(a, b); }
Vec equal(Vec a, Vec b) { return _mm256_cmpeq_epi32(a, b); }
Vec minUnsigned(Vec a, Vec b) { return _mm256_min_epu32(a, b); }
Vec maxSigned(Vec a, Vec b) { return _mm256_max_epi32(a, b); }
Vec minSigned(Vec a, Vec b) { return _mm256_min_epi32(a, b); }
Vec shiftRight(Vec v, int bits) { return _mm256_srli_epi32(v, bits); }
Vec shiftLeft(Vec v, int bits) { return _mm256_slli_epi32(v, bits); }
Vec bitAnd(Vec a, Vec b) { return _mm256_and_si256(a, b); }
Vec bitOr(Vec a, Vec b) { return _mm256_or_si256(a, b); }
Vec bitXor(Vec a, Vec b) { return _mm256_xor_si256(a, b); }
Vec andNot(Vec keep, Vec drop) { return _mm256_andnot_si256(drop, keep); }
Vec blend(Vec a, Vec b, Vec mask) { return _mm256_blendv_epi8(a, b, mask); }
unsigned laneMask(Vec mask) { return static_cast<unsigned>(_mm256_movemask_ps(_mm256_castsi256_ps(mask))); }
unsigned nonzeroBytes(const uint8_t* at) {
    return ~static_cast<unsigned>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(load(at), zero())));
}
Vec gatherBytes(const uint8_t* base, Vec index) {
    return bitAnd(_mm256_i32gather_epi32(reinterpret_cast<const int*>(base), index, 1), all(0xFF));
}

} // namespace

#include "seedsearch/lanes_stages.inc"

}  // namespace qm
