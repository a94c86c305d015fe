"""Two worlds compared in the world page, against the real `worldtool diff`: for each pair of the
table the count, the listed cells and the cells ringed on both canvases are exactly diff's; side
by side both views zoom and move together; one over the other, the second shows right of the
split that its slider moves; and the address keeps both worlds and the mode."""

import io
import os
import sys
import urllib.parse

sys.path.insert(0, os.path.dirname(__file__))
import pagetest as pt

WINDOW = (1600, 900)
SCALE = 2  # device pixels to a CSS pixel: a ring's line is then 3 pixels wide at the fitted zoom
RING = (255, 255, 0)  # the inner ring of a differing cell
DEPTH = 4  # into the inner ring, from a cell's side
LISTED = 100  # the differences the page lists; the rest it counts


def changed_cell(text):
    """The map with one cell changed: stone to air at column 30, row 35."""
    lines = text.split(b"\n")
    tokens = lines[30].split(b" ")
    tokens[35] = b"1" if tokens[35] != b"1" else b"4"
    lines[30] = b" ".join(tokens)
    return b"\n".join(lines)


# Each pair: how to write its maps, and the address's keys for the two worlds. The maps are
# embedded as world/a.map and world/b.map where a pair uses them.
PAIRS = [
    ("equal-worlds", lambda clean: {"b": clean}, "seed=1400&map2=world%2Fb.map"),
    ("one-cell-changed", lambda clean: {"a": clean, "b": changed_cell(clean)}, "map=world%2Fa.map&map2=world%2Fb.map"),
    ("two-different-seeds", lambda clean: {}, "seed=1400&seed2=77"),
    ("a-damaged-map-against-its-clean-self", lambda clean: {"a": clean, "b": pt.damage("twenty-lines", clean)},
     "map=world%2Fa.map&map2=world%2Fb.map"),
    ("a-map-with-unknown-ids-against-its-clean-self", lambda clean: {"a": clean, "b": pt.damage("unknown-ids", clean)},
     "map=world%2Fa.map&map2=world%2Fb.map"),
]


def world_path(context, params, seed_key, map_key):
    if seed_key in params:
        return context.seed_map(int(params[seed_key]))
    return context.game.path(params[map_key])


def ringed_cells(browser, canvas):
    image = browser.canvas_pixels(canvas)
    ratio = image.width / browser.run("return document.getElementById(arguments[0]).getBoundingClientRect().width",
                                      canvas)
    edges = pt.CellEdges(browser.state(), image.width, image.height, ratio)
    return {(x, y) for x in range(pt.SIZE) for y in range(pt.SIZE)
            if image.getpixel(edges.inside(x, y, "left", DEPTH)) == RING}


def differences_equal_diff(context, make_maps, keys):
    clean = pt.clean_map(context)
    maps = []
    for name, text in make_maps(clean).items():
        maps.append(f"world/{name}.map")
        context.game.write(maps[-1], text)
    page = context.page(*maps)
    params = dict(urllib.parse.parse_qsl(keys))
    diff = context.worldtool("diff", world_path(context, params, "seed", "map"),
                             world_path(context, params, "seed2", "map2"), expect=None).stdout.decode()
    lines = diff.rstrip("\n").split("\n")
    cells = {tuple(int(n) for n in line[1:line.index(")")].split(", ")) for line in lines[:-1]}
    browser = context.open(page, f"#{keys}&compare=side", window=WINDOW, scale=SCALE)
    pt.equal(browser.text("difference-count"), lines[-1], "the count of differing cells")
    listed = browser.run("return [...document.querySelectorAll('#difference-list li')].map((li) => li.textContent)")
    more = len(lines) - 1 - LISTED
    pt.equal(listed, lines[:min(len(lines) - 1, LISTED)] + ([f"… and {more} more (worldtool diff lists them all)"]
                                                            if more > 0 else []), "the differing cells listed")
    for canvas in ("world", "world-b"):
        ringed = ringed_cells(browser, canvas)
        pt.equal((sorted(ringed - cells)[:5], sorted(cells - ringed)[:5]), ([], []),
                 f"cells ringed on {canvas} but not listed by diff, and listed but not ringed (first 5 each)")
    pt.check_page_kept_to_itself(browser, page)


pt.table("differences", PAIRS, differences_equal_diff)


def states(browser):
    return browser.run("return [App.view().state(), App.other().state()]")


def pixels_show(context, browser, canvas, cells, keep, highlight=None):
    """Every cell whose middle shows on `canvas` for which keep(px) holds has its node's colour
    (under a highlight, the highlighted node's cells alone keep theirs)."""
    nodes = context.game.node_list()
    image = browser.canvas_pixels(canvas)
    ratio = image.width / browser.run("return document.getElementById(arguments[0]).getBoundingClientRect().width",
                                      canvas)
    state = browser.state()  # the second view's is the same
    centres = pt.cell_centres(state, image.width, image.height, ratio)
    shown = {cell: point for cell, point in centres.items() if keep(point[0] / image.width)}
    wrong = [cell for cell, point in shown.items()
             if (image.getpixel(point) == pt.expected_colour(nodes, cells[cell[0]][cell[1]]))
             != (highlight is None or cells[cell[0]][cell[1]] == highlight)]
    pt.check(len(shown) > 100, f"only {len(shown)} cells checked")
    pt.equal(wrong[:5], [], f"cells on {canvas} painted otherwise than in their node's colour or dimmed (first 5)")


@pt.case("side-by-side-both-views-zoom-and-move-together")
def side_by_side_in_step(context):
    from selenium.webdriver.common.action_chains import ActionChains
    from selenium.webdriver.common.keys import Keys
    browser = context.open(context.page(), "#seed=1400&seed2=77&compare=side")
    first, second = states(browser)
    pt.equal(first, second, "the views' states on opening")
    browser.element("world").send_keys("+" + Keys.ARROW_RIGHT * 3)
    first, second = states(browser)
    pt.equal((second, first["x"]), (first, 28), "the second view after keys on the first")
    ActionChains(browser.driver).move_to_element(browser.element("world-b")).click_and_hold() \
        .move_by_offset(-80, 40).release().perform()
    first, second = states(browser)
    pt.equal(first, second, "the first view after a drag on the second")
    pixels_show(context, browser, "world", context.generated(1400), lambda share: True)
    pixels_show(context, browser, "world-b", context.generated(77), lambda share: True)


@pt.case("one-over-the-other-the-slider-moves-the-split")
def one_over_other(context):
    from selenium.webdriver.common.keys import Keys
    browser = context.open(context.page(), "#seed=1400&seed2=77&compare=over&split=0.3")
    a, b = context.generated(1400), context.generated(77)
    margin = 0.01  # cells next to the split's line are left out
    pixels_show(context, browser, "world", a, lambda share: share < 0.3 - margin)
    pixels_show(context, browser, "world-b", b, lambda share: share > 0.3 + margin)
    slider = browser.element("compare-split")
    slider.send_keys(Keys.ARROW_RIGHT * 20)
    browser.wait(lambda: "split=0.5" in browser.run("return location.hash"), "the split in the address",
                 give_up=lambda: browser.run("return location.hash"))
    # What shows of the second canvas is what lies right of the split: the first shows through.
    pixels_show(context, browser, "stages", a, lambda share: share < 0.5 - margin)
    pixels_show(context, browser, "stages", b, lambda share: share > 0.5 + margin)


def node_id(context, name):
    return [node[0] for node in context.game.node_list()].index(name.encode())


@pt.case("a-highlight-shows-on-both-worlds-and-stays-in-the-address")
def highlight_compared(context):
    page = context.page()  # its start-up writes the node list
    water = node_id(context, "quillonmarsh:water")
    browser = context.open(page, f"#seed=1400&seed2=77&compare=side&node={water}")
    pt.equal([state["highlight"] for state in states(browser)], [water, water], "the highlight of both views")
    pt.check(f"&node={water}" in pt.written_address(browser), "the highlight in the address")
    pixels_show(context, browser, "world", context.generated(1400), lambda share: True, highlight=water)
    pixels_show(context, browser, "world-b", context.generated(77), lambda share: True, highlight=water)


def colours_of(image):
    return {colour for _, colour in image.getcolors(image.width * image.height)}


def export_shows_what_is_shown(context, hash_text, saved_as, layers):
    """Export saves the world pane as it shows (both worlds, as they are laid out), and below it a
    legend with the colour of every node of either world, of each layer on and of the rings."""
    from PIL import Image
    browser = context.open(context.page(), hash_text, window=WINDOW)
    pt.equal(browser.text("messages"), "", "the page's messages")
    shown = browser.canvas_pixels("stages")
    browser.element("export").click()
    image = Image.open(io.BytesIO(browser.downloaded(saved_as))).convert("RGB")
    pt.check(image.width >= shown.width and image.height > shown.height, f"the picture is {image.size}, shown {shown.size}")
    split = browser.run("return App.other() && document.getElementById('compare-split').hidden ? null : "
                        "Number(document.getElementById('compare-split').value)")
    line = None if split is None else round(split * shown.width)
    differing = [(x, y) for y in range(shown.height) for x in range(shown.width)
                 if (line is None or abs(x - line) > 2) and image.getpixel((x, y)) != shown.getpixel((x, y))]
    pt.equal(differing[:5], [], "pixels of the picture unlike the pane as shown (first 5; the split's line aside)")
    legend = colours_of(image.crop((0, shown.height, image.width, image.height)))
    nodes = context.game.node_list()
    wanted = {pt.expected_colour(nodes, node) for seed in (1400, 77) for column in context.generated(seed) for node in column}
    wanted |= {LAYER_COLOURS[layer] for layer in layers} | {RING}
    pt.equal(wanted - legend, set(), "colours of nodes and marks missing from the legend's swatches")


LAYER_COLOURS = {"lakes": (0, 255, 255), "ore": (255, 0, 0), "trees": (255, 0, 255)}

pt.table("export", [
    ("side-by-side-with-a-highlight-and-layers", "#seed=1400&seed2=77&compare=side&node=8&layers=lakes,ore",
     "seed-1400-beside-seed-77.png", ["lakes", "ore"]),
    ("one-over-the-other-with-a-layer", "#seed=1400&seed2=77&compare=over&split=0.4&layers=trees",
     "seed-1400-beside-seed-77.png", ["trees"]),
], export_shows_what_is_shown)


@pt.case("the-compare-form-takes-the-seed-or-the-map-given-last-and-both-as-the-address-does")
def compare_form(context):
    from selenium.webdriver.support.ui import Select
    context.worldtool("generate", "--seed", "77")
    page = context.page()
    browser = context.open(page, "#seed=1400")
    maps = Select(browser.element("compare-map"))
    seed = browser.element("compare-seed")
    maps.select_by_visible_text("world/map")
    seed.send_keys("3947")
    pt.equal(maps.first_selected_option.get_attribute("value"), "", "the map chosen once a seed is typed")
    browser.element("compare-form").submit()
    pt.equal(browser.text("world-title"), "Seed 1400 beside Seed 3947", "the title after the seed was typed last")
    maps.select_by_visible_text("world/map")
    pt.equal(seed.get_attribute("value"), "", "the seed typed once a map is chosen")
    browser.element("compare-form").submit()
    pt.equal(browser.text("world-title"), "Seed 1400 beside Map world/map", "the title after the map was chosen last")
    browser.open(page, "#seed=1400&seed2=3947&map2=world%2Fmap")
    pt.equal(browser.text("world-title"), "Seed 1400 beside Seed 3947", "the title from an address naming both")
    pt.check('the map "world/map" is left out' in browser.text("messages"), f"the messages {browser.text('messages')!r}")
    browser.run("document.getElementById('compare-seed').value = '5'; document.getElementById('compare-map').value = 'world/map'")
    browser.element("compare-form").submit()
    pt.equal(browser.text("world-title"), "Seed 1400 beside Seed 5", "the title from a form holding both")
    invalid = "return document.getElementById('compare-seed').getAttribute('aria-invalid')"
    for text, marked in (("5x", "true"), ("6", None)):
        browser.run("document.getElementById('compare-seed').value = arguments[0]", text)
        browser.element("compare-form").submit()
        pt.equal(browser.run(invalid), marked, f"the seed field marked invalid for {text!r}")


@pt.case("the-address-keeps-both-worlds-and-the-mode")
def address_round_trip(context):
    context.worldtool("generate", "--seed", "77")
    page = context.page()
    link = "#seed=1400&map2=world%2Fmap&compare=over&split=0.25&zoom=20&x=10&y=30"
    browser = context.open(page, link)
    first, second = states(browser)
    pt.equal((first["zoom"], first["x"], first["y"], second), (20, 10, 30, first), "both views opened from the link")
    pt.equal(browser.text("world-title"), "Seed 1400 beside Map world/map", "the title")
    pt.equal(browser.run("return document.getElementById('compare-mode').value"), "over", "the mode shown")
    pt.equal(pt.written_address(browser), link, "the address once the page has rewritten it")
    browser.element("compare-end").click()
    browser.wait(lambda: "map2" not in browser.run("return location.hash"), "the comparison gone from the address")
    pt.equal(browser.text("world-title"), "Seed 1400", "the title after End")


if __name__ == "__main__":
    sys.exit(pt.main())
