#!/usr/bin/env python3
"""Bytes the program writes to its terminal, and how soon the first frame is
complete: runs the built binary on a pseudo-terminal of 80 x 25 in each
colour mode and counts every byte it writes, set-up included.

    bench/tty_bytes.py build/tumblix [runs]

Prints, for each mode, the bytes of the first frame, of one move of the
highlight from A1 to A2 (the Down key) and of the end by Ctrl-C; then the
median time from exec to the complete first frame over the runs.
"""
import fcntl
import os
import select
import statistics
import struct
import sys
import termios
import time


def read_until_quiet(fd, quiet=0.15):
    """Everything written until the program is quiet; and when it last wrote."""
    data, last = b"", None
    while True:
        ready, _, _ = select.select([fd], [], [], quiet)
        if not ready:
            return data, last
        try:
            chunk = os.read(fd, 65536)
        except OSError:
            return data, last
        if not chunk:
            return data, last
        data, last = data + chunk, time.perf_counter()


MODES = [
    ("TERM=xterm (eight colours, bold)", {"TERM": "xterm"}),
    ("TERM=xterm-256color (256 colours)", {"TERM": "xterm-256color"}),
    ("COLORTERM=truecolor (direct colour)", {"TERM": "xterm-256color", "COLORTERM": "truecolor"}),
    ("NO_COLOR=1 (monochrome)", {"TERM": "xterm", "NO_COLOR": "1"}),
    ("TERM=screen (every blank written)", {"TERM": "screen"}),
]


def run(binary, mode=None):
    master, slave = os.openpty()
    fcntl.ioctl(slave, termios.TIOCSWINSZ, struct.pack("HHHH", 25, 80, 0, 0))
    env = dict(os.environ, LANG="C.UTF-8")
    for name in ("NO_COLOR", "COLORTERM"):
        env.pop(name, None)
    env.update(mode if mode is not None else MODES[1][1])
    actions = [(os.POSIX_SPAWN_DUP2, slave, 0), (os.POSIX_SPAWN_DUP2, slave, 1),
               (os.POSIX_SPAWN_CLOSE, master)]
    start = time.perf_counter()
    pid = os.posix_spawn(binary, [binary], env, file_actions=actions, setsid=True)
    os.close(slave)
    first, done = read_until_quiet(master)
    os.write(master, b"\x1b[B")
    move, _ = read_until_quiet(master)
    os.write(master, b"\x03")
    end, _ = read_until_quiet(master)
    _, status = os.waitpid(pid, 0)
    os.close(master)
    return len(first), len(move), len(end), (done - start) * 1000, os.waitstatus_to_exitcode(status)


def main():
    binary = sys.argv[1]
    runs = int(sys.argv[2]) if len(sys.argv) > 2 else 20
    for name, mode in MODES:
        first, move, end, _, code = run(binary, mode)
        print(f"{name}: first frame {first} bytes, move A1->A2 {move} bytes,"
              f" end by Ctrl-C {end} bytes (exit code {code})")
    results = [run(binary) for _ in range(runs)]
    print(f"exec to complete first frame: median {statistics.median(r[3] for r in results):.2f} ms"
          f" over {runs} runs (min {min(r[3] for r in results):.2f} ms)")


if __name__ == "__main__":
    main()
