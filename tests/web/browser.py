"""Headless Chromium through WebDriver, and a site served on 127.0.0.1: what
the page tests and the page's benchmarks share, and the page tests' runner.

Chromium and chromedriver are found on PATH, or named by TUMBLIX_CHROMIUM and
TUMBLIX_CHROMEDRIVER.
"""
import functools
import http.server
import os
import shutil
import sys
import tempfile
import threading
import time
import traceback

from selenium import webdriver
from selenium.webdriver.chrome.service import Service


def chromium(width=1024, height=768):
    """A fresh headless Chromium; quit() it, then remove its profile folder."""
    binary = os.environ.get("TUMBLIX_CHROMIUM") or shutil.which("chromium") or shutil.which("chromium-browser")
    driver = os.environ.get("TUMBLIX_CHROMEDRIVER") or shutil.which("chromedriver")
    if not binary or not driver:
        sys.exit("chromium or chromedriver not found (TUMBLIX_CHROMIUM, TUMBLIX_CHROMEDRIVER)")
    options = webdriver.ChromeOptions()
    options.binary_location = binary
    profile = tempfile.mkdtemp(prefix="tumblix-chromium-")
    for arg in ["--headless", "--disable-gpu", "--disable-quic", "--no-first-run", "--disable-background-networking",
                "--disable-component-update", "--disable-sync", f"--window-size={width},{height}", "--lang=en-US",
                "--user-data-dir=" + profile]:
        options.add_argument(arg)
    # The browser's languages are English ones, so that a page whose link names
    # none speaks the English of the terminal program it is held against.
    if os.geteuid() == 0:
        options.add_argument("--no-sandbox")  # Chromium's sandbox refuses root
    return webdriver.Chrome(service=Service(driver), options=options), profile


def serve(folder, port=0, types=None, late=()):
    """Serves folder on 127.0.0.1 at port, or a free one; hands back the server and its address.
    types: content types by file ending in place of the usual ones; late: the
    names of files sent half a second late, as over a slow network."""
    class Quiet(http.server.SimpleHTTPRequestHandler):
        extensions_map = dict(http.server.SimpleHTTPRequestHandler.extensions_map, **(types or {}))

        def log_message(self, *args):
            pass

        def do_GET(self):
            if os.path.basename(self.path.split("?")[0]) in late:
                time.sleep(0.5)
            super().do_GET()

    server = http.server.ThreadingHTTPServer(("127.0.0.1", port), functools.partial(Quiet, directory=folder))
    threading.Thread(target=server.serve_forever, daemon=True).start()
    return server, f"http://127.0.0.1:{server.server_address[1]}/"


# Before any script of a page: every violation of its Content-Security-
# Policy is kept.
WATCH = """window.violations = [];
document.addEventListener('securitypolicyviolation', (e) => window.violations.push(e.violatedDirective + ' ' +
                                                                                     e.blockedURI));"""


def wait_until(what, test, seconds=15):
    """test's first true value within seconds, else its last; what says what is awaited."""
    end = time.time() + seconds
    while True:
        value = test()
        if value or time.time() > end:
            return value
        time.sleep(0.05)


class Failure(Exception):
    pass


def check(condition, message):
    if not condition:
        raise Failure(message)


def run(tests, chosen, site, shots, page):
    """Runs each function of tests named test_* (those chosen, or all) with
    page(driver, base, prefix), in one headless Chromium against site served
    on 127.0.0.1, after emptying shots; prints PASS or FAIL for each and
    "N passed, N failed", and exits 1 after a failure."""
    os.makedirs(shots, exist_ok=True)
    for old in os.listdir(shots):
        os.remove(os.path.join(shots, old))
    server, base = serve(site)
    passed = failed = 0
    driver, profile = chromium()
    driver.execute_cdp_cmd("Page.addScriptToEvaluateOnNewDocument", {"source": WATCH})
    try:
        for name, test in [(name, f) for name, f in tests.items() if name.startswith("test_")]:
            if chosen and name not in chosen:
                continue
            each = page(driver, base, f"{passed + failed + 1:02d}-{name[5:]}")
            try:
                test(each)
                passed += 1
                print(f"PASS {name}", flush=True)
            except Exception as e:  # a failure, or WebDriver's own error
                failed += 1
                print(f"FAIL {name}: {e}" if isinstance(e, Failure) else f"FAIL {name}\n{traceback.format_exc()}",
                      flush=True)
                each.shot("failed")
    finally:
        driver.quit()
        server.shutdown()
        shutil.rmtree(profile, ignore_errors=True)
    print(f"{passed} passed, {failed} failed")
    sys.exit(1 if failed else 0)
