"""The world page's search as its tests drive it: the page opened with the browser reporting some
number of cores, the form filled with find's options, the search waited for, the file it saves,
its funnel, and find's own funnel and refusals to hold them to."""

import re

import pagetest as pt

SEARCH_SECONDS = 120  # the longest a search here may take on a slow machine
SAVED = "matches.jsonl"
# Each of find's options: the key of its row in the form, and whether it asks for at least N.
CRITERIA = {"--lakes": ("lakes", False), "--trees": ("trees", False), "--ore": ("ore", False),
            "--min-ore": ("ore", True), "--flat": ("flat", False), "--longest-flat": ("flat", True),
            "--highest": ("highest", False), "--lowest": ("lowest", False),
            "--largest-lake": ("largest_lake", False), "--lake-in": ("lake_in", False), "--tree-in": ("tree_in", False)}
RANGE_FIELDS = {"--from": "search-from", "--to": "search-to"}
LOG_LINE = re.compile(r"^(?:\x1b\[[0-9;]*m)*[A-Z]*\[WORLDTOOL\]: (.*?)(?:\x1b\[[0-9;]*m)*$")

def open_with_workers(context, workers, matches=None):
    """The page, with the browser reporting `workers` cores."""
    page = context.page(matches=matches) if matches else context.page()
    browser = context.open(page)
    browser.driver.execute_cdp_cmd("Emulation.setHardwareConcurrencyOverride", {"hardwareConcurrency": workers})
    browser.open(page)
    pt.equal(browser.run("return navigator.hardwareConcurrency"), workers, "the cores the browser reports")
    browser.element("show-search").click()
    return browser


def field_values(options):
    """The form's fields, by id, that ask for find's options: a criterion's N in both its fields,
    N..M split between them, an at-least option's N in the first; the others empty."""
    values = dict(zip(options[::2], options[1::2]))
    fields = {field: values.get(option, "") for option, field in RANGE_FIELDS.items()}
    for option, (key, at_least) in CRITERIA.items():
        if option not in values:
            continue
        text = values[option]
        low, high = (text, "") if at_least else text.split("..") if ".." in text else (text, text)
        fields[f"search-{key}-from"], fields[f"search-{key}-to"] = low, high
    return fields


def fill(browser, options):
    """Fills the form with find's options, the others left empty."""
    browser.run("""for (const input of document.querySelectorAll('#search-criteria input')) input.value = '';
        for (const [id, value] of Object.entries(arguments[0])) document.getElementById(id).value = value;""",
                field_values(options))


def page_funnel(browser):
    """The funnel the page shows, as its lines."""
    return browser.run("""return [document.getElementById('search-funnel-title').textContent,
        ...[...document.querySelectorAll('#search-funnel li')].map((li) => li.textContent)]""")


def find_funnel(context, options):
    """find --funnel's lines for a search, as it logs them (without their indent)."""
    done = context.worldtool("find", "--funnel", *options)
    lines = [LOG_LINE.match(line).group(1) for line in done.stderr.decode().splitlines() if LOG_LINE.match(line)]
    at = next(i for i, line in enumerate(lines) if line.startswith("Funnel of"))
    return [line.strip() for line in lines[at:]]


def search(browser, options, ends="Searched the "):
    fill(browser, options)
    browser.element("search-start").click()
    wait_for_end(browser, ends)


def wait_for_end(browser, ends):
    """Waits until the search's messages hold `ends`, or one of the texts in a tuple of them."""
    ends = ends if isinstance(ends, tuple) else (ends,)
    browser.wait(lambda: any(end in browser.text("search-messages") for end in ends), "the search to end",
                 seconds=SEARCH_SECONDS, give_up=lambda: browser.text("search-messages"))


def saved(browser):
    """The file the page saves, taken out of the downloads once it is whole."""
    browser.element("search-save").click()
    return browser.downloaded(SAVED)


def same_lines(actual, expected, what):
    """The two files equal, byte for byte; otherwise the first line in which they part."""
    if actual == expected:
        return
    ours, theirs = actual.split(b"\n"), expected.split(b"\n")
    at = next(i for i in range(max(len(ours), len(theirs))) if ours[i:i + 1] != theirs[i:i + 1])
    raise pt.Failure(f"{what}: line {at + 1} is {ours[at:at + 1]!r}, expected {theirs[at:at + 1]!r} "
                     f"({len(ours) - 1} lines, expected {len(theirs) - 1})")


