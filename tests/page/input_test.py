"""What the world page makes of what it is given: seeds typed (taken as worldtool generate takes
them, anything else refused with a message and no other world), map files embedded or opened
(shown as the viewer reads them, with what they get wrong as worldtool info finds it), a node
list that lacks the generator's nodes, and a page whose module is damaged."""

import base64
import json
import os
import re
import sys

sys.path.insert(0, os.path.dirname(__file__))
import pagetest as pt

SEED_RULE = "seed is a whole number from -2147483648 to 2147483647"


def type_seed(browser, text):
    browser.run("document.getElementById('seed-input').value = arguments[0]", text)
    browser.element("seed-form").submit()


def good_seed(context, typed, seed):
    browser = context.open(context.page(), "#seed=1")
    type_seed(browser, typed)
    pt.equal(browser.text("world-title"), f"Seed {seed}", "the world's title")
    pt.equal(browser.page_cells(), context.generated(seed), f"the cells of the world typed as {typed!r}")
    pt.equal(browser.text("messages"), "", "messages")


pt.table("typed-seed", [
    ("leading-zeros", "007", 7),
    ("minus-zero", "-0", 0),
    ("range-start", "-2147483648", -2147483648),
    ("range-end", "2147483647", 2147483647),
], good_seed)


def bad_seed(context, typed):
    browser = context.open(context.page(), "#seed=1")
    shown = browser.page_cells()
    type_seed(browser, typed)
    pt.check(SEED_RULE in browser.text("messages"), f"the message {browser.text('messages')!r}")
    pt.equal(browser.run("return document.getElementById('seed-input').getAttribute('aria-invalid')"), "true",
             "the seed field marked invalid")
    pt.equal((browser.text("world-title"), browser.page_cells() == shown), ("Seed 1", True), "the world still shown")
    context.worldtool("generate", "--seed", typed, "-o", "world/refused.map", expect=2)


pt.table("refused-seed", [
    ("empty", ""),
    ("letters", "abc"),
    ("decimal-point", "1.5"),
    ("exponent", "1e3"),
    ("hexadecimal", "0x10"),
    ("plus-sign", "+5"),
    ("leading-space", " 5"),
    ("trailing-space", "5 "),
    ("two-minus-signs", "--1"),
    ("minus-alone", "-"),
    ("past-the-range-end", "2147483648"),
    ("before-the-range-start", "-2147483649"),
    ("twenty-digits", "99999999999999999999"),
    ("arabic-indic-digits", "\u0663\u0664"),
], bad_seed)


def render_cells(context, path):
    """The colour of each cell as the viewer's reading of the map gives it, from worldtool render
    at one pixel a cell: black where no line reaches."""
    from PIL import Image
    picture = context.game.path("world/rendered.png")
    context.worldtool("render", path, "--scale", "1", "-o", picture)
    image = Image.open(picture).convert("RGB")
    return {(x, y): image.getpixel((x, y)) for x in range(pt.SIZE) for y in range(pt.SIZE)}


def info_of(context, path):
    done = context.worldtool("info", "--json", path, expect=None)
    return json.loads(done.stdout)


def check_map_shown(context, browser, path, title):
    """The page shows the map as the viewer reads it, and says what worldtool info finds."""
    pt.equal(browser.text("world-title"), title, "the world's title")
    viewer = render_cells(context, path)
    image = browser.canvas_pixels()
    centres = pt.cell_centres(browser.state(), image.width, image.height)
    wrong = [cell for cell, point in centres.items() if image.getpixel(point) != viewer[cell]]
    pt.equal((len(centres), wrong[:5]), (pt.SIZE * pt.SIZE, []), "cells shown otherwise than the viewer reads them")
    info = info_of(context, path)
    messages = browser.text("messages")
    deviations = len(info["deviations"])
    places = lambda count: f"{count} place{'' if count == 1 else 's'}"
    if deviations:
        pt.check(f"departs from the map format in {places(deviations)};" in messages, f"the message {messages!r}")
    unknown = sum(1 for d in info["deviations"] if d["kind"] == "unknown-id")
    if unknown:
        pt.check(f"uses ids that the node list lacks, in {places(unknown)}:" in messages, f"the message {messages!r}")
    else:
        pt.check("lacks" not in messages, f"the message {messages!r}")
    listed = browser.run("return document.querySelectorAll('#messages details li').length")
    pt.equal(listed, min(deviations, 100) + (1 if deviations > 100 else 0), "deviations listed")
    if info["no_node"]:
        pt.equal(browser.run("return document.querySelector('#legend .no-node .count').textContent"),
                 str(info["no_node"]), "cells without a node in the legend")


def embedded_damaged(context, kind):
    context.game.write("world/damaged.map", pt.damage(kind, pt.clean_map(context)))
    browser = context.open(context.page("world/damaged.map"))
    check_map_shown(context, browser, "world/damaged.map", "Map world/damaged.map")
    pt.check_page_kept_to_itself(browser, context.game.path("world/world.html"))


pt.table("embedded-map", [(kind, kind) for kind in [
    "twenty-lines", "short-lines", "extra-tokens", "crlf-endings", "letters", "one-letter", "over-long-tokens",
    "nul-bytes", "no-final-line-feed", "unknown-ids", "one-unknown-id", "empty", "binary"]], embedded_damaged)


def open_file(browser, path):
    browser.element("map-file").send_keys(path)


@pt.case("opened-map-file-shows-as-the-viewer-reads-it")
def opened_map(context):
    browser = context.open(context.page(), "#seed=1")
    path = context.game.write("world/opened.map", pt.damage("unknown-ids", pt.clean_map(context)))
    open_file(browser, path)
    browser.wait(lambda: browser.text("world-title") == "Map opened.map", "the opened map",
                 give_up=browser.page_problems)
    check_map_shown(context, browser, path, "Map opened.map")


def drop(browser, name, content):
    """Drops a file of that name and content on the world, as a file manager would."""
    browser.run("""
        const carried = new DataTransfer();
        carried.items.add(new File([Uint8Array.from(atob(arguments[1]), (c) => c.charCodeAt(0))], arguments[0]));
        const at = document.getElementById("world");
        for (const type of ["dragenter", "dragover", "drop"])
          at.dispatchEvent(new DragEvent(type, { dataTransfer: carried, bubbles: true, cancelable: true }));
    """, name, base64.b64encode(content).decode())


@pt.case("a-dropped-map-leaves-no-seed-and-its-link-says-what-it-cannot-carry")
def dropped_map_link(context):
    page = context.page()
    browser = context.open(page, "#seed=1400")
    context.worldtool("generate", "--seed", "77", "-o", "world/mine.map")
    with open(context.game.path("world/mine.map"), "rb") as mine:
        drop(browser, "mine.map", mine.read())
    browser.wait(lambda: browser.text("world-title") == "Map mine.map", "the dropped map", give_up=browser.page_problems)
    pt.equal(browser.run("return document.getElementById('seed-input').value"), "", "the seed field")
    pt.equal(browser.page_cells(), context.generated(77), "the dropped map's cells")
    link = pt.written_address(browser)
    pt.check(link.startswith("#file=mine.map&"), f"the address {link!r} names the file")
    browser.element("zoom-in").click()
    pt.check(pt.written_address(browser).startswith("#file=mine.map&"), "the address after a zoom")
    pt.equal(browser.text("messages"), "", "messages while the dropped map shows")
    browser.open(page, link)
    messages = browser.text("messages")
    pt.check('The address names the map file "mine.map", which was opened on the page the link was copied from: '
             "a link cannot carry a file" in messages, f"the messages {messages!r}")
    pt.equal(browser.text("world-title"), "Seed 0", "the page's own first world instead")


@pt.case("a-dropped-map-of-a-very-long-name-stays-inside-the-panel")
def long_name(context):
    browser = context.open(context.page(), "#seed=1400")
    name = "a" * 5000 + ".map"
    drop(browser, name, pt.clean_map(context))
    browser.wait(lambda: browser.text("world-title").startswith("Map aaaa"), "the dropped map",
                 give_up=browser.page_problems)
    sizes = browser.run("""const side = document.querySelector('.side');
        return [document.documentElement.scrollWidth, innerWidth, side.scrollWidth, side.clientWidth]""")
    pt.check(sizes[0] <= sizes[1] and sizes[2] <= sizes[3],
             f"the page {sizes[0]} wide in a window of {sizes[1]}, the panel's content {sizes[2]} in {sizes[3]}")
    pt.check(len(browser.text("world-title")) < 100, f"a title of {len(browser.text('world-title'))} characters")


@pt.case("a-map-given-twice-is-reached-by-each-of-its-names")
def map_given_twice(context):
    from selenium.webdriver.support.ui import Select
    pt.clean_map(context)
    page = context.page("world/map", "world/map")
    browser = context.open(page)
    names = browser.run("return [...document.getElementById('map-choice').options].map((o) => o.textContent)")
    pt.equal(names[1:], ["world/map", "world/map (2)"], "the map list")
    Select(browser.element("map-choice")).select_by_visible_text("world/map (2)")
    pt.equal(browser.text("world-title"), "Map world/map (2)", "the second's title")
    link = pt.written_address(browser)
    pt.check(link.startswith("#map=world%2Fmap+%282%29&"), f"the address {link!r}")
    browser.open(page, link)
    pt.equal((browser.text("world-title"), browser.run("return document.getElementById('map-choice').value")),
             ("Map world/map (2)", "world/map (2)"), "the second map reopened from its link")
    pt.equal(browser.text("messages"), "", "messages")


@pt.case("a-file-far-larger-than-a-map-is-refused")
def too_large(context):
    browser = context.open(context.page(), "#seed=1")
    path = context.game.write("world/huge.map", b"1 " * (8 * 1024 * 1024 + 1))
    open_file(browser, path)
    browser.wait(lambda: "far more than a map file holds" in browser.text("messages"), "the refusal",
                 give_up=browser.page_problems)
    pt.equal(browser.text("world-title"), "Seed 1", "the world still shown")


@pt.case("the-page-opens-the-largest-map-worldtool-embeds-and-refuses-one-byte-more")
def one_limit(context):
    context.game.write("world/huge.map", b"\0" * (8 << 20))
    refusal = context.worldtool("page", "world/huge.map", expect=2).stderr.decode()
    limit = re.search(r"world/huge\.map: File too large \([0-9]+ bytes; the page shows map files of at most ([0-9]+) bytes",
                      refusal)
    pt.check(limit, f"worldtool page says {refusal!r}")
    limit = int(limit.group(1))
    clean = pt.clean_map(context)
    largest = context.game.write("world/largest.map", (clean * (limit // len(clean) + 1))[:limit])
    browser = context.open(context.page("world/largest.map"))
    check_map_shown(context, browser, largest, "Map world/largest.map")
    open_file(browser, context.game.write("world/past.map", (clean * (limit // len(clean) + 1))[:limit + 1]))
    browser.wait(lambda: f"is {limit + 1} bytes, far more than a map file holds: not read (at most {limit})"
                 in browser.text("messages"), "the refusal", give_up=browser.page_problems)
    pt.equal(browser.text("world-title"), "Map world/largest.map", "the world still shown")
    open_file(browser, largest)
    browser.wait(lambda: browser.text("world-title") == "Map largest.map", "the largest map opened",
                 give_up=browser.page_problems)


@pt.case("several-maps-given-are-each-shown-from-the-map-list")
def several_maps(context):
    first = context.game.write("world/first.map", pt.clean_map(context))
    context.worldtool("generate", "--seed", "77", "-o", "world/second.map")
    browser = context.open(context.page("world/first.map", "world/second.map"))
    names = browser.run("return [...document.getElementById('map-choice').options].map((o) => o.textContent)")
    pt.equal(names[1:], ["world/first.map", "world/second.map"], "the map list")
    check_map_shown(context, browser, first, "Map world/first.map")
    from selenium.webdriver.support.ui import Select
    Select(browser.element("map-choice")).select_by_visible_text("world/second.map")
    check_map_shown(context, browser, context.game.path("world/second.map"), "Map world/second.map")
    pt.equal(browser.page_cells(), context.generated(77), "the second map's cells")


GENERATOR_NODES = ["air", "grass", "dirt", "stone", "mese", "bedrock", "sand", "water", "wood", "leaves"]


@pt.case("a-node-list-without-the-generators-nodes-names-them")
def missing_nodes(context):
    kept = [name for name in GENERATOR_NODES if name not in ("water", "wood")]
    context.game.use_node_list("".join(f"quillonmarsh:{name} #{i:02x}{i:02x}{i:02x}\n" for i, name in enumerate(kept)))
    find = context.worldtool("find", "--from", "0", "--to", "0", expect=2).stderr.decode()
    lacking = "quillonmarsh:water, quillonmarsh:wood"
    pt.check(f"lacks {lacking}," in find, f"find says {find!r}")
    context.game.write("world/map", "1 " * 50 + "\n")
    browser = context.open(context.page())
    pt.equal(browser.text("world-title"), "Map world/map", "the map, still shown")
    opening = browser.text("messages")
    pt.check(f"The node list lacks {lacking}, which the generator places" in opening, f"the message {opening!r}")
    type_seed(browser, "5")
    messages = browser.text("messages")
    pt.check(f"The node list lacks {lacking}, which the generator places" in messages, f"the message {messages!r}")
    pt.equal(browser.text("world-title"), "Map world/map", "no seed's world instead")


@pt.case("a-page-whose-module-is-damaged-shows-why-it-cannot-start")
def damaged_module(context):
    page = context.page()
    browser = context.open(page)  # the browser, started on the sound page
    with open(page) as written:
        text = written.read()
    data = re.search(r'"generator":"[A-Za-z0-9+/=]*"', text)
    pt.check(data, "the page's data holds the module")
    damaged = context.game.write("world/damaged.html", text.replace(
        data.group(0), '"generator":"%s"' % base64.b64encode(b"no gzip stream here").decode()))
    browser.driver.get(f"file://{damaged}")
    browser.wait(lambda: "The page cannot start" in browser.text("messages"), "the page to say it cannot start")
    # Said in the side panel, which the page otherwise shows only once it has filled it.
    pt.equal(browser.run("return document.getElementById('messages').checkVisibility()"), True, "the reason shown")


if __name__ == "__main__":
    sys.exit(pt.main())
