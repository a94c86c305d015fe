"""Outside input stays text: node names from a node list anyone can edit, map file names, the
address of a link and a dropped file. For each row: what it holds shows as those very characters
(or a message names it), nothing of it ends the page's script elements early, no dialog opens, no
script of it runs, no element of it appears, no request leaves the page and nothing is logged as
an error."""

import base64
import os
import random
import sys

sys.path.insert(0, os.path.dirname(__file__))
import pagetest as pt

HOSTILE_ID_COLUMN = 10  # the column of the embedded map that holds the hostile node
SCRIPT_ELEMENTS = 26  # the page's: its data and its 25 modules
# Where a row's markup would land if it were ever taken as markup or script.
PLANTED = "return [window.__hostile, document.querySelectorAll('img, svg, iframe, object, embed, b').length]"


def check_contained(context, browser):
    page = context.game.path("world/world.html")
    with open(page, "rb") as written:
        text = written.read().lower()
    pt.equal((text.count(b"<script"), text.count(b"</script")), (SCRIPT_ELEMENTS, SCRIPT_ELEMENTS),
             "script elements opened and closed in the file")
    pt.equal(browser.run("return document.scripts.length"), SCRIPT_ELEMENTS, "script elements in the page")
    pt.equal(browser.run(PLANTED), [None, 0], "a planted script's mark and planted elements")
    pt.check_page_kept_to_itself(browser, page)


def page_with_node(context, name):
    """The page over the shipped node list plus a node named `name` (bytes), and a map whose
    column HOSTILE_ID_COLUMN holds it."""
    context.worldtool("generate", "--seed", "1")  # the mod script writes the shipped node list
    with open(context.game.path("tmp/nodelist"), "rb") as shipped:
        listing = shipped.read()
    context.game.use_node_list(listing + name + b" #ff0000\n")
    hostile = listing.count(b"\n") + 1
    context.game.write("world/map", "".join(
        "".join(f"{hostile if x == HOSTILE_ID_COLUMN else 1} " for _ in range(pt.SIZE)) + "\n" for x in range(pt.SIZE)))
    return context.page(), hostile


def node_name(context, name):
    page, hostile = page_with_node(context, name)
    browser = context.open(page)
    shown = name.decode("utf-8", "replace")
    names = browser.run("return [...document.querySelectorAll('#legend .name')].map((e) => e.textContent)")
    pt.check(shown in names, f"the legend's names {names!r} lack {shown!r}")
    from selenium.webdriver.common.actions.action_builder import ActionBuilder
    state = browser.state()
    box = browser.run("return document.getElementById('world').getBoundingClientRect().toJSON()")
    actions = ActionBuilder(browser.driver)
    actions.pointer_action.move_to_location(
        int(box["x"] + box["width"] / 2 + (HOSTILE_ID_COLUMN + 0.5 - state["x"]) * state["zoom"]),
        int(box["y"] + box["height"] / 2 + (20.5 - state["y"]) * state["zoom"]))
    actions.perform()
    pt.equal(browser.text("hover"), f"{HOSTILE_ID_COLUMN}, 20: {shown} ({hostile})", "the hover line")
    check_contained(context, browser)


pt.table("hostile-node-name", [
    ("image-markup", b"<img/src=x/onerror=window.__hostile=1;alert(1)>"),
    ("script-end", b"</script><script>window.__hostile=1</script>"),
    ("comment-and-script", b"<!--<script>window.__hostile=1//"),
    ("quotes-and-template", b"\"'`${window.__hostile=1}\\u003c\\"),
    ("not-utf-8", b"\xff\xfe<b>x</b>\xc3"),
], node_name)


def map_name(context, path):
    os.makedirs(os.path.dirname(context.game.path(path)), exist_ok=True)
    context.worldtool("generate", "--seed", "1400", "-o", path)
    browser = context.open(context.page(path))
    pt.equal(browser.text("world-title"), f"Map {path}", "the world's title")
    options = browser.run("return [...document.getElementById('map-choice').options].map((o) => o.textContent)")
    pt.equal(options[1:], [path], "the map list")
    check_contained(context, browser)


# A map's name is its path as given, directories and all.
pt.table("hostile-map-name", [
    ("image-markup", "world/<img src=x onerror=window.__hostile=1>.map"),
    ("script-end", "world/</script><script>window.__hostile=1</script>.map"),
], map_name)


def address(context, hash_text, said):
    browser = context.open(context.page(), hash_text)
    pt.equal(browser.text("world-title"), "Seed 0", "the world shown for a bad address")
    messages = browser.text("messages")
    for part in said:
        pt.check(part in messages, f"the messages {messages!r} lack {part!r}")
    check_contained(context, browser)


pt.table("hostile-address", [
    ("seed-markup", "#seed=<img src=x onerror=window.__hostile=1>&lake_in=<img src=x onerror=window.__hostile=2>",
     ['The address\'s seed: a seed is a whole number from -2147483648 to 2147483647, not "<img src=x',
      'The address\'s lake_in: --lake-in takes A, A..B, A.. or ..B of columns from 0 to 49, not "<img src=x onerror=window.__hostile=2>"']),
    ("map-script-end", "#map=</script><script>window.__hostile=1</script>",
     ['This page holds no map "</script><script>']),
    ("huge-numbers", "#seed=1e999&zoom=1e309&x=99999999999999999999999&y=-1e400&node=18446744073709551616"
     "&lakes=99999999999999999999&highest=..18446744073709551616",
     ['not "1e999"', 'zoom "1e309" is not a number', 'x "99999999999999999999999"', 'y "-1e400"',
      'node "18446744073709551616" is not an id', 'lakes: --lakes takes N, N..M, N.. or ..M of whole numbers from 0 to 5, '
      'not "99999999999999999999"', 'not "..18446744073709551616"']),
    ("broken-escapes", "#%E0%A4%A&seed=%ZZ&zoom=%&x=%00&<svg/onload=window.__hostile=1>", ['not "%ZZ"']),
    ("very-long", "#seed=" + "9" * 100000, ["…"]),
], address)


BINARY = random.Random(5).randbytes(20000)


@pt.case("hostile-file.opened-binary")
def opened_binary(context):
    browser = context.open(context.page(), "#seed=3")
    path = context.game.write("world/binary.bin", BINARY)
    browser.element("map-file").send_keys(path)
    browser.wait(lambda: browser.text("world-title") == "Map binary.bin", "the binary file shown as a map",
                 give_up=browser.page_problems)
    pt.check("departs from the map format" in browser.text("messages"), "the binary file's deviations said")
    check_contained(context, browser)


@pt.case("hostile-file.dropped-binary")
def dropped_binary(context):
    browser = context.open(context.page(), "#seed=3")
    browser.run("""
        const bytes = Uint8Array.from(atob(arguments[0]), (c) => c.charCodeAt(0));
        const carried = new DataTransfer();
        carried.items.add(new File([bytes], "<img src=x onerror=window.__hostile=1>.bin"));
        const at = document.getElementById("world");
        for (const type of ["dragenter", "dragover", "drop"])
          at.dispatchEvent(new DragEvent(type, { dataTransfer: carried, bubbles: true, cancelable: true }));
    """, base64.b64encode(BINARY).decode())
    browser.wait(lambda: browser.text("world-title") == "Map <img src=x onerror=window.__hostile=1>.bin",
                 "the dropped file shown as a map", give_up=browser.page_problems)
    check_contained(context, browser)


if __name__ == "__main__":
    sys.exit(pt.main())
