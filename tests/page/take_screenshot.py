"""Takes the pictures of the world page in README.md and docs/world-page.md with the tests'
browser: the page made by worldtool in a copy of the game directory, showing seed 1400 with its
lakes, trunks and longest flat stretch marked, in a window with the pointer on a cell (docs/world-page.png) and on a phone's
screen, touch and all (docs/world-page-phone.png). Run it by hand when the page's looks change:
    /usr/bin/python3 tests/page/take_screenshot.py [BUILD_DIR (default build)]"""

import os
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(__file__))
from browser import Browser

SOURCE = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
ADDRESS = "#seed=1400&layers=lakes,trees,flat"
# Each picture: its file in docs/, the browser's window, the phone's screen (or None), and a client
# point to put the pointer on (or None).
PICTURES = [
    ("world-page.png", (1200, 800), None, (700, 300)),  # the pointer on a tree's crown at this size
    ("world-page-phone.png", (390, 844), (390, 844), None),
]


def take(page, name, window, phone, pointed):
    browser = Browser(window, phone=phone)
    try:
        browser.open(page, ADDRESS)
        if pointed:
            from selenium.webdriver.common.actions.action_builder import ActionBuilder
            actions = ActionBuilder(browser.driver)
            actions.pointer_action.move_to_location(*pointed)
            actions.perform()
        browser.driver.save_screenshot(os.path.join(SOURCE, "docs", name))
    finally:
        browser.stop()


def main():
    build = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(SOURCE, "build"))
    work = tempfile.mkdtemp(prefix="quillonmarsh-screenshot-")
    try:
        game = os.path.join(work, "game")
        shutil.copytree(os.path.join(SOURCE, "game"), game)
        subprocess.run([os.path.join(build, "worldtool", "worldtool"), "page"], cwd=game, check=True, capture_output=True)
        for picture in PICTURES:
            take(os.path.join(game, "world", "world.html"), *picture)
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
