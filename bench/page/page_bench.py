"""The world page's figures, each side measured in the same run and printed with their ratio:
  - a seed's world per call: the module's entry point in headless Chromium (generation, survey
    and the answer's JSON) against the same entry point compiled natively, over the same seeds
    (goal: at most 2 times as long);
  - opening the file to its first painted world, against an empty page that paints one frame,
    opened the same way (goal: at most 1.5 times as long); and where the time goes, in the same
    run: the page cut short at each stage of its start (the shell alone, its scripts, the module
    compiled, the first world made), painting there as the empty page does;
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

# What marks a page painted: one canvas frame, the moment set as the world page sets it.
PAINT = """const context = document.getElementById("world").getContext("2d", { alpha: false });
context.fillStyle = "rgb(100, 150, 200)";
context.fillRect(0, 0, 600, 600);
requestAnimationFrame(() => {
  performance.mark("world-painted");
  document.documentElement.dataset.state = "ready";
});"""

# The least a page can do to show something: one inline script painting one canvas frame, under
# the same policy.
EMPTY_PAGE = f"""<!doctype html>
<meta charset="utf-8">
<meta http-equiv="Content-Security-Policy" content="default-src 'none'; script-src 'unsafe-inline'">
<canvas id="world" width="600" height="600"></canvas>
<script>
{PAINT}
</script>
"""

# The page's scripts, each a module in its own element: the last is the page's start (App).
MODULE = re.compile(r"<script>\n.*?</script>\n", re.S)

# The stages of the page's start, each done by the page's own modules in place of its start and
# then painting as the empty page does: the module compiled over the node list, then the first
# world made as the page opens it (its first map, else seed 0).
STAGES = {
    "module": """const data = PageData.read(document);
Generator.load(data.generator, data.nodes).then(() => {
%s
});""",
    "world": """const data = PageData.read(document);
Generator.load(data.generator, data.nodes).then((generator) => {
  if (data.maps.length > 0) World.make({ map: data.maps[0].name, embedded: true }, generator.read(data.maps[0].bytes));
  else World.make({ seed: 0 }, generator.generate(0));
%s
});""",
}


def variants(page_text, empty_text):
    """The pages opened, each (name, what it is, its text): the empty page, the page cut short at
    each stage of its start, and the page."""
    modules = list(MODULE.finditer(page_text))
    first, last = modules[0], modules[-1]
    head, tail = page_text[:first.start()], page_text[last.end():]
    scripts = page_text[first.start():last.start()]
    instead = lambda code: f"<script>\n{code}\n</script>\n"
    return [
        ("empty", "an empty page painting a canvas", empty_text),
        ("shell", "the shell alone: markup, style and data", head + instead(PAINT) + tail),
        ("scripts", "its scripts too, the page not started", head + scripts + instead(PAINT) + tail),
        ("module", "the module compiled, the nodes registered", head + scripts + instead(STAGES["module"] % PAINT) + tail),
        ("world", "the first world made", head + scripts + instead(STAGES["world"] % PAINT) + tail),
        ("page", "the page: the panels too, the first paint", page_text),
    ]


# Times the module's answer of a seed's world in the page's browser: the very module the page
# embeds, instantiated afresh over the page's node list, its entry point called alone, and then
# through the page's generator, which also decodes the answer.
TIME_GENERATION = """
const [first, count, rounds, done] = arguments;
const { exports, call } = Generator.connect(App.generator().module);
for (const node of PageData.read(document).nodes) call("addNode", node.rgb, node.nameBytes);
const timed = (generate) => {
  const perWorld = [];
  for (let round = 0; round < rounds; round++) {
    const start = performance.now();
    for (let i = 0; i < count; i++) generate(first + i);
    perWorld.push((performance.now() - start) * 1e6 / count);
  }
  return perWorld.sort((a, b) => a - b)[Math.floor(rounds / 2)];
};
timed(exports.generateSeed); // a warm-up, so that the optimising compiler has taken over
const page = App.generator();
done([timed(exports.generateSeed), timed((seed) => page.generate(seed))]);
"""


def show(what, ours, other, theirs, unit, goal, at_most=True):
    ratio = ours / theirs
    print(f"{what}:")
    print(f"  world page  {ours:10.1f} {unit}")
    print(f"  {other:<11} {theirs:10.1f} {unit}")
    print(f"  ratio       {ratio:10.3f} (goal: at {'most' if at_most else 'least'} {goal})")
    return ratio <= goal if at_most else ratio >= goal


def painted_at(browser, path):
    browser.open(path, panels=False)  # the empty page and the stages have none; the mark is the figure
    return browser.run("return performance.getEntriesByName('world-painted')[0].startTime")


def openings(browser, pages, count):
    """Each page opened `count` times, in turn: {name: [ms to its first painted frame, ...]}."""
    for name, _, path in pages:
        painted_at(browser, path)  # once each first, so that none pays for a cold cache
    taken = {name: [] for name, _, _ in pages}
    for run in range(count):
        # Turn about, so that a drift in the machine's load falls on all alike.
        for name, _, path in (pages if run % 2 == 0 else pages[::-1]):
            taken[name].append(painted_at(browser, path))
    return taken


def show_openings(taken, pages, count):
    """Each variant's first painted frame beside the empty page's; whether the page meets its goal."""
    painted = {name: statistics.median(times) for name, times in taken.items()}
    empty = painted["empty"]
    print(f"opening to the first painted frame, median of {count} openings:")
    print(f"  {'':<44} {'ms':>8} {'ratio':>7}")
    for name, what, _ in pages:
        print(f"  {what:<44} {painted[name]:8.1f} {painted[name] / empty:7.3f}")
    ratio = painted["page"] / empty
    print(f"  ratio of the page {ratio:10.3f} (goal: at most {OPENING_GOAL})")
    return ratio <= OPENING_GOAL


def page_search(browser, criteria, last):
    """The page's seeds per second over the seeds from SEARCH_FIRST to `last`, as it shows them."""
    rows = {"--lakes": "search-lakes", "--trees": "search-trees"}  # each asked for exactly N: N in both fields
    values = dict(zip(criteria[::2], criteria[1::2]))
    for option, row in rows.items():
        for end in ("from", "to"):
            browser.run("document.getElementById(arguments[0]).value = arguments[1]", f"{row}-{end}", values.get(option, ""))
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
    count = int(sys.argv[2]) if len(sys.argv) > 2 else 21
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
        with open(page) as written:
            page_text = written.read()
        pages = []
        for name, what, text in variants(page_text, EMPTY_PAGE):
            path = page if name == "page" else os.path.join(work, f"{name}.html")
            if name != "page":
                with open(path, "w") as out:
                    out.write(text)
            pages.append((name, what, path))

        browser = Browser(WINDOW)
        try:
            browser.open(page)
            in_module, in_page = browser.driver.execute_async_script(TIME_GENERATION, FIRST_SEED, WORLDS, ROUNDS)
            native_ns = float(subprocess.run([native, str(FIRST_SEED), str(WORLDS), str(ROUNDS)], check=True,
                                             capture_output=True, text=True).stdout.split()[0])
            taken = openings(browser, pages, count)
            searched = searches(browser, page, worldtool, game, workers)
        finally:
            browser.stop()
        size = os.path.getsize(page)
    finally:
        shutil.rmtree(work, ignore_errors=True)

    met = [show(f"a seed's world per call, median of {ROUNDS} rounds of {WORLDS} seeds", in_module, "native", native_ns,
                "ns", GENERATION_GOAL)]
    print(f"  (the page's generate(), which also decodes the answer: {in_page:.1f} ns)")
    met.append(show_openings(taken, pages, count))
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
