"""What the world page says of a world, against the real worldtool: its figures, for 501 seeds
and for damaged maps, equal what `worldtool info --json` says of the same world; the panel reads
as info's own report; and each layer marks on the canvas exactly the cells that info counted
(lakes, trunks, the longest flat stretch, ore, the highest and lowest surface rows), as found in
the map itself by the test."""

import json
import os
import sys

sys.path.insert(0, os.path.dirname(__file__))
import pagetest as pt

PAGE_BATCH = 100  # worlds surveyed in the page per round trip
INFO_ONLY = ("path", "deviations", "well_formed")  # what info says of the file, not of the world
FIGURE_GROUPS = [
    ("range-ends", list(range(-2**31, -2**31 + 50)) + list(range(2**31 - 50, 2**31))),
    ("around-zero", list(range(-50, 51))),
] + [(f"spread-{group}", pt.spread(100, group * 104729)) for group in range(3)]


def world_figures(info):
    """What info --json says of the world alone."""
    return {key: value for key, value in info.items() if key not in INFO_ONLY}


def reference_figures(context, seed):
    return world_figures(context.info(context.seed_map(seed)))


def page_figures(browser, seeds):
    figures = {}
    for start in range(0, len(seeds), PAGE_BATCH):
        batch = seeds[start:start + PAGE_BATCH]
        surveyed = browser.run("return arguments[0].map((seed) => App.generator().generate(seed).figures)", batch)
        figures.update(zip(batch, surveyed))
    return figures


def figures_equal_info(context, seeds):
    browser = context.open(context.page())
    page = page_figures(browser, seeds)
    reference = dict(zip(seeds, pt.parallel(lambda seed: reference_figures(context, seed), seeds)))
    wrong = [(seed, page[seed], reference[seed]) for seed in seeds if page[seed] != reference[seed]]
    pt.equal(wrong[:2], [], f"seeds of {len(seeds)} whose page figures differ from worldtool info --json (first 2)")


pt.table("figures", FIGURE_GROUPS, figures_equal_info)


def map_figures_equal_info(context, kind):
    context.game.write("world/damaged.map", pt.damage(kind, pt.clean_map(context)))
    browser = context.open(context.page("world/damaged.map"))
    pt.equal(browser.run("return App.world().figures"), world_figures(context.info("world/damaged.map")),
             "the page's figures of the map against worldtool info --json")


pt.table("map-figures", [(kind, kind) for kind in ["twenty-lines", "unknown-ids", "binary"]], map_figures_equal_info)


def report_section(report, heading):
    """The value after "heading: " in info's text report, and the indented lines under it."""
    lines = report.split("\n")
    at = next(i for i, line in enumerate(lines) if line.startswith(f"{heading}: "))
    below = []
    for line in lines[at + 1:]:
        if not line.startswith("  "):
            break
        below.append(line.strip())
    return lines[at][len(heading) + 2:], below


@pt.case("the-panel-reads-as-info-reports")
def panel_reads_as_info(context):
    browser = context.open(context.page())
    for seed in (1400, 77, 3947):
        browser.run("document.getElementById('seed-input').value = arguments[0]", str(seed))
        browser.element("seed-form").submit()
        report = context.worldtool("info", context.seed_map(seed)).stdout.decode()
        panel = browser.run("""return Object.fromEntries([...document.querySelectorAll('#figures dd')].map((dd) =>
            [dd.dataset.figure, [dd.firstChild.textContent, [...dd.querySelectorAll('li')].map((li) => li.textContent)]]))""")
        for heading, figure in [("surface", "surface"), ("longest flat", "longest_flat"), ("ore", "ore"),
                                ("lakes", "lakes"), ("trees", "trees")]:
            pt.equal(panel[figure], list(report_section(report, heading)), f"seed {seed}'s {heading} in the panel")


# --- the layers, against the cells of the map file ---

AIR, WOOD, LEAVES, WATER, MESE = (f"quillonmarsh:{name}" for name in ("air", "wood", "leaves", "water", "mese"))
SIDES = {"left": (-1, 0), "right": (1, 0), "top": (0, -1), "bottom": (0, 1)}
COLOURS = {"lakes": (0, 255, 255), "trees": (255, 0, 255), "flat": (255, 128, 0), "ore": (255, 0, 0),
           "surface": (255, 255, 255), "largest": (255, 255, 0), "places": (255, 208, 0)}
PLACE_ALPHA = 0.35  # how much a place's shade covers the cell under it
SCALE = 2  # device pixels to a CSS pixel: a layer's line is then 4 pixels wide at the fitted zoom
DEPTH = 1  # how far inside a side its pixel is sampled


def lakes_of(cells, water):
    """The water cells' bodies, joined side by side or one above the other, each a set of cells,
    in the order of their first cell column by column."""
    lakes, seen = [], set()
    for x in range(pt.SIZE):
        for y in range(pt.SIZE):
            if cells[x][y] != water or (x, y) in seen:
                continue
            body, pending = set(), [(x, y)]
            seen.add((x, y))
            while pending:
                cx, cy = pending.pop()
                body.add((cx, cy))
                for dx, dy in SIDES.values():
                    n = (cx + dx, cy + dy)
                    if 0 <= n[0] < pt.SIZE and 0 <= n[1] < pt.SIZE and n not in seen and cells[n[0]][n[1]] == water:
                        seen.add(n)
                        pending.append(n)
            lakes.append(body)
    return lakes


def surface_row(cells, x, sky):
    return next((y for y in range(pt.SIZE) if cells[x][y] not in sky), None)


def outlined(regions):
    """{(cell, side)} of the sides along which each region's outline runs."""
    sides = set()
    for region in regions:
        for (x, y) in region:
            for side, (dx, dy) in SIDES.items():
                if (x + dx, y + dy) not in region:
                    sides.add(((x, y), side))
    return sides


def expected_marks(layer, cells, info, ids):
    """{(cell, side)} where the layer's colour shows just inside a side of a cell, from the cells
    themselves and where info says the figures lie."""
    if layer == "lakes":
        lakes = lakes_of(cells, ids[WATER])
        found = [{"left": min(x for x, _ in lake), "right": max(x for x, _ in lake), "top": min(y for _, y in lake),
                  "cells": len(lake)} for lake in lakes]
        pt.equal(found, info["lakes"], "the test's own lakes against info's")
        return outlined(lakes)
    if layer == "trees":
        trunks = []
        for tree in info["trees"]:
            x, y = tree["column"], tree["ground"] - 1
            trunk = set()
            while y >= 0 and cells[x][y] == ids[WOOD]:
                trunk.add((x, y))
                y -= 1
            trunks.append(trunk)
        return outlined(trunks)
    if layer == "ore":
        return outlined([{(x, y)} for x in range(pt.SIZE) for y in range(pt.SIZE) if cells[x][y] == ids[MESE]])
    sky = {ids[AIR], ids[WOOD], ids[LEAVES], -1}
    if layer == "flat":
        flat = info["longest_flat"]
        return {((x, surface_row(cells, x, sky)), "bottom") for x in range(flat["start"], flat["start"] + flat["length"])}
    rows = [info["surface"]["highest"], info["surface"]["lowest"]]
    marks = {((x, place["row"]), "top") for place in rows for x in range(pt.SIZE)}
    return marks | outlined([{(place["column"], place["row"])} for place in rows])


def layer_marks_cells(context, layer, world):
    """With only `layer` on, its colour shows just inside exactly the sides that the map's own
    cells and info's figures call for, over every cell of the world."""
    if isinstance(world, int):
        path, hash_text = context.seed_map(world), f"#seed={world}&layers={layer}"
        page = context.page()
    else:
        path = context.game.write("world/drawn.map", world)
        page, hash_text = context.page("world/drawn.map"), f"#map=world%2Fdrawn.map&layers={layer}"
    with open(path) as written:
        cells = pt.parse_map(written.read())
    ids = {name.decode(): id for id, (name, _) in enumerate(context.game.node_list())}
    expected = expected_marks(layer, cells, context.info(path), ids)
    pt.check(expected, "the world has something for this layer to show")
    browser = context.open(page, hash_text, scale=SCALE)
    image = browser.canvas_pixels()
    ratio = image.width / browser.run("return document.getElementById('world').getBoundingClientRect().width")
    edges = pt.CellEdges(browser.state(), image.width, image.height, ratio)
    wrong = []
    for x in range(pt.SIZE):
        for y in range(pt.SIZE):
            for side in SIDES:
                marked = image.getpixel(edges.inside(x, y, side, DEPTH)) == COLOURS[layer]
                if marked != (((x, y), side) in expected):
                    wrong.append(((x, y), side, "marked" if marked else "not marked"))
    pt.equal(wrong[:5], [], f"sides of cells marked otherwise than the {layer} call for (first 5)")
    pt.equal(browser.run("return [...document.querySelectorAll('#layers input:checked')].map((box) => box.value)"),
             [layer], "the layers switched on")


def two_lakes_at_a_corner():
    """A map of air over stone, with water cells that touch only at a corner: two lakes, not one,
    and a third one cell wide against the world's right edge."""
    def node(x, y):
        if (x, y) in {(10, 20), (11, 21), (12, 21), (11, 22)} or (x == 49 and 20 <= y <= 23):
            return 8
        return 1 if y < 20 else 4
    return "".join("".join(f"{node(x, y)} " for y in range(pt.SIZE)) + "\n" for x in range(pt.SIZE))


pt.table("layer", [
    ("lakes-of-seed-1400", "lakes", 1400),
    ("lakes-of-seed-3947", "lakes", 3947),
    ("lakes-touching-at-a-corner-and-the-edge", "lakes", two_lakes_at_a_corner()),
    ("trees-of-seed-1400", "trees", 1400),
    ("trees-of-seed-99", "trees", 99),
    ("flat-of-seed-1400", "flat", 1400),
    ("flat-of-seed-5434", "flat", 5434),
    ("ore-of-seed-1400", "ore", 1400),
    ("surface-of-seed-77", "surface", 77),
], layer_marks_cells)


def numbers_show_over_every_layer(context, seed, scale):
    """Each lake's number, the black edge of its digits, shows the same with every layer on as with
    the lakes alone: no other layer's mark hides it."""
    page = context.page()
    lakes = len(context.info(context.seed_map(seed))["lakes"])
    pt.check(lakes > 1, "a world of several lakes")

    def drawn(layers):
        browser = context.open(page, f"#seed={seed}&layers={layers}", scale=scale)
        return browser.canvas_pixels()

    bare, alone, every = drawn(""), drawn("lakes"), drawn(",".join(COLOURS))
    edge = [(x, y) for x in range(alone.width) for y in range(alone.height)
            if alone.getpixel((x, y)) == (0, 0, 0) and bare.getpixel((x, y)) != (0, 0, 0)]
    pt.check(len(edge) > 20 * lakes, f"only {len(edge)} pixels of the numbers' edges for {lakes} lakes")
    hidden = [point for point in edge if every.getpixel(point) != (0, 0, 0)]
    pt.equal(hidden[:5], [], f"pixels of the lakes' numbers, of {len(edge)}, hidden with every layer on (first 5)")


# At one device pixel to a CSS pixel the fitted zoom's cells are small, and a number at its least
# size fills its cell.
pt.table("lake-numbers-show-over-every-layer", [
    ("of-seed-minus-989690", -989690, 1),  # its first lake's number lies on the longest flat stretch
    ("of-seed-1400", 1400, 1),
    ("of-seed-3947-at-twice-the-pixel-density", 3947, 2),
], numbers_show_over_every_layer)


@pt.case("layers-switch-from-the-keyboard-and-stay-in-the-address")
def layers_from_keyboard(context):
    from selenium.webdriver.common.keys import Keys
    browser = context.open(context.page(), "#seed=1400")
    boxes = browser.driver.find_elements("css selector", "#layers input")
    pt.equal([box.get_attribute("value") for box in boxes], list(COLOURS), "the layers listed")
    boxes[0].send_keys(Keys.SPACE)
    boxes[3].send_keys(Keys.SPACE)
    browser.wait(lambda: "layers=lakes,ore" in browser.run("return location.hash"), "the layers in the address",
                 give_up=lambda: browser.run("return location.hash"))
    link = browser.run("return location.hash")
    image = browser.canvas_pixels()
    colours = {colour for _, colour in image.getcolors(image.width * image.height)}
    pt.check(COLOURS["lakes"] in colours and COLOURS["ore"] in colours, "the lakes' and the ore's colours drawn")
    browser.open(context.game.path("world/world.html"), link)
    pt.equal([box.is_selected() for box in browser.driver.find_elements("css selector", "#layers input")],
             [True, False, False, True, False, False, False], "the layers on after the link reopened the page")
    pt.equal(browser.canvas_pixels().tobytes(), image.tobytes(), "the canvas after the link reopened the page")
    boxes = browser.driver.find_elements("css selector", "#layers input")
    boxes[0].send_keys(Keys.SPACE)
    boxes[3].send_keys(Keys.SPACE)
    colours = {colour for _, colour in browser.canvas_pixels().getcolors(image.width * image.height)}
    pt.equal(colours & set(COLOURS.values()), set(), "layer colours left once both are off")


def switch_layer(browser, name):
    """Switches a layer from its list, and waits for the frame after the one it is painted in."""
    browser.driver.find_element("css selector", f"#layers input[value='{name}']").click()
    browser.driver.execute_async_script(
        "const done = arguments[0]; requestAnimationFrame(() => requestAnimationFrame(() => done()));")


# A search's places: a lake within some columns and a trunk in others.
PLACES = {"lake_in": (10, 30), "tree_in": (35, 45)}


@pt.case("a-search-s-places-shaded-its-largest-lake-marked-and-both-in-the-panel")
def places_and_largest_lake(context):
    """A match opened from a search that asked for a lake and a trunk in some columns: the place
    layer shades exactly those columns over the world as it was drawn without it, the largest
    lake's layer marks the middle of exactly its cells, and the panel names the lake and the trunk
    that the search found there, and the largest lake, as info's figures give them."""
    asked = [part for key, (first, last) in PLACES.items() for part in (f"--{key.replace('_', '-')}", f"{first}..{last}")]
    first_match = context.worldtool("find", "--lakes", "2..", *asked, "--from", "0", "--to", "100000", "--limit", "1",
                                    "--json").stdout
    seed = json.loads(first_match)["seed"]
    path = context.seed_map(seed)
    with open(path) as written:
        cells = pt.parse_map(written.read())
    info = context.info(path)
    ids = {name.decode(): id for id, (name, _) in enumerate(context.game.node_list())}
    hash_text = f"#seed={seed}&" + "&".join(f"{key}={first}..{last}" for key, (first, last) in PLACES.items())
    browser = context.open(context.page(), hash_text, scale=SCALE)
    bare = browser.canvas_pixels()
    ratio = bare.width / browser.run("return document.getElementById('world').getBoundingClientRect().width")
    centres = pt.cell_centres(browser.state(), bare.width, bare.height, ratio)
    pt.check(len(centres) == pt.SIZE * pt.SIZE, "every cell's middle on the canvas")

    switch_layer(browser, "places")
    shaded = browser.canvas_pixels()
    columns = {x for first, last in PLACES.values() for x in range(first, last + 1)}
    wrong = []
    for (x, y), point in centres.items():
        under, shown = bare.getpixel(point), shaded.getpixel(point)
        wanted = tuple(round(u * (1 - PLACE_ALPHA) + c * PLACE_ALPHA) for u, c in zip(under, COLOURS["places"])) \
            if x in columns else under
        if any(abs(a - b) > 2 for a, b in zip(shown, wanted)):
            wrong.append(((x, y), shown, wanted))
    pt.equal(wrong[:5], [], "cells' middles shaded otherwise than their columns call for (first 5)")

    switch_layer(browser, "places")
    switch_layer(browser, "largest")
    marked = browser.canvas_pixels()
    lakes = lakes_of(cells, ids[WATER])
    largest = max(lakes, key=len)  # the first of the largest, as the lakes are listed
    pt.equal(len(largest), max(lake["cells"] for lake in info["lakes"]), "the test's largest lake against info's")
    wrong = [(x, y) for (x, y), point in centres.items()
             if (marked.getpixel(point) == COLOURS["largest"]) != ((x, y) in largest)]
    pt.equal(wrong[:5], [], "cells' middles marked otherwise than the largest lake calls for (first 5)")

    panel = browser.run("""return Object.fromEntries([...document.querySelectorAll('#figures dd')].map((dd) =>
        [dd.dataset.figure, [dd.previousElementSibling.textContent, dd.textContent]]))""")
    first, last = PLACES["lake_in"]
    number, lake = next((n, lake) for n, lake in enumerate(info["lakes"], 1) if first <= lake["left"] and lake["right"] <= last)
    low, high = PLACES["tree_in"]
    trunk = next(tree["column"] for tree in info["trees"] if low <= tree["column"] <= high)
    at = next(n for n, lake in enumerate(info["lakes"], 1) if lake["cells"] == len(largest))
    pt.equal([panel.get("lake_in"), panel.get("tree_in"), panel.get("largest_lake")], [
        [f"Lake within columns {first} to {last}", f"lake {number}, columns {lake['left']} to {lake['right']}"],
        [f"Trunk in columns {low} to {high}", f"column {trunk}"],
        ["Largest lake", f"{len(largest)} cells, lake {at}"]], "the panel's lines of the search's places and largest lake")


if __name__ == "__main__":
    sys.exit(pt.main())
