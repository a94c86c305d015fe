#!/bin/bash
# Times the viewer from its start to its first painted frame under a private Xvfb, side by side
# with a bare GLUT program that makes the same mod script call and paints one frame of the same
# window; runs alternate, medians compared. Target: the viewer takes at most 1.2 times as long.
# Usage: bench/client/first_frame.sh [build directory, default: build] [runs of each, default: 51]
set -euo pipefail

source_dir=$(cd "$(dirname "$0")/../.." && pwd)
build_dir=$(cd "${1:-$source_dir/build}" && pwd)
runs=${2:-51}
target=1.2
client=$build_dir/client/client
bare=$build_dir/bench/client/bare_window
timer=$build_dir/bench/client/first_frame
bare_colour=FF8000 # what bare_window paints
for program in "$build_dir/server/server" "$client" "$bare" "$timer"; do
  [ -x "$program" ] || { echo "first_frame.sh: $program is not built" >&2; exit 1; }
done

work=$(mktemp -d)
xvfb=
stop() {
  if [ -n "$xvfb" ]; then
    kill "$xvfb" 2>/dev/null || true
    wait "$xvfb" 2>/dev/null || true
  fi
  rm -rf "$work"
}
trap stop EXIT

# Xvfb picks a free display itself and writes its number once it accepts clients; it must not
# reset when the last client leaves, or the next run finds no display for a moment.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset 3>"$work/display" 2>"$work/xvfb.log" &
xvfb=$!
for _ in $(seq 150); do
  [ -s "$work/display" ] && break
  sleep 0.1
done
[ -s "$work/display" ] || { echo "first_frame.sh: Xvfb did not start: $(cat "$work/xvfb.log")" >&2; exit 1; }
export DISPLAY=:$(head -n 1 "$work/display")

# A generated world in a copy of the game directory; the viewer's probe colour is that of cell
# (49, 49), the last one it paints: the last id of the map file, looked up in the node list.
cp -r "$source_dir/game" "$work/game"
cd "$work/game"
rm -rf world tmp
mkdir world tmp
"$build_dir/server/server" >/dev/null
last_id=$(awk 'END { print $NF }' world/map)
[ "$last_id" -gt 0 ] || { echo "first_frame.sh: cell (49, 49) holds no known node" >&2; exit 1; }
client_colour=$(sed -n "${last_id}s/.*#//p" tmp/nodelist)

median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

"$timer" "$client_colour" "$client" >/dev/null # warm the caches of both once
"$timer" "$bare_colour" "$bare" >/dev/null
: >"$work/client.ms"
: >"$work/bare.ms"
for run in $(seq "$runs"); do
  # Alternate which goes first, so that a drift in the machine's load falls on both alike.
  if [ $((run % 2)) -eq 1 ]; then
    "$timer" "$client_colour" "$client" >>"$work/client.ms"
    "$timer" "$bare_colour" "$bare" >>"$work/bare.ms"
  else
    "$timer" "$bare_colour" "$bare" >>"$work/bare.ms"
    "$timer" "$client_colour" "$client" >>"$work/client.ms"
  fi
done

client_median=$(median <"$work/client.ms")
bare_median=$(median <"$work/bare.ms")
ratio=$(awk -v c="$client_median" -v b="$bare_median" 'BEGIN { printf "%.3f", c / b }')
echo "time to the first painted frame, median of $runs runs each:"
echo "  client       $client_median ms"
echo "  bare_window  $bare_median ms"
echo "  ratio        $ratio (target: at most $target)"
awk -v r="$ratio" -v t="$target" 'BEGIN { exit !(r <= t) }' || { echo "over target" >&2; exit 1; }
