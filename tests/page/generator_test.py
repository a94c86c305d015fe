"""The page's generator against the real worldtool: for each seed of a group, the page's cells
equal, cell for cell, the map that `worldtool generate --seed` writes. The groups together hold
2,007 seeds: both ends of the signed 32-bit range, the seeds around 0, the seeds whose tree search
ends early, and seeds spread over the whole range."""

import os
import sys

sys.path.insert(0, os.path.dirname(__file__))
import pagetest as pt

INT32_MIN = -2**31
INT32_MAX = 2**31 - 1
SPREAD = 400  # seeds per spread group
SPREAD_GROUPS = 4
PAGE_BATCH = 100  # seeds generated in the page per round trip


GROUPS = [
    ("range-ends", list(range(INT32_MIN, INT32_MIN + 100)) + list(range(INT32_MAX - 99, INT32_MAX + 1))),
    ("around-zero", list(range(-100, 101))),
    ("tree-search-ends-early", [3947, 4559, 5434, 6299, 7617, 9704]),
] + [(f"spread-{group}", pt.spread(SPREAD, group * 7919)) for group in range(SPREAD_GROUPS)]


def reference_worlds(context, seeds):
    """worldtool generate's map of each seed."""
    return dict(zip(seeds, pt.parallel(context.generated, seeds)))


def page_worlds(browser, seeds):
    worlds = {}
    for start in range(0, len(seeds), PAGE_BATCH):
        batch = seeds[start:start + PAGE_BATCH]
        flat = browser.run("return arguments[0].map((seed) => Array.from(App.generator().generate(seed).cells))", batch)
        for seed, cells in zip(batch, flat):
            worlds[seed] = [cells[x * pt.SIZE:(x + 1) * pt.SIZE] for x in range(pt.SIZE)]
    return worlds


def first_difference(page, reference):
    for x in range(pt.SIZE):
        for y in range(pt.SIZE):
            if page[x][y] != reference[x][y]:
                return f"cell ({x}, {y}) is {page[x][y]} in the page, {reference[x][y]} from worldtool"
    return None


def page_equals_generate(context, seeds):
    browser = context.open(context.page())
    page = page_worlds(browser, seeds)
    reference = reference_worlds(context, seeds)
    wrong = [(seed, first_difference(page[seed], reference[seed])) for seed in seeds
             if page[seed] != reference[seed]]
    pt.equal(wrong[:5], [], f"seeds of {len(seeds)} whose page world differs from worldtool generate (first 5)")


pt.table("generator", GROUPS, page_equals_generate)

if __name__ == "__main__":
    sys.exit(pt.main())
