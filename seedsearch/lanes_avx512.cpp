// The eight-lane stages for processors with AVX-512: the same 256-bit operations as AVX2, with the
// 32 vector registers that AVX-512 gives, which hold a stream's 31 words while the seeding's
// discards are drawn, so that those words never go through memory.
// This file alone is compiled for AVX-512, so it calls no inline function of a shared header and no
// standard library template at run time: the linker could keep this file's copy for every
// caller, and the plain path must run on any x86-64. Hence the operations and the stages live in
// an anonymous namespace here, included rather than shared.
#include "seedsearch/lanes.h"

#include <cstring>
#include <immintrin.h>

namespace qm {

namespace {

constexpr int VECTOR_REGISTERS = 32;

#include "seedsearch/lanes_x86.inc"

#include "seedsearch/lanes_stages.inc"

} // namespace

extern const LaneTarget AVX512_LANES = {"AVX512", profileLanes, reliefLanes, oreLanes, laneHits, sieveLanes};

}  // namespace qm
