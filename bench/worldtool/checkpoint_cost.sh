#!/bin/bash
# Times worldtool find with -o and --checkpoint against the very same search with -o alone,
# alternately in one throw-away copy of the game directory, and prints the median of each and
# their ratio: what keeping a checkpoint costs (the search cut into stretches of 5 seconds, each
# ending with the threads' last blocks and the checkpoint written).
#   bench/worldtool/checkpoint_cost.sh BUILD_DIR [RUNS] [SEEDS]   (5 runs of 400,000,000 seeds)
# The default search takes about 20 seconds on 15 cores; give fewer seeds on a smaller machine,
# enough for several stretches.
set -euo pipefail
export LC_ALL=C # EPOCHREALTIME with a decimal point

build=$(cd "${1:?usage: $0 BUILD_DIR [RUNS] [SEEDS]}" && pwd)
runs=${2:-5}
seeds=${3:-400000000}
worldtool=$build/worldtool/worldtool
source_game=$(cd "$(dirname "$0")/../../game" && pwd)
# Every seed goes through the tree stage; few have that much ore, so the output costs little.
search=(find --trees 4 --min-ore 20 --from 0 --to $((seeds - 1)))

game=$(mktemp -d)
trap 'rm -rf "$game"' EXIT
cp -r "$source_game/." "$game"
rm -rf "$game/world" "$game/tmp"
mkdir "$game/world" "$game/tmp"
cd "$game"

# Microseconds one search takes.
elapsed() {
  local start=$EPOCHREALTIME
  "$worldtool" "${search[@]}" "$@" >/dev/null 2>&1
  local end=$EPOCHREALTIME
  echo $((${end/./} - ${start/./}))
}

median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

: >plain.times
: >checkpointed.times
for ((i = 0; i < runs; i++)); do
  # Alternate which goes first, so neither always runs right after the other.
  if ((i % 2)); then
    elapsed -o found.txt --checkpoint search.checkpoint >>checkpointed.times
    elapsed -o found.txt >>plain.times
  else
    elapsed -o found.txt >>plain.times
    elapsed -o found.txt --checkpoint search.checkpoint >>checkpointed.times
  fi
done

awk -v c="$(median <checkpointed.times)" -v p="$(median <plain.times)" -v n="$runs" -v s="$seeds" 'BEGIN {
  printf "find -o, no checkpoint  median %8.2f s over %d runs of %d seeds\n", p / 1e6, n, s
  printf "find -o --checkpoint    median %8.2f s\n", c / 1e6
  printf "ratio %.3f: the checkpoint costs %.1f%%\n", c / p, 100 * (c / p - 1)
}'
