"""The world page's seed search against the real `worldtool find --json`: over ranges of 100,000
seeds, with one worker and with several, the matches listed and the file saved are byte for byte
find's; a search stopped and continued keeps every match once; and the form refuses what find
refuses. Run from file://, with the workers started from the page's own code."""

import os
import re
import sys

sys.path.insert(0, os.path.dirname(__file__))
import pagetest as pt

SEARCH_SECONDS = 120  # the longest a search here may take on a slow machine
FIELDS = {"--lakes": "search-lakes", "--trees": "search-trees", "--min-ore": "search-ore",
          "--longest-flat": "search-flat", "--from": "search-from", "--to": "search-to"}
SAVED = "matches.jsonl"
SIZING_SEEDS = 2_000_000  # searched first, to size the search to stop
SEARCH_WHOLE = 4  # seconds: the search to stop, at the speed measured
STOP_SHARE = 0.25  # how much of it is done when it is stopped
SHOWN = 120  # the gallery's entries shown at first
KEPT = 100_000  # the matches the page keeps for its gallery and the saved file; the rest it counts
# The page's heap while it keeps KEPT matches and counts any number more: about 20 MB measured,
# where a page that kept every match passed a gigabyte on its way to the tab's end.
HEAP_BOUND = 64 * 2**20


def open_with_workers(context, workers, matches=None):
    """The page, with the browser reporting `workers` cores."""
    page = context.page(matches=matches) if matches else context.page()
    browser = context.open(page)
    browser.driver.execute_cdp_cmd("Emulation.setHardwareConcurrencyOverride", {"hardwareConcurrency": workers})
    browser.open(page)
    pt.equal(browser.run("return navigator.hardwareConcurrency"), workers, "the cores the browser reports")
    browser.element("show-search").click()
    return browser


def fill(browser, options):
    """Fills the form with find's options, the others left empty."""
    values = dict(zip(options[::2], options[1::2]))
    for option, field in FIELDS.items():
        browser.run("document.getElementById(arguments[0]).value = arguments[1]", field, values.get(option, ""))


def search(browser, options, ends="Searched the "):
    fill(browser, options)
    browser.element("search-start").click()
    wait_for_end(browser, ends)


def wait_for_end(browser, ends):
    browser.wait(lambda: ends in browser.text("search-messages"), "the search to end", seconds=SEARCH_SECONDS,
                 give_up=lambda: browser.text("search-messages"))


def saved(browser):
    """The file the page saves, taken out of the downloads once it is whole."""
    browser.element("search-save").click()
    path = os.path.join(browser.downloads, SAVED)
    browser.wait(lambda: os.path.exists(path) and not any(name.endswith(".crdownload")
                                                          for name in os.listdir(browser.downloads)), "the saved file")
    with open(path, "rb") as written:
        content = written.read()
    os.remove(path)
    return content


def shown_seeds(browser):
    """The seeds of the gallery's entries shown, and its count."""
    seeds = browser.run("return [...document.querySelectorAll('#gallery .seed')].map((s) => Number(s.textContent.slice(5)))")
    return seeds, browser.text("gallery-summary")


def listed(seeds):
    """What the gallery shows of matches with these seeds, in seed order: the first SHOWN, and
    the count."""
    count = f"{len(seeds)} match{'' if len(seeds) == 1 else 'es'}"
    return seeds[:SHOWN], count if len(seeds) <= SHOWN else f"{count}, the first {SHOWN} shown"


def same_lines(actual, expected, what):
    """The two files equal, byte for byte; otherwise the first line in which they part."""
    if actual == expected:
        return
    ours, theirs = actual.split(b"\n"), expected.split(b"\n")
    at = next(i for i in range(max(len(ours), len(theirs))) if ours[i:i + 1] != theirs[i:i + 1])
    raise pt.Failure(f"{what}: line {at + 1} is {ours[at:at + 1]!r}, expected {theirs[at:at + 1]!r} "
                     f"({len(ours) - 1} lines, expected {len(theirs) - 1})")


def found(context, options):
    return context.worldtool("find", "--json", *options).stdout


def seeds_of(lines):
    return [int(line.split(b",")[0][len(b'{"seed":'):]) for line in lines.split(b"\n")[:-1]]


def search_equals_find(context, workers, options):
    browser = open_with_workers(context, workers)
    search(browser, options)
    messages = browser.text("search-messages")
    pt.check(f"with {workers} worker" in messages, f"the messages {messages!r}")
    pt.check("Searching" not in messages, f"the messages {messages!r} still say that the search runs")
    reference = found(context, options)
    pt.check(reference.count(b"\n") > 20, "some matches to compare")
    same_lines(saved(browser), reference, "the saved file against worldtool find --json")
    pt.equal(shown_seeds(browser), listed(seeds_of(reference)), "the seeds listed, and their count")
    pt.check_page_kept_to_itself(browser, context.game.path("world/world.html"))


pt.table("search", [
    ("lakes-and-trees-across-zero-on-one-worker", 1, ["--lakes", "2", "--trees", "3", "--from", "-50000", "--to", "49999"]),
    ("lakes-and-trees-across-zero-on-four-workers", 4, ["--lakes", "2", "--trees", "3", "--from", "-50000", "--to", "49999"]),
    ("ore-and-flat-at-the-range-end-on-three-workers", 3,
     ["--min-ore", "15", "--longest-flat", "10", "--from", "2147383648", "--to", "2147483647"]),
    ("no-tree-at-the-range-start-on-two-workers", 2, ["--trees", "0", "--from", "-2147483648", "--to", "-2147383649"]),
    # Each of the figures the profile decides, alone and together, and the ore alone.
    ("lakes-alone-at-the-range-start-on-three-workers", 3, ["--lakes", "3", "--from", "-2147483648", "--to", "-2147383649"]),
    ("flat-alone-across-zero-on-two-workers", 2, ["--longest-flat", "25", "--from", "-50000", "--to", "49999"]),
    ("lakes-and-flat-at-the-range-end-on-one-worker", 1,
     ["--lakes", "1", "--longest-flat", "20", "--from", "2147383648", "--to", "2147483647"]),
    ("ore-alone-at-the-range-end-on-four-workers", 4, ["--min-ore", "20", "--from", "2147383648", "--to", "2147483647"]),
], search_equals_find)


def heap_used(browser):
    """The page's JavaScript heap in use, in bytes, as the browser counts it."""
    return browser.driver.execute_cdp_cmd("Runtime.getHeapUsage", {})["usedSize"]


def counted_past_the_kept(context, workers, options, every_seed):
    """A search with more matches than the page keeps runs to its end in bounded memory: it
    counts every match (every seed of the range, with no criteria), keeps the first KEPT for the
    gallery and the saved file, byte for byte find's first KEPT, and says where to find them all."""
    browser = open_with_workers(context, workers)
    fill(browser, options)
    highest = [heap_used(browser)]

    def ended():
        highest.append(heap_used(browser))
        pt.check(highest[-1] < HEAP_BOUND, f"the page's heap reached {highest[-1]} bytes, over {HEAP_BOUND}, at "
                 f"{browser.text('search-progress-text')!r}")
        return "Searched the " in browser.text("search-messages")

    browser.element("search-start").click()
    browser.wait(ended, "the search to end", seconds=SEARCH_SECONDS, give_up=lambda: browser.text("search-messages"))
    values = dict(zip(options[::2], options[1::2]))
    first, last = int(values["--from"]), int(values["--to"])
    criteria = [part for option, value in values.items() if option not in ("--from", "--to") for part in (option, value)]
    kept = found(context, options + ["--limit", str(KEPT)])
    count = last - first + 1 if every_seed else found(context, options).count(b"\n")
    pt.check(count > KEPT, f"{count} matches: more than the page keeps are wanted")
    messages = browser.text("search-messages")
    for said in (f"Searched the {last - first + 1} seeds from {first} to {last} with {workers} workers: {count} matches.",
                 f"The page keeps the first {KEPT} of them",
                 f"worldtool find {' '.join(criteria + ['--from', str(first), '--to', str(last)])} --json lists them all"):
        pt.check(said in messages, f"the messages {messages!r} lack {said!r}")
    same_lines(saved(browser), kept, f"the file saved against find's first {KEPT} matches")
    pt.equal(shown_seeds(browser), (seeds_of(kept)[:SHOWN], f"{count} matches, the first {KEPT} kept, the first {SHOWN} shown"),
             "the seeds listed, and their count")
    print(f"the page's heap: at most {max(highest)} bytes (bound {HEAP_BOUND})")


pt.table("search-counts-past-the-kept", [
    ("no-criteria-over-the-whole-range-on-two-workers", 2, ["--from", "-2147483648", "--to", "2147483647"], True),
    ("trees-over-a-million-seeds-on-three-workers", 3, ["--trees", "4", "--from", "0", "--to", "999999"], False),
], counted_past_the_kept)


def stopped_search(browser, criteria):
    """Runs a search for `criteria` from seed 0, sized to take SEARCH_WHOLE seconds at the
    page's speed, and stops it once STOP_SHARE of it is done. Its options, the last seed it
    reached and the matches it says it found."""
    sizing = criteria + ["--from", "0", "--to", str(SIZING_SEEDS - 1)]
    search(browser, sizing)  # the first starts the workers
    search(browser, sizing)
    rate = int(re.search(r"([0-9]+) seeds/s", browser.text("search-progress-text")).group(1))
    last = int(rate * SEARCH_WHOLE)
    options = criteria + ["--from", "0", "--to", str(last)]
    fill(browser, options)
    browser.element("search-start").click()
    browser.wait(lambda: browser.run("return document.getElementById('search-progress').value") >= STOP_SHARE,
                 f"{STOP_SHARE:.0%} of the search done", seconds=SEARCH_SECONDS)
    browser.element("search-stop").click()
    wait_for_end(browser, "Stopped: ")
    messages = browser.text("search-messages")
    stopped = re.search(r"every seed from 0 to (\d+) searched, (\d+) match", messages)
    pt.check(stopped, f"the messages {messages!r}")
    pt.check("Searching" not in messages, f"the messages {messages!r} still say that the search runs")
    reached = int(stopped.group(1))
    pt.check(0 < reached < last, f"stopped at {reached} of {last}")
    return options, reached, int(stopped.group(2))


@pt.case("search.stopped-and-continued-keeps-every-match-once")
def stop_and_continue(context):
    criteria = ["--lakes", "3", "--trees", "4"]
    browser = open_with_workers(context, 2)
    options, reached, said = stopped_search(browser, criteria)
    before = found(context, criteria + ["--from", "0", "--to", str(reached)])
    same_lines(saved(browser), before, "the file saved after the stop against find --json up to the seed reached")
    pt.equal(said, before.count(b"\n"), "the matches said")
    browser.element("search-continue").click()
    wait_for_end(browser, "Searched the ")
    whole = found(context, options)
    same_lines(saved(browser), whole, "the file saved after continuing against find --json over the whole range")
    pt.equal(shown_seeds(browser), listed(seeds_of(whole)), "the seeds listed, each once, and their count")


def continuable(browser):
    """Whether Continue can be pressed, and whether the page says that the form was edited."""
    return (browser.element("search-continue").is_enabled(), browser.element("search-edited").is_displayed())


@pt.case("search.continue-goes-on-only-with-the-search-stopped")
def continue_after_an_edit(context):
    from selenium.webdriver.common.keys import Keys
    criteria = ["--lakes", "3", "--trees", "4"]
    browser = open_with_workers(context, 2)
    options, reached, _ = stopped_search(browser, criteria)
    pt.equal(continuable(browser), (True, False), "Continue, and the note of an edit, after the stop")
    lakes = browser.element("search-lakes")
    lakes.send_keys("1")  # lakes 31: another search
    pt.equal(continuable(browser), (False, True), "Continue, and the note of an edit, once the form asks for another")
    lakes.send_keys(Keys.BACKSPACE)
    pt.equal(continuable(browser), (True, False), "Continue, and the note, once the form shows the stopped search again")
    browser.element("search-continue").click()
    wait_for_end(browser, "Searched the ")
    same_lines(saved(browser), found(context, options), "the stopped search continued to its end")
    trees = browser.element("search-trees")
    trees.send_keys(Keys.BACKSPACE, "2")  # trees 2, over the form's range: a new search, not the old one
    browser.element("search-start").click()
    wait_for_end(browser, "Searched the ")
    other = ["--lakes", "3", "--trees", "2"] + options[-4:]
    same_lines(saved(browser), found(context, other), "the new search of the form's criteria")


def refused(context, field_options, says):
    browser = open_with_workers(context, 1)
    fill(browser, field_options)
    browser.element("search-start").click()
    messages = browser.text("search-messages")
    pt.check(says in messages, f"the messages {messages!r}")
    pt.equal(browser.run("return document.getElementById('gallery').children.length"), 0, "no matches listed")
    context.worldtool("find", *field_options, expect=2)


pt.table("search-refuses", [
    ("lakes-not-a-number", ["--lakes", "x", "--from", "0", "--to", "9"], '--lakes takes a whole number from 0 to 2500, not "x"'),
    ("flat-of-no-column", ["--longest-flat", "0", "--from", "0", "--to", "9"],
     '--longest-flat takes a whole number from 1 to 50, not "0"'),
    ("ore-past-the-cells", ["--min-ore", "2501", "--from", "0", "--to", "9"], "--min-ore takes a whole number from 0 to 2500"),
    ("range-backwards", ["--from", "10", "--to", "5"], "The first seed 10 lies after the last 5"),
    ("seed-past-the-range", ["--from", "0", "--to", "2147483648"], "The last seed: a seed is a whole number"),
], refused)


if __name__ == "__main__":
    sys.exit(pt.main())
