"""The world page's seed search against the real `worldtool find --json`: over ranges of 100,000
seeds, with one worker and with several, for every criterion and ranges of values, the matches
listed and the file saved are byte for byte find's and the funnel shown is find --funnel's; a
search stopped and continued keeps every match once; and the form refuses what find refuses, in
find's words beside the fields. Run from file://, with the workers started from the page's own
code."""

import os
import re
import sys

sys.path.insert(0, os.path.dirname(__file__))
import pagetest as pt
from searching import (LOG_LINE, SEARCH_SECONDS, fill, find_funnel, open_with_workers, page_funnel, same_lines, saved,
                       search, wait_for_end)

SIZING_SEEDS = 2_000_000  # searched first, to size the search to stop
SEARCH_WHOLE = 4  # seconds: the search to stop, at the speed measured
STOP_SHARE = 0.25  # how much of it is done when it is stopped
SIZINGS = 4  # searches each four times as long, until one is still running when it is stopped
SHOWN = 120  # the gallery's entries shown at first
KEPT = 100_000  # the matches the page keeps for its gallery and the saved file; the rest it counts
# The page's heap while it keeps KEPT matches and counts any number more: about 20 MB measured,
# where a page that kept every match passed a gigabyte on its way to the tab's end.
HEAP_BOUND = 64 * 2**20


def shown_seeds(browser):
    """The seeds of the gallery's entries shown, and its count."""
    seeds = browser.run("return [...document.querySelectorAll('#gallery .seed')].map((s) => Number(s.textContent.slice(5)))")
    return seeds, browser.text("gallery-summary")


def listed(seeds):
    """What the gallery shows of matches with these seeds, in seed order: the first SHOWN, and
    the count."""
    count = f"{len(seeds)} match{'' if len(seeds) == 1 else 'es'}"
    return seeds[:SHOWN], count if len(seeds) <= SHOWN else f"{count}, the first {SHOWN} shown"


def found(context, options):
    return context.worldtool("find", "--json", *options).stdout


def seeds_of(lines):
    return [int(line.split(b",")[0][len(b'{"seed":'):]) for line in lines.split(b"\n")[:-1]]


def search_equals_find(context, workers, *searches):
    """Each search, one after the other in one page, lists find's matches and shows its funnel."""
    browser = open_with_workers(context, workers)
    for options in searches:
        search(browser, options)
        messages = browser.text("search-messages")
        pt.check(f"with {workers} worker" in messages, f"the messages {messages!r}")
        pt.check("Searching" not in messages, f"the messages {messages!r} still say that the search runs")
        reference = found(context, options)
        pt.check(reference.count(b"\n") > 20, f"some matches to compare for {options}")
        same_lines(saved(browser), reference, f"the saved file against worldtool find --json {' '.join(options)}")
        pt.equal(shown_seeds(browser), listed(seeds_of(reference)), "the seeds listed, and their count")
        pt.equal(page_funnel(browser), find_funnel(context, options), f"the funnel of {' '.join(options)}")
    pt.check_page_kept_to_itself(browser, context.game.path("world/world.html"))


# The searches of a row run in one page, one after the other: the later ones ask for the figures
# that not every match line gives, and for ranges of values.
pt.table("search", [
    ("lakes-and-trees-across-zero-on-one-worker", 1, ["--lakes", "2", "--trees", "3", "--from", "-50000", "--to", "49999"],
     ["--lakes", "1..3", "--highest", "5..12", "--lake-in", "10..35", "--from", "-50000", "--to", "49999"],
     ["--trees", "2..", "--lowest", "..30", "--tree-in", "20..29", "--ore", "..12", "--from", "-50000", "--to", "49999"]),
    ("lakes-and-trees-across-zero-on-four-workers", 4, ["--lakes", "2", "--trees", "3", "--from", "-50000", "--to", "49999"],
     ["--largest-lake", "30..", "--flat", "8..15", "--tree-in", "..9", "--from", "-50000", "--to", "49999"]),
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


# The criteria of the searches stopped: few enough matches (about one seed in 56,000) that a
# range lengthened for a machine that sped up, as often as stopped_search lengthens it, holds fewer
# than the page keeps.
STOPPED_CRITERIA = ["--lakes", "3", "--trees", "4", "--ore", "..2"]


def stopped_search(browser, criteria):
    """Runs a search for `criteria` from seed 0, sized to take SEARCH_WHOLE seconds at the
    page's speed, and stops it once STOP_SHARE of it is done. Its options, the last seed it
    reached and the matches it says it found."""
    sizing = criteria + ["--from", "0", "--to", str(SIZING_SEEDS - 1)]
    search(browser, sizing)  # the first starts the workers
    search(browser, sizing)
    rate = int(re.search(r"([0-9]+) seeds/s", browser.text("search-progress-text")).group(1))
    last = int(rate * SEARCH_WHOLE)
    for _ in range(SIZINGS):
        options = criteria + ["--from", "0", "--to", str(last)]
        fill(browser, options)
        browser.element("search-start").click()
        browser.wait(lambda: browser.run("return document.getElementById('search-progress').value") >= STOP_SHARE,
                     f"{STOP_SHARE:.0%} of the search done", seconds=SEARCH_SECONDS)
        browser.element("search-stop").click()
        wait_for_end(browser, ("Stopped: ", "Searched the "))
        if "Stopped: " in browser.text("search-messages"):
            break
        # The machine sped up and the search ended before the stop reached it: a longer one.
        last = min(last * 4, 2**31 - 1)
    messages = browser.text("search-messages")
    stopped = re.search(r"every seed from 0 to (\d+) searched, (\d+) match", messages)
    pt.check(stopped, f"the messages {messages!r}")
    pt.check("Searching" not in messages, f"the messages {messages!r} still say that the search runs")
    reached = int(stopped.group(1))
    pt.check(0 < reached < last, f"stopped at {reached} of {last}")
    return options, reached, int(stopped.group(2))


@pt.case("search.stopped-and-continued-keeps-every-match-once")
def stop_and_continue(context):
    """The matches and the funnel of a search stopped are find's up to the seed it reached, and,
    continued, find's over the whole range: every seed counted once."""
    criteria = STOPPED_CRITERIA
    browser = open_with_workers(context, 2)
    options, reached, said = stopped_search(browser, criteria)
    up_to = criteria + ["--from", "0", "--to", str(reached)]
    before = found(context, up_to)
    same_lines(saved(browser), before, "the file saved after the stop against find --json up to the seed reached")
    pt.equal(said, before.count(b"\n"), "the matches said")
    pt.equal(page_funnel(browser), find_funnel(context, up_to), "the funnel after the stop")
    browser.element("search-continue").click()
    wait_for_end(browser, "Searched the ")
    whole = found(context, options)
    same_lines(saved(browser), whole, "the file saved after continuing against find --json over the whole range")
    pt.equal(shown_seeds(browser), listed(seeds_of(whole)), "the seeds listed, each once, and their count")
    pt.equal(page_funnel(browser), find_funnel(context, options), "the funnel of the stopped search continued")


def continuable(browser):
    """Whether Continue can be pressed, and whether the page says that the form was edited."""
    return (browser.element("search-continue").is_enabled(), browser.element("search-edited").is_displayed())


@pt.case("search.continue-goes-on-only-with-the-search-stopped")
def continue_after_an_edit(context):
    from selenium.webdriver.common.keys import Keys
    browser = open_with_workers(context, 2)
    options, reached, _ = stopped_search(browser, STOPPED_CRITERIA)
    pt.equal(continuable(browser), (True, False), "Continue, and the note of an edit, after the stop")
    lakes = browser.element("search-lakes-from")
    lakes.send_keys("1")  # lakes 31..3: another search
    pt.equal(continuable(browser), (False, True), "Continue, and the note of an edit, once the form asks for another")
    lakes.send_keys(Keys.BACKSPACE)
    pt.equal(continuable(browser), (True, False), "Continue, and the note, once the form shows the stopped search again")
    browser.element("search-continue").click()
    wait_for_end(browser, "Searched the ")
    same_lines(saved(browser), found(context, options), "the stopped search continued to its end")
    for end in ("from", "to"):  # trees 2, over the form's range: a new search, not the old one
        browser.element(f"search-trees-{end}").send_keys(Keys.BACKSPACE, "2")
    browser.element("search-start").click()
    wait_for_end(browser, "Searched the ")
    other = ["--lakes", "3", "--trees", "2", "--ore", "..2"] + options[-4:]
    # As many matches as the page keeps at most: a range lengthened to be stopped holds more.
    same_lines(saved(browser), found(context, other + ["--limit", str(KEPT)]), "the new search of the form's criteria")


def find_refusal(context, options):
    """The words with which find refuses the options: its ERROR line's, without the pointer to its
    help."""
    done = context.worldtool("find", *options, "--from", "0", "--to", "9", expect=2)
    line = next(LOG_LINE.match(line).group(1) for line in done.stderr.decode().splitlines() if "ERROR" in line)
    return re.sub(r"^find: (.*?)(?: \(see worldtool find --help\))?$", r"\1", line)


# Fields that find refuses, each with find's options for the same text, or with what the page says
# of seeds (which find reads as generate does).
REFUSED = [
    ({"search-lakes-from": "x", "search-lakes-to": "x"}, "search-lakes", ["--lakes", "x"]),
    ({"search-lakes-from": "2", "search-lakes-to": "7"}, "search-lakes", ["--lakes", "2..7"]),
    ({"search-trees-from": "3", "search-trees-to": "1"}, "search-trees", ["--trees", "3..1"]),
    ({"search-flat-from": "0"}, "search-flat", ["--flat", "0.."]),
    ({"search-ore-to": "1986"}, "search-ore", ["--ore", "..1986"]),
    ({"search-highest-from": "-1", "search-highest-to": "4"}, "search-highest", ["--highest", "-1..4"]),
    ({"search-lowest-from": "19", "search-lowest-to": "19"}, "search-lowest", ["--lowest", "19"]),
    ({"search-largest_lake-from": "1.5"}, "search-largest_lake", ["--largest-lake", "1.5.."]),
    ({"search-lake_in-from": "40", "search-lake_in-to": "50"}, "search-lake_in", ["--lake-in", "40..50"]),
    ({"search-tree_in-to": "4e1"}, "search-tree_in", ["--tree-in", "..4e1"]),
    ({"search-from": "10", "search-to": "5"}, "search-to", "The first seed 10 lies after the last 5"),
    ({"search-to": "2147483648"}, "search-to", "The last seed: a seed is a whole number"),
]


@pt.case("search.form-refuses-what-find-refuses-in-its-words")
def form_refuses(context):
    browser = open_with_workers(context, 1)
    for fields, row, refused in REFUSED:
        browser.run("""for (const input of document.querySelectorAll('#search-form input')) input.value = '';
            for (const [id, value] of Object.entries(arguments[0])) document.getElementById(id).value = value;""", fields)
        browser.element("search-start").click()
        beside = browser.text(f"{row}-problem")
        if isinstance(refused, str):
            pt.check(beside.startswith(refused), f"beside {row}: {beside!r}, expected {refused!r}")
        else:
            pt.equal(beside, find_refusal(context, refused), f"beside {row} for {fields}")
        pt.check(beside[1:] in browser.text("search-messages"), f"the messages {browser.text('search-messages')!r}")
        described = browser.run("return [...document.querySelectorAll('#search-form [aria-invalid=\"true\"]')].map((field) =>"
                                " document.getElementById(field.getAttribute('aria-describedby')).textContent)")
        pt.check(described and all(text == beside for text in described), f"what the fields marked are described by: {described}")
        pt.equal(browser.run("return document.getElementById('gallery').children.length"), 0, "no matches listed")
        pt.equal(browser.element("search-progress").is_displayed(), False, "no search begun")


if __name__ == "__main__":
    sys.exit(pt.main())
