// The eight-lane stages in WebAssembly SIMD128, for the world page's module: the operations of
// lanes_stages.inc on eight lanes held as two 128-bit halves, lanes 0 to 3 and 4 to 7.
#include "seedsearch/lanes.h"

#include <cstring>
#include <wasm_simd128.h>

namespace qm {

namespace {

constexpr int VECTOR_REGISTERS = 16; // as many as the browser's compiler has on x86-64

// Lane 0 is the lowest four bytes of `low` and lane 7 the highest four of `high`, which is also
// their order in memory. The arithmetic below treats the halves separately.
struct Vec {
    v128_t low, high;
};

constexpr int HALF = 16;            // bytes in a half
constexpr int HALF_LANES = LANES / 2;

// Reads a full 32 bytes, at any alignment.
Vec load(const void* at) {
    auto bytes = static_cast<const uint8_t*>(at);
    return {wasm_v128_load(bytes), wasm_v128_load(bytes + HALF)};
}
void store(void* at, Vec v) {
    auto bytes = static_cast<uint8_t*>(at);
    wasm_v128_store(bytes, v.low);
    wasm_v128_store(bytes + HALF, v.high);
}
Vec all(int32_t value) { return {wasm_i32x4_splat(value), wasm_i32x4_splat(value)}; }
// Keeps the bits, so a constant past the signed range, such as INVERSE_OF_25, fills the lanes
// unchanged.
Vec all(uint32_t value) { return all(static_cast<int32_t>(value)); }
Vec zero() { return all(0); }
Vec laneNumbers() { return {wasm_i32x4_make(0, 1, 2, 3), wasm_i32x4_make(4, 5, 6, 7)}; }
Vec add(Vec a, Vec b) { return {wasm_i32x4_add(a.low, b.low), wasm_i32x4_add(a.high, b.high)}; }
Vec sub(Vec a, Vec b) { return {wasm_i32x4_sub(a.low, b.low), wasm_i32x4_sub(a.high, b.high)}; }
Vec mulLow(Vec a, Vec b) { return {wasm_i32x4_mul(a.low, b.low), wasm_i32x4_mul(a.high, b.high)}; }
// Compares as signed numbers, so 0xFFFFFFFF counts as -1. A lane becomes all ones where the
// comparison holds and 0 elsewhere, the form of mask that `blend` and `laneMask` take.
Vec greater(Vec a, Vec b) { return {wasm_i32x4_gt(a.low, b.low), wasm_i32x4_gt(a.high, b.high)}; }
Vec equal(Vec a, Vec b) { return {wasm_i32x4_eq(a.low, b.low), wasm_i32x4_eq(a.high, b.high)}; }
Vec minUnsigned(Vec a, Vec b) { return {wasm_u32x4_min(a.low, b.low), wasm_u32x4_min(a.high, b.high)}; }
Vec maxSigned(Vec a, Vec b) { return {wasm_i32x4_max(a.low, b.low), wasm_i32x4_max(a.high, b.high)}; }
Vec minSigned(Vec a, Vec b) { return {wasm_i32x4_min(a.low, b.low), wasm_i32x4_min(a.high, b.high)}; }
// Zeros come in at the top, whatever the sign.
Vec shiftRight(Vec v, int bits) { return {wasm_u32x4_shr(v.low, bits), wasm_u32x4_shr(v.high, bits)}; }
Vec shiftLeft(Vec v, int bits) { return {wasm_i32x4_shl(v.low, bits), wasm_i32x4_shl(v.high, bits)}; }
Vec bitAnd(Vec a, Vec b) { return {wasm_v128_and(a.low, b.low), wasm_v128_and(a.high, b.high)}; }
Vec bitOr(Vec a, Vec b) { return {wasm_v128_or(a.low, b.low), wasm_v128_or(a.high, b.high)}; }
Vec bitXor(Vec a, Vec b) { return {wasm_v128_xor(a.low, b.low), wasm_v128_xor(a.high, b.high)}; }
// Gives keep & ~drop; the x86 and-not instructions invert their first operand instead.
Vec andNot(Vec keep, Vec drop) { return {wasm_v128_andnot(keep.low, drop.low), wasm_v128_andnot(keep.high, drop.high)}; }
// Takes b where the mask's bits are set and a elsewhere, bit by bit, so a lane is chosen whole
// only if its mask is all ones or all zeros.
Vec blend(Vec a, Vec b, Vec mask) {
    return {wasm_v128_bitselect(b.low, a.low, mask.low), wasm_v128_bitselect(b.high, a.high, mask.high)};
}
// Bit k is the top bit of lane k: with lanes 1 and 6 set, the halves give 2 and 4, and 2 | 4 << 4
// is 0x42.
unsigned laneMask(Vec mask) {
    return static_cast<unsigned>(wasm_i32x4_bitmask(mask.low)) | static_cast<unsigned>(wasm_i32x4_bitmask(mask.high)) << HALF_LANES;
}
// Bit i is set where byte i of the 32 read is not 0. The comparison marks the zero bytes, hence
// the final inversion: with only bytes 3 and 17 nonzero, the result is 0x00020008.
unsigned nonzeroBytes(const uint8_t* at) {
    v128_t none = wasm_i8x16_splat(0);
    unsigned low = static_cast<unsigned>(wasm_i8x16_bitmask(wasm_i8x16_eq(wasm_v128_load(at), none)));
    unsigned high = static_cast<unsigned>(wasm_i8x16_bitmask(wasm_i8x16_eq(wasm_v128_load(at + HALF), none)));
    return ~(low | high << HALF);
}
// SIMD128 has no gather instruction, so each lane's two bytes are fetched singly, the lower
// address as the low byte: 0x34 then 0x12 gives 0x1234. The byte after each index must be readable
// too.
Vec gatherPairs(const uint8_t* base, Vec index) {
    auto pair = [base](int at) { return base[at] | base[at + 1] << 8; };
    auto half = [&](v128_t at) {
        return wasm_i32x4_make(pair(wasm_i32x4_extract_lane(at, 0)), pair(wasm_i32x4_extract_lane(at, 1)),
                               pair(wasm_i32x4_extract_lane(at, 2)), pair(wasm_i32x4_extract_lane(at, 3)));
    };
    return {half(index.low), half(index.high)};
}

#include "seedsearch/lanes_stages.inc"

} // namespace

// Without `extern` a const at namespace scope would be visible in this file alone. The
// initializers go by position, so they must keep the order of LaneTarget's fields.
extern const LaneTarget SIMD128_LANES = {"SIMD128", profileLanes, reliefLanes, oreLanes, laneHits, sieveLanes};

}  // namespace qm
