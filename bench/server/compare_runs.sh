#!/bin/bash
# Times whole server runs against baseline_writer (the same mod script call and two small files
# written the same way), alternately in one throw-away copy of the game directory, and prints
# the median of each and their ratio. Exits 1 when the server takes more than 1.15 times as long.
#   bench/server/compare_runs.sh BUILD_DIR [RUNS]     (RUNS of each, 200 by default)
set -euo pipefail
export LC_ALL=C # EPOCHREALTIME with a decimal point

build=$(cd "${1:?usage: $0 BUILD_DIR [RUNS]}" && pwd)
runs=${2:-200}
limit=1.15
server=$build/server/server
baseline=$build/bench/server/baseline_writer
source_game=$(cd "$(dirname "$0")/../../game" && pwd)

game=$(mktemp -d)
trap 'rm -rf "$game"' EXIT
cp -r "$source_game/." "$game"
rm -rf "$game/world" "$game/tmp"
mkdir "$game/world" "$game/tmp"
cd "$game"

# Microseconds one run of the program takes.
elapsed() {
  local start=$EPOCHREALTIME
  "$1" >/dev/null 2>&1
  local end=$EPOCHREALTIME
  echo $((${end/./} - ${start/./}))
}

median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

for _ in 1 2 3; do # warm the caches of both
  elapsed "$server" >/dev/null
  elapsed "$baseline" >/dev/null
done
: >server.times
: >baseline.times
for ((i = 0; i < runs; i++)); do
  # Alternate which goes first, so neither always runs right after the other.
  if ((i % 2)); then
    elapsed "$server" >>server.times
    elapsed "$baseline" >>baseline.times
  else
    elapsed "$baseline" >>baseline.times
    elapsed "$server" >>server.times
  fi
done

server_median=$(median <server.times)
baseline_median=$(median <baseline.times)
awk -v s="$server_median" -v b="$baseline_median" -v n="$runs" -v limit="$limit" 'BEGIN {
  ratio = s / b
  printf "server          median %8.2f ms over %d runs\n", s / 1000, n
  printf "baseline_writer median %8.2f ms over %d runs\n", b / 1000, n
  printf "ratio %.3f (at most %.2f)\n", ratio, limit
  exit ratio > limit
}'
