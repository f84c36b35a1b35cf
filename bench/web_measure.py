#!/usr/bin/env python3
"""The page's figures in one run: page weight (raw, gzip, brotli) of each file
the site's page loads and of the single file; navigation to the first painted
frame beside an xterm.js-only page that writes the very same first frame;
key to painted frame for an arrow, for Enter opening a pane and for Esc; the
main thread's time per key beside the terminal program's CPU time per key.

usage: web_measure.py BUILD_WEB_DIR TERMINAL_PROGRAM [RUNS]
Needs what the page tests need, and brotli (Debian's brotli) for the sizes.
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

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "web"))
from browser import chromium, serve  # noqa: E402
from selenium.webdriver.common.by import By  # noqa: E402
from selenium.webdriver.common.keys import Keys  # noqa: E402

BUILD, PROGRAM = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
RUNS = int(sys.argv[3]) if len(sys.argv) > 3 else 10
SITE = os.path.join(BUILD, "site")

# Before any script of the page: each frame xterm.js renders is timed, and
# the bytes written to the grid are kept; keydown times every key.
HOOK = """
window.bench = {renders: [], keys: [], written: [], work: 0, resumed: null};
// The program's own work: from each resume to its next wait.
let factory;
Object.defineProperty(window, 'createTumblix', {configurable: true, get: () => factory, set: (create) => {
  factory = (settings) => {
    let side;
    Object.defineProperty(settings, 'page', {configurable: true, enumerable: true, get: () => side, set: (page) => {
      side = page;
      if (!page || page.timed) return;  // the module's own copy of its settings passes through here too
      page.timed = true;
      const wait = page.wait;
      page.wait = (ms, resume) => {
        if (window.bench.resumed !== null) window.bench.work += performance.now() - window.bench.resumed;
        wait(ms, () => { window.bench.resumed = performance.now(); resume(); });
      };
    }});
    return create(settings);
  };
}});
let kept;
Object.defineProperty(window, 'tumblix', {configurable: true, get: () => kept, set: (value) => {
  kept = value;
  const terminal = value.terminal, write = terminal.write.bind(terminal);
  terminal.write = (data) => { window.bench.written.push(...data); write(data); };
  terminal.onRender(() => window.bench.renders.push(performance.now()));
}});
document.addEventListener('keydown', (event) => window.bench.keys.push(performance.now()), true);
// Leaving a page whose run is on asks first; here it never asks.
window.addEventListener('beforeunload', (event) => event.stopImmediatePropagation(), true);
"""

# The same grid as the page, writing the first frame the program wrote.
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
    """The files the page loads: its links and scripts, and the program's WebAssembly."""
    names = re.findall(r'(?:href|src)="([^":]+)"', page)
    return names + ["tumblix.wasm"]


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
    return rows, total[1]


def first_frame(driver, url, ready):
    """Milliseconds from navigation to the first frame rendered after ready holds."""
    driver.get(url)
    end = time.time() + 20
    while time.time() < end:
        at = driver.execute_script(f"return ({ready}) ? window.bench.renders.slice(-1)[0] : null")
        if at:
            return at
        time.sleep(0.02)
    raise RuntimeError("no first frame at " + url)


def key_latency(driver, key, count, settle=0.08):
    """Key down to the next rendered frame, in ms, for count presses of key."""
    area = driver.find_element(By.CSS_SELECTOR, ".xterm-helper-textarea")
    times = []
    for _ in range(count):
        before = driver.execute_script("return window.bench.renders.length")
        area.send_keys(key)
        time.sleep(settle)
        down, renders = driver.execute_script("return [window.bench.keys.slice(-1)[0], window.bench.renders]")
        after = [r for r in renders[before:] if r >= down]
        if after:
            times.append(after[0] - down)
    return times


def cdp_metrics(driver):
    metrics = driver.execute_cdp_cmd("Performance.getMetrics", {})["metrics"]
    return {m["name"]: m["value"] for m in metrics}


def terminal_cpu_per_key(keys):
    """The terminal program's CPU time per arrow key on a pseudo-terminal of 80 x 25, in ms."""
    pid, fd = pty.fork()
    if pid == 0:
        os.environ["TERM"] = "xterm-256color"
        os.execv(PROGRAM, [PROGRAM])
    import fcntl
    import struct
    import termios
    fcntl.ioctl(fd, termios.TIOCSWINSZ, struct.pack("HHHH", 25, 80, 0, 0))

    def drain(wait):
        end = time.time() + wait
        while time.time() < end:
            try:
                os.set_blocking(fd, False)
                os.read(fd, 65536)
            except BlockingIOError:
                time.sleep(0.005)
            except OSError:  # the program has ended
                return

    def cpu_ns():
        return int(open(f"/proc/{pid}/schedstat").read().split()[0])

    drain(1.0)
    start = cpu_ns()
    for i in range(keys):
        os.write(fd, b"\x1b[B" if i % 2 == 0 else b"\x1b[A")
        drain(0.03)
    spent = cpu_ns() - start
    os.write(fd, b"\x03")
    drain(0.3)
    os.waitpid(pid, 0)
    return spent / keys / 1e6


def main():
    weights, site_gzip = weight_table()
    work = tempfile.mkdtemp(prefix="tumblix-bench-")
    for name in os.listdir(SITE):
        os.symlink(os.path.join(SITE, name), os.path.join(work, name))
    server, base = serve(work)
    driver, profile = chromium()
    try:
        driver.execute_cdp_cmd("Page.addScriptToEvaluateOnNewDocument", {"source": HOOK})
        driver.execute_cdp_cmd("Performance.enable", {})
        # The program's first frame, as the xterm.js-only page writes it.
        ready = "window.tumblix && window.tumblix.terminal.buffer.active.getLine(0).translateToString().trim()"
        first_frame(driver, base + "index.html", ready)
        frame = driver.execute_script("return window.bench.written")
        with open(os.path.join(work, "frame.js"), "w") as out:
            out.write("window.firstFrame = " + json.dumps(frame) + ";\n")
        with open(os.path.join(work, "xterm_only.html"), "w") as out:
            out.write(XTERM_ONLY)
        page, only = [], []
        for _ in range(RUNS):  # taking turns, so the machine's load weighs on both alike
            page.append(first_frame(driver, base + "index.html", ready))
            only.append(first_frame(driver, base + "xterm_only.html", ready))

        driver.get(base + "index.html")
        time.sleep(1.0)
        arrows = []  # down and up again, as the highlight stops at the edges
        for _ in range(RUNS):
            arrows += key_latency(driver, Keys.ARROW_DOWN, 1) + key_latency(driver, Keys.ARROW_UP, 1)
        before, start = cdp_metrics(driver), time.time()
        work = driver.execute_script("return window.bench.work")
        keys = 4 * RUNS
        for i in range(keys // 2):
            key_latency(driver, Keys.ARROW_DOWN if i % 2 == 0 else Keys.ARROW_UP, 1, settle=0.03)
        after = cdp_metrics(driver)
        work = (driver.execute_script("return window.bench.work") - work) / (keys // 2)
        task = (after["TaskDuration"] - before["TaskDuration"]) * 1000 / (keys // 2)
        script = (after["ScriptDuration"] - before["ScriptDuration"]) * 1000 / (keys // 2)
        idle = (time.time() - start) / (keys // 2)
        driver.find_element(By.CSS_SELECTOR, ".xterm-helper-textarea").send_keys("/")
        time.sleep(0.3)
        key_latency(driver, Keys.ARROW_DOWN, 1)  # to Clear, whose Enter opens a pane
        enters, escapes = [], []
        for _ in range(RUNS):
            enters += key_latency(driver, Keys.ENTER, 1, settle=0.15)
            escapes += key_latency(driver, Keys.ESCAPE, 1, settle=0.15)
    finally:
        driver.quit()
        server.shutdown()
        shutil.rmtree(profile, ignore_errors=True)
        shutil.rmtree(work, ignore_errors=True)
    terminal = terminal_cpu_per_key(4 * RUNS)

    median = statistics.median
    print("| file | raw bytes | gzip -9 | brotli -q 11 |\n|---|---|---|---|")
    print("\n".join(weights))
    print(f"\nthe site's page, gzip: {site_gzip / 1000:.1f} kB (goal at most 200 kB)\n")
    print("| what | median | runs |\n|---|---|---|")
    print(f"| navigation to the first painted frame, the page | {median(page):.0f} ms | {RUNS} |")
    print(f"| the same frame, xterm.js-only page | {median(only):.0f} ms | {RUNS} |")
    print(f"| ratio (goal at most 1.3) | {median(page) / median(only):.2f} | |")
    print(f"| an arrow, key to painted frame (goal at most 8 ms) | {median(arrows):.1f} ms, at most {max(arrows):.1f} | "
          f"{len(arrows)} |")
    print(f"| Enter opening a pane (goal at most 8 ms) | {median(enters):.1f} ms, at most {max(enters):.1f} | "
          f"{len(enters)} |")
    print(f"| Esc closing it (goal at most 30 ms) | {median(escapes):.1f} ms, at most {max(escapes):.1f} | "
          f"{len(escapes)} |")
    print(f"| the program's own work per arrow key in the page (resume to its next wait) | {work:.3f} ms | "
          f"{keys // 2} |")
    print(f"| main thread per arrow key in scripts and WebAssembly (the program, xterm.js, the page) | "
          f"{script:.2f} ms | {keys // 2} |")
    print(f"| main thread per arrow key, all tasks (rendering too) | {task:.2f} ms | {keys // 2} |")
    print(f"| the terminal program's CPU per arrow key (pty, xterm-256color) | {terminal:.3f} ms | {4 * RUNS} |")
    print(f"\n(one key every {idle * 1000:.0f} ms of wall time while the page's time per key was taken)")


if __name__ == "__main__":
    main()
