"""The world page's figures, each side measured in the same run and printed with their ratio:
  - generation per world: the page's WebAssembly module in headless Chromium against native
    generation of the same seeds by the same code (goal: at most 2 times as long);
  - opening the file to its first painted world, against an empty page that paints one frame,
    opened the same way (goal: at most 1.5 times as long);
  - the page's search, seeds per second with N workers, against worldtool find -j N over the same
    seeds, for a few kinds of criteria (goal: at least half as many);
  - the page's size with an embedded map (goal: under 100 KB).
Usage: /usr/bin/python3 bench/page/page_bench.py [BUILD_DIR (default build)] [OPENINGS (default 21)]
                                                 [WORKERS (default: the cores this process may use)]
Exits 1 when a figure misses its goal."""

import os
import re
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

SOURCE = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
sys.path.insert(0, os.path.join(SOURCE, "tests", "page"))
from browser import Browser  # the tests' browser, so that both open the page the same way

FIRST_SEED = 1000
WORLDS = 2000  # per round, enough to rise well above the browser's timer resolution
ROUNDS = 15
GENERATION_GOAL = 2.0
OPENING_GOAL = 1.5
SIZE_GOAL = 100_000
SEARCH_GOAL = 0.5
WINDOW = (1200, 800)
# The searches timed: a kind of criteria that the profile decides, one that needs the trees, and
# one that needs every stage; each over as many seeds as the page searches in SEARCH_SECONDS.
SEARCHES = [["--lakes", "3"], ["--lakes", "2", "--trees", "4"], ["--trees", "4"]]
SEARCH_SECONDS = 4
SIZING_SEEDS = 500_000
SEARCH_FIRST = 0

# The least a page can do to show something: one inline script painting one canvas frame, under
# the same policy, marking the moment as the world page does.
EMPTY_PAGE = """<!doctype html>
<meta charset="utf-8">
<meta http-equiv="Content-Security-Policy" content="default-src 'none'; script-src 'unsafe-inline'">
<canvas id="world" width="600" height="600"></canvas>
<script>
const context = document.getElementById("world").getContext("2d", { alpha: false });
context.fillStyle = "rgb(100, 150, 200)";
context.fillRect(0, 0, 600, 600);
requestAnimationFrame(() => {
  performance.mark("world-painted");
  document.documentElement.dataset.state = "ready";
});
</script>
"""

# Times the module's generation of a world (seeding, generation, the cells as ids) in the page's
# browser: the very module the page embeds, instantiated afresh over the page's node list, so that
# only the generation is timed, not the page's copy of each world's cells into a new array.
TIME_GENERATION = """
const [first, count, rounds, done] = arguments;
const { api, put } = Generator.connect(App.generator().module);
for (const node of PageData.read(document).nodes) {
  put(node.nameBytes);
  api.addNode(...node.rgb);
}
const timed = (generate) => {
  const perWorld = [];
  for (let round = 0; round < rounds; round++) {
    const start = performance.now();
    for (let i = 0; i < count; i++) generate(first + i);
    perWorld.push((performance.now() - start) * 1e6 / count);
  }
  return perWorld.sort((a, b) => a - b)[Math.floor(rounds / 2)];
};
timed(api.generateSeed); // a warm-up, so that the optimising compiler has taken over
const page = App.generator();
done([timed(api.generateSeed), timed((seed) => page.generate(seed))]);
"""


def show(what, ours, other, theirs, unit, goal, at_most=True):
    ratio = ours / theirs
    print(f"{what}:")
    print(f"  world page  {ours:10.1f} {unit}")
    print(f"  {other:<11} {theirs:10.1f} {unit}")
    print(f"  ratio       {ratio:10.3f} (goal: at {'most' if at_most else 'least'} {goal})")
    return ratio <= goal if at_most else ratio >= goal


def painted_at(browser, path):
    browser.open(path)
    return browser.run("return performance.getEntriesByName('world-painted')[0].startTime")


def page_search(browser, criteria, last):
    """The page's seeds per second over the seeds from SEARCH_FIRST to `last`, as it shows them."""
    fields = {"--lakes": "search-lakes", "--trees": "search-trees"}
    values = dict(zip(criteria[::2], criteria[1::2]))
    for option, field in fields.items():
        browser.run("document.getElementById(arguments[0]).value = arguments[1]", field, values.get(option, ""))
    browser.run("document.getElementById('search-from').value = arguments[0];"
                "document.getElementById('search-to').value = arguments[1]", str(SEARCH_FIRST), str(last))
    browser.element("search-start").click()
    browser.wait(lambda: "Searched the " in browser.text("search-messages"), "the search to end", seconds=600)
    return float(re.search(r"([0-9]+) seeds/s", browser.text("search-progress-text")).group(1))


def find_search(worldtool, game, workers, criteria, last):
    """worldtool find's seeds per second over the same seeds, on `workers` threads."""
    start = time.monotonic()
    subprocess.run([worldtool, "find", "-j", str(workers), *criteria, "--from", str(SEARCH_FIRST), "--to", str(last)],
                   cwd=game, check=True, capture_output=True)
    return (last - SEARCH_FIRST + 1) / (time.monotonic() - start)


def searches(browser, page, worldtool, game, workers):
    """(criteria, page's seeds per second, find's) for each search of SEARCHES."""
    browser.driver.execute_cdp_cmd("Emulation.setHardwareConcurrencyOverride", {"hardwareConcurrency": workers})
    browser.open(page)
    browser.element("show-search").click()
    # The first search starts the workers, which takes longer than a sizing run's seeds.
    page_search(browser, SEARCHES[0], SEARCH_FIRST + SIZING_SEEDS - 1)
    measured = []
    for criteria in SEARCHES:
        rate = page_search(browser, criteria, SEARCH_FIRST + SIZING_SEEDS - 1)
        last = SEARCH_FIRST + int(rate * SEARCH_SECONDS)
        measured.append((criteria, page_search(browser, criteria, last), find_search(worldtool, game, workers, criteria, last)))
    return measured


def main():
    build = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(SOURCE, "build"))
    openings = int(sys.argv[2]) if len(sys.argv) > 2 else 21
    workers = int(sys.argv[3]) if len(sys.argv) > 3 else len(os.sched_getaffinity(0))
    worldtool = os.path.join(build, "worldtool", "worldtool")
    native = os.path.join(build, "bench", "page", "native_generation")
    for program in (worldtool, native):
        if not os.access(program, os.X_OK):
            sys.exit(f"page_bench.py: {program} is not built")

    work = tempfile.mkdtemp(prefix="quillonmarsh-page-bench-")
    try:
        game = os.path.join(work, "game")
        shutil.copytree(os.path.join(SOURCE, "game"), game)
        subprocess.run([worldtool, "generate", "--seed", "1400"], cwd=game, check=True, capture_output=True)
        subprocess.run([worldtool, "page"], cwd=game, check=True, capture_output=True)
        page = os.path.join(game, "world", "world.html")
        empty = os.path.join(work, "empty.html")
        with open(empty, "w") as out:
            out.write(EMPTY_PAGE)

        browser = Browser(WINDOW)
        try:
            browser.open(page)
            in_module, in_page = browser.driver.execute_async_script(TIME_GENERATION, FIRST_SEED, WORLDS, ROUNDS)
            native_ns = float(subprocess.run([native, str(FIRST_SEED), str(WORLDS), str(ROUNDS)], check=True,
                                             capture_output=True, text=True).stdout.split()[0])
            ours, theirs = [], []
            painted_at(browser, page)  # once each first, so neither pays for a cold cache
            painted_at(browser, empty)
            for run in range(openings):
                # Alternating which goes first, so that a drift in the machine's load falls on both.
                pair = [(ours, page), (theirs, empty)]
                for times, path in (pair if run % 2 == 0 else pair[::-1]):
                    times.append(painted_at(browser, path))
            searched = searches(browser, page, worldtool, game, workers)
        finally:
            browser.stop()
        size = os.path.getsize(page)
    finally:
        shutil.rmtree(work, ignore_errors=True)

    met = [show(f"generation per world, median of {ROUNDS} rounds of {WORLDS} seeds", in_module, "native", native_ns,
                "ns", GENERATION_GOAL)]
    print(f"  (the page's generate(), which also copies each world's cells out: {in_page:.1f} ns)")
    met.append(show(f"opening to the first painted world, median of {openings} openings", statistics.median(ours),
                    "empty page", statistics.median(theirs), "ms", OPENING_GOAL))
    for criteria, ours, theirs in searched:
        met.append(show(f"search seeds per second, {workers} workers, {' '.join(criteria)}", ours,
                        f"find -j {workers}", theirs, "seeds/s", SEARCH_GOAL, at_most=False))
    print("page size with an embedded map:")
    print(f"  {size} bytes (goal: under {SIZE_GOAL})")
    met.append(size < SIZE_GOAL)
    if not all(met):
        print("a figure misses its goal", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
