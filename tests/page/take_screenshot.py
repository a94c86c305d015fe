"""Takes the README's picture of the world page, docs/world-page.png, with the tests' browser:
the page made by worldtool in a copy of the game directory, showing seed 1400 with its lakes,
trunks and longest flat stretch marked and the pointer on a cell. Run it by hand when the page's looks change:
    /usr/bin/python3 tests/page/take_screenshot.py [BUILD_DIR (default build)]"""

import os
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(__file__))
from browser import Browser

SOURCE = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
WINDOW = (1200, 800)
POINTED = (700, 300)  # a client point on the world: a tree's crown at this size


def main():
    build = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(SOURCE, "build"))
    work = tempfile.mkdtemp(prefix="quillonmarsh-screenshot-")
    try:
        game = os.path.join(work, "game")
        shutil.copytree(os.path.join(SOURCE, "game"), game)
        subprocess.run([os.path.join(build, "worldtool", "worldtool"), "page"], cwd=game, check=True, capture_output=True)
        browser = Browser(WINDOW)
        try:
            browser.open(os.path.join(game, "world", "world.html"), "#seed=1400&layers=lakes,trees,flat")
            from selenium.webdriver.common.actions.action_builder import ActionBuilder
            actions = ActionBuilder(browser.driver)
            actions.pointer_action.move_to_location(*POINTED)
            actions.perform()
            browser.driver.save_screenshot(os.path.join(SOURCE, "docs", "world-page.png"))
        finally:
            browser.stop()
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
