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
import tempfile
import time

from selenium.webdriver.common.action_chains import ActionChains
from selenium.webdriver.common.actions import interaction
from selenium.webdriver.common.actions.action_builder import ActionBuilder
from selenium.webdriver.common.actions.pointer_input import PointerInput
from selenium.webdriver.common.actions.wheel_input import ScrollOrigin
from selenium.webdriver.common.by import By
from selenium.webdriver.common.keys import Keys

from browser import Failure, check, run, serve, wait_until

DUMP, BUILD = sys.argv[1], os.path.abspath(sys.argv[2])
SITE = os.path.join(BUILD, "site")
SHOTS = os.path.join(BUILD, "page-shots")

# Each key: what WebDriver presses, and the bytes a terminal sends for it.
KEYS = {
    "up": (Keys.ARROW_UP, "\x1b[A"), "down": (Keys.ARROW_DOWN, "\x1b[B"),
    "right": (Keys.ARROW_RIGHT, "\x1b[C"), "left": (Keys.ARROW_LEFT, "\x1b[D"),
    "home": (Keys.HOME, "\x1b[H"), "end": (Keys.END, "\x1b[F"), "del": (Keys.DELETE, "\x1b[3~"),
    "ins": (Keys.INSERT, "\x1b[2~"), "pgup": (Keys.PAGE_UP, "\x1b[5~"), "pgdn": (Keys.PAGE_DOWN, "\x1b[6~"),
    "esc": (Keys.ESCAPE, "\x1b"), "f1": (Keys.F1, "\x1bOP"), "enter": (Keys.ENTER, "\r"),
    "bs": (Keys.BACKSPACE, "\x7f"), "ctrl-c": (None, "\x03"),
}
# The key buttons, by their accessible names, and what each stands for.
BUTTONS = {
    "Left arrow": "\x1b[D", "Up arrow": "\x1b[A", "Right arrow": "\x1b[C", "Down arrow": "\x1b[B",
    "Enter": "\r", "Esc": "\x1b", "Backspace": "\x7f", "Menu": "/",
}
VGA = [0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
       0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF]
CLOSING_TERMINAL = "Demo version of TUMBLIX stops. To rerun, type tumblix at the shell prompt."
CLOSING_PAGE = "Demo version of TUMBLIX stops. To rerun, choose Start again below."


# The grid as the page shows it: rows, attributes and cursor from the
# contract, and the canvas's colour at the middle of every cell, as 0xRRGGBB.
GRID_JS = """
const t = window.tumblix, c = t.grid, data = c.getContext('2d').getImageData(0, 0, c.width, c.height).data;
const w = c.width / 80, h = c.height / 25, middles = [];
for (let r = 0; r < 25; ++r) {
  const row = [];
  for (let col = 0; col < 80; ++col) {
    const at = 4 * ((Math.floor(r * h + h / 2)) * c.width + Math.floor(col * w + w / 2));
    row.push(data[at] << 16 | data[at + 1] << 8 | data[at + 2]);
  }
  middles.push(row);
}
return [t.rows(), t.attributes(), t.cursor(), middles];
"""

# The canvas's pixels of one cell (1-based), each 0xRRGGBB, row by row.
CELL_JS = """
const c = window.tumblix.grid, w = c.width / 80, h = c.height / 25;
const d = c.getContext('2d').getImageData((arguments[1] - 1) * w, (arguments[0] - 1) * h, w, h).data, rows = [];
for (let y = 0; y < h; ++y) {
  const row = [];
  for (let x = 0; x < w; ++x) row.push(d[4 * (y * w + x)] << 16 | d[4 * (y * w + x) + 1] << 8 | d[4 * (y * w + x) + 2]);
  rows.push(row);
}
return rows;
"""


def expected(args, chunks):
    """The terminal program's exit code (None while running), rows, attributes and text."""
    result = subprocess.run([DUMP] + args, input="".join(c + "\0" for c in chunks).encode(),
                            capture_output=True, check=True)
    lines = result.stdout.decode().split("\n")
    code = None if lines[0] == "running" else int(lines[0])
    rows = [row.replace(CLOSING_TERMINAL, CLOSING_PAGE.ljust(len(CLOSING_TERMINAL))) for row in lines[1:26]]
    attrs = [[int(row[i:i + 2], 16) for i in range(0, 160, 2)] for row in lines[26:51]]
    return code, rows, attrs, "\n".join(lines[51:]), result.stderr.decode()


class Page:
    def __init__(self, driver, base, prefix):
        self.driver, self.base, self.prefix = driver, base, prefix
        self.step = 0

    def open(self, query="", url=None):
        """Loads the page: the terminal program is given the same link and browser's languages."""
        self.driver.get(url or self.base + "index.html" + query)
        wait_until("the program", lambda: self.js("return window.tumblix !== undefined"))
        languages = self.js("return navigator.languages.join(',')")
        self.args, self.chunks = ["--link", query.lstrip("?"), languages], []
        self.wait_running()

    def js(self, script, *args):
        return self.driver.execute_script(script, *args)

    def wait_running(self):
        # The program has drawn its screen or ended.
        wait_until("a frame", lambda: self.js(
            "return window.tumblix.exitCode !== null || window.tumblix.rows()[0].trim() !== ''"))

    def typing(self):
        return self.driver.find_element(By.ID, "type")

    def press(self, *names):
        field = self.typing()
        for name in names:
            if name in KEYS:
                key, sent = KEYS[name]
                if key is None:
                    ActionChains(self.driver).key_down(Keys.CONTROL).send_keys("c").key_up(Keys.CONTROL).perform()
                else:
                    field.send_keys(key)
                self.chunks.append(sent)
            else:
                field.send_keys(name)
                self.chunks.extend(name)

    def button(self, *labels):
        for label in labels:
            self.driver.find_element(By.CSS_SELECTOR, f'#keys button[aria-label="{label}"]').click()
            self.chunks.append(BUTTONS[label])

    def click(self, row, column, kind=interaction.POINTER_MOUSE):
        """A click, or a tap of a finger, at the middle of a cell of the grid (1-based)."""
        rect = self.driver.find_element(By.ID, "grid").rect
        x = rect["x"] + (column - 0.5) * rect["width"] / 80
        y = rect["y"] + (row - 0.5) * rect["height"] / 25
        actions = ActionBuilder(self.driver, mouse=PointerInput(kind, kind))
        actions.pointer_action.move_to_location(int(x), int(y)).pointer_down().pointer_up()
        actions.perform()
        self.chunks.append(f"\x1b[<0;{column};{row}M\x1b[<0;{column};{row}m")

    def wheel(self, row, column, pixels):
        """One notch of the wheel (100 pixels down, or up when negative) over a cell."""
        grid = self.driver.find_element(By.ID, "grid")
        rect = grid.rect
        x = int((column - 0.5) * rect["width"] / 80 - rect["width"] / 2)
        y = int((row - 0.5) * rect["height"] / 25 - rect["height"] / 2)
        ActionChains(self.driver).scroll_from_origin(ScrollOrigin.from_element(grid, x, y), 0, pixels).perform()
        self.chunks.append(f"\x1b[<{64 if pixels < 0 else 65};{column};{row}M")

    def grid(self):
        return self.js(GRID_JS)

    def cell(self, row, column):
        return self.js(CELL_JS, row, column)

    def exit_code(self):
        return self.js("return window.tumblix.exitCode")

    def status(self):
        return self.driver.find_element(By.ID, "status").text

    def violations(self):
        return self.js("return window.violations")

    def shot(self, name):
        self.step += 1
        self.driver.save_screenshot(os.path.join(SHOTS, f"{self.prefix}-{self.step:02d}-{name}.png"))

    def matches(self, name, code=None):
        """The grid shows what the terminal program shows for the same keys."""
        want_code, want_rows, want_attrs, _, _ = expected(self.args, self.chunks)
        check(want_code == code, f"{name}: the terminal program ended with {want_code}, not {code}")
        got = wait_until(name, lambda: (lambda g: g if g[0] == want_rows and g[1] == want_attrs and
                                        self.exit_code() == code else None)(self.grid()), seconds=20)
        if not got:
            rows, attrs, _, _ = self.grid()
            diff = [f"  row {i + 1}:\n    page     |{a}|\n    terminal |{b}|"
                    for i, (a, b) in enumerate(zip(rows, want_rows)) if a != b]
            diff += [f"  row {i + 1}'s attributes:\n    page     {a}\n    terminal {b}"
                     for i, (a, b) in enumerate(zip(attrs, want_attrs)) if a != b]
            raise Failure(f"{name}: exit code {self.exit_code()} (want {code}), the grid differs:\n" + "\n".join(diff))
        # Where a cell has no character, the canvas shows its background.
        _, _, cursor, middles = got
        for r in range(25):
            for c in range(80):
                if want_rows[r][c] != " " or (cursor["visible"] and (cursor["row"], cursor["column"]) == (r + 1, c + 1)):
                    continue
                bg = VGA[(want_attrs[r][c] >> 4) & 7]
                check(middles[r][c] == bg, f"{name}: row {r + 1} column {c + 1} is painted {middles[r][c]:06X}, "
                      f"its background is {bg:06X}")
        check(self.violations() == [], f"{name}: the page broke its Content-Security-Policy: {self.violations()}")
        self.shot(name)


def ends(page, name, code, lines):
    """The run has ended with code: the last screen stays, the lines under it say how."""
    page.matches(name, code)
    status = page.status().split("\n")
    check(status == lines + [f"Tumblix has stopped (exit code {code})."], f"{name}: the end says {status}")
    check(page.driver.find_element(By.ID, "key-again").is_displayed(), f"{name}: no Start again")
    rows = page.js("return window.tumblix.rows()")
    page.typing().send_keys("7")
    check(page.js("return window.tumblix.rows()") == rows, f"{name}: the grid still takes keys")


def start_again(page, by_enter=False):
    if by_enter:
        ActionChains(page.driver).send_keys(Keys.ENTER).perform()
    else:
        page.driver.find_element(By.ID, "key-again").click()
    page.chunks = []
    wait_until("a new run", lambda: page.exit_code() is None)
    page.wait_running()
    check(page.js("return document.activeElement.id") == "type", "Start again: the focus is not on the grid")
    page.matches("started again")


# The steps: each gets a fresh page.

def test_start_screen(page):
    page.open()
    check(page.driver.title == "Tumblix", f"the title is {page.driver.title!r}")
    check(page.js("return document.activeElement.id") == "type", "the grid has no focus on load")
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
    page.button("Down arrow", "Down arrow", "Right arrow", "Up arrow", "Left arrow")
    page.matches("buttons that move")
    page.button("Menu", "Down arrow")
    page.matches("the menu from its button")
    page.button("Esc")
    page.matches("the menu closed by Esc")
    page.press("4")
    page.button("Backspace")
    page.press("8")
    page.button("Enter")
    page.matches("a cell typed with Backspace and Enter")


def test_touch_keyboard(page):
    # A touch keyboard types into the hidden field, without key names: what
    # it puts there reaches the program as keys.
    page.open()
    for value, kind, sent in (("5", "insertText", "5"), ("", "deleteContentBackward", "\x7f"),
                              ("-7", "insertText", "-7"), ("", "insertLineBreak", "\r")):
        page.js("const f = document.getElementById('type'); f.value = arguments[0]; "
                "f.dispatchEvent(new InputEvent('input', {inputType: arguments[1], data: arguments[0] || null}));",
                value, kind)
        page.chunks.extend(sent if kind == "insertText" else [sent])
    page.matches("typed on a touch keyboard")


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
    page.open("?delay=150&again")
    page.press("/", "enter")
    page.matches("computed with a delay")


def test_compute_with_pause(page):
    page.open("?pause&again")
    page.press("/", "enter")
    page.matches("paused after the first cell")
    page.press("enter", "enter", "enter")
    page.matches("paused after four cells")
    page.press(*["enter"] * 8)
    page.matches("computed with pauses")


def test_lesson_link(page):
    page.open("?equation-c=4+A&column-a=1,2,3&decimals")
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
    page.open("?delay=soon&column-a=1")
    code, _, _, text, _ = expected(page.args, [])
    check(code == 2, "the terminal program takes the link")
    wait_until("the end", lambda: page.exit_code() is not None)
    check(page.exit_code() == 2, f"a refused link ends with {page.exit_code()}")
    shown = page.driver.find_element(By.ID, "text").text
    check(shown.strip() == text.strip(), f"a refused link shows {shown!r}, the program says {text!r}")
    check(shown.strip() == "This lesson link cannot be opened: in 'delay=soon', 'soon' is not a whole number from 0 "
          "to 9999.\ndelay takes the milliseconds to wait after each cell, from 0 to 9999, such as delay=1500.",
          f"a refused link shows {shown!r}")
    check(not page.driver.find_element(By.ID, "grid").is_displayed(), "a refused link shows the grid")
    check(not page.driver.find_element(By.ID, "key-again").is_displayed(), "a refused link offers Start again")
    page.shot("refused link")


def test_help_and_version(page):
    for query in ("?help", "?version"):
        page.open(query)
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
    page.wheel(5, 48, 100)
    page.wheel(5, 48, 100)
    page.wheel(5, 48, -100)
    page.matches("the wheel on the menu")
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

    page.open("?equation-b=A*1E30*1E30")
    page.press("/", "C")
    _, _, _, _, report = expected(page.args, page.chunks)
    ends(page, "an overflow", 205, [report.strip()])
    check(report.strip() == "Run-time error 205: floating-point overflow.", f"the report reads {report!r}")

    page.open("?equation-b=0%5EA")
    page.press("/", "C")
    _, _, _, _, report = expected(page.args, page.chunks)
    ends(page, "an invalid operation", 207, ["Run-time error 207: invalid floating-point operation."])

    page.open("?mouse")
    page.press("3", "ctrl-c")
    ends(page, "Ctrl-C", 255, ["^C"])
    start_again(page, by_enter=True)


def test_start_again_buttons(page):
    # Start again is there from the closing message on, and no sooner; there
    # it ends the run as Enter would and starts a new one. After the end, the
    # on-screen Enter starts one too.
    page.open()
    again = page.driver.find_element(By.ID, "key-again")
    check(not again.is_displayed(), "Start again is offered during the run")
    page.press("/", "C")
    page.matches("the closing message, Start again shown")
    check(again.is_displayed(), "no Start again at the closing message")
    start_again(page)
    page.press("/", "S")
    ends(page, "stopped for the on-screen Enter", 0, [])
    page.driver.find_element(By.CSS_SELECTOR, '#keys button[aria-label="Enter"]').click()
    page.chunks = []
    wait_until("a new run", lambda: page.exit_code() is None)
    page.wait_running()
    page.matches("started again by the on-screen Enter")



def cdp_key(page, kind, key, code, **more):
    page.driver.execute_cdp_cmd("Input.dispatchKeyEvent", dict(type=kind, key=key, code=code, **more))


def test_enter_after_the_end(page):
    # After the end a press of Enter starts again, though a key's release
    # never came (it went to another window), but not the held Enter's
    # repeats.
    page.open()
    cdp_key(page, "keyDown", "Alt", "AltLeft", windowsVirtualKeyCode=18)
    page.press("/", "S")
    ends(page, "stopped with a key still down", 0, [])
    enter = dict(windowsVirtualKeyCode=13, text="\r")
    cdp_key(page, "keyDown", "Enter", "Enter", autoRepeat=True, **enter)
    time.sleep(0.3)
    check(page.exit_code() == 0, "a held Enter's repeat started again")
    cdp_key(page, "keyDown", "Enter", "Enter", **enter)
    cdp_key(page, "keyUp", "Enter", "Enter", windowsVirtualKeyCode=13)
    page.chunks = []
    check(wait_until("a new run", lambda: page.exit_code() is None, seconds=5), "Enter does not start again")
    page.wait_running()
    page.matches("started again by Enter")

def test_languages(page):
    # The link's language: the program's texts and the page's own.
    page.open("?language=de")
    page.matches("German by the link")
    check(page.js("return document.documentElement.lang") == "de", "the page is not in German")
    check(page.driver.find_elements(By.CSS_SELECTOR, '#keys button[aria-label="Pfeil nach links"]'),
          "no German key buttons")
    page.press("/", "s")  # Tumblix stoppen
    page.matches("German Stop", 0)
    check(page.status() == "Tumblix hat aufgehört (Code 0).", f"the German end says {page.status()!r}")
    check(page.driver.find_element(By.ID, "key-again").text == "Nochmal starten", "Start again is not in German")
    # Without one in the link, the first of the browser's languages that is
    # one of the program's.
    script = page.driver.execute_cdp_cmd("Page.addScriptToEvaluateOnNewDocument", {
        "source": "Object.defineProperty(navigator, 'languages', {get: () => ['zz-BR', 'fr-CA', 'de']});"})
    try:
        page.open("")
        page.matches("French by the browser")
        check(page.js("return document.documentElement.lang") == "fr", "the page is not in French")
        check(page.driver.find_elements(By.CSS_SELECTOR, '#keys button[aria-label="Flèche gauche"]'),
              "no French key buttons")
        # The link's language wins over the browser's.
        page.open("?language=es")
        page.matches("Spanish by the link")
        check(page.js("return document.documentElement.lang") == "es", "the page is not in Spanish")
    finally:
        page.driver.execute_cdp_cmd("Page.removeScriptToEvaluateOnNewDocument", {"identifier": script["identifier"]})


# What is seen: the grid, each button shown, the lines under the grid.
LAYOUT_JS = """
const seen = [...document.querySelectorAll('#grid, #turn, #status, #text, #key-again, #keys button, #tools button, ' +
                                          '#practice-choice')].filter((e) =>
  e.getClientRects().length && getComputedStyle(e).visibility !== 'hidden');
return [innerWidth, innerHeight, seen.map((e) => {
  const r = e.getBoundingClientRect();
  return [e.id || e.getAttribute('aria-label'), r.left, r.top, r.right, r.bottom,
          e.tagName === 'BUTTON' || e.tagName === 'LABEL'];
}), (() => { const r = document.getElementById('board').getBoundingClientRect(); return [r.width, r.height]; })(),
 devicePixelRatio];
"""


def held(seen, box, where):
    """Each of seen (name, left, top, right, bottom, a button or not) wholly
    in box, each button one a finger can hit, none over another."""
    for name, left, top, right, bottom, button in seen:
        check(left >= box[0] - 0.01 and top >= box[1] - 0.01 and right <= box[2] + 0.01 and bottom <= box[3] + 0.01,
              f"{where}: {name} at {left, top, right, bottom}")
        if button:
            check(right - left >= 44 and bottom - top >= 44, f"{where}: the button {name} is "
                  f"{right - left:.0f} x {bottom - top:.0f} px")
    for i, a in enumerate(seen):
        for b in seen[i + 1:]:
            check(a[3] <= b[1] or b[3] <= a[1] or a[4] <= b[2] or b[4] <= a[2],
                  f"{where}: {a[0]} and {b[0]} overlap")


def laid_out(page, where):
    """What is seen, checked: inside the window, nothing over anything else,
    buttons a finger can hit, the grid as large as its room allows."""
    inner_width, inner_height, seen, board, ratio = page.js(LAYOUT_JS)
    held(seen, (0, 0, inner_width, inner_height), f"{where} off the window")
    grid = next(e for e in seen if e[0] == "grid")
    cell_width, cell_height = (grid[3] - grid[1]) / 80, (grid[4] - grid[2]) / 25
    # Cells are whole device pixels: one more across takes 80 of them.
    check(board[0] - (grid[3] - grid[1]) < max(2 * cell_width, 80 / ratio) or
          board[1] - (grid[4] - grid[2]) < 2 * cell_height,
          f"{where} the grid ({grid[3] - grid[1]:.0f} x {grid[4] - grid[2]:.0f}) leaves room unused in "
          f"{board[0]:.0f} x {board[1]:.0f}")
    return seen


# The language whose texts on the page are the longest, and the letter of
# its Stop entry in the menu.
LONGEST, STOP = "es", {"en": "S", "es": "T"}
SHOWN_TEXTS_JS = """
const length = (t) => Object.values(t.keys).map((k) => k[0]).join('').length + t.keys.again[0].length + t.turn.length +
  ['lessonLink', 'print', 'practice', 'copy', 'close'].map((n) => t.tools[n]).join('').length;
return Object.fromEntries(Object.entries(window.tumblixTexts).map(([code, t]) => [code, length(t)]));
"""

# The Lesson link panel: its box, the window's, and what it holds as seen.
PANEL_JS = """
const panel = document.getElementById('lesson'), box = panel.getBoundingClientRect(), style = getComputedStyle(panel);
const inner = [box.left + parseFloat(style.borderLeftWidth), box.top + parseFloat(style.borderTopWidth),
               box.right - parseFloat(style.borderRightWidth), box.bottom - parseFloat(style.borderBottomWidth)];
const seen = [...panel.querySelectorAll('h2, textarea, canvas, p, button, span')].filter((e) =>
  e.getClientRects().length && e.getBoundingClientRect().width && getComputedStyle(e).visibility !== 'hidden');
const qr = document.getElementById('lesson-qr');
return [innerWidth, innerHeight, [box.left, box.top, box.right, box.bottom], inner, seen.map((e) => {
  const r = e.getBoundingClientRect();
  return [e.id || e.className, r.left, r.top, r.right, r.bottom, e.tagName === 'BUTTON'];
}), qr.width / devicePixelRatio];
"""


def panel_laid_out(page, where):
    """The Lesson link panel inside the window, what it holds inside the
    panel and apart, its buttons a finger can hit, the QR code whole and at
    its own size."""
    inner_width, inner_height, box, inner, seen, qr_size = page.js(PANEL_JS)
    held([["the Lesson link panel", *box, False]], (0, 0, inner_width, inner_height), f"{where} off the window")
    held(seen, inner, f"{where} in the Lesson link panel {inner}")
    qr = next((e for e in seen if e[0] == "lesson-qr"), None)
    check(qr is not None, f"{where} the panel shows no QR code")
    check(abs(qr[3] - qr[1] - qr_size) < 0.1 and abs(qr[4] - qr[2] - qr_size) < 0.1,
          f"{where} the QR code is drawn {qr_size:.1f} px square but shown {qr[3] - qr[1]:.1f} x {qr[4] - qr[2]:.1f}")
    check({e[0] for e in seen if e[5]} == {"lesson-copy", "close"}, f"{where} the panel's buttons: {seen}")


def test_layouts(page):
    # Phones and tablets both ways up and desktops, in English and in the
    # language of the longest texts: nothing off the window or over anything
    # else, buttons a finger can hit, the grid as large as its room allows;
    # an upright phone is asked to turn, and still works. The Lesson link
    # panel fits each window too.
    page.open()
    lengths = page.js(SHOWN_TEXTS_JS)
    check(max(lengths, key=lengths.get) == LONGEST, f"the longest texts are no longer {LONGEST}'s: {lengths}")
    sizes = ((390, 844, 3, True), (844, 390, 3, True), (768, 1024, 2, True), (1366, 768, 1, False),
             (2560, 1440, 1, False))
    try:
        for width, height, ratio, mobile in sizes:
            page.driver.execute_cdp_cmd("Emulation.setDeviceMetricsOverride", {
                "width": width, "height": height, "deviceScaleFactor": ratio, "mobile": mobile})
            for language in ("en", LONGEST):
                page.open("" if language == "en" else f"?language={language}")
                page.driver.find_element(By.ID, "key-down").click()
                page.chunks.append(BUTTONS["Down arrow"])
                page.click(14, 29, interaction.POINTER_TOUCH)
                where = f"at {width} x {height} in {language}"
                name = f"{width}x{height} {language}"
                page.matches(name)
                seen = laid_out(page, where)
                turn = any(e[0] == "turn" for e in seen)
                check(turn == (width == 390), f"{where} the page {'does not ask' if not turn else 'asks'} to be turned")
                check({"lesson-link", "print", "practice-choice"} <= {e[0] for e in seen}, f"{where} tools missing")
                page.driver.find_element(By.ID, "lesson-link").click()
                check(wait_until("the QR code", lambda: page.js("return !document.getElementById('lesson-qr').hidden")),
                      f"{where} no QR code shown")
                panel_laid_out(page, where)
                page.shot(name + " lesson link")
                page.driver.find_element(By.CSS_SELECTOR, "#lesson .close").click()
                check(wait_until("the panel closed", lambda: not page.js("return document.getElementById('lesson').open")),
                      f"{where} Close leaves the panel open")
                # The end's lines and Start again find room too.
                page.press("/", STOP[language])
                page.matches(name + " at the end", 0)
                check(any(e[0] == "key-again" for e in laid_out(page, where + " at the end")), f"{where} no Start again")
    finally:
        page.driver.execute_cdp_cmd("Emulation.clearDeviceMetricsOverride", {})


def frame_of(text, attribute):
    """A frame as the program hands it over: text on row 1 in one attribute, the rest blank."""
    chars = [ord(c) for c in text] + [0x20] * (2000 - len(text))
    return chars, [attribute] * len(text) + [0x07] * (2000 - len(text))


def show_frame(page, chars, attrs, cursor=None):
    # As the program does, through the page's side of the contract.
    page.js("window.tumblixModule.settings.page.frame(new Uint16Array(arguments[0]), new Uint8Array(arguments[1]), "
            "arguments[2])", chars, attrs, cursor or {"row": 1, "column": 1, "shape": "normal", "visible": False})


def strokes_apart(pixels, colour):
    """How many separate pieces the pixels of colour make, touching side by side."""
    seen, pieces = set(), 0
    for y, row in enumerate(pixels):
        for x, p in enumerate(row):
            if p != colour or (y, x) in seen:
                continue
            pieces += 1
            todo = [(y, x)]
            while todo:
                at = todo.pop()
                if at in seen or not (0 <= at[0] < len(pixels) and 0 <= at[1] < len(row)) or \
                        pixels[at[0]][at[1]] != colour:
                    continue
                seen.add(at)
                todo += [(at[0] + 1, at[1]), (at[0] - 1, at[1]), (at[0], at[1] + 1), (at[0], at[1] - 1)]
    return pieces


def lit(pixels, colour):
    return sum(p == colour for row in pixels for p in row)


def test_drawing(page):
    # Lines join their neighbours with no gap at every size, in the two
    # colours of the cell and no other; shades are dots of the two.
    try:
        for ratio in (1, 2):
            page.driver.execute_cdp_cmd("Emulation.setDeviceMetricsOverride", {
                "width": 1024, "height": 768, "deviceScaleFactor": ratio, "mobile": False})
            page.open()
            page.matches(f"lines at {ratio} device pixels a pixel")
            grey = VGA[7]
            corner, right, below = page.cell(4, 11), page.cell(4, 12), page.cell(5, 11)
            where = f"at a ratio of {ratio}"
            check({p for row in corner for p in row} == {0, grey}, f"{where} the corner has colours "
                  f"{sorted({p for row in corner for p in row})}")
            strokes = [y for y, row in enumerate(corner) if row[-1] == grey]
            check(strokes and [row[-1] for row in corner] == [row[0] for row in right],
                  f"{where} the corner's double line does not meet the next cell's")
            check(sum(1 for y in range(1, len(strokes)) if strokes[y] != strokes[y - 1] + 1) == 1,
                  f"{where} the corner's line is not double: rows {strokes}")
            check(corner[-1] == below[0] and grey in corner[-1],
                  f"{where} the corner's line down does not meet the line below it")
            check(corner[0].count(grey) == 0 and all(row[0] == 0 for row in corner),
                  f"{where} the corner reaches past its arms")
            # A corner's strokes meet: the single line down crosses both of
            # the double one's; a double corner is two nested corners.
            check(strokes_apart(corner, grey) == 1, f"{where} the strokes of the corner do not meet")
            page.press("/")
            page.matches(f"a menu's corner at {ratio}")
            check(strokes_apart(page.cell(2, 42), VGA[15]) == 2, f"{where} the menu's corner is not two nested corners")
            page.press("esc")
            page.press("/", "S")
            page.matches(f"stopped at {ratio}", 0)
            chars, attrs = frame_of("\u2591\u2591\u2592\u2592\u2593\u2593\u2588", 0x1E)
            show_frame(page, chars, attrs)
            yellow, blue = VGA[14], VGA[1]
            for column, share in ((1, 0.25), (2, 0.25), (3, 0.5), (5, 0.75), (7, 1.0)):
                pixels = page.cell(1, column)
                colours = {p for row in pixels for p in row}
                check(colours <= {yellow, blue}, f"{where} the shade at column {column} has colours {colours}")
                got = lit(pixels, yellow) / (len(pixels) * len(pixels[0]))
                check(abs(got - share) < 0.1, f"{where} the shade at column {column} is {got:.2f} lit, not {share}")
                if share == 0.5:  # dots, not stripes
                    check(all(len(set(row)) == 2 for row in pixels) and all(len(set(col)) == 2 for col in
                          zip(*pixels)), f"{where} the half shade is drawn in stripes")
            page.shot(f"shades at {ratio}")
    finally:
        page.driver.execute_cdp_cmd("Emulation.clearDeviceMetricsOverride", {})


def test_blink(page):
    # The blink bit shows and hides the character, about twice a second; the
    # cell beside it stays.
    page.open()
    page.press("/", "S")
    page.matches("stopped", 0)
    chars, attrs = frame_of("XX", 0x8F)
    attrs[1] = 0x0F
    show_frame(page, chars, attrs)
    blinking, steady = set(), set()
    # A small letter's strokes may be all smoothed: shown is any pixel off the
    # black background.
    shown = lambda pixels: any(p != 0 for row in pixels for p in row)
    end = time.time() + 1.5
    while time.time() < end:
        blinking.add(shown(page.cell(1, 1)))
        steady.add(shown(page.cell(1, 2)))
        time.sleep(0.05)
    check(blinking == {True, False}, f"the blinking character is {'always' if True in blinking else 'never'} shown")
    check(steady == {True}, "the character without the blink bit blinks")


def test_cursor_shapes(page):
    # In a field the cursor blinks in the shape the program sets, and Ins
    # changes it between overwriting and inserting.
    page.open()
    page.press("/", "down", "down", "enter")
    page.matches("the cursor in a field")

    def shape():
        cursor = page.js("return window.tumblix.cursor()")
        check(cursor["visible"], "the cursor is hidden in a field")
        seen = set()
        end = time.time() + 1.2
        while time.time() < end:
            pixels = page.cell(cursor["row"], cursor["column"])
            seen.add(sum(1 for row in pixels if all(p == VGA[7] for p in row)) / len(pixels))
            time.sleep(0.04)
        check(0 in seen and len(seen) == 2, f"the cursor does not blink: {seen}")
        return cursor["shape"], max(seen)

    first, first_height = shape()
    page.press("ins")
    page.matches("Ins in a field")
    second, second_height = shape()
    check({first, second} == {"normal", "insert"}, f"Ins changes the cursor from {first} to {second}")
    heights = {first: first_height, second: second_height}
    check(heights["normal"] <= 0.2 and 0.4 <= heights["insert"] <= 0.6,
          f"the cursor's part of its cell: {heights}")


def ax_nodes(page):
    tree = page.driver.execute_cdp_cmd("Accessibility.getFullAXTree", {})["nodes"]
    return {n["nodeId"]: n for n in tree}


def ax_text(nodes, node):
    """A node's name, or the text of what it holds."""
    name = node.get("name", {}).get("value", "")
    if name or node.get("role", {}).get("value") == "StaticText":
        return name
    return " ".join(t for t in (ax_text(nodes, nodes[c]) for c in node.get("childIds", []) if c in nodes) if t)


def ax_role(nodes, role):
    return [n for n in nodes.values() if not n.get("ignored") and n.get("role", {}).get("value") == role]


def ax_menus(page):
    """Each menu in the tree: its entries' names, and those checked."""
    nodes = ax_nodes(page)
    menus = []
    for menu in ax_role(nodes, "menu"):
        entries = [nodes[c] for c in menu.get("childIds", []) if nodes[c].get("role", {}).get("value") == "menuitemradio"]
        menus.append(([ax_text(nodes, e) for e in entries], [
            ax_text(nodes, e) for e in entries
            if any(p["name"] == "checked" and p["value"]["value"] == "true" for p in e.get("properties", []))]))
    return menus


def test_screen_reader(page):
    # What Chromium gives a screen reader: the grid's cells by their column
    # and row, the open menu and its chosen entry, what the live region says.
    page.open("?again&column-a=2,5,-3")
    page.press("/", "enter")
    page.matches("computed, for a screen reader")
    rows, _, _, _ = page.grid()
    nodes = wait_until("the tree", lambda: (lambda n: n if ax_role(n, "table") else None)(ax_nodes(page)))
    root = page.driver.execute_cdp_cmd("DOM.getDocument", {})["root"]["nodeId"]
    canvas = page.driver.execute_cdp_cmd("DOM.querySelector", {"nodeId": root, "selector": "#grid"})["nodeId"]
    reasons = page.driver.execute_cdp_cmd("Accessibility.getPartialAXTree", {"nodeId": canvas, "fetchRelatives": False})
    check(any(r["name"] == "ariaHiddenElement" for r in reasons["nodes"][0].get("ignoredReasons", [])),
          "the canvas is not hidden from a screen reader")
    tables = ax_role(nodes, "table")
    check(len(tables) == 1 and tables[0]["name"]["value"] == "The worksheet", "no table named the worksheet")
    headers = [ax_text(nodes, n) for n in ax_role(nodes, "columnheader")]
    check(headers == ["A", "B", "C"], f"the column headers are {headers}")
    row_headers = [ax_text(nodes, n) for n in ax_role(nodes, "rowheader")]
    check(row_headers == [str(r) for r in range(1, 7)], f"the row headers are {row_headers}")
    cells = [ax_text(nodes, n) for n in ax_role(nodes, "cell")]
    want = [rows[4 + 3 * r][start:start + 9].strip() for r in range(6) for start in (11, 21, 31)]
    check([c for c in cells if c] == want, f"the cells read {cells}, the screen shows {want}")
    items = " ".join(ax_text(nodes, n) for n in ax_role(nodes, "listitem"))
    check("B = 4+A" in items and "C = 3*(B+2)+A" in items, f"the equations are not read: {items!r}")

    page.open()
    # The main pane, then the Clear pane over its bottom edge: only the pane
    # on top is a menu, its entries without the other's characters.
    main = ["Compute", "Clear", "Enter B= equation", "Enter C= equation", "Teacher/Parent", "eXit this menu",
            "Stop Tumblix"]
    for keys, names, chosen in ((("/", "down"), main, "Clear"),
                                (("enter",), ["Clear A", "Clear B", "Clear C", "Clear All"], "Clear A")):
        page.press(*keys)
        page.matches(f"the menu {names[0]}, for a screen reader")
        # The tree follows the page's changes a moment later.
        menus = wait_until("the menu", lambda: (lambda m: m if m and m[0][0] == names else None)(ax_menus(page))) \
            or ax_menus(page)
        check(menus == [(names, [chosen])], f"the menus read {menus}")
    page.press("esc")

    page.press("down", "down", "down", "enter", "enter")
    page.matches("a question, for a screen reader")
    nodes = wait_until("the question", lambda: (lambda n: n if rows_text(page, 25) in " ".join(
        ax_text(n, s) for s in ax_role(n, "status")) else None)(ax_nodes(page))) or ax_nodes(page)
    said = " ".join(ax_text(nodes, n) for n in ax_role(nodes, "status"))
    check(rows_text(page, 25) in said and rows_text(page, 25), f"the live region says {said!r}")
    page.press("esc", "esc")
    check(wait_until("no menu", lambda: not ax_role(ax_nodes(page), "menu")), "the menu stays in the tree once closed")


def rows_text(page, row):
    return page.js("return window.tumblix.rows()")[row - 1].strip()


def test_paste(page):
    # Numbers pasted fill column A from the highlighted cell down.
    page.open()
    page.js("const data = new DataTransfer(); data.setData('text/plain', arguments[0]); "
            "document.getElementById('type').dispatchEvent(new ClipboardEvent('paste', "
            "{clipboardData: data, bubbles: true, cancelable: true}));", "12\n7\n-3")
    page.chunks.append("\x1b[200~12\n7\n-3\x1b[201~")
    page.matches("a paste of three numbers")
    rows, _, _, _ = page.grid()
    check([rows[4 + 3 * r][11:20].strip() for r in range(3)] == ["12", "7", "-3"], "the paste did not fill A1 to A3")


def shown_text(page):
    return page.driver.find_element(By.ID, "text").text if page.driver.find_element(By.ID, "text").is_displayed() else ""


def test_bad_links(page):
    # A link of any length, with a NUL or with markup in it: a clear page
    # each time, the refusal quoting only the start of a long value, no
    # script of the link's run.
    long_list = "1," * (1024 * 1024 - 40)
    cases = (("?column-a=" + long_list, "in 'column-a="),
             ("?equation-b=4%00", "in 'equation-b=4%00'"),
             ("?equation-b=%3Cscript%3Ewindow.ran%3D1%3C/script%3E&language=%3Cimg%20src%3Dx%20onerror%3D"
              "%22window.ran%3D1%22%3E", "in 'equation-b="))
    single = "file://" + os.path.join(BUILD, "tumblix.html")
    for query, refusal in cases:
        # The long one from the single file: the test's server takes no request line that long.
        url = (single if len(query) > 60000 else page.base + "index.html") + query
        page.driver.get(url.split("?")[0])
        page.js("location.assign(arguments[0])", url)
        wait_until("the end", lambda: page.js("return window.tumblix && window.tumblix.exitCode") is not None,
                   seconds=30)
        where = f"the link {query[:40]}..."
        check(page.exit_code() == 2, f"{where} ends with {page.exit_code()}")
        text = shown_text(page)
        first = text.split("\n")[0]
        check(refusal in first and "1," * 40 not in first, f"{where} shows {first[:300]!r}")
        check(page.js("return window.ran") is None, f"{where} ran a script")
        check(page.violations() == [], f"{where} broke the page's policy: {page.violations()}")
        page.shot("refused " + query[1:12].replace("%", ""))


def test_program_cannot_start(page):
    # Without its file, with a damaged one, in a browser without WebAssembly,
    # or the single file where it cannot be unpacked, the page says so in
    # place of loading for ever.
    work = tempfile.mkdtemp(prefix="tumblix-broken-")
    try:
        for name in os.listdir(SITE):
            os.symlink(os.path.join(SITE, name), os.path.join(work, name))
        os.remove(os.path.join(work, "tumblix.wasm"))
        os.mkdir(os.path.join(work, "damaged"))
        for name in os.listdir(SITE):
            if name != "tumblix.wasm":
                os.symlink(os.path.join(SITE, name), os.path.join(work, "damaged", name))
        with open(os.path.join(SITE, "tumblix.wasm"), "rb") as whole, \
                open(os.path.join(work, "damaged", "tumblix.wasm"), "wb") as cut:
            cut.write(whole.read()[:5000])
        server, base = serve(work)
        broken = "Tumblix cannot start: its program file is missing or damaged."
        no_wasm = "Tumblix cannot start: this browser does not run WebAssembly."
        script = None
        try:
            old = "Tumblix cannot start: this browser is too old for the page in one file; the site's page works."
            single = "file://" + os.path.join(BUILD, "tumblix.html")
            for url, message, hide in ((base + "index.html", broken, None), (base + "damaged/index.html", broken, None),
                                       (page.base + "index.html", no_wasm, "WebAssembly"),
                                       (single, old, "DecompressionStream")):
                if hide:
                    if script:
                        page.driver.execute_cdp_cmd("Page.removeScriptToEvaluateOnNewDocument",
                                                    {"identifier": script["identifier"]})
                    script = page.driver.execute_cdp_cmd("Page.addScriptToEvaluateOnNewDocument", {
                        "source": f"delete window.{hide};"})
                page.driver.get(url)
                said = wait_until("a message", lambda: page.status() if page.status() == message else None)
                check(said, f"{url}: the page says {page.status()!r}, not {message!r}")
                check(page.violations() == [], f"{url} broke the page's policy: {page.violations()}")
                # Without a frame, the contract gives the PC's blank screen, not NULs.
                blank = page.js("return [window.tumblix.rows(), window.tumblix.attributes()]")
                check(blank == [[" " * 80] * 25, [[7] * 80] * 25], f"{url}: before a frame the grid is {blank[0][0]!r}")
                page.shot("cannot start")
        finally:
            server.shutdown()
            if script:
                page.driver.execute_cdp_cmd("Page.removeScriptToEvaluateOnNewDocument",
                                            {"identifier": script["identifier"]})
    finally:
        shutil.rmtree(work, ignore_errors=True)



def test_served_otherwise(page):
    # A server that gives the WebAssembly another type (the glue then
    # compiles it another way, and says so) and sends the page's script late:
    # the program starts all the same, and nothing of that is shown.
    server, base = serve(SITE, types={".wasm": "application/octet-stream"}, late=("page.js",))
    try:
        page.base = base
        page.open()
        page.matches("served with another type")
        page.press("/", "S")
        ends(page, "stopped", 0, [])
    finally:
        server.shutdown()

def test_single_file(page):
    page.open(url="file://" + os.path.join(BUILD, "tumblix.html"))
    page.matches("the single file")
    page.press("/", "down")
    page.matches("the single file's menu")


def main():
    run(globals(), sys.argv[3:], SITE, SHOTS, Page)


if __name__ == "__main__":
    main()
