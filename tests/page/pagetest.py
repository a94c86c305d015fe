"""What the world page's tests share: the table of cases, a throw-away game directory, the real
worldtool, and the page opened in the browser of browser.py, with checks of what it did there.

Each test script is a table of cases, one CTest line each:
    pagetest.py-based script --list                       the case names, one a line
    script --worldtool PATH --game DIR CASE               runs one case; status 0 when it holds
A case fails (never skips) when the browser or its driver is missing.
"""

import argparse
import concurrent.futures
import json
import math
import os
import random
import shutil
import subprocess
import sys
import tempfile
import traceback

from browser import SIZE, Browser, Failure, check

WINDOW = (1200, 800)
NETWORK_SCHEMES = ("http:", "https:", "ws:", "wss:", "ftp:")


def equal(actual, expected, what):
    if actual != expected:
        raise Failure(f"{what}: {actual!r}, expected {expected!r}")


# --- the table of cases ---

CASES = {}


def case(name, *args):
    """Registers a case: `@case("name", arg...)` calls the function with a Context and the args."""
    def register(function):
        CASES[name] = (function, args)
        return function
    return register


def table(prefix, rows, function):
    """Registers one case per row, named prefix.ROW, each calling function(context, *row args)."""
    for name, *args in rows:
        CASES[f"{prefix}.{name}"] = (function, tuple(args))


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--list", action="store_true")
    parser.add_argument("--worldtool")
    parser.add_argument("--game")
    parser.add_argument("case", nargs="?")
    options = parser.parse_args()
    if options.list:
        print("\n".join(CASES))
        return 0
    if options.case not in CASES:
        print(f"no case {options.case!r}", file=sys.stderr)
        return 2
    function, args = CASES[options.case]
    context = Context(options.worldtool, options.game)
    try:
        function(context, *args)
    except Failure as failure:
        print(f"FAILED {options.case}: {failure}", file=sys.stderr)
        return 1
    except Exception:
        traceback.print_exc()
        print(f"FAILED {options.case}: the case broke", file=sys.stderr)
        return 1
    finally:
        context.close()
    print(f"passed {options.case}")
    return 0


# --- game directories and the real programs ---

class GameDir:
    """A copy of the shipped game directory, with world/ and tmp/ emptied, removed afterwards."""

    def __init__(self, source):
        self.root = tempfile.mkdtemp(prefix="quillonmarsh-page-test-")
        shutil.copytree(source, self.root, dirs_exist_ok=True)
        for name in ("world", "tmp"):
            shutil.rmtree(os.path.join(self.root, name), ignore_errors=True)
            os.mkdir(os.path.join(self.root, name))

    def path(self, relative):
        return os.path.join(self.root, relative)

    def write(self, relative, content):
        path = self.path(relative)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb") as out:
            out.write(content if isinstance(content, bytes) else content.encode())
        return path

    def use_node_list(self, text):
        """Makes the programs read this node list: the mod script is emptied so it leaves it alone."""
        self.write("builtin/init.lua", "")
        self.write("tmp/nodelist", text)

    def node_list(self):
        """[(name bytes, (r, g, b))] by id, as the programs register tmp/nodelist for well-formed lines."""
        nodes = [(b"unknown", (0, 0, 0))]
        with open(self.path("tmp/nodelist"), "rb") as listing:
            for line in listing.read().split(b"\n")[:-1]:
                name, colour = line.rsplit(b" ", 1)
                nodes.append((name, tuple(int(colour[i:i + 2], 16) for i in (1, 3, 5))))
        return nodes

    def remove(self):
        shutil.rmtree(self.root, ignore_errors=True)


def parse_map(text):
    """A well-formed map file's ids as cells[x][y]."""
    lines = text.split("\n")
    check(len(lines) == SIZE + 1 and lines[-1] == "", "a reference map has 50 lines")
    return [[int(token) for token in line.split(" ")[:-1]] for line in lines[:-1]]


class Context:
    """One case's world: its game directory, worldtool in it, and the browser once started."""

    def __init__(self, worldtool, game):
        self.worldtool_path = worldtool
        self.game = GameDir(game)
        self.browser = None

    def worldtool(self, *args, expect=0):
        """Runs worldtool in the game directory; its status must be `expect` unless that is None."""
        done = subprocess.run([self.worldtool_path, *args], cwd=self.game.root, capture_output=True)
        check(expect is None or done.returncode == expect,
              f"worldtool {' '.join(args)} ended with status {done.returncode}: {done.stderr.decode(errors='replace')}")
        return done

    def generated(self, seed):
        """The cells `worldtool generate --seed` writes for a seed."""
        with open(self.seed_map(seed)) as reference:
            return parse_map(reference.read())

    def info(self, path):
        """What `worldtool info --json` says of a map file."""
        return json.loads(self.worldtool("info", "--json", path, expect=None).stdout)

    def seed_map(self, seed):
        """The map file `worldtool generate --seed` writes for a seed; its path."""
        path = self.game.path(f"world/seed-{seed}.map")
        self.worldtool("generate", "--seed", str(seed), "-o", path)
        return path

    def page(self, *maps, name="world/world.html", matches=None):
        """Writes the page with the maps given (none: worldtool's default), and the matches file
        when one is given, and returns its path."""
        self.worldtool("page", "-o", name, *(["--matches", matches] if matches else []), *maps)
        return self.game.path(name)

    def open(self, path, hash_text="", window=WINDOW, scale=1, phone=None):
        """Starts the browser (once, with `scale` device pixels to a CSS pixel, as a phone's
        screen of size `phone` when given) and opens the page from file://, waiting until it is
        ready."""
        if self.browser is None:
            self.browser = Browser(window, scale, phone)
        self.browser.open(path, hash_text)
        return self.browser

    def close(self):
        if self.browser:
            self.browser.stop()
        self.game.remove()


def written_address(browser):
    """The address once the page has written it: it writes the view there a moment after the
    view settles, and says so in the document's data-address."""
    browser.wait(lambda: browser.run("return document.documentElement.dataset.address") == "written",
                 "the page to write the address", give_up=lambda: browser.run("return location.hash"))
    return browser.run("return location.hash")


def check_page_kept_to_itself(browser, page_path):
    """No dialog opened, no request of the page's went beyond its own file (a picture it made
    itself aside), nothing at all reached for the network, and no error was logged."""
    check(not browser.dialog_open(), "a dialog opened")
    browser.collect_logs()
    page = f"file://{page_path}"
    own = ("blob:", "data:", page)
    elsewhere = [url for url, document in browser.requests
                 if (document.startswith(page) and not url.startswith(own)) or url.startswith(NETWORK_SCHEMES)]
    equal(elsewhere, [], "requests beyond the page's own file")
    errors = [entry["message"] for entry in browser.console if entry["level"] == "SEVERE"]
    equal(errors, [], "errors in the browser's console")


# --- pixels ---

def cell_centres(state, width, height, ratio=1):
    """Where each cell's centre lies on a canvas of width x height device pixels, `ratio` of them
    to a CSS pixel, by the view's zoom and centre, for every cell whose middle third is on it:
    {(x, y): (px, py)}. Taken from what zoom and position mean (CSS pixels per cell, the cell
    position at the canvas's centre), not from the page's drawing."""
    zoom = state["zoom"] * ratio
    centres = {}
    for x in range(SIZE):
        px = width / 2 + (x + 0.5 - state["x"]) * zoom
        if px - zoom / 3 < 0 or px + zoom / 3 >= width:
            continue
        for y in range(SIZE):
            py = height / 2 + (y + 0.5 - state["y"]) * zoom
            if py - zoom / 3 < 0 or py + zoom / 3 >= height:
                continue
            centres[(x, y)] = (int(px), int(py))
    return centres


def clean_map(context):
    """The map of seed 1400, written as world/map; its bytes."""
    context.worldtool("generate", "--seed", "1400")
    with open(context.game.path("world/map"), "rb") as generated:
        return generated.read()


def damage(kind, text):
    """A map file's bytes damaged as a hand edit, a crash or a wrong tool would."""
    lines = text.split(b"\n")
    damages = {
        "twenty-lines": lambda: b"\n".join(lines[:20]) + b"\n",
        "short-lines": lambda: b"\n".join(line[:40] for line in lines),
        "extra-tokens": lambda: b"\n".join(line + b"3 3 3 " if line else line for line in lines),
        "crlf-endings": lambda: text.replace(b"\n", b"\r\n"),
        "letters": lambda: text.replace(b"4 ", b"x4 ", 30),
        "one-letter": lambda: text.replace(b"4 ", b"x4 ", 1),
        "one-unknown-id": lambda: text.replace(b" 4 ", b" 57 ", 1),
        "over-long-tokens": lambda: text.replace(b" 1 ", b" 000001 ", 12),
        "nul-bytes": lambda: text.replace(b"4 ", b"\x004 ", 20),
        "no-final-line-feed": lambda: text.rstrip(b"\n").rstrip(b" "),
        "unknown-ids": lambda: text.replace(b" 4 ", b" 57 ", 9).replace(b" 1 ", b" 999 ", 4).replace(b" 2 ", b" -3 ", 2),
        "empty": lambda: b"",
        "binary": lambda: random.Random(11).randbytes(9000),
    }
    return damages[kind]()


def spread(count, offset=0):
    """`count` seeds evenly over the whole signed 32-bit range, shifted by `offset`."""
    step = (2**31 - 1 + 2**31) // count
    return [-2**31 + offset + i * step for i in range(count)]


def parallel(function, items):
    """function(item) for each item, as many at once as there are cores: for the reference side,
    one real worldtool process per item."""
    with concurrent.futures.ThreadPoolExecutor(len(os.sched_getaffinity(0))) as pool:
        return list(pool.map(function, items))


class CellEdges:
    """Where each cell's edges lie on a canvas of width x height device pixels, `ratio` of them to
    a CSS pixel, by the view's zoom and centre: a cell's first pixel along an axis is the first
    whose centre lies in it. For pixels sampled just inside a side of a cell."""

    def __init__(self, state, width, height, ratio):
        self.zoom = state["zoom"] * ratio
        self.origin = (width / 2 - state["x"] * self.zoom, height / 2 - state["y"] * self.zoom)

    def first(self, axis, index):
        return math.ceil(self.origin[axis] + index * self.zoom - 0.5)

    def inside(self, x, y, side, depth):
        """The pixel `depth` pixels inside the middle of one side ("left", "right", "top",
        "bottom") of cell (x, y)."""
        left, right = self.first(0, x), self.first(0, x + 1) - 1
        top, bottom = self.first(1, y), self.first(1, y + 1) - 1
        middle = ((left + right) // 2, (top + bottom) // 2)
        return {"left": (left + depth, middle[1]), "right": (right - depth, middle[1]),
                "top": (middle[0], top + depth), "bottom": (middle[0], bottom - depth)}[side]


def expected_colour(nodes, node_id):
    return (0, 0, 0) if node_id < 0 else nodes[node_id][1]
