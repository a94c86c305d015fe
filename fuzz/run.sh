#!/bin/bash
# Builds the fuzz targets with clang (libFuzzer, AddressSanitizer, UndefinedBehaviorSanitizer),
# fuzzes each for a bounded time from its seed corpus, then replays that corpus once more. The
# targets run side by side, one per core: each is one process, and alone it leaves the others idle.
#   fuzz/run.sh [BUILD_DIR]    (default: build-fuzz in the checkout)
#   FUZZ_JOBS=$(nproc)         targets fuzzed at once
#   FUZZ_SECONDS               time per target: a minute, or with fewer jobs than targets as long
#                              as keeps the fuzzing within a minute and a half (30 s on two cores)
# Exits non-zero when any target crashed; each crash input is kept under BUILD_DIR/crashes/<target>/.
set -uo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR=$(realpath -m "${1:-build-fuzz}")
FUZZ_JOBS=${FUZZ_JOBS:-$(nproc)}
if ! [[ "$FUZZ_JOBS" =~ ^[1-9][0-9]*$ ]]; then
  echo "fuzz/run.sh: FUZZ_JOBS is $FUZZ_JOBS: it must be a whole number of targets at once, 1 or more" >&2
  exit 2
fi
TARGETS=(nodelist map world checkpoint shardfile pagematches)
# The targets run in rounds of FUZZ_JOBS: on a small machine a minute each would take the fuzzing
# past what a CI run can give it.
ROUNDS=$(( (${#TARGETS[@]} + FUZZ_JOBS - 1) / FUZZ_JOBS ))
FUZZ_SECONDS=${FUZZ_SECONDS:-$(( ROUNDS == 1 ? 60 : 90 / ROUNDS ))}

# The fuzz targets need neither the world page nor its WebAssembly.
cmake -S . -B "$BUILD_DIR" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUILLONMARSH_FUZZ=ON -DQUILLONMARSH_PAGE=OFF \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ >/dev/null || exit 1
cmake --build "$BUILD_DIR" -j "$(nproc)" --target "${TARGETS[@]/#/fuzz_}" || exit 1

# The fuzz programs work in temporary directories below this one, on a memory file system where
# there is one: every input is written to a file, and on disk that write takes as long as the rest.
scratch=/dev/shm
[ -d "$scratch" ] && [ -w "$scratch" ] || scratch="$BUILD_DIR"
TMPDIR=$(mktemp -d "$scratch/quillonmarsh-fuzz-run.XXXXXX") || exit 1
export TMPDIR
trap 'rm -rf "$TMPDIR"' EXIT
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
# Fuzzes one target, then replays its seed corpus; its line for the summary goes to
# BUILD_DIR/fuzz-TARGET.result. Fails when the target crashed.
fuzz_target() {
  local target=$1
  local fuzzer="$BUILD_DIR/fuzz/fuzz_$target"
  # Absolute paths: each fuzz program works in its own temporary directory.
  local seeds="$PWD/fuzz/corpus/$target"
  # New inputs go to a work corpus in the build dir; the seed corpus in the checkout stays as it is.
  local work="$BUILD_DIR/corpus/$target"
  local crashes="$BUILD_DIR/crashes/$target"
  local log="$BUILD_DIR/fuzz-$target.log"
  mkdir -p "$work" "$crashes"
  echo "== fuzz_$target: ${FUZZ_SECONDS}s from $seeds"
  "$fuzzer" -max_total_time="$FUZZ_SECONDS" -print_final_stats=1 -artifact_prefix="$crashes/" \
    "$work" "$seeds" >"$log" 2>&1
  local fuzzed=$?
  local execs rate
  execs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
  rate=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log")
  # The replay runs every seed file once, as the corpus test does, and fails on the first crash.
  local files
  mapfile -t files < <(find "$seeds" -type f | sort)
  "$fuzzer" "${files[@]}" >>"$log" 2>&1
  local replayed=$?
  local result=ok status=0
  if [ "$fuzzed" -ne 0 ] || [ "$replayed" -ne 0 ]; then
    result="FAILED (fuzz status $fuzzed, replay status $replayed; see $log and $crashes)"
    status=1
    grep -E '^ERROR|^==[0-9]+==ERROR|^SUMMARY|ERROR\[FUZZ\]|Test unit written' "$log" | head -n 10
  fi
  printf '%-12s %12s executions %8s/s  %5s work corpus files  %s\n' "$target" "${execs:-?}" "${rate:-?}" \
    "$(find "$work" -type f | wc -l)" "$result" >"$BUILD_DIR/fuzz-$target.result"
  return "$status"
}

failed=0
running=0
for target in "${TARGETS[@]}"; do
  rm -f "$BUILD_DIR/fuzz-$target.result"
  if [ "$running" -ge "$FUZZ_JOBS" ]; then
    wait -n || failed=1
    running=$((running - 1))
  fi
  fuzz_target "$target" &
  running=$((running + 1))
done
while [ "$running" -gt 0 ]; do
  wait -n || failed=1
  running=$((running - 1))
done

echo "== fuzz summary (${FUZZ_SECONDS}s per target, $FUZZ_JOBS at once)"
for target in "${TARGETS[@]}"; do
  cat "$BUILD_DIR/fuzz-$target.result" 2>/dev/null || { echo "$target: no result"; failed=1; }
done
if [ "$failed" -ne 0 ]; then
  echo "Each crash input belongs in fuzz/corpus/<target>/, named for what it broke (the corpus replay test"
  echo "then keeps it fixed), beside a focused test of the fault in the reader's own suite."
fi
exit "$failed"
