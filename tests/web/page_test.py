#!/usr/bin/env python3
"""The page in headless Chromium, through WebDriver, against the site served
on 127.0.0.1: keys, the key buttons, clicks, links, every end and Start
again, and the single file from disk. After each step the grid's text and
colours are held against what the terminal program shows for the same keys
(screen_dump runs it on the scripted terminal); the closing message of a
Compute is the one known difference. Each step leaves a screenshot.

usage: page_test.py SCREEN_DUMP BUILD_WEB_DIR [TEST...]
"""
import os
import shutil
import subprocess
import sys
import time
import traceback

from selenium.webdriver.common.action_chains import ActionChains
from selenium.webdriver.common.actions import interaction
from selenium.webdriver.common.actions.action_builder import ActionBuilder
from selenium.webdriver.common.actions.pointer_input import PointerInput
from selenium.webdriver.common.by import By
from selenium.webdriver.common.keys import Keys

from browser import chromium, serve

DUMP, BUILD = sys.argv[1], os.path.abspath(sys.argv[2])
SITE = os.path.join(BUILD, "site")
SHOTS = os.path.join(BUILD, "page-shots")

# Each key: what WebDriver presses, and the bytes xterm.js sends for it.
KEYS = {
    "up": (Keys.ARROW_UP, "\x1b[A"), "down": (Keys.ARROW_DOWN, "\x1b[B"),
    "right": (Keys.ARROW_RIGHT, "\x1b[C"), "left": (Keys.ARROW_LEFT, "\x1b[D"),
    "home": (Keys.HOME, "\x1b[H"), "end": (Keys.END, "\x1b[F"), "del": (Keys.DELETE, "\x1b[3~"),
    "pgup": (Keys.PAGE_UP, "\x1b[5~"), "pgdn": (Keys.PAGE_DOWN, "\x1b[6~"),
    "esc": (Keys.ESCAPE, "\x1b"), "f1": (Keys.F1, "\x1bOP"), "enter": (Keys.ENTER, "\r"),
    "bs": (Keys.BACKSPACE, "\x7f"), "ctrl-c": (None, "\x03"),
}
# The key buttons under the grid, by their labels, and what each sends.
BUTTONS = {
    "Left arrow": "\x1b[D", "Up arrow": "\x1b[A", "Down arrow": "\x1b[B", "Right arrow": "\x1b[C",
    "Home": "\x1b[H", "End": "\x1b[F", "Page up": "\x1b[5~", "Page down": "\x1b[6~", "Escape": "\x1b",
    "F1, the menu": "\x1bOP", "Enter": "\r", "Backspace": "\x7f", "Slash, the menu": "/",
}
VGA = [0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
       0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF]
CLOSING_TERMINAL = "Demo version of TUMBLIX stops. To rerun, type tumblix at the shell prompt."
CLOSING_PAGE = "Demo version of TUMBLIX stops. To rerun, choose Start again below."

# The grid's rows, and each cell's colours as shown (foreground, background,
# bold), whatever way xterm.js holds them.
GRID_JS = """
const t = window.tumblix.terminal, b = t.buffer.active, theme = t.options.theme;
const names = ['black','red','green','yellow','blue','magenta','cyan','white'];
const palette = (i) => parseInt((i < 8 ? theme[names[i]] : theme['bright' + names[i-8][0].toUpperCase() +
                                names[i-8].slice(1)]).slice(1), 16);
const colour = (mode, value, fallback) => mode === 0 ? parseInt(fallback.slice(1), 16) :
                                          (mode === 50331648 ? value : palette(value));
const rows = [], cells = [];
for (let y = 0; y < 25; ++y) {
  const line = b.getLine(y);
  rows.push(line.translateToString());
  const row = [];
  for (let x = 0; x < 80; ++x) {
    const c = line.getCell(x);
    let fg = colour(c.getFgColorMode(), c.getFgColor(), theme.foreground);
    let bg = colour(c.getBgColorMode(), c.getBgColor(), theme.background);
    if (c.isInverse()) [fg, bg] = [bg, fg];
    row.push([fg, bg, c.isBold()]);
  }
  cells.push(row);
}
return [rows, cells];
"""


class Failure(Exception):
    pass


def check(condition, message):
    if not condition:
        raise Failure(message)


def expected(args, chunks):
    """The terminal program's exit code (None while running), rows, attributes and text."""
    result = subprocess.run([DUMP] + args, input="".join(c + "\0" for c in chunks).encode(),
                            capture_output=True, check=True)
    lines = result.stdout.decode().split("\n")
    code = None if lines[0] == "running" else int(lines[0])
    rows = [row.replace(CLOSING_TERMINAL, CLOSING_PAGE.ljust(len(CLOSING_TERMINAL))) for row in lines[1:26]]
    attrs = [[int(row[i:i + 2], 16) for i in range(0, 160, 2)] for row in lines[26:51]]
    return code, rows, attrs, "\n".join(lines[51:]), result.stderr.decode()


def wait_until(what, test, seconds=15):
    end = time.time() + seconds
    while True:
        value = test()
        if value or time.time() > end:
            return value
        time.sleep(0.05)


class Page:
    def __init__(self, driver, base, prefix):
        self.driver, self.base, self.prefix = driver, base, prefix
        self.step = 0

    def open(self, query="", args=None, url=None):
        """Loads the page; args: the command line the link stands for."""
        self.driver.get(url or self.base + "index.html" + query)
        wait_until("the program", lambda: self.js("return window.tumblix !== undefined"))
        self.args, self.chunks = args if args is not None else ["--mouse"], []
        self.wait_running()

    def js(self, script, *args):
        return self.driver.execute_script(script, *args)

    def wait_running(self):
        # The program has drawn its screen or ended.
        wait_until("a frame", lambda: self.js(
            "return window.tumblix.exitCode !== null || "
            "window.tumblix.terminal.buffer.active.getLine(0).translateToString().trim() !== ''"))

    def press(self, *names):
        textarea = self.driver.find_element(By.CSS_SELECTOR, ".xterm-helper-textarea")
        for name in names:
            if name in KEYS:
                key, sent = KEYS[name]
                if key is None:
                    ActionChains(self.driver).key_down(Keys.CONTROL).send_keys("c").key_up(Keys.CONTROL).perform()
                else:
                    textarea.send_keys(key)
                self.chunks.append(sent)
                if name == "esc":
                    time.sleep(0.1)  # a lone Esc, not the start of a sequence
            else:
                textarea.send_keys(name)
                self.chunks.extend(name)

    def button(self, *labels):
        for label in labels:
            self.driver.find_element(By.CSS_SELECTOR, f'#keys button[aria-label="{label}"]').click()
            self.chunks.append(BUTTONS[label])
            if BUTTONS[label] == "\x1b":
                time.sleep(0.1)

    def click(self, row, column, kind=interaction.POINTER_MOUSE):
        """A click, or a tap of a finger, at the middle of a cell of the grid (1-based)."""
        rect = self.driver.find_element(By.CSS_SELECTOR, "#grid .xterm-screen").rect
        x = rect["x"] + (column - 0.5) * rect["width"] / 80
        y = rect["y"] + (row - 0.5) * rect["height"] / 25
        actions = ActionBuilder(self.driver, mouse=PointerInput(kind, kind))
        actions.pointer_action.move_to_location(int(x), int(y)).pointer_down().pointer_up()
        actions.perform()
        self.chunks.append(f"\x1b[<0;{column};{row}M\x1b[<0;{column};{row}m")

    def grid(self):
        return self.js(GRID_JS)

    def exit_code(self):
        return self.js("return window.tumblix.exitCode")

    def status(self):
        return self.driver.find_element(By.ID, "status").text

    def shot(self, name):
        self.step += 1
        self.driver.save_screenshot(os.path.join(SHOTS, f"{self.prefix}-{self.step:02d}-{name}.png"))

    def matches(self, name, code=None):
        """The grid shows what the terminal program shows for the same keys."""
        want_code, want_rows, want_attrs, _, _ = expected(self.args, self.chunks)
        check(want_code == code, f"{name}: the terminal program ended with {want_code}, not {code}")
        got = wait_until(name, lambda: (lambda g: g if g[0] == want_rows and self.exit_code() == code else None)(
            self.grid()), seconds=20)
        if not got:
            rows, _ = self.grid()
            diff = [f"  row {i + 1}:\n    page     |{a}|\n    terminal |{b}|"
                    for i, (a, b) in enumerate(zip(rows, want_rows)) if a != b]
            raise Failure(f"{name}: exit code {self.exit_code()} (want {code}), the grid differs:\n" + "\n".join(diff))
        _, cells = got
        for r in range(25):
            for c in range(80):
                attr = want_attrs[r][c]
                fg, bg, bold = cells[r][c]
                where = f"{name}: row {r + 1} column {c + 1}"
                check(not bold, where + " is drawn bold")
                check(bg == VGA[(attr >> 4) & 7], f"{where}: background {bg:06X}, want {VGA[(attr >> 4) & 7]:06X}")
                if want_rows[r][c] != " ":
                    check(fg == VGA[attr & 15], f"{where}: foreground {fg:06X}, want {VGA[attr & 15]:06X}")
        self.shot(name)


def ends(page, name, code, lines):
    """The run has ended with code: the last screen stays, the lines under it say how."""
    page.matches(name, code)
    status = page.status().split("\n")
    check(status == lines + [f"Tumblix has stopped (exit code {code})."], f"{name}: the end says {status}")
    check(page.driver.find_element(By.ID, "again").is_displayed(), f"{name}: no Start again")
    check(page.js("return window.tumblix.terminal.options.disableStdin"), f"{name}: the grid still takes keys")


def start_again(page, by_enter=False):
    if by_enter:
        ActionChains(page.driver).send_keys(Keys.ENTER).perform()
    else:
        page.driver.find_element(By.ID, "again").click()
    page.chunks = []
    wait_until("a new run", lambda: page.exit_code() is None)
    page.wait_running()
    check(page.js("return document.activeElement.classList.contains('xterm-helper-textarea')"),
          "Start again: the focus is not on the grid")
    page.matches("started again")


# The steps: each gets a fresh page.

def test_start_screen(page):
    page.open()
    check(page.driver.title == "Tumblix", f"the title is {page.driver.title!r}")
    check(page.js("return document.activeElement.classList.contains('xterm-helper-textarea')"),
          "the grid has no focus on load")
    theme = page.js("return window.tumblix.terminal.options.theme")
    ansi = ["black", "red", "green", "yellow", "blue", "magenta", "cyan", "white"]
    for i, name in enumerate(ansi):
        pc = (i & 2) | (i & 1) << 2 | (i & 4) >> 2
        for bright, key in ((0, name), (8, "bright" + name.capitalize())):
            check(theme[key].upper() == f"#{VGA[pc + bright]:06X}", f"the theme's {key} is {theme[key]}")
    page.matches("start screen")


def test_keys_and_line_editor(page):
    page.open()
    page.press("5", "enter", "down", "12345", "left", "left", "bs")
    page.matches("typing in a cell")
    page.press("home", "del", "end", "9", "enter", "right", "7", "esc")
    page.matches("line editor keys")
    page.press("pgdn", "up", "pgup", "end", "home")
    page.matches("moving")


def test_buttons(page):
    page.open()
    page.button("Down arrow", "Down arrow", "Right arrow", "Up arrow", "Left arrow", "End", "Home", "Page down",
                "Page up")
    page.matches("buttons that move")
    page.button("Slash, the menu", "Down arrow")
    page.matches("the menu from its button")
    page.button("Escape", "F1, the menu", "Escape")
    page.matches("the menu closed by Escape")
    page.press("4")
    page.button("Backspace")
    page.press("8")
    page.button("Enter")
    page.matches("a cell typed with Backspace and Enter")


def test_menu_there_and_back(page):
    page.open()
    page.press("/")
    page.matches("the main pane")
    page.press("down", "down", "enter")
    page.matches("the equation's field")
    page.press("a*2+1", "enter")
    page.matches("the new equation")
    page.press("down", "down", "enter")
    page.matches("the teacher's pane")
    page.press("esc", "esc")
    page.matches("back in the worksheet")
    page.press("f1", "up")
    page.matches("the menu by F1")


def test_compute_with_delay(page):
    page.open("?delay=150&again", ["--mouse", "--delay=150", "--again"])
    page.press("/", "enter")
    page.matches("computed with a delay")


def test_compute_with_pause(page):
    page.open("?pause&again", ["--mouse", "--pause", "--again"])
    page.press("/", "enter")
    page.matches("paused after the first cell")
    page.press("enter", "enter", "enter")
    page.matches("paused after four cells")
    page.press(*["enter"] * 8)
    page.matches("computed with pauses")


def test_lesson_link(page):
    page.open("?equation-c=4+A&column-a=1,2,3&decimals", ["--mouse", "--equation-c=4+A", "--column-a=1,2,3",
                                                         "--decimals"])
    page.matches("a lesson link")
    lesson = page.js("return window.tumblix.lesson()")
    check(lesson == "equation-b=4+A&equation-c=4+A&column-a=1,2,3,1,1,1&decimals&language=en",
          f"the program gives the lesson as {lesson!r}")
    # Changed through the keys, read while the program waits for the next.
    page.press("7", "enter")
    wait_until("A1 typed", lambda: "column-a=7,2,3," in page.js("return window.tumblix.lesson()"))
    page.press("/", "enter")
    page.matches("the lesson computed")


def test_refused_link(page):
    # The program's own line in the link's terms, with what the part takes,
    # and no --help text: the page has no command line.
    page.open("?delay=soon&column-a=1", [])
    wait_until("the end", lambda: page.exit_code() is not None)
    check(page.exit_code() == 2, f"a refused link ends with {page.exit_code()}")
    shown = page.driver.find_element(By.ID, "text").text
    check(shown.strip() == "This lesson link cannot be opened: in 'delay=soon', 'soon' is not a whole number from 0 "
          "to 9999.\ndelay takes the milliseconds to wait after each cell, from 0 to 9999, such as delay=1500.",
          f"a refused link shows {shown!r}")
    check(not page.driver.find_element(By.ID, "grid").is_displayed(), "a refused link shows the grid")
    check(not page.driver.find_element(By.ID, "again").is_displayed(), "a refused link offers Start again")
    page.shot("refused link")


def test_help_and_version(page):
    for query, args in (("?help", ["--help"]), ("?version", ["--version"])):
        page.open(query, ["--mouse"] + args)
        _, _, _, text, _ = expected(page.args, [])
        wait_until("the end", lambda: page.exit_code() is not None)
        check(page.exit_code() == 0, f"{query} ends with {page.exit_code()}")
        shown = page.driver.find_element(By.ID, "text").text
        check(shown.strip() == text.strip(), f"{query} shows {shown!r}")
        check(not page.driver.find_element(By.ID, "grid").is_displayed(), f"{query} shows the grid")
        page.shot(query[1:])


def test_clicks(page):
    page.open()
    page.click(14, 29)
    page.matches("a click on a cell")
    page.click(20, 39, interaction.POINTER_TOUCH)
    page.matches("a tap on a cell")
    page.press("/")
    page.click(7, 48)
    page.matches("a click on a menu entry")
    page.open()
    page.press("/", "down", "down", "enter", "a+b+c")
    page.click(25, 27)
    page.press("9")
    page.matches("a click in an edit field")


def asks_before_leaving(page):
    return page.js("const e = new Event('beforeunload', {cancelable: true}); window.dispatchEvent(e); "
                   "return e.defaultPrevented")


def test_ends(page):
    page.open()
    check(asks_before_leaving(page), "the page does not ask before it is closed while a run is on")
    page.press("/", "S")
    ends(page, "Stop", 0, [])
    check(not asks_before_leaving(page), "the page asks before it is closed after the run")
    start_again(page)
    page.press("/", "C")
    page.matches("the closing message")
    page.press("enter")
    ends(page, "the end of Compute", 0, [])

    page.open("?equation-b=A*1E30*1E30", ["--mouse", "--equation-b=A*1E30*1E30"])
    page.press("/", "C")
    _, _, _, _, report = expected(page.args, page.chunks)
    ends(page, "an overflow", 205, [report.strip()])
    check(report.strip() == "Run-time error 205: floating-point overflow.", f"the report reads {report!r}")

    page.open("?equation-b=0%5EA", ["--mouse", "--equation-b=0^A"])
    page.press("/", "C")
    _, _, _, _, report = expected(page.args, page.chunks)
    ends(page, "an invalid operation", 207, ["Run-time error 207: invalid floating-point operation."])

    page.open("?mouse", ["--mouse"])
    page.press("3", "ctrl-c")
    ends(page, "Ctrl-C", 255, ["^C"])
    start_again(page, by_enter=True)


def test_languages(page):
    # The link's language: the program's texts and the page's own.
    page.open("?language=de", ["--mouse", "--language=de"])
    page.matches("German by the link")
    check(page.js("return document.documentElement.lang") == "de", "the page is not in German")
    check(page.driver.find_elements(By.CSS_SELECTOR, '#keys button[aria-label="Pfeil nach links"]'),
          "no German key buttons")
    page.press("/", "s")  # Tumblix stoppen
    page.matches("German Stop", 0)
    check(page.status() == "Tumblix hat aufgehört (Code 0).", f"the German end says {page.status()!r}")
    check(page.driver.find_element(By.ID, "again").text == "Nochmal starten", "Start again is not in German")
    # Without one in the link, the first of the browser's languages that is
    # one of the program's.
    script = page.driver.execute_cdp_cmd("Page.addScriptToEvaluateOnNewDocument", {
        "source": "Object.defineProperty(navigator, 'languages', {get: () => ['pt-BR', 'fr-CA', 'de']});"})
    try:
        page.open("", ["--mouse", "--language=fr"])
        page.matches("French by the browser")
        check(page.js("return document.documentElement.lang") == "fr", "the page is not in French")
        check(page.driver.find_elements(By.CSS_SELECTOR, '#keys button[aria-label="Flèche gauche"]'),
              "no French key buttons")
        # A name with its "=" escaped is the same option: the link's language
        # wins, and the browser's is not added to it.
        page.open("?language%3Des", ["--mouse", "--language=es"])
        check(page.js("return window.tumblix.exitCode") is None, "the link was refused")
        check(page.js("return document.documentElement.lang") == "es", "the page is not in Spanish")
    finally:
        page.driver.execute_cdp_cmd("Page.removeScriptToEvaluateOnNewDocument", {"identifier": script["identifier"]})


def test_window_resized(page):
    # Small, then larger: the grid stays 80 x 25, grows back to fill the
    # window above the buttons, and neither it nor the buttons run off it.
    page.open()
    measure = ("const t = window.tumblix.terminal; const r = document.querySelector('#grid .xterm-screen')"
               ".getBoundingClientRect(); return [t.cols, t.rows, r.width, r.height, innerWidth, "
               "innerHeight - document.getElementById('keys').getBoundingClientRect().bottom];")
    try:
        for width, height in ((400, 300), (1600, 1000), (768, 1024), (1024, 768), (360, 740)):
            page.driver.set_window_size(width, height)
            time.sleep(0.5)
            page.shot(f"{width}x{height}")
            cols, rows, grid_width, grid_height, room, spare = page.js(measure)
            where = f"at {width} x {height}"
            check((cols, rows) == (80, 25), f"{where} the grid is {cols} x {rows}")
            if width == 1600:
                check(spare < grid_height / 25, f"{where} {spare} px are left under the buttons")
            if width != 400:  # too small for the buttons and any grid
                check(spare >= 0 and grid_width <= room, f"{where} the grid ({grid_width} x {grid_height}) "
                      f"or the buttons ({spare} px to spare) run off the window")
    finally:
        page.driver.set_window_size(1024, 768)
    page.matches("resized")


def test_single_file(page):
    page.open(url="file://" + os.path.join(BUILD, "tumblix.html"))
    page.matches("the single file")
    page.press("/", "down")
    page.matches("the single file's menu")


def main():
    os.makedirs(SHOTS, exist_ok=True)
    for old in os.listdir(SHOTS):
        os.remove(os.path.join(SHOTS, old))
    server, base = serve(SITE)
    tests = [(name, f) for name, f in globals().items() if name.startswith("test_")]
    chosen = sys.argv[3:]
    passed = failed = 0
    driver, profile = chromium()
    try:
        for name, test in tests:
            if chosen and name not in chosen:
                continue
            page = Page(driver, base, f"{passed + failed + 1:02d}-{name[5:]}")
            try:
                test(page)
                passed += 1
                print(f"PASS {name}", flush=True)
            except Exception as e:  # a failure, or WebDriver's own error
                failed += 1
                print(f"FAIL {name}: {e}" if isinstance(e, Failure) else f"FAIL {name}\n{traceback.format_exc()}",
                      flush=True)
                page.shot("failed")
    finally:
        driver.quit()
        server.shutdown()
        shutil.rmtree(profile, ignore_errors=True)
    print(f"{passed} passed, {failed} failed")
    sys.exit(1 if failed else 0)


if __name__ == "__main__":
    main()
