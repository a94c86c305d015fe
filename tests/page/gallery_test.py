"""The matches of a find --json run in the world page (worldtool page --matches): one entry per
match line, in seed order, each with a picture of its world, sorted as asked by each figure, and
each a link that opens its world with the layers of the search's criteria on."""

import json
import os
import sys

sys.path.insert(0, os.path.dirname(__file__))
import pagetest as pt

FIGURES = ["lakes", "trees", "ore", "longest_flat"]
CRITERIA = ["--lakes", "2", "--trees", "3"]
RANGE = ["--from", "0", "--to", "20000"]


def found_file(context, shard_line):
    """A find --json run written to a file, ending with its shard line or not; its match lines."""
    args = ["find", "--json", *CRITERIA, *RANGE] + (["--shard", "0/1"] if shard_line else [])
    found = context.worldtool(*args).stdout.decode()
    context.game.write("world/found.jsonl", found)
    lines = found.rstrip("\n").split("\n")
    return [json.loads(line) for line in (lines[:-1] if shard_line else lines)]


def entries(browser):
    return browser.run("""return [...document.querySelectorAll('#gallery a')].map((a) =>
        [a.querySelector('.seed').textContent, a.querySelector('.figures').textContent, a.getAttribute('href')])""")


def entry(match, layers):
    figures = (f"lakes {match['lakes']}, trees {match['trees']}, ore {match['ore']}, "
               f"longest flat {match['longest_flat']}")
    return [f"Seed {match['seed']}", figures, f"#seed={match['seed']}&layers={','.join(layers)}"]


def show_all(browser):
    while browser.element("gallery-more").is_displayed():
        browser.element("gallery-more").click()


def gallery_lists_each_line(context, shard_line, layers):
    matches = found_file(context, shard_line)
    pt.check(len(matches) > 200, f"only {len(matches)} matches: more than one screen of them are wanted")
    browser = context.open(context.page(matches="world/found.jsonl"))
    pt.equal(browser.element("search-pane").is_displayed(), True, "the gallery shown first")
    pt.equal(browser.text("gallery-summary"), f"{len(matches)} matches, the first 120 shown", "the gallery's count")
    show_all(browser)
    pt.equal(entries(browser), [entry(match, layers) for match in matches], "the gallery's entries, in seed order")
    pt.equal(browser.text("gallery-summary"), f"{len(matches)} matches", "the count once all are shown")
    nodes = context.game.node_list()
    for match in (matches[0], matches[-1]):
        link = browser.driver.find_element("css selector", f"#gallery a[href^='#seed={match['seed']}&']")
        browser.run("arguments[0].scrollIntoView()", link)
        browser.wait(lambda: picture(browser, link) != blank(), "the picture to be drawn")
        cells = context.generated(match["seed"])
        pt.equal(picture(browser, link), [list(pt.expected_colour(nodes, cells[x][y])) for y in range(pt.SIZE)
                                          for x in range(pt.SIZE)], f"seed {match['seed']}'s picture")
        link.click()
        browser.wait(lambda: browser.text("world-title") == f"Seed {match['seed']}", "the match's world",
                     give_up=browser.page_problems)
        pt.equal(browser.page_cells(), cells, f"seed {match['seed']}'s world")
        pt.equal(browser.run("return [...document.querySelectorAll('#layers input:checked')].map((b) => b.value)"),
                 layers, "the layers on")
        browser.element("show-search").click()
    pt.check_page_kept_to_itself(browser, context.game.path("world/world.html"))


def picture(browser, link):
    return browser.run("""const c = arguments[0].querySelector('canvas');
        const d = c.getContext('2d').getImageData(0, 0, c.width, c.height).data;
        const out = []; for (let i = 0; i < d.length; i += 4) out.push([d[i], d[i + 1], d[i + 2]]); return out;""", link)


def blank():
    """A picture not drawn yet: transparent black."""
    return [[0, 0, 0]] * (pt.SIZE * pt.SIZE)


pt.table("gallery", [
    # With the shard line, the search's criteria: lakes and trees.
    ("from-a-shard-output", True, ["lakes", "trees"]),
    # Without it, as merge prints them, every figure's layer.
    ("from-matches-alone", False, ["lakes", "trees", "flat", "ore"]),
], gallery_lists_each_line)


@pt.case("gallery.sorts-by-each-figure-both-ways")
def gallery_sorts(context):
    from selenium.webdriver.support.ui import Select
    matches = found_file(context, True)
    browser = context.open(context.page(matches="world/found.jsonl"))
    for key in ["seed", *FIGURES]:
        for order, sign in (("descending", -1), ("ascending", 1)):
            Select(browser.element("gallery-key")).select_by_value(key)
            Select(browser.element("gallery-order")).select_by_value(order)
            show_all(browser)
            wanted = sorted(matches, key=lambda m: (sign * m[key], m["seed"]))
            pt.equal([row[0] for row in entries(browser)], [f"Seed {m['seed']}" for m in wanted],
                     f"the gallery sorted by {key}, {order}")


if __name__ == "__main__":
    sys.exit(pt.main())
