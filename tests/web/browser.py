"""Headless Chromium through WebDriver, and a site served on 127.0.0.1: what
the page tests and the page's benchmarks share.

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


def serve(folder, types=None, late=()):
    """Serves folder on 127.0.0.1 at a free port; hands back the server and its address.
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

    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), functools.partial(Quiet, directory=folder))
    threading.Thread(target=server.serve_forever, daemon=True).start()
    return server, f"http://127.0.0.1:{server.server_address[1]}/"
