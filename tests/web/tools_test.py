#!/usr/bin/env python3
"""The page's teacher's tools in headless Chromium, through WebDriver and the
DevTools protocol, against the site served on 127.0.0.1: lessons set up
with the page's own keys and opened again from their link, the link's QR
code read back with zbarimg, both sheets printed to PDF and read back with
pdftotext, and the site run again with the network off. Each step leaves a
screenshot in BUILD_WEB_DIR/tools-shots/.

usage: tools_test.py BUILD_WEB_DIR [TEST...]
"""
import base64
import os
import random
import re
import shutil
import subprocess
import sys
import tempfile
import time

from selenium.webdriver.common.action_chains import ActionChains
from selenium.webdriver.common.by import By
from selenium.webdriver.common.keys import Keys

from browser import check, run, serve, wait_until

BUILD = os.path.abspath(sys.argv[1])
SITE = os.path.join(BUILD, "site")
SHOTS = os.path.join(BUILD, "tools-shots")


class Page:
    def __init__(self, driver, base, prefix):
        self.driver, self.base, self.prefix = driver, base, prefix
        self.step = 0

    def js(self, script, *args):
        return self.driver.execute_script(script, *args)

    def open(self, query="", url=None):
        self.driver.get(url or self.base + "index.html" + query)
        ready = ("return !!window.tumblix && window.tumblix.exitCode === null && "
                 "window.tumblix.rows()[0].trim() !== '' && !document.getElementById('print').disabled")
        check(wait_until("a worksheet", lambda: self.js(ready)), f"the page with {query!r} shows no worksheet")

    def press(self, *keys):
        # One key at a time, each taken before the next.
        field = self.driver.find_element(By.ID, "type")
        for key in keys:
            field.send_keys(key)
            self.settle()

    def settle(self):
        # The program has taken every event and waits for the next.
        wait_until("the events taken", lambda: self.js("return window.tumblixModule.settings.page.pending() === 0"))
        time.sleep(0.02)

    def rows(self):
        return self.js("return window.tumblix.rows()")

    def screen(self):
        return self.js("return [window.tumblix.rows(), window.tumblix.attributes(), document.documentElement.lang]")

    def violations(self):
        return self.js("return window.violations")

    def shot(self, name):
        self.step += 1
        self.driver.save_screenshot(os.path.join(SHOTS, f"{self.prefix}-{self.step:02d}-{name}.png"))


# Lessons set up as a teacher would: column A typed, the equations and the
# settings through the menu, again and the language from the link.
def equation(rng, depth=0):
    """A readable equation: numbers, A and B, the five operators, parentheses
    and blanks, in small or capital letters."""
    def atom():
        kind = rng.random()
        if kind < 0.35:
            return rng.choice("AaBb")
        if kind < 0.6:
            return str(rng.randint(0, 999))
        if kind < 0.75:
            return f"{rng.randint(0, 99)}.{rng.randint(0, 99)}"
        if depth < 2:
            return "(" + equation(rng, depth + 1) + ")"
        return "A"
    text = ("-" if rng.random() < 0.15 else "") + atom()
    for _ in range(rng.randint(0, 3)):
        blank = " " if rng.random() < 0.2 else ""
        text += blank + rng.choice("+-*/^") + blank + atom()
    # The equation's field takes 79 characters.
    return equation(rng) if depth == 0 and len(text) > 79 else text


def set_up(page, rng, languages):
    again, language = rng.random() < 0.5, rng.choice(languages)
    page.open("?" + "&".join((["again"] if again else []) + [f"language={language}"]))
    rows = rng.randint(0, 6)
    for row in range(rows):
        if row:
            page.press(Keys.ARROW_DOWN)
        page.press(str(rng.randint(-9999, 99999)), Keys.ENTER)
    for _ in range(max(0, rows - 1)):
        page.press(Keys.ARROW_UP)
    # The menu opens on Compute; the Teacher/Parent pane is the fifth entry,
    # and a command ends with the main pane's entry of its own.
    page.press("/", Keys.ARROW_DOWN, Keys.ARROW_DOWN)
    for _ in range(2):
        if rng.random() < 0.7:
            page.press(Keys.ENTER, equation(rng), Keys.ENTER)
        page.press(Keys.ARROW_DOWN)
    for entry in range(3):
        if rng.random() < 0.6:
            yes = rng.random() < 0.5
            page.press(Keys.ENTER, Keys.HOME, *[Keys.ARROW_DOWN] * entry, Keys.ENTER, "Y" if yes else "N")
            if yes and entry == 1:
                page.press(str(rng.randint(0, 9999)), Keys.ENTER)
    # Esc goes back to the top pane only; eXit this menu, the sixth entry, leaves.
    page.press(Keys.HOME, *[Keys.ARROW_DOWN] * 5, Keys.ENTER)
    # A cell takes a new decimals setting when it is next drawn: the highlight
    # passes over every one, as the link's first screen draws them all.
    for row in range(6):
        page.press(Keys.ARROW_RIGHT, Keys.ARROW_RIGHT, Keys.ARROW_LEFT, Keys.ARROW_LEFT,
                   *([Keys.ARROW_DOWN] if row < 5 else [Keys.ARROW_UP] * 5))


def test_round_trip(page):
    # The worksheet on the screen, its link, and the page that link opens:
    # the same screen, the same lesson.
    seed = int(os.environ.get("TUMBLIX_SEED", time.time()))
    rng = random.Random(seed)
    page.open()
    # Any of the languages the page speaks.
    languages = page.js("return Object.keys(window.tumblixTexts)")
    for lesson in range(8):
        set_up(page, rng, languages)
        query = page.js("return window.tumblix.lesson()")
        shown = page.screen()
        page.driver.find_element(By.ID, "lesson-link").click()
        link = page.driver.find_element(By.ID, "lesson-address").get_attribute("value")
        where = f"lesson {lesson} of seed {seed} ({query})"
        check(link == page.base + "index.html?" + query, f"{where}: the panel shows {link!r}")
        page.open(url=link)
        again = page.screen()
        for row, (want, got) in enumerate(zip(shown[0], again[0])):
            check(want == got, f"{where}: row {row + 1} was\n  |{want}|\nand is\n  |{got}|")
        check(shown == again, f"{where}: the colours or the language differ ({shown[2]}, {again[2]})")
        check(page.js("return window.tumblix.lesson()") == query, f"{where}: the link opens another lesson: "
              f"{page.js('return window.tumblix.lesson()')}")
    page.shot("round trip")


def ax_dialogs(page):
    nodes = page.driver.execute_cdp_cmd("Accessibility.getFullAXTree", {})["nodes"]
    return [n.get("name", {}).get("value") for n in nodes
            if not n.get("ignored") and n.get("role", {}).get("value") in ("dialog", "alertdialog")]


def qr_text(page):
    """The QR code on the page, read by zbarimg."""
    data = page.js("return document.getElementById('lesson-qr').toDataURL('image/png')")
    with tempfile.NamedTemporaryFile(suffix=".png") as image:
        image.write(base64.b64decode(data.split(",", 1)[1]))
        image.flush()
        read = subprocess.run(["zbarimg", "--raw", "-q", image.name], capture_output=True, text=True)
    check(read.returncode == 0, f"zbarimg reads no code: {read.stderr}")
    return read.stdout.rstrip("\n")


def loaded(page, name):
    return page.js("return performance.getEntriesByType('resource').some((e) => e.name.endsWith(arguments[0]))",
                   name)


def test_lesson_link_panel(page):
    page.open("?equation-b=(A%2B2)*B%5E2&column-a=-5,0,12&decimals&delay=50&language=de")
    check(not loaded(page, "/qrcode.js"), "the QR library is loaded before the button is pressed")
    before = page.screen()
    button = page.driver.find_element(By.ID, "lesson-link")
    check(button.text == "Link zur Lektion", f"the button reads {button.text!r} in German")
    button.click()
    check(wait_until("the QR code", lambda: page.js("return !document.getElementById('lesson-qr').hidden")),
          "no QR code shown")
    link = page.driver.find_element(By.ID, "lesson-address").get_attribute("value")
    check(link == page.base + "index.html?" + page.js("return window.tumblix.lesson()"), f"the panel shows {link!r}")
    check(qr_text(page) == link, f"the QR code reads {qr_text(page)!r}, not {link!r}")
    check(ax_dialogs(page) == ["Link zur Lektion"], f"the dialogs in the tree: {ax_dialogs(page)}")
    check(page.js("return document.activeElement.id") == "lesson-copy", "the focus is not in the panel")
    page.shot("lesson link")
    # Keys in the panel are its own: the worksheet does not take them.
    ActionChains(page.driver).send_keys("7", Keys.ENTER, "/", Keys.TAB).perform()
    page.settle()
    check(page.screen() == before, "keys in the panel reached the worksheet")
    ActionChains(page.driver).send_keys(Keys.ESCAPE).perform()
    check(wait_until("the panel closed", lambda: not page.js("return document.getElementById('lesson').open")),
          "Esc leaves the panel open")
    check(page.js("return document.activeElement.id") == "type", "the focus is not back on the worksheet")
    page.press("7")
    check(page.rows() != before[0], "the worksheet takes no keys after the panel")

    # Copy through the Clipboard API, or where it is refused, the link
    # selected in its field to copy by hand.
    page.driver.execute_cdp_cmd("Browser.grantPermissions", {
        "origin": page.base.rstrip("/"), "permissions": ["clipboardReadWrite", "clipboardSanitizedWrite"]})
    for refused in (False, True):
        button.click()
        if refused:
            page.js("navigator.clipboard.writeText = () => Promise.reject(new DOMException('no', 'NotAllowedError'));")
        page.driver.find_element(By.ID, "lesson-copy").click()
        said = wait_until("what Copy says", lambda: page.driver.find_element(By.ID, "lesson-said").text)
        if refused:
            field = page.js("const f = document.activeElement; return [f.id, f.selectionStart, f.selectionEnd, "
                            "f.value.length]")
            check(field[0] == "lesson-address" and field[1] == 0 and field[2] == field[3],
                  f"a refused copy leaves {field} selected")
            check("Strg+C" in said, f"a refused copy says {said!r}")
        else:
            copied = page.driver.execute_async_script(
                "navigator.clipboard.readText().then(arguments[0], (e) => arguments[0]('refused: ' + e))")
            check(copied == page.driver.find_element(By.ID, "lesson-address").get_attribute("value"),
                  f"the clipboard holds {copied!r}")
        page.driver.find_element(By.CSS_SELECTOR, "#lesson .close").click()
    check(page.violations() == [], f"the panel broke the page's policy: {page.violations()}")


def pdf(page, width, height):
    data = page.driver.execute_cdp_cmd("Page.printToPDF", {"paperWidth": width, "paperHeight": height})["data"]
    folder = tempfile.mkdtemp(prefix="tumblix-print-")
    path = os.path.join(folder, "sheet.pdf")
    with open(path, "wb") as f:
        f.write(base64.b64decode(data))
    return path, folder


def printed(page, practice):
    """Print pressed: the sheet's text on A4 and on Letter, one page each,
    only grey levels on it; None where the page printed nothing."""
    page.js("window.printed = 0; window.print = () => { window.printed += 1; };")
    choice = page.driver.find_element(By.ID, "practice")
    if choice.is_selected() != practice:
        choice.click()
    page.driver.find_element(By.ID, "print").click()
    if not page.js("return window.printed"):
        return None
    texts = []
    for width, height in ((8.27, 11.69), (8.5, 11)):
        path, folder = pdf(page, width, height)
        try:
            info = subprocess.run(["pdfinfo", path], capture_output=True, text=True, check=True).stdout
            check(re.search(r"^Pages:\s+1$", info, re.M), f"the sheet on {width} x {height} in:\n{info}")
            texts.append(subprocess.run(["pdftotext", "-layout", path, "-"], capture_output=True, text=True,
                                        check=True).stdout)
            subprocess.run(["pdftoppm", "-r", "40", path, os.path.join(folder, "page")], check=True)
            with open(os.path.join(folder, "page-1.ppm"), "rb") as image:
                pixels = image.read().split(b"\n", 3)[3]
            check(all(pixels[i] == pixels[i + 1] == pixels[i + 2] for i in range(0, len(pixels), 3)),
                  "the printed sheet has colours in it")
        finally:
            shutil.rmtree(folder, ignore_errors=True)
    check(texts[0] == texts[1], "the sheet reads differently on A4 and on Letter")
    return texts[0]


def sheet_rows(text):
    """The sheet's rows of boxes: row number and the three boxes' texts."""
    return [(int(m[1]), m[2].strip(), m[3].strip(), m[4].strip())
            for m in re.finditer(r"^\s*(\d)\s*│(.*?)│(.*?)│(.*?)│\s*$", text, re.M)]


def test_print(page):
    # The answer sheet holds what Compute shows, the practice sheet the same
    # column A and empty boxes; nothing else of the page is on the paper.
    for query in ("?again&column-a=3,-7,250,0,15,12&equation-b=A/4&equation-c=B*B-A&decimals",
                  "?again&column-a=9,8,7&equation-b=A%5E2&language=fr"):
        page.open(query)
        page.press(Keys.ARROW_DOWN, Keys.ARROW_RIGHT)
        sheets = {}
        answers = printed(page, False)
        check(answers is not None, f"{query}: Print printed nothing")
        sheets["answer"] = page.js("return document.getElementById('sheet').textContent")
        practice = printed(page, True)
        sheets["practice"] = page.js("return document.getElementById('sheet').textContent")
        # The worksheet goes on from where it was.
        page.press(Keys.ARROW_DOWN)
        check(page.rows()[0][76:78] == "B3", f"{query}: after Print the highlight is at {page.rows()[0][76:78]}")
        page.press("/", Keys.ENTER)
        rows = page.rows()
        shown = [tuple(rows[4 + 3 * r][start:start + 9].strip() for start in (11, 21, 31)) for r in range(6)]
        equations = [rows[22].strip(), rows[23].strip()]
        for name, text in (("answer", answers), ("practice", practice)):
            where = f"{query}: the {name} sheet"
            for line in equations:
                check(line in text, f"{where} lacks {line!r}:\n{text}")
            got = sheet_rows(text)
            want = [(r + 1,) + (shown[r] if name == "answer" else (shown[r][0], "", "")) for r in range(6)]
            check(got == want, f"{where} has the rows {got}, the screen {want}:\n{text}")
            words = [line.split() for line in text.splitlines() if line.strip()]
            check(words == [line.split() for line in sheets[name].splitlines() if line.strip()],
                  f"{where} is not the program's sheet, or carries more of the page:\n{text}\n{sheets[name]}")
        page.shot("printed")

    # A sheet whose Compute would stop is not printed: the page says why.
    for query, cell in (("?equation-b=A/0", "B1"), ("?column-a=1,2&equation-c=B*1E30*1E30", "C1"),
                        ("?column-a=1,0&equation-b=4/A&language=de", "B2")):
        page.open(query)
        check(printed(page, False) is None, f"{query}: printed")
        said = page.js("const d = document.getElementById('stops'); return d.open && d.textContent")
        check(said and cell in said, f"{query}: the page says {said!r}")
        check(page.js("return document.activeElement.closest('dialog') !== null"), f"{query}: the focus is not on it")
        page.shot("not printed")
        ActionChains(page.driver).send_keys(Keys.ESCAPE).perform()
        check(wait_until("the focus back", lambda: page.js("return document.activeElement.id") == "type"),
              f"{query}: the focus is not back on the worksheet")
        check(page.violations() == [], f"{query}: Print broke the page's policy: {page.violations()}")


def caches(page):
    return page.driver.execute_async_script(
        "caches.keys().then((names) => Promise.all(names.map((n) => caches.open(n).then((c) => c.keys()).then("
        "(r) => [n, r.map((q) => new URL(q.url).pathname)])))).then(arguments[0])")


def test_offline(page):
    # A site seen once opens and runs a whole lesson with the network off, the
    # QR library kept once it was used; a new build's files replace the old.
    work = tempfile.mkdtemp(prefix="tumblix-offline-")
    site = os.path.join(work, "site")
    shutil.copytree(SITE, site)
    server, base = serve(site)
    driver = page.driver
    try:
        page.base = base
        page.open()
        check(wait_until("the worker", lambda: page.js("return !!navigator.serviceWorker.controller")),
              "no service worker")
        kept = caches(page)
        check(len(kept) == 1 and "/index.html" in kept[0][1] and "/tumblix.wasm" in kept[0][1] and
              "/qrcode.js" not in kept[0][1], f"the first visit keeps {kept}")
        errors = driver.execute_cdp_cmd("Page.getInstallabilityErrors", {})["installabilityErrors"]
        check(errors == [], f"the site cannot be installed: {errors}")
        check(page.violations() == [], f"the worker or the manifest broke the page's policy: {page.violations()}")
        driver.find_element(By.ID, "lesson-link").click()
        check(wait_until("the QR code", lambda: page.js("return !document.getElementById('lesson-qr').hidden")),
              "no QR code")
        check(wait_until("the QR library kept", lambda: "/qrcode.js" in caches(page)[0][1]),
              "the QR library is not kept")

        server.shutdown()
        server.server_close()
        driver.execute_cdp_cmd("Network.enable", {})
        driver.execute_cdp_cmd("Network.emulateNetworkConditions", {
            "offline": True, "latency": 0, "downloadThroughput": -1, "uploadThroughput": -1})
        # A lesson not seen before: values typed, computed, the run stopped.
        page.open("?again&equation-b=A*3")
        page.press("6", Keys.ENTER, Keys.ARROW_DOWN, "-2", Keys.ENTER, "/", Keys.ENTER)
        cells = lambda: (page.rows()[4][21:30].strip(), page.rows()[7][21:30].strip())
        check(wait_until("B1 and B2", lambda: cells() == ("18", "-6")), f"offline, B1 and B2 show {cells()}")
        page.press(Keys.ENTER, "/", Keys.HOME, *[Keys.ARROW_DOWN] * 6, Keys.ENTER)
        check(wait_until("the end", lambda: page.js("return window.tumblix.exitCode") == 0),
              "the lesson does not end offline")
        page.open()
        driver.find_element(By.ID, "lesson-link").click()
        check(wait_until("the QR code offline", lambda: page.js("return !document.getElementById('lesson-qr').hidden")),
              "no QR code offline")
        check(qr_text(page) == base + "index.html?" + page.js("return window.tumblix.lesson()"),
              "the QR code offline reads another link")
        page.shot("offline")
        driver.execute_cdp_cmd("Network.emulateNetworkConditions", {
            "offline": False, "latency": 0, "downloadThroughput": -1, "uploadThroughput": -1})

        # The next build, served at the same address.
        with open(os.path.join(site, "sw.js"), encoding="utf-8") as f:
            worker = f.read()
        with open(os.path.join(site, "sw.js"), "w", encoding="utf-8") as f:
            f.write(re.sub(r"const build = '[0-9a-f]+'", "const build = 'next'", worker, count=1))
        with open(os.path.join(site, "index.html"), encoding="utf-8") as f:
            index = f.read()
        with open(os.path.join(site, "index.html"), "w", encoding="utf-8") as f:
            f.write(index.replace("<title>", '<meta name="build" content="next"><title>'))
        # The same origin: its worker and its cache.
        server, _ = serve(site, int(base.rstrip("/").rsplit(":", 1)[1]))
        page.open()
        check(wait_until("the new cache", lambda: [name for name, _ in caches(page)] == ["tumblix-next"]),
              f"the new build's cache does not replace the old: {caches(page)}")
        page.open()
        check(page.js("return document.querySelector('meta[name=build]') !== null"),
              "the new build's page is not shown")
    finally:
        driver.execute_cdp_cmd("Network.disable", {})
        server.shutdown()
        shutil.rmtree(work, ignore_errors=True)


def test_single_file(page):
    # From disk: the panel with the link and no QR code, the sheet printed,
    # no worker, nothing the page's policy forbids.
    page.open(url="file://" + os.path.join(BUILD, "tumblix.html") + "?column-a=4")
    page.driver.find_element(By.ID, "lesson-link").click()
    link = page.driver.find_element(By.ID, "lesson-address").get_attribute("value")
    check(link.startswith("file://") and link.endswith("?" + page.js("return window.tumblix.lesson()")),
          f"the single file's link is {link!r}")
    check(page.js("return document.getElementById('lesson-qr').hidden"), "the single file shows a QR code")
    page.driver.find_element(By.CSS_SELECTOR, "#lesson .close").click()
    check(printed(page, False) is not None, "the single file prints nothing")
    check(page.js("return !navigator.serviceWorker || navigator.serviceWorker.controller === null"),
          "the single file has a service worker")
    check(page.violations() == [], f"the single file broke its policy: {page.violations()}")


def main():
    for tool in ("zbarimg", "pdftotext", "pdfinfo", "pdftoppm"):
        if not shutil.which(tool):
            sys.exit(f"{tool} not found (Debian's zbar-tools, poppler-utils)")
    run(globals(), sys.argv[2:], SITE, SHOTS, Page)


if __name__ == "__main__":
    main()
