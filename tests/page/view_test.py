"""The world page's view in a real browser: the canvas's pixels against the worlds that worldtool
writes and the colours of the node list, the hover line, the legend and its highlight, the
address kept in step with the view, the window's size, the mouse, the wheel, the keys and the
PNG export."""

import io
import math
import os
import sys
import urllib.parse

sys.path.insert(0, os.path.dirname(__file__))
import pagetest as pt

MAP_SEED = 1400  # the world embedded as world/map


def node_id(context, name):
    return [node[0] for node in context.game.node_list()].index(name.encode())


def map_page_file(context):
    """The page with the world of MAP_SEED embedded as world/map (the node list is written too)."""
    context.worldtool("generate", "--seed", str(MAP_SEED))
    return context.page()


def map_page(context, hash_text=""):
    return context.open(map_page_file(context), hash_text)


def shown_reference(context, browser):
    """The cells the page ought to show: worldtool's map of its seed, or the embedded map file."""
    state_title = browser.text("world-title")
    if state_title.startswith("Seed "):
        return context.generated(int(state_title.split(" ")[1]))
    with open(context.game.path("world/map")) as embedded:
        return pt.parse_map(embedded.read())


def check_pixels(context, browser, cells, highlight=None, every_cell=False):
    """Every cell whose middle shows on the canvas has its node's colour there (under a highlight,
    the highlighted node's cells alone keep theirs); with `every_cell`, all 2,500 show, and each
    pixel of the world's square has one node's colour: no blur, no seam."""
    nodes = context.game.node_list()
    image = browser.canvas_pixels()
    ratio = image.width / canvas_box(browser)["width"]
    centres = pt.cell_centres(browser.state(), image.width, image.height, ratio)
    if every_cell:
        pt.equal(len(centres), pt.SIZE * pt.SIZE, "cells whose middle shows")
    wrong = []
    for (x, y), point in centres.items():
        colour = image.getpixel(point)
        own = pt.expected_colour(nodes, cells[x][y])
        keeps = highlight is None or cells[x][y] == highlight
        if (colour == own) != keeps:
            wrong.append(((x, y), colour, own, "kept" if keeps else "dimmed"))
    pt.equal(wrong[:5], [], f"cells of {len(centres)} painted wrong (cell, pixel, node colour, wanted; first 5)")
    if every_cell and highlight is None:
        palette = {pt.expected_colour(nodes, cells[x][y]) for x in range(pt.SIZE) for y in range(pt.SIZE)}
        xs = [p[0] for p in centres.values()]
        ys = [p[1] for p in centres.values()]
        box = (min(xs), min(ys), max(xs), max(ys))
        stray = {image.getpixel((x, y)) for x in range(box[0], box[2] + 1) for y in range(box[1], box[3] + 1)} - palette
        pt.equal(stray, set(), "colours inside the world that no node has")


def pixels(context, hash_text, every_cell, scale=1):
    browser = context.open(map_page_file(context), hash_text, scale=scale)
    pt.equal(browser.run("return devicePixelRatio"), scale, "device pixels to a CSS pixel")
    check_pixels(context, browser, shown_reference(context, browser), every_cell=every_cell)


pt.table("pixels", [
    ("seed-1400-fitted", "#seed=1400", True),
    ("seed-1400-fitted-at-twice-the-pixel-density", "#seed=1400", True, 2),
    ("seed-1400-close-at-one-and-a-half-the-pixel-density", "#seed=1400&zoom=29.3&x=30&y=22", False, 1.5),
    ("seed-1400-close", "#seed=1400&zoom=37.5&x=10.5&y=30.25", False),
    ("seed-range-start-fitted", "#seed=-2147483648", True),
    ("seed-range-start-close", "#seed=-2147483648&zoom=23&x=40&y=8", False),
    ("seed-tree-search-ends-early-fitted", "#seed=5434", True),
    ("embedded-map-fitted", "", True),
    ("embedded-map-close", "#map=world%2Fmap&zoom=51&x=30&y=20", False),
], pixels)


def point_at(browser, cell):
    """The client point in the middle of a cell, from the view's zoom and centre."""
    state = browser.state()
    box = browser.run("return document.getElementById('world').getBoundingClientRect().toJSON()")
    return (box["x"] + box["width"] / 2 + (cell[0] + 0.5 - state["x"]) * state["zoom"],
            box["y"] + box["height"] / 2 + (cell[1] + 0.5 - state["y"]) * state["zoom"])


def move_to(browser, cell):
    """Moves the real pointer over a cell."""
    from selenium.webdriver.common.actions.action_builder import ActionBuilder
    x, y = point_at(browser, cell)
    actions = ActionBuilder(browser.driver)
    actions.pointer_action.move_to_location(int(x), int(y))
    actions.perform()


def hover_line(context, cells, cell):
    nodes = context.game.node_list()
    node = cells[cell[0]][cell[1]]
    return f"{cell[0]}, {cell[1]}: {nodes[node][0].decode()} ({node})"


@pt.case("hover-names-the-cell-under-the-pointer")
def hover_names_cells(context):
    browser = map_page(context, "#seed=1400&zoom=11&x=25&y=25")
    cells = context.generated(MAP_SEED)
    for cell in [(0, 0), (49, 0), (0, 49), (49, 49), (25, 30), (13, 7), (7, 13)]:
        move_to(browser, cell)
        browser.wait(lambda: browser.text("hover") == hover_line(context, cells, cell), f"the hover line for {cell}",
                     give_up=lambda: browser.text("hover"))
    pt.equal(browser.element("hover").get_attribute("aria-live"), "polite", "the hover line's live region")


@pt.case("keys-move-the-view-and-name-the-centre-cell")
def keys_name_centre(context):
    from selenium.webdriver.common.keys import Keys
    browser = map_page(context, "#seed=1400")
    cells = context.generated(MAP_SEED)
    canvas = browser.element("world")
    fitted = browser.state()["zoom"]
    canvas.send_keys(Keys.ARROW_RIGHT * 3 + Keys.ARROW_DOWN * 2)
    state = browser.state()
    pt.equal((state["x"], state["y"]), (28, 27), "the centre after 3 right and 2 down")
    pt.equal(browser.text("hover"), hover_line(context, cells, (28, 27)), "the hover line")
    image = browser.canvas_pixels()
    # The centre cell's corner lies at the canvas's centre: its first pixel is the first whose own
    # centre lies past that point.
    left, top = math.ceil(image.width / 2 - 0.5), math.ceil(image.height / 2 - 0.5)
    nodes = context.game.node_list()
    pt.equal((image.getpixel((left, top)), image.getpixel((left + 1, top + 1))), ((0, 0, 0), (255, 255, 255)),
             "the outline of the centre cell, black then white")
    middle = int(fitted / 2)
    pt.equal(image.getpixel((left + middle, top + middle)), pt.expected_colour(nodes, cells[28][27]),
             "the centre cell's own colour inside its outline")
    canvas.send_keys(Keys.SHIFT + Keys.ARROW_LEFT)
    pt.equal(browser.state()["x"], 18, "the centre after Shift+left, ten cells")
    canvas.send_keys("+")
    pt.equal(round(browser.state()["zoom"], 6), round(fitted * 1.25, 6), "the zoom after +")
    canvas.send_keys("-")
    canvas.send_keys("-")
    pt.equal(round(browser.state()["zoom"], 6), round(fitted / 1.25, 6), "the zoom after + - -")
    canvas.send_keys("0")
    pt.equal((browser.state()["fitted"], browser.state()["zoom"]), (True, fitted), "fitted again after 0")


def address_cell(browser):
    """The cell at the centre as the address gives it: the whole cells of its x and y, once the
    page has written it."""
    fields = dict(urllib.parse.parse_qsl(pt.written_address(browser).lstrip("#")))
    return f"{math.floor(float(fields['x']))}, {math.floor(float(fields['y']))}"


def keyboard_cell_agrees_with_address(context, window):
    from selenium.webdriver.common.keys import Keys
    browser = context.open(map_page_file(context), "#seed=1400", window=window)
    canvas = browser.element("world")
    for key in ["+", Keys.ARROW_RIGHT, "+", Keys.ARROW_DOWN, "+", Keys.ARROW_RIGHT, "-", Keys.ARROW_RIGHT]:
        canvas.send_keys(key)
        named = browser.text("hover").split(":")[0]
        pt.equal(named, address_cell(browser), f"the cell named after {key!r} against the address {browser.run('return location.hash')}")


# Windows whose fitted zoom, zoomed about the centre, once left the centre a hair short of a cell's edge.
pt.table("keyboard-cursor-cell-agrees-with-the-address", [
    ("row-short-of-its-edge", (1200, 700)),
    ("column-short-of-its-edge", (1200, 703)),
], keyboard_cell_agrees_with_address)


def legend_rows(browser):
    return browser.run("""return [...document.querySelectorAll('#legend li')].map((item) =>
        [item.querySelector('.name').textContent, Number(item.querySelector('.count').textContent)])""")


def counts_of(cells, nodes):
    counts = {}
    for column in cells:
        for node in column:
            counts[node] = counts.get(node, 0) + 1
    return [[nodes[node][0].decode(), counts[node]] for node in sorted(counts)]


@pt.case("legend-lists-every-node-present-with-its-count")
def legend_counts(context):
    browser = map_page(context, "#seed=1400")
    pt.equal(legend_rows(browser), counts_of(context.generated(MAP_SEED), context.game.node_list()), "legend rows")
    browser.run("document.getElementById('seed-input').value = '3947'")
    browser.element("seed-form").submit()
    pt.equal(legend_rows(browser), counts_of(context.generated(3947), context.game.node_list()),
             "legend rows after seed 3947 was typed")


def legend_button(browser, node):
    return browser.run("return document.querySelectorAll('#legend button')[arguments[0]]",
                       [row[0] for row in legend_rows(browser)].index(node))


def wait_for_address(browser, part):
    browser.wait(lambda: part in urllib.parse.unquote(browser.run("return location.hash")), f"{part} in the address",
                 give_up=lambda: browser.run("return location.hash"))


@pt.case("pressing-a-node-highlights-its-cells-and-dims-the-rest")
def legend_highlight(context):
    browser = map_page(context, "#seed=1400")
    cells = context.generated(MAP_SEED)
    button = legend_button(browser, "quillonmarsh:stone")
    button.click()
    pt.equal(button.get_attribute("aria-pressed"), "true", "the pressed button's state")
    stone = node_id(context, "quillonmarsh:stone")
    check_pixels(context, browser, cells, highlight=stone, every_cell=True)
    wait_for_address(browser, f"node={stone}")
    button.click()
    pt.equal(button.get_attribute("aria-pressed"), "false", "the button's state after a second press")
    check_pixels(context, browser, cells, every_cell=True)


def address_fields(browser):
    return dict(urllib.parse.parse_qsl(browser.run("return location.hash").lstrip("#")))


@pt.case("a-link-with-an-address-opens-the-same-view")
def address_round_trip(context):
    page = map_page_file(context)
    stone = node_id(context, "quillonmarsh:stone")
    link = f"#seed=77&zoom=31.5&x=12.25&y=30.75&node={stone}"
    browser = context.open(page, link)
    state = browser.state()
    pt.equal((state["zoom"], state["x"], state["y"], state["highlight"], state["fitted"]),
             (31.5, 12.25, 30.75, stone, False),
             "the view opened from the link")
    pt.equal(browser.text("world-title"), "Seed 77", "the world's title")
    pt.equal(browser.run("return document.getElementById('seed-input').value"), "77", "the seed field")
    check_pixels(context, browser, context.generated(77), highlight=stone)
    pt.equal(pt.written_address(browser), link, "the address once the page has rewritten it")


@pt.case("the-address-follows-the-view-and-reopens-it")
def address_follows(context):
    from selenium.webdriver.common.keys import Keys
    browser = map_page(context, "#seed=1400")
    entries = browser.run("return history.length")
    browser.element("world").send_keys("+" + Keys.ARROW_LEFT * 4 + Keys.ARROW_UP)
    water = node_id(context, "quillonmarsh:water")
    legend_button(browser, "quillonmarsh:water").click()
    wait_for_address(browser, f"node={water}")
    moved = browser.state()
    fields = address_fields(browser)
    pt.equal(fields["seed"], "1400", "the seed in the address")
    pt.equal((float(fields["x"]), float(fields["y"]), int(fields["node"])), (21.0, 24.0, water), "position and highlight")
    pt.equal(round(float(fields["zoom"]), 2), round(moved["zoom"], 2), "zoom in the address")
    pt.equal(browser.run("return history.length"), entries, "history entries: the moves replaced the address")
    link = browser.run("return location.hash")
    browser.open(context.game.path("world/world.html"), link)
    again = browser.state()
    pt.equal((round(again["zoom"], 2), again["x"], again["y"], again["highlight"]),
             (round(moved["zoom"], 2), moved["x"], moved["y"], moved["highlight"]), "the view reopened from the address")


@pt.case("an-address-changed-while-the-pages-own-write-waits-is-followed-not-overwritten")
def address_changed_while_writing(context):
    browser = map_page(context, "#seed=1400")
    pt.written_address(browser)
    # A move makes the page's write of the address wait; meanwhile the address changes, as a
    # link followed changes it, and its hashchange comes only after the write was due.
    browser.run("App.view().step(1, 0); history.pushState(null, '', '#seed=77&zoom=20')")
    pt.equal(pt.written_address(browser), "#seed=77&zoom=20", "the address after the write was due")
    browser.run("window.dispatchEvent(new HashChangeEvent('hashchange'))")
    browser.wait(lambda: browser.text("world-title") == "Seed 77", "the world of the new address",
                 give_up=lambda: browser.text("world-title"))
    pt.equal(browser.state()["zoom"], 20, "the zoom of the new address")
    pt.check("seed=77&" in pt.written_address(browser), "the new address written again by the page")


def canvas_box(browser):
    return browser.run("return document.getElementById('world').getBoundingClientRect().toJSON()")


@pt.case("a-fitted-view-fits-the-window-again-after-a-resize")
def resize_fitted(context):
    browser = map_page(context, "#seed=1400")
    before = canvas_box(browser)
    browser.driver.set_window_size(700, 1000)
    browser.wait(lambda: canvas_box(browser)["width"] < before["width"], "the canvas to narrow")
    box = canvas_box(browser)
    pt.equal(round(browser.state()["zoom"], 6), round(min(box["width"], box["height"]) / pt.SIZE, 6),
             "the zoom that fits the new window")
    check_pixels(context, browser, context.generated(MAP_SEED), every_cell=True)


@pt.case("a-zoomed-view-keeps-its-centre-and-zoom-after-a-resize")
def resize_zoomed(context):
    browser = map_page(context, "#seed=1400&zoom=20&x=10&y=40")
    browser.driver.set_window_size(900, 700)
    browser.wait(lambda: canvas_box(browser)["width"] < 900, "the canvas to shrink")
    state = browser.state()
    pt.equal((state["zoom"], state["x"], state["y"]), (20, 10, 40), "zoom and centre")
    check_pixels(context, browser, context.generated(MAP_SEED))


@pt.case("the-wheel-zooms-about-the-pointer")
def wheel_zoom(context):
    from selenium.webdriver.common.actions.wheel_input import ScrollOrigin
    from selenium.webdriver.common.action_chains import ActionChains
    browser = map_page(context, "#seed=1400")
    cells = context.generated(MAP_SEED)
    before = browser.state()["zoom"]
    target = (12, 30)
    move_to(browser, target)
    x, y = point_at(browser, target)
    box = canvas_box(browser)
    origin = ScrollOrigin.from_element(browser.element("world"), int(x - box["x"] - box["width"] / 2),
                                       int(y - box["y"] - box["height"] / 2))
    ActionChains(browser.driver).scroll_from_origin(origin, 0, -300).perform()
    browser.wait(lambda: browser.state()["zoom"] > before * 1.5, "the wheel to zoom in")
    move_to(browser, target)
    pt.equal(browser.text("hover"), hover_line(context, cells, target), "the cell under the pointer")
    after = point_at(browser, target)
    pt.check(abs(after[0] - x) < 2 and abs(after[1] - y) < 2, f"the cell moved from {(x, y)} to {after}")


@pt.case("a-drag-moves-the-world-with-the-pointer")
def drag_pans(context):
    from selenium.webdriver.common.action_chains import ActionChains
    browser = map_page(context, "#seed=1400&zoom=20&x=25&y=25")
    ActionChains(browser.driver).move_to_element(browser.element("world")).click_and_hold() \
        .move_by_offset(100, -60).release().perform()
    state = browser.state()
    pt.equal((round(state["x"], 6), round(state["y"], 6)), (20.0, 28.0), "the centre after a drag of 100, -60 pixels")
    check_pixels(context, browser, context.generated(MAP_SEED))


@pt.case("a-pinch-zooms-about-the-fingers")
def pinch_zoom(context):
    from selenium.webdriver.common.actions import interaction
    from selenium.webdriver.common.actions.action_builder import ActionBuilder
    browser = map_page(context, "#seed=1400")
    before = browser.state()
    box = canvas_box(browser)
    x, y = int(box["x"] + box["width"] / 2), int(box["y"] + box["height"] / 2)
    actions = ActionBuilder(browser.driver)
    fingers = [actions.add_pointer_input(interaction.POINTER_TOUCH, f"finger{i}") for i in (1, 2)]
    for finger, side in zip(fingers, (-1, 1)):
        finger.create_pointer_move(x=x + side * 50, y=y)
        finger.create_pointer_down()
    for step in range(1, 6):  # the fingers spread from 100 to 200 pixels apart
        for finger, side in zip(fingers, (-1, 1)):
            finger.create_pointer_move(x=x + side * (50 + 10 * step), y=y, duration=20)
    for finger in fingers:
        finger.create_pointer_up(0)
    actions.perform()
    after = browser.state()
    pt.check(abs(after["zoom"] / before["zoom"] - 2) < 0.02, f"the zoom went from {before['zoom']} to {after['zoom']}")
    pt.check(abs(after["x"] - before["x"]) < 0.1 and abs(after["y"] - before["y"]) < 0.1,
             f"the centre between the fingers moved from {before} to {after}")
    check_pixels(context, browser, context.generated(MAP_SEED))


@pt.case("the-zoom-buttons-zoom-and-fit")
def zoom_buttons(context):
    browser = map_page(context, "#seed=1400")
    fitted = browser.state()["zoom"]
    browser.element("zoom-in").click()
    browser.element("zoom-in").click()
    pt.equal(round(browser.state()["zoom"], 6), round(fitted * 1.25 ** 2, 6), "the zoom after two presses of +")
    browser.element("zoom-out").click()
    pt.equal(round(browser.state()["zoom"], 6), round(fitted * 1.25, 6), "the zoom after − as well")
    browser.element("zoom-fit").click()
    pt.equal((browser.state()["fitted"], browser.state()["zoom"]), (True, fitted), "the view after Fit")


@pt.case("export-saves-the-view-with-its-legend-as-png")
def export_png(context):
    from PIL import Image
    browser = map_page(context, "#seed=1400&zoom=14&x=25&y=25&node=4")
    shown = browser.canvas_pixels()
    browser.element("export").click()
    image = Image.open(io.BytesIO(browser.downloaded("seed-1400.png"))).convert("RGB")
    pt.check(image.width >= shown.width and image.height > shown.height, f"the picture is {image.size}")
    view_part = image.crop((0, 0, shown.width, shown.height))
    pt.equal(view_part.tobytes() == shown.tobytes(), True, "the picture's top is the view as shown")
    legend = image.crop((0, shown.height, image.width, image.height))
    colours = {colour for _, colour in legend.getcolors(image.width * image.height)}
    nodes = context.game.node_list()
    present = {pt.expected_colour(nodes, node) for column in context.generated(MAP_SEED) for node in column}
    pt.equal(present - colours, set(), "node colours missing from the legend's swatches")


if __name__ == "__main__":
    sys.exit(pt.main())
