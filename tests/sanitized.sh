#!/bin/bash
# Builds the suite with AddressSanitizer and UndefinedBehaviorSanitizer in its own build directory
# and runs it there; any sanitizer report fails the run.
#   tests/sanitized.sh [BUILD_DIR]    (default: build-asan in the checkout)
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR=${1:-build-asan}

# A report ends the process (the build turns off recovery), so the test that ran it fails. ASan's
# status is one no program uses: a test that expects a program's own error status 1 must not take
# a memory error for it. On top of the defaults: leaks, stale stack frames, and string functions
# checked over their whole argument. Child processes, the programs under test, inherit the options.
export ASAN_OPTIONS=${ASAN_OPTIONS:-exitcode=86:detect_leaks=1:detect_stack_use_after_return=1:strict_string_checks=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1}
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$PWD/tests/leaks.supp:print_suppressions=0}
# The seed search's sweeps compare a million seeds per range against full generation; here, where
# everything runs several times slower, a smaller sweep keeps the pass within a CI run.
export QUILLONMARSH_SWEEP_SEEDS=${QUILLONMARSH_SWEEP_SEEDS:-30000}

# Built with clang at -O1, with line tables for the reports' stack traces: the instrumented suite
# compiles about four times as fast as with g++ at -O2 -g, under the same sanitizers.
FLAGS="-O1 -gline-tables-only -DNDEBUG"
# A build directory configured with another compiler would have its cache thrown away by the
# change, and the options given here with it, leaving an uninstrumented build: start it afresh.
if [ -f "$BUILD_DIR/CMakeCache.txt" ] && ! grep -q '^CMAKE_CXX_COMPILER:[A-Z]*=.*clang++$' "$BUILD_DIR/CMakeCache.txt"; then
  rm -rf "$BUILD_DIR/CMakeCache.txt" "$BUILD_DIR/CMakeFiles"
fi
cmake -S . -B "$BUILD_DIR" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUILLONMARSH_SANITIZE=ON \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  "-DCMAKE_C_FLAGS_RELWITHDEBINFO=$FLAGS" "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=$FLAGS" >/dev/null
cmake --build "$BUILD_DIR" -j "$(nproc)"
# A sanitized build leaves out the tests that drive a browser or start schedulers, the test of a
# build without the page (tests/CMakeLists.txt), and find's searches under address-space limits,
# smaller than the address space the sanitizers reserve (tests/worldtool/CMakeLists.txt): the other
# tests run the same programs here.
ctest --test-dir "$BUILD_DIR" --output-on-failure -j "$(nproc)"
