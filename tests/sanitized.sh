#!/bin/bash
# Builds everything with AddressSanitizer and UndefinedBehaviorSanitizer in its own build
# directory and runs the whole test suite there; any sanitizer report fails the run.
#   tests/sanitized.sh [BUILD_DIR]    (default: build-asan in the checkout)
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR=${1:-build-asan}

# Every report ends the process with a failure, so ctest sees it; halt_on_error is the default for
# ASan and the build already turns off recovery for UBSan.
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=0:strict_string_checks=1:detect_stack_use_after_return=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}

cmake -S . -B "$BUILD_DIR" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUILLONMARSH_SANITIZE=ON >/dev/null
cmake --build "$BUILD_DIR" -j "$(nproc)"
ctest --test-dir "$BUILD_DIR" --output-on-failure -j "$(nproc)"
