"""Debian's Chromium, headless, driven by chromedriver through Selenium with the network off, as
the world page's tests and its benchmark open the page: from file://, in a fresh profile, with
every request, console line and dialog kept for checks. Fails, never skips, without the browser."""

import io
import json
import os
import shutil
import signal
import subprocess
import tempfile
import time

CHROMIUM = "/usr/bin/chromium"
CHROMEDRIVER = "/usr/bin/chromedriver"
SIZE = 50
READY_SECONDS = 20
STOP_SECONDS = 10


class Failure(Exception):
    pass


def check(condition, message):
    if not condition:
        raise Failure(message)


def browser_flags(profile, window, scale):
    flags = [
        "--headless=new",
        f"--user-data-dir={profile}",
        f"--window-size={window[0]},{window[1]}",
        f"--force-device-scale-factor={scale}",
        # Nothing of the browser's own may reach the network either.
        "--disable-background-networking",
        "--disable-component-update",
        "--disable-default-apps",
        "--disable-domain-reliability",
        "--disable-sync",
        "--no-default-browser-check",
        "--no-first-run",
        "--host-resolver-rules=MAP * ~NOTFOUND",
    ]
    if os.geteuid() == 0:
        flags.append("--no-sandbox")  # Chromium refuses to run as root with its sandbox
    return flags


class Browser:
    """One browser with one tab, started with its own fresh profile and stopped with it. The test
    starts Chromium itself and has chromedriver attach to it at 127.0.0.1: given the browser to
    start, chromedriver would reach it, and Selenium chromedriver, at "localhost", a name that a
    minimal system without /etc/hosts does not resolve. With `phone` (width, height), the tab is
    a phone's screen of that size in Chromium's device emulation, with touch."""

    def __init__(self, window, scale=1, phone=None):
        for program in (CHROMIUM, CHROMEDRIVER):
            check(os.access(program, os.X_OK), f"{program} is missing: install Debian's chromium and chromium-driver")
        try:
            from selenium import webdriver
            from selenium.webdriver.chrome.service import Service
            from selenium.webdriver.common import utils
        except ImportError:
            raise Failure("Selenium is missing: install Debian's python3-selenium")

        class LoopbackService(Service):
            @property
            def service_url(self):
                return f"http://127.0.0.1:{self.port}"

            def is_connectable(self):
                return utils.is_connectable(self.port, "127.0.0.1")

        self.profile = tempfile.mkdtemp(prefix="quillonmarsh-page-browser-")
        self.downloads = os.path.join(self.profile, "downloads")
        os.mkdir(self.downloads)
        self.process = None
        self.driver = None
        try:
            port = self.start_chromium(window, scale)
            options = webdriver.ChromeOptions()
            options.debugger_address = f"127.0.0.1:{port}"
            options.set_capability("goog:loggingPrefs", {"browser": "ALL", "performance": "ALL"})
            options.set_capability("unhandledPromptBehavior", "ignore")
            self.driver = webdriver.Chrome(service=LoopbackService(CHROMEDRIVER), options=options)
        except BaseException:
            self.stop()
            raise
        self.driver.execute_cdp_cmd("Network.enable", {})
        self.driver.execute_cdp_cmd("Network.emulateNetworkConditions",
                                    {"offline": True, "latency": 0, "downloadThroughput": -1, "uploadThroughput": -1})
        self.driver.execute_cdp_cmd("Browser.setDownloadBehavior",
                                    {"behavior": "allow", "downloadPath": self.downloads})
        if phone:
            self.driver.execute_cdp_cmd("Emulation.setDeviceMetricsOverride",
                                        {"width": phone[0], "height": phone[1], "deviceScaleFactor": scale, "mobile": True})
            self.driver.execute_cdp_cmd("Emulation.setTouchEmulationEnabled", {"enabled": True, "maxTouchPoints": 5})
        self.console = []
        self.requests = []

    def start_chromium(self, window, scale):
        """Starts Chromium on a blank tab with its debugging port chosen by itself; returns the port."""
        errors = open(os.path.join(self.profile, "chromium.log"), "wb")
        self.process = subprocess.Popen(
            [CHROMIUM, *browser_flags(self.profile, window, scale), "--remote-debugging-port=0", "about:blank"],
            stdin=subprocess.DEVNULL, stdout=errors, stderr=errors, start_new_session=True)
        announced = os.path.join(self.profile, "DevToolsActivePort")
        self.wait(lambda: os.path.exists(announced) and os.path.getsize(announced) > 0 or self.process.poll() is not None,
                  "Chromium to open its debugging port", give_up=self.chromium_log)
        check(self.process.poll() is None, f"Chromium ended at its start: {self.chromium_log()}")
        with open(announced) as port:
            return int(port.readline())

    def chromium_log(self):
        with open(os.path.join(self.profile, "chromium.log"), errors="replace") as written:
            return written.read()[-2000:]

    def open(self, path, hash_text="", panels=True):
        """Opens the page and waits for its first world to be painted; with `panels`, for the legend
        and the figures beside it too, which the world page fills after that paint."""
        self.driver.get("about:blank")
        self.driver.get(f"file://{path}{hash_text}")
        self.wait(lambda: self.run("return document.documentElement.dataset.state") == "ready",
                  "the page to show its first world", give_up=self.page_problems)
        if panels:
            self.wait(lambda: self.run("return document.documentElement.dataset.panels") == "ready",
                      "the page to fill its panels", give_up=self.page_problems)

    def page_problems(self):
        return self.run("return document.getElementById('messages').textContent")

    def run(self, script, *args):
        return self.driver.execute_script(script, *args)

    def wait(self, condition, what, seconds=READY_SECONDS, give_up=None):
        end = time.monotonic() + seconds
        while time.monotonic() < end:
            if condition():
                return
            time.sleep(0.02)
        extra = f" ({give_up()})" if give_up else ""
        raise Failure(f"waited {seconds} s for {what}{extra}")

    def downloaded(self, name):
        """The bytes of the file the page saved as `name`, once it is whole; the file is taken out
        of the downloads so that the next one is waited for afresh. Chromium writes a download
        under other names (a hidden temporary, then NAME.crdownload) and may hold an empty NAME
        meanwhile, so the file is whole once it is the only one left."""
        path = os.path.join(self.downloads, name)
        self.wait(lambda: os.listdir(self.downloads) == [name], f"the saved file {name}",
                  give_up=lambda: os.listdir(self.downloads))
        with open(path, "rb") as written:
            content = written.read()
        os.remove(path)
        return content

    def text(self, element_id):
        return self.run("return document.getElementById(arguments[0]).textContent", element_id)

    def element(self, element_id):
        return self.driver.find_element("id", element_id)

    def state(self):
        return self.run("return App.view().state()")

    def canvas_pixels(self, element_id="world"):
        """The canvas (or another element) as the browser painted it, read back from a
        screenshot, as an RGB image."""
        from PIL import Image
        return Image.open(io.BytesIO(self.element(element_id).screenshot_as_png)).convert("RGB")

    def page_cells(self):
        """The cells of the world the page shows, cells[x][y] as node ids, -1 for none."""
        flat = self.run("return Array.from(App.world().cells)")
        return [flat[x * SIZE:(x + 1) * SIZE] for x in range(SIZE)]

    def collect_logs(self):
        for entry in self.driver.get_log("browser"):
            self.console.append(entry)
        for entry in self.driver.get_log("performance"):
            message = json.loads(entry["message"])["message"]
            if message["method"] == "Network.requestWillBeSent":
                params = message["params"]
                self.requests.append((params["request"]["url"], params.get("documentURL", "")))

    def touch(self, kind, points):
        """Fingers on the screen at client points, as the touchscreen reports them: kind is
        touchStart, touchMove or touchEnd (with the fingers still down, none for the last)."""
        self.driver.execute_cdp_cmd("Input.dispatchTouchEvent", {
            "type": kind, "touchPoints": [{"x": x, "y": y, "id": finger} for finger, (x, y) in enumerate(points)]})

    def dialog_open(self):
        from selenium.common.exceptions import NoAlertPresentException
        try:
            self.driver.switch_to.alert.text
            return True
        except NoAlertPresentException:
            return False

    def stop(self):
        try:
            if self.driver:
                self.driver.quit()
        finally:
            if self.process:
                self.process.terminate()
                try:
                    self.process.wait(STOP_SECONDS)
                except subprocess.TimeoutExpired:
                    os.killpg(self.process.pid, signal.SIGKILL)  # the group it leads: its own processes
                    self.process.wait()
            shutil.rmtree(self.profile, ignore_errors=True)


