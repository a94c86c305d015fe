#!/bin/bash
# Sets up, builds and runs the Quillonmarsh world tooling from a fresh checkout.
#   ./build.sh run    install what is missing, build, generate a world and show it
#   ./build.sh test   install what is missing, build, run every test in stages, each timed
set -euo pipefail
cd "$(dirname "$0")"

# Debian 12 packages: toolchain, the programs' libraries (zlib for the CRC-32 of find's
# checkpoints), the test and benchmark frameworks,
# the Lua interpreter for the mod script, a virtual display with software OpenGL for the viewer's
# tests, clang with its fuzzing runtime for the fuzz targets, the schedulers whose recipes the
# cluster tests run (GNU parallel, and Slurm with its authentication service munge), emscripten for
# the world page's WebAssembly, headless Chromium with its driver, Selenium and Pillow for the
# page's tests, and stress-ng for the load beside the viewer's tests when checking them steady.
PACKAGES=(
  g++ cmake make pkg-config
  lua5.4
  freeglut3-dev libgl-dev libgl1-mesa-dri libglx-mesa0
  libpng-dev libx11-dev zlib1g-dev
  # the text of render's legend: pango and cairo, and fonts for names in any script (DejaVu, and
  # WenQuanYi Micro Hei for Han, kana and Hangul)
  libcairo2-dev libpango1.0-dev libfontconfig-dev fonts-dejavu-core fonts-wqy-microhei
  libgtest-dev libgmock-dev libbenchmark-dev
  xvfb
  clang libclang-rt-14-dev
  parallel slurm-wlm munge
  emscripten
  # node runs the seed search's WebAssembly lanes outside the browser, for their test
  nodejs
  chromium chromium-driver python3-selenium python3-pil
  # the world page's logic tested without a browser (node --test)
  nodejs
  stress-ng
)
BUILD_DIR=build

missing_packages() {
  local pkg
  for pkg in "${PACKAGES[@]}"; do
    dpkg-query -W -f='${db:Status-Abbrev}' "$pkg" 2>/dev/null | grep -q '^ii' || echo "$pkg"
  done
}

set_up() {
  local missing
  missing=$(missing_packages | tr '\n' ' ')
  [ -z "$missing" ] && return
  if [ "$(id -u)" -ne 0 ]; then
    echo "Missing Debian packages. Install them with:"
    echo "  sudo apt-get install -y $missing"
    exit 1
  fi
  echo "Installing: $missing"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  # shellcheck disable=SC2086
  apt-get install -y -qq --no-install-recommends $missing >/dev/null
}

build() {
  cmake -S . -B "$BUILD_DIR" -DCMAKE_BUILD_TYPE=Release -DQUILLONMARSH_BENCHMARKS=ON >/dev/null &&
    cmake --build "$BUILD_DIR" -j "$(nproc)"
}

run_world() {
  (cd game && "../$BUILD_DIR/server/server")
  echo "A new world is in game/world/map (its seed in game/world/seed)."
  if [ -n "${DISPLAY:-}" ] && (cd game && "../$BUILD_DIR/client/client"); then
    return
  fi
  local why="DISPLAY is not set"
  [ -n "${DISPLAY:-}" ] && why="the viewer could not open a window on $DISPLAY"
  if (cd game && "../$BUILD_DIR/worldtool/worldtool" render --legend 2>/dev/null); then
    echo "No display to show it on ($why): rendered it to game/world/map.png instead."
  else
    echo "No display to show it on ($why), and rendering it failed: see worldtool render --help."
  fi
  echo "On a desktop, run: cd game && ../$BUILD_DIR/client/client"
}

# The test run in stages, each under a heading with its time: the build, the fast suite for a
# quick verdict, the tests that drive a browser or start schedulers, the fuzz targets, and the
# sanitizer pass. A failing stage fails the run, but the stages after it still run, so that one
# run shows every failure; only a failed build ends it at once, with nothing to test.
STAGES=()
RUN_FAILED=0

duration() { printf '%d min %02d s' $(($1 / 60)) $(($1 % 60)); }

stage() {
  local title=$1 start=$SECONDS status=0 verdict=passed
  shift
  echo
  echo "==== $title"
  "$@" || status=$?
  if [ "$status" -ne 0 ]; then
    verdict="FAILED (status $status)"
    RUN_FAILED=1
  fi
  echo "==== $title: $verdict in $(duration $((SECONDS - start)))"
  STAGES+=("$(printf '%-52s %-20s %s' "$title" "$verdict" "$(duration $((SECONDS - start)))")")
}

summary() {
  echo
  echo "==== Summary"
  printf '%s\n' "${STAGES[@]}"
  printf '%-52s %-20s %s\n' "All" "$([ "$RUN_FAILED" -eq 0 ] && echo passed || echo FAILED)" "$(duration "$SECONDS")"
  return "$RUN_FAILED"
}

run_tests() {
  SECONDS=0
  stage "Build ($BUILD_DIR/, Release)" build
  if [ "$RUN_FAILED" -ne 0 ]; then
    summary
    return
  fi
  stage "Fast suite: all but the browser and cluster tests" \
    ctest --test-dir "$BUILD_DIR" --output-on-failure -j "$(nproc)" --label-exclude "browser|cluster"
  stage "Browser and cluster tests" \
    ctest --test-dir "$BUILD_DIR" --output-on-failure -j "$(nproc)" --label-regex "browser|cluster"
  stage "Fuzz targets (fuzz/run.sh)" fuzz/run.sh
  stage "Sanitizer pass (tests/sanitized.sh)" tests/sanitized.sh
  summary
}

case "${1:-}" in
  run) set_up; build; run_world ;;
  test) set_up; run_tests ;;
  *) echo "usage: $0 run|test" >&2; exit 2 ;;
esac
