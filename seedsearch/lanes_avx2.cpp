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

constexpr int VECTOR_REGISTERS = 16;

#include "seedsearch/lanes_x86.inc"

#include "seedsearch/lanes_stages.inc"

} // namespace

extern const LaneTarget AVX2_LANES = {"AVX2", profileLanes, reliefLanes, oreLanes, laneHits, sieveLanes};

}  // namespace qm
