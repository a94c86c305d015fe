"""The matches of a find --json run in the world page (worldtool page --matches): one entry per
match line, in seed order, each with a picture of its world, sorted as asked by each figure, and
each a link that opens its world with the search's criteria in its address and their layers on;
and the gallery searched again for other criteria, equal to worldtool find --seeds over the same
file, with find's funnel."""

import json
import os
import sys

sys.path.insert(0, os.path.dirname(__file__))
import pagetest as pt
import searching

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


def entry(match, layers, criteria):
    figures = (f"lakes {match['lakes']}, trees {match['trees']}, ore {match['ore']}, "
               f"longest flat {match['longest_flat']}")
    return [f"Seed {match['seed']}", figures, f"#seed={match['seed']}{criteria}&layers={','.join(layers)}"]


def show_all(browser):
    while browser.element("gallery-more").is_displayed():
        browser.element("gallery-more").click()


def gallery_lists_each_line(context, shard_line, layers, criteria):
    matches = found_file(context, shard_line)
    pt.check(len(matches) > 200, f"only {len(matches)} matches: more than one screen of them are wanted")
    browser = context.open(context.page(matches="world/found.jsonl"))
    pt.equal(browser.element("search-pane").is_displayed(), True, "the gallery shown first")
    pt.equal(browser.text("gallery-summary"), f"{len(matches)} matches, the first 120 shown", "the gallery's count")
    show_all(browser)
    pt.equal(entries(browser), [entry(match, layers, criteria) for match in matches], "the gallery's entries, in seed order")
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
    # With the shard line, the search's criteria, in the address and as layers: lakes and trees.
    ("from-a-shard-output", True, ["lakes", "trees"], "&lakes=2&trees=3"),
    # Without it, as merge prints them, every figure's layer.
    ("from-matches-alone", False, ["lakes", "trees", "flat", "ore"], ""),
], gallery_lists_each_line)


def check_sorted(browser, matches, keys):
    from selenium.webdriver.support.ui import Select
    for key in keys:
        for order, sign in (("descending", -1), ("ascending", 1)):
            Select(browser.element("gallery-key")).select_by_value(key)
            Select(browser.element("gallery-order")).select_by_value(order)
            show_all(browser)
            # A lake's place sorts by its first column, then its last.
            columns = lambda m: m[key] if isinstance(m[key], list) else [m[key]]
            wanted = sorted(matches, key=lambda m: ([sign * value for value in columns(m)], m["seed"]))
            pt.equal([row[0] for row in entries(browser)], [f"Seed {m['seed']}" for m in wanted],
                     f"the gallery sorted by {key}, {order}")


# The criteria the gallery is searched again for: those of its search, filled in from its shard
# line, and more, among them figures that not every match line gives.
AGAIN = ["--lakes", "2", "--trees", "3", "--highest", "..15", "--lake-in", "5..40", "--tree-in", "10..39"]


@pt.case("gallery.sorts-by-each-figure-both-ways-and-searched-again-equals-find-seeds")
def gallery_sorts_and_searched_again(context):
    from selenium.webdriver.support.ui import Select
    matches = found_file(context, True)
    browser = searching.open_with_workers(context, 2, matches="world/found.jsonl")
    check_sorted(browser, matches, ["seed", *FIGURES])
    pt.equal(browser.run("return [...document.querySelectorAll('#search-criteria input')].filter((i) => i.value)"
                         ".map((i) => [i.id, i.value])"),
             [["search-lakes-from", "2"], ["search-lakes-to", "2"], ["search-trees-from", "3"], ["search-trees-to", "3"]],
             "the form filled with the gallery's criteria")
    Select(browser.element("gallery-key")).select_by_value("seed")
    Select(browser.element("gallery-order")).select_by_value("ascending")
    searching.fill(browser, AGAIN + ["--from", "1", "--to", "0"])  # the seeds' range is not the gallery's: left alone
    browser.element("search-again").click()
    searching.wait_for_end(browser, "Searched the ")
    pt.check(f"Searched the {len(matches)} seeds of the gallery with 2 workers" in browser.text("search-messages"),
             f"the messages {browser.text('search-messages')!r}")
    reference = context.worldtool("find", "--seeds", "world/found.jsonl", "--json", *AGAIN).stdout
    pt.check(reference.count(b"\n") > 20, "some matches to compare")
    searching.same_lines(searching.saved(browser), reference, "the gallery searched again against find --seeds")
    pt.equal(searching.page_funnel(browser), searching.find_funnel(context, ["--seeds", "world/found.jsonl", *AGAIN]),
             "the funnel of the gallery searched again")
    again = [json.loads(line) for line in reference.decode().splitlines()]
    check_sorted(browser, again, ["highest", "lake_in", "tree_in"])
    pt.check_page_kept_to_itself(browser, context.game.path("world/world.html"))


if __name__ == "__main__":
    sys.exit(pt.main())
