"""The world page on small screens in the real browser: a phone's (390 x 844, touch, in Chromium's
device emulation) and a small window (500 x 400). The world takes the full width, cell for cell,
with the panel below it and nothing to scroll sideways; the bar folds to two rows, the tabs, the
seed and the view's buttons, with the other tools behind More, and the search tab shows only the
search; every control is large enough for a finger; and fingers that pinch and drag move the
world, not the page."""

import os
import sys

sys.path.insert(0, os.path.dirname(__file__))
import pagetest as pt

SCREENS = [
    ("phone-390-by-844", {"phone": (390, 844)}),
    ("window-500-by-400", {"window": (500, 400)}),
]
FINGER = 44  # CSS pixels: the least side of a control a finger presses
BAR_ROWS = 2  # rows of the folded bar

# The page's visible controls that are too small for a finger, each by its id or text; a
# checkbox is pressed through its label.
SMALL_CONTROLS = f"""
const visible = (e) => {{
  const box = e.getBoundingClientRect(), style = getComputedStyle(e);
  return box.width > 1 && box.height > 1 && style.visibility !== "hidden" && style.opacity !== "0";
}};
return [...document.querySelectorAll("button, select, input, .button, summary")].filter(visible)
  .map((e) => (e.type === "checkbox" ? e.closest("label") : e))
  .filter((e) => {{ const box = e.getBoundingClientRect(); return box.width < {FINGER} || box.height < {FINGER}; }})
  .map((e) => `${{e.id || e.textContent.trim().slice(0, 30)}} ${{Math.round(e.getBoundingClientRect().width)}}x` +
              `${{Math.round(e.getBoundingClientRect().height)}}`);
"""

# The rows that the bar's visible items take, by their tops, and their ids.
BAR_ITEMS = """
return [...document.getElementById("bar").children].filter((e) => e.getBoundingClientRect().width > 1)
  .map((e) => [e.id || e.className, Math.round(e.getBoundingClientRect().top)]);
"""


def open_small(context, screen, hash_text="#seed=1400"):
    pt.clean_map(context)  # world/map, embedded: the map tools show
    return context.open(context.page(), hash_text, **screen)


def box(browser, element_id):
    return browser.run("return document.getElementById(arguments[0]).getBoundingClientRect().toJSON()", element_id)


def check_no_sideways_scroll(browser, what):
    widths = browser.run("return [document.documentElement.scrollWidth, document.documentElement.clientWidth]")
    pt.check(widths[0] <= widths[1], f"{what}: the page is {widths[0]} pixels wide in a window of {widths[1]}")


def check_fingers_fit(browser, what):
    pt.equal(browser.run(SMALL_CONTROLS), [], f"{what}: controls smaller than {FINGER} x {FINGER} pixels")


def canvas_bitmap(browser):
    """The world's canvas as the page drew it, as an RGB image."""
    import base64
    import io
    from PIL import Image
    url = browser.run("return document.getElementById('world').toDataURL('image/png')")
    return Image.open(io.BytesIO(base64.b64decode(url.split(",", 1)[1]))).convert("RGB")


def bar_rows(browser):
    return len({top for _, top in browser.run(BAR_ITEMS)})


def world_fills_the_width(context, screen):
    browser = open_small(context, screen)
    width = browser.run("return document.documentElement.clientWidth")
    canvas, side = box(browser, "world"), box(browser, "world-pane")
    pt.equal((canvas["left"], canvas["width"]), (0, width), "the world's left and width")
    panel = browser.run("return document.querySelector('.side').getBoundingClientRect().toJSON()")
    pt.check(panel["top"] >= canvas["bottom"] and panel["width"] == width,
             f"the panel at {panel} below the world at {canvas}, {width} wide")
    pt.equal(side["width"], width, "the world's pane")
    check_no_sideways_scroll(browser, "the world")
    nodes = context.game.node_list()
    cells = context.generated(1400)
    # The canvas's own pixels, one per device pixel of its box: taller than a short window, it
    # cannot be seen whole in one screenshot.
    image = canvas_bitmap(browser)
    ratio = browser.run("return devicePixelRatio")
    pt.equal(image.size, (round(canvas["width"] * ratio), round(canvas["height"] * ratio)), "the canvas's pixels")
    centres = pt.cell_centres(browser.state(), image.width, image.height, ratio)
    pt.equal(len(centres), pt.SIZE * pt.SIZE, "cells whose middle shows")
    wrong = [(cell, image.getpixel(point), pt.expected_colour(nodes, cells[cell[0]][cell[1]])) for cell, point in centres.items()
             if image.getpixel(point) != pt.expected_colour(nodes, cells[cell[0]][cell[1]])]
    pt.equal(wrong[:5], [], "cells painted otherwise than in their node's colour (first 5)")


pt.table("small-screen.the-world-fills-the-width-cell-for-cell", SCREENS, world_fills_the_width)


def bar_folds(context, screen):
    browser = open_small(context, screen)
    pt.check(bar_rows(browser) <= BAR_ROWS, f"the bar's items and their tops: {browser.run(BAR_ITEMS)}")
    shown = {item for item, _ in browser.run(BAR_ITEMS)}
    pt.check({"seed-form", "zoom-tools"} <= shown and not shown & {"map-tools", "export", "compare-form"},
             f"the bar's items shown: {sorted(shown)}")
    check_fingers_fit(browser, "the world")
    more = browser.element("more-tools")
    more.click()
    pt.equal(more.get_attribute("aria-expanded"), "true", "More, pressed")
    for tool in ("map-tools", "export", "compare-form"):
        pt.check(browser.element(tool).is_displayed(), f"{tool} shown under More")
    pt.equal([browser.element(control).is_displayed() for control in ("compare-split", "compare-end")], [False, False],
             "the comparison's own controls shown while nothing is compared")
    check_fingers_fit(browser, "the bar opened")
    check_no_sideways_scroll(browser, "the bar opened")
    more.click()
    pt.equal(browser.element("export").is_displayed(), False, "Export shown once More is pressed again")
    browser.element("show-search").click()
    shown = [item for item, _ in browser.run(BAR_ITEMS)]
    pt.equal(shown, ["tool tabs"], "the bar's items in the search tab")
    pt.equal(browser.element("gallery-more").is_displayed(), False, "Show more, with no matches")
    check_fingers_fit(browser, "the search")
    check_no_sideways_scroll(browser, "the search")


pt.table("small-screen.the-bar-folds-and-every-control-takes-a-finger", SCREENS, bar_folds)


def page_place(browser):
    """How the page itself lies: scrolled, and zoomed by the browser."""
    return browser.run("return [scrollX, scrollY, visualViewport.scale, visualViewport.offsetLeft, visualViewport.offsetTop]")


@pt.case("small-screen.fingers-that-pinch-and-drag-move-the-world-not-the-page")
def fingers(context):
    browser = open_small(context, dict(SCREENS)["phone-390-by-844"], "#seed=1400&zoom=15&x=25&y=25")
    canvas = box(browser, "world")
    middle = (canvas["left"] + canvas["width"] / 2, canvas["top"] + canvas["height"] / 2)
    page = page_place(browser)
    # A finger drags 60 pixels left and 45 up, in steps.
    steps = [(middle[0] - 12 * i, middle[1] - 9 * i) for i in range(6)]
    browser.touch("touchStart", steps[:1])
    for point in steps[1:]:
        browser.touch("touchMove", [point])
    browser.touch("touchEnd", [])
    browser.wait(lambda: browser.state()["x"] != 25, "the drag to move the world", give_up=browser.state)
    state = browser.state()
    pt.equal((round(state["x"], 6), round(state["y"], 6)), (29.0, 28.0), "the centre after a drag of -60, -45 pixels")
    pt.equal(page_place(browser), page, "the page's scroll and zoom after the drag")
    # Two fingers spread from 100 to 200 pixels apart about the middle.
    spread = [[(middle[0] - 50 - 10 * i, middle[1]), (middle[0] + 50 + 10 * i, middle[1])] for i in range(6)]
    browser.touch("touchStart", spread[0])
    for points in spread[1:]:
        browser.touch("touchMove", points)
    browser.touch("touchEnd", [])
    browser.wait(lambda: browser.state()["zoom"] > 20, "the pinch to zoom the world", give_up=browser.state)
    after = browser.state()
    pt.check(abs(after["zoom"] / 15 - 2) < 0.02, f"the zoom went from 15 to {after['zoom']}")
    pt.check(abs(after["x"] - 29) < 0.05 and abs(after["y"] - 28) < 0.05, f"the centre between the fingers moved: {after}")
    pt.equal(page_place(browser), page, "the page's scroll and zoom after the pinch")


if __name__ == "__main__":
    sys.exit(pt.main())
