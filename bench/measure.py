#!/usr/bin/env python3
"""Every figure of bench/README.md in one run, side by side:

    python3 bench/measure.py [BUILD-FOLDER] [RUNS]

- bytes written to a real pseudo-terminal of 80 x 25 for the start screen, a
  move, opening and closing the menu, Clear All, one computed cell and the
  closing screen, beside an ncurses program drawing the same screens
  (bench/curses_screens.c, built with -DTUMBLIX_BENCH=ON where Debian's
  libncurses-dev is), in each colour mode: TERM=xterm, xterm-256color,
  COLORTERM=truecolor (ncurses leaves COLORTERM aside and draws as for
  xterm-256color), NO_COLOR, and TERM=screen;
- exec to the complete first frame (median of RUNS, 20 by default) beside a
  C program writing the same bytes in one write, a C++ program linked as ours
  doing the same (bench/floor.c, bench/floor.cpp) and the ncurses program;
- PSS and USS of one idle process and per process of 100 idle ones;
- CPU ticks over 10 s while waiting for a key and while delaying.
"""
import fcntl
import os
import select
import shutil
import signal
import statistics
import struct
import subprocess
import sys
import tempfile
import termios
import time

HERE = os.path.dirname(os.path.abspath(__file__))
# Each colour mode: its name and its environment.
MODES = [("xterm", {"TERM": "xterm"}),
         ("xterm-256color", {"TERM": "xterm-256color"}),
         ("truecolor", {"TERM": "xterm-256color", "COLORTERM": "truecolor"}),
         ("NO_COLOR", {"TERM": "xterm", "NO_COLOR": "1"}),
         ("screen", {"TERM": "screen"})]

# The journey of the byte counts, in the names bench/screens_dump takes, and
# which of its steps each figure is: step k is what the k-th key showed.
PTY_BYTES = {"down": b"\x1b[B", "up": b"\x1b[A", "home": b"\x1b[H", "end": b"\x1b[F", "enter": b"\r",
             "esc": b"\x1b"}
JOURNEY = (["down", "/", "x",  # a move, the menu opened and closed with its letter
            "/", "down", "enter", "end", "enter",  # Clear, Clear All
            "down", "down", "down", "enter", "end", "enter", "y",  # Teacher/Parent: pause after each cell
            "home", "enter"]  # Compute; then one Enter after each of the 12 cells
           + ["enter"] * 12 + ["enter"])  # and one for the closing screen
FIGURES = [("start screen", 0), ("move A1 to A2", 1), ("open the menu", 2), ("close the menu", 3),
           ("Clear All", 8), ("one computed cell", 18), ("closing screen", 29)]
LONG_STEPS = {29: 1.3}  # the closing screen comes a second after the last cell
# Delay 9999 ms after each cell, then Compute: the program is delaying.
DELAYING = ["/", "down", "down", "down", "down", "enter", "down", "enter", "y",
            "9", "9", "9", "9", "enter", "home", "enter"]


def read_until_quiet(fd, quiet=0.15, first=None):
    """Everything written until the program is quiet, and when it last wrote;
    waiting up to first seconds for the first byte."""
    data, last = b"", None
    while True:
        ready, _, _ = select.select([fd], [], [], first if first and not data else quiet)
        if not ready:
            return data, last
        try:
            chunk = os.read(fd, 65536)
        except OSError:
            return data, last
        if not chunk:
            return data, last
        data, last = data + chunk, time.perf_counter()


def spawn(argv, mode=None):
    """argv on a new pseudo-terminal of 80 x 25 in mode's environment
    (xterm-256color when None): (pid, master, start time)."""
    master, slave = os.openpty()
    fcntl.ioctl(slave, termios.TIOCSWINSZ, struct.pack("HHHH", 25, 80, 0, 0))
    env = dict(os.environ, LANG="C.UTF-8", LC_ALL="C.UTF-8")
    for name in ("NO_COLOR", "COLORTERM"):
        env.pop(name, None)
    env.update(mode if mode is not None else MODES[1][1])
    actions = [(os.POSIX_SPAWN_DUP2, slave, 0), (os.POSIX_SPAWN_DUP2, slave, 1),
               (os.POSIX_SPAWN_CLOSE, master)]
    start = time.perf_counter()
    pid = os.posix_spawn(argv[0], argv, env, file_actions=actions, setsid=True)
    os.close(slave)
    return pid, master, start


def end(pid, master):
    try:
        os.kill(pid, signal.SIGTERM)
    except ProcessLookupError:
        pass
    read_until_quiet(master, 0.05)
    os.waitpid(pid, 0)
    os.close(master)


def journey_bytes(argv, mode, keys):
    """The bytes of each step; keys[k] is sent to start step k + 1."""
    pid, master, _ = spawn(argv, mode)
    steps = [read_until_quiet(master, first=5)[0]]
    for k, key in enumerate(keys, 1):
        os.write(master, key)
        steps.append(read_until_quiet(master, LONG_STEPS.get(k, 0.15))[0])
    end(pid, master)
    return [len(s) for s in steps], steps[0]


def first_frame_ms(programs, runs):
    """Median ms from exec to the last byte of the first frame, for each
    program; their runs take turns, so a busy machine slows them alike."""
    times = [[] for _ in programs]
    for _ in range(runs):
        for argv, kept in zip(programs, times):
            pid, master, start = spawn(argv)
            _, done = read_until_quiet(master, first=5)
            kept.append((done - start) * 1000)
            end(pid, master)
    return [statistics.median(kept) for kept in times]


def memory_kb(pid):
    """(PSS, USS) in kB from /proc/PID/smaps_rollup."""
    fields = {}
    with open(f"/proc/{pid}/smaps_rollup") as f:
        for line in f:
            parts = line.split()
            if len(parts) == 3 and parts[2] == "kB":
                fields[parts[0].rstrip(":")] = int(parts[1])
    return fields["Pss"], fields["Private_Clean"] + fields["Private_Dirty"]


def idle_memory(argv, count):
    """PSS and USS per process with count idle processes."""
    procs = [spawn(argv) for _ in range(count)]
    for _, master, _ in procs:
        read_until_quiet(master, first=5)
    figures = [memory_kb(pid) for pid, _, _ in procs]
    for pid, master, _ in procs:
        end(pid, master)
    return sum(f[0] for f in figures) / count, sum(f[1] for f in figures) / count


def cpu_ticks(pid):
    with open(f"/proc/{pid}/stat") as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return int(fields[11]) + int(fields[12])  # utime and stime


def ticks_over(argv, keys, seconds=10):
    pid, master, _ = spawn(argv)
    read_until_quiet(master, first=5)
    for key in keys:
        os.write(master, key)
        read_until_quiet(master, 0.1)
    before = cpu_ticks(pid)
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        read_until_quiet(master, 0.5)
    after = cpu_ticks(pid)
    end(pid, master)
    return after - before


def build_floors(frame, work):
    """The C and C++ floor programs, writing frame."""
    with open(os.path.join(work, "frame.h"), "w") as f:
        f.write('#define FRAME "' + "".join(f"\\x{b:02x}" for b in frame) + '"\n')
    c = os.path.join(work, "floor_c")
    cxx = os.path.join(work, "floor_cxx")
    subprocess.run(["cc", "-O2", "-I", work, os.path.join(HERE, "floor.c"), "-o", c], check=True)
    # Compiled and linked as CMakeLists.txt builds the program.
    subprocess.run(["c++", "-std=c++20", "-O3", "-fstack-protector-strong", "-D_FORTIFY_SOURCE=2",
                    "-Wl,-z,relro,-z,now", "-I", work, os.path.join(HERE, "floor.cpp"), "-o", cxx],
                   check=True)
    return c, cxx


def main():
    build = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else "build")
    runs = int(sys.argv[2]) if len(sys.argv) > 2 else 20
    tumblix = [os.path.join(build, "tumblix")]
    dump = os.path.join(build, "bench", "screens_dump")
    curses = os.path.join(build, "bench", "curses_screens")
    work = tempfile.mkdtemp(prefix="tumblix-bench-")
    frames = {}
    for mono in (False, True):
        frames[mono] = os.path.join(work, "frames-mono" if mono else "frames")
        with open(frames[mono], "wb") as f:
            subprocess.run([dump] + (["--mono"] if mono else []) + JOURNEY, stdout=f, check=True)
    have_curses = os.path.exists(curses)
    if not have_curses:
        print("ncurses program not built (it needs -DTUMBLIX_BENCH=ON, a C compiler and libncurses-dev): "
              "its columns are skipped")

    keys = [PTY_BYTES.get(k, k.encode()) for k in JOURNEY]
    first = {}
    print("bytes written: tumblix, ncurses, and their ratio")
    print(f"{'':<18}" + "".join(f"| {name:^18} " for name, _ in MODES))
    rows = {name: [] for name, _ in FIGURES}
    for name, mode in MODES:
        ours, first[name] = journey_bytes(tumblix, mode, keys)
        # Any key shows the ncurses program's next step.
        theirs = (journey_bytes([curses, frames["NO_COLOR" in mode]], mode, [b"k"] * len(keys))[0]
                  if have_curses else None)
        for figure, step in FIGURES:
            rows[figure].append((ours[step], theirs[step] if theirs else None))
    for figure, cells in rows.items():
        line = f"{figure:<18}"
        for ours, theirs in cells:
            line += (f"| {ours:5d} {theirs:5d} {ours / theirs:5.2f} " if theirs
                     else f"| {ours:5d}     -     - ")
        print(line)

    c_floor, cxx_floor = build_floors(first["xterm-256color"], work)
    frames = frames[False]
    print(f"\nexec to the complete first frame, TERM=xterm-256color ({len(first['xterm-256color'])} bytes),"
          f" median of {runs}:")
    programs = [tumblix, [c_floor], [cxx_floor]] + ([[curses, frames]] if have_curses else [])
    ours, c, cxx, *theirs = first_frame_ms(programs, runs)
    print(f"  tumblix {ours:.2f} ms   C one write {c:.2f} ms   C++ one write {cxx:.2f} ms"
          + (f"   ncurses {theirs[0]:.2f} ms" if theirs else ""))
    print(f"  ratio to the C floor {ours / c:.2f}, to the C++ floor {ours / cxx:.2f} (goal <= 1.2)")

    print("\nmemory, kB (PSS, USS)")
    for label, argv in [("tumblix", tumblix), ("C++ one write", [cxx_floor])]:
        one = idle_memory(argv, 1)
        many = idle_memory(argv, 100)
        print(f"  {label:<14} one idle process {one[0]:.0f}, {one[1]:.0f};"
              f" per process of 100 idle ones {many[0]:.0f}, {many[1]:.0f}")

    print("\nCPU ticks over 10 s (1 tick = 1/%d s)" % os.sysconf("SC_CLK_TCK"))
    print(f"  waiting for a key {ticks_over(tumblix, [])}, delaying"
          f" {ticks_over(tumblix, [PTY_BYTES.get(k, k.encode()) for k in DELAYING])}")
    shutil.rmtree(work)


if __name__ == "__main__":
    main()
