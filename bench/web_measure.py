#!/usr/bin/env python3
"""The page's figures in one run: page weight (raw, gzip, brotli) of each file
the site's page loads and of the single file; navigation to the first painted
frame beside a page that loads xterm.js alone and writes the very same first
frame (the terminal program's first bytes); key to painted frame for an
arrow, a digit, Enter opening a pane and Esc; the main thread's time per key
beside the terminal program's CPU time per key.

usage: web_measure.py BUILD_WEB_DIR TERMINAL_PROGRAM [RUNS]
Needs what the page tests need, brotli (Debian's brotli) for the sizes, and
xterm.js for the comparator: `npm ci` in bench/ (bench/package-lock.json).
"""
import gzip
import json
import os
import pty
import re
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "tests", "web"))
from browser import chromium, serve  # noqa: E402
from selenium.webdriver.common.by import By  # noqa: E402
from selenium.webdriver.common.keys import Keys  # noqa: E402

BUILD, PROGRAM = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
RUNS = int(sys.argv[3]) if len(sys.argv) > 3 else 10
SITE = os.path.join(BUILD, "site")
XTERM = os.path.join(HERE, "node_modules", "@xterm")

# Before any script of the page: each frame the program hands the page is
# timed when its painting is done and at the next animation frame, when the
# browser shows it; keydown times every key; the program's own work is timed
# from each resume to its next wait. On the xterm.js-only page, each frame
# xterm.js renders is timed.
HOOK = """
window.bench = {painted: [], shown: [], keys: [], work: 0, resumed: null};
let factory;
Object.defineProperty(window, 'createTumblix', {configurable: true, get: () => factory, set: (create) => {
  factory = (settings) => {
    let side;
    Object.defineProperty(settings, 'page', {configurable: true, enumerable: true, get: () => side, set: (page) => {
      side = page;
      if (!page || page.timed) return;  // the module's own copy of its settings passes through here too
      page.timed = true;
      const wait = page.wait, frame = page.frame;
      page.wait = (ms, resume) => {
        if (window.bench.resumed !== null) window.bench.work += performance.now() - window.bench.resumed;
        wait(ms, () => { window.bench.resumed = performance.now(); resume(); });
      };
      page.frame = (...args) => {
        frame(...args);
        window.bench.painted.push(performance.now());
        requestAnimationFrame(() => window.bench.shown.push(performance.now()));
      };
    }});
    return create(settings);
  };
}});
let kept;
Object.defineProperty(window, 'tumblix', {configurable: true, get: () => kept, set: (value) => {
  kept = value;
  if (value.terminal) value.terminal.onRender(() => window.bench.shown.push(performance.now()));
}});
document.addEventListener('keydown', (event) => window.bench.keys.push(performance.now()), true);
// Leaving a page whose run is on asks first; here it never asks.
window.addEventListener('beforeunload', (event) => event.stopImmediatePropagation(), true);
"""

# A grid of xterm.js and its WebGL addon, writing the terminal program's first frame.
XTERM_ONLY = """<!DOCTYPE html>
<html><head><meta charset="utf-8"><title>xterm.js only</title>
<link rel="icon" href="tumblix.svg"><link rel="stylesheet" href="xterm.css"></head>
<body style="margin:0;background:#000"><div id="grid"></div>
<script src="xterm.js"></script><script src="addon-webgl.js"></script><script src="frame.js"></script>
<script>
const terminal = new Terminal({cols: 80, rows: 25, scrollback: 0, fontFamily: 'monospace', fontSize: 16});
window.tumblix = {terminal};
terminal.open(document.getElementById('grid'));
try { terminal.loadAddon(new WebglAddon.WebglAddon()); } catch (e) {}
terminal.write(new Uint8Array(window.firstFrame));
</script></body></html>
"""


def loaded_files(page):
    """What a first visit loads: the page, its links and scripts, and the program's WebAssembly."""
    names = re.findall(r'(?:href|src)="([^":]+)"', page)
    return list(dict.fromkeys(["index.html"] + names + ["tumblix.wasm"]))


def sizes(path):
    data = open(path, "rb").read()
    brotli = subprocess.run(["brotli", "-c", "-q", "11", path], capture_output=True, check=True).stdout
    return len(data), len(gzip.compress(data, 9, mtime=0)), len(brotli)


def weight_table():
    rows, total = [], [0, 0, 0]
    for name in loaded_files(open(os.path.join(SITE, "index.html")).read()):
        raw, gz, br = sizes(os.path.join(SITE, name))
        total = [total[0] + raw, total[1] + gz, total[2] + br]
        rows.append(f"| {name} | {raw} | {gz} | {br} |")
    rows.append(f"| **the site's page, whole** | **{total[0]}** | **{total[1]}** | **{total[2]}** |")
    raw, gz, br = sizes(os.path.join(BUILD, "tumblix.html"))
    rows.append(f"| tumblix.html (the single file) | {raw} | {gz} | {br} |")
    return rows, total[1], gz


def first_frame(driver, url):
    """Milliseconds from navigation to the first frame shown, and from the
    page's own bytes received to it."""
    driver.get(url)
    end = time.time() + 20
    while time.time() < end:
        at = driver.execute_script("return window.bench.shown[0] ? [window.bench.shown[0], window.bench.shown[0] - "
                                   "performance.getEntriesByType('navigation')[0].responseEnd] : null")
        if at:
            return at
        time.sleep(0.02)
    raise RuntimeError("no first frame at " + url)


def key_latency(driver, key, count, settle=0.08):
    """Key down to the frame painted and to the frame shown, in ms, for count presses of key."""
    area = driver.find_element(By.ID, "type")
    painted, shown = [], []
    for _ in range(count):
        before = driver.execute_script("return [window.bench.painted.length, window.bench.shown.length]")
        area.send_keys(key)
        time.sleep(settle)
        down, p, s = driver.execute_script("return [window.bench.keys.slice(-1)[0], window.bench.painted, "
                                           "window.bench.shown]")
        after_p = [t for t in p[before[0]:] if t >= down]
        after_s = [t for t in s[before[1]:] if t >= down]
        if after_p and after_s:
            painted.append(after_p[0] - down)
            shown.append(after_s[0] - down)
    return painted, shown


def cdp_metrics(driver):
    metrics = driver.execute_cdp_cmd("Performance.getMetrics", {})["metrics"]
    return {m["name"]: m["value"] for m in metrics}


def on_pty(keys=0):
    """The terminal program on a pseudo-terminal of 80 x 25: the bytes of its
    first frame, and its CPU time per key of keys (arrows), in ms."""
    pid, fd = pty.fork()
    if pid == 0:
        os.environ["TERM"] = "xterm-256color"
        os.execv(PROGRAM, [PROGRAM])
    import fcntl
    import struct
    import termios
    fcntl.ioctl(fd, termios.TIOCSWINSZ, struct.pack("HHHH", 25, 80, 0, 0))

    def drain(wait):
        got = b""
        end = time.time() + wait
        while time.time() < end:
            try:
                os.set_blocking(fd, False)
                got += os.read(fd, 65536)
            except BlockingIOError:
                time.sleep(0.005)
            except OSError:  # the program has ended
                break
        return got

    def cpu_ns():
        return int(open(f"/proc/{pid}/schedstat").read().split()[0])

    first = drain(1.0)
    start = cpu_ns()
    for i in range(keys):
        os.write(fd, b"\x1b[B" if i % 2 == 0 else b"\x1b[A")
        drain(0.03)
    spent = cpu_ns() - start
    os.write(fd, b"\x03")
    drain(0.3)
    os.waitpid(pid, 0)
    return first, spent / max(keys, 1) / 1e6


def main():
    weights, site_gzip, single_gzip = weight_table()
    work = tempfile.mkdtemp(prefix="tumblix-bench-")
    for name in os.listdir(SITE):
        os.symlink(os.path.join(SITE, name), os.path.join(work, name))
    shutil.copy(os.path.join(XTERM, "xterm", "css", "xterm.css"), work)
    for lib in (os.path.join(XTERM, "xterm", "lib", "xterm.js"), os.path.join(XTERM, "addon-webgl", "lib",
                                                                                "addon-webgl.js")):
        with open(lib) as source, open(os.path.join(work, os.path.basename(lib)), "w") as out:
            out.write("".join(line for line in source if not line.startswith("//# sourceMappingURL=")))
    first, _ = on_pty()
    with open(os.path.join(work, "frame.js"), "w") as out:
        out.write("window.firstFrame = " + json.dumps(list(first)) + ";\n")
    with open(os.path.join(work, "xterm_only.html"), "w") as out:
        out.write(XTERM_ONLY)
    server, base = serve(work)
    driver, profile = chromium()
    try:
        driver.execute_cdp_cmd("Page.addScriptToEvaluateOnNewDocument", {"source": HOOK})
        driver.execute_cdp_cmd("Performance.enable", {})
        first_frame(driver, base + "index.html")  # a first visit fills the caches of both alike
        first_frame(driver, base + "xterm_only.html")
        page, only = [], []
        for _ in range(RUNS):  # taking turns, so the machine's load weighs on both alike
            page.append(first_frame(driver, base + "index.html"))
            only.append(first_frame(driver, base + "xterm_only.html"))

        driver.get(base + "index.html")
        time.sleep(1.0)
        keys = {"an arrow": ([], []), "a digit": ([], []), "Enter opening a pane": ([], []), "Esc closing it": ([], [])}

        def take(name, measured):
            keys[name][0].extend(measured[0])
            keys[name][1].extend(measured[1])

        for _ in range(RUNS):  # down and up again, as the highlight stops at the edges
            take("an arrow", key_latency(driver, Keys.ARROW_DOWN, 1))
            take("an arrow", key_latency(driver, Keys.ARROW_UP, 1))
        for _ in range(RUNS):
            take("a digit", key_latency(driver, "7", 1))
        driver.find_element(By.ID, "type").send_keys(Keys.ENTER)
        time.sleep(0.1)
        before, start = cdp_metrics(driver), time.time()
        work_ms = driver.execute_script("return window.bench.work")
        count = 2 * RUNS
        for i in range(count):
            key_latency(driver, Keys.ARROW_DOWN if i % 2 == 0 else Keys.ARROW_UP, 1, settle=0.03)
        after = cdp_metrics(driver)
        work_ms = (driver.execute_script("return window.bench.work") - work_ms) / count
        task = (after["TaskDuration"] - before["TaskDuration"]) * 1000 / count
        script = (after["ScriptDuration"] - before["ScriptDuration"]) * 1000 / count
        idle = (time.time() - start) / count
        driver.find_element(By.ID, "type").send_keys("/")
        time.sleep(0.3)
        key_latency(driver, Keys.ARROW_DOWN, 1)  # to Clear, whose Enter opens a pane
        for _ in range(RUNS):
            take("Enter opening a pane", key_latency(driver, Keys.ENTER, 1, settle=0.15))
            take("Esc closing it", key_latency(driver, Keys.ESCAPE, 1, settle=0.15))
    finally:
        driver.quit()
        server.shutdown()
        shutil.rmtree(profile, ignore_errors=True)
        shutil.rmtree(work, ignore_errors=True)
    _, terminal = on_pty(4 * RUNS)

    median = statistics.median
    print("| file | raw bytes | gzip -9 | brotli -q 11 |\n|---|---|---|---|")
    print("\n".join(weights))
    print(f"\nthe site's page, gzip: {site_gzip} bytes (goal at most 100 000); the single file: {single_gzip} "
          f"(goal at most 110 000)\n")
    print("| what | median | runs |\n|---|---|---|")
    for i, since in enumerate(("navigation", "the page's own bytes received")):
        mine, theirs = median(p[i] for p in page), median(o[i] for o in only)
        print(f"| {since} to the first frame shown, the page | {mine:.1f} ms | {RUNS} |")
        print(f"| the same, xterm.js-only page | {theirs:.1f} ms | {RUNS} |")
        print(f"| ratio (goal at most 0.5) | {mine / theirs:.2f} | |")
    for name, (painted, shown) in keys.items():
        print(f"| {name}, key to painted frame (goal at most 4 ms) | {median(painted):.2f} ms, at most "
              f"{max(painted):.2f} | {len(painted)} |")
        print(f"| {name}, key to the next animation frame | {median(shown):.1f} ms, at most {max(shown):.1f} | "
              f"{len(shown)} |")
    print(f"| the program's own work per arrow key in the page (resume to its next wait) | {work_ms:.3f} ms | "
          f"{count} |")
    print(f"| main thread per arrow key in scripts and WebAssembly (the program, the page) | {script:.2f} ms | "
          f"{count} |")
    print(f"| main thread per arrow key, all tasks (rendering too) | {task:.2f} ms | {count} |")
    print(f"| the terminal program's CPU per arrow key (pty, xterm-256color) | {terminal:.3f} ms | {4 * RUNS} |")
    print(f"\n(one key every {idle * 1000:.0f} ms of wall time while the page's time per key was taken)")


if __name__ == "__main__":
    main()
