#!/usr/bin/env python3
"""How often an end leaves half a UTF-8 character on a pseudo-terminal.

    python3 bench/cut_character.py build/tumblix [runs]

Each run starts the program on a fresh pty of 80 x 25, types a few digits
(so that the frames, and where the pty fills in them, differ from run to
run), then floods it with resizes while nothing is read, so that every
redraw waits for the pty. Then either:

  stalled  SIGTERM while the reader still reads nothing: the program drops
           what the pty holds and ends; the reader then reads what is left.
  fault    SIGSTOP, the reader reads everything, SIGABRT and SIGCONT: the
           fault's handler ends the program with the pty taking bytes again.

For each, it counts the runs whose bytes before the leave sequence end
inside a character (a replacement mark on a real terminal).
"""
import fcntl
import os
import select
import signal
import struct
import subprocess
import sys
import termios
import time

LEAVE = b"\x1b[0m\x1b[26H"


def unfinished(data):
    for back in range(1, min(4, len(data)) + 1):
        b = data[-back]
        if b & 0xC0 == 0x80:
            continue
        length = 4 if b >= 0xF0 else 3 if b >= 0xE0 else 2 if b >= 0xC0 else 1
        return length > back
    return False


def read(master, seconds):
    out = b""
    end = time.monotonic() + seconds
    while (left := end - time.monotonic()) > 0 and select.select([master], [], [], left)[0]:
        try:
            chunk = os.read(master, 65536)
        except OSError:
            break
        if not chunk:
            break
        out += chunk
        end = time.monotonic() + seconds
    return out


def run(binary, digits, how):
    master, slave = os.openpty()
    fcntl.ioctl(master, termios.TIOCSWINSZ, struct.pack("HHHH", 25, 80, 0, 0))
    env = dict(os.environ, LANG="C.UTF-8", LC_ALL="C.UTF-8", TERM="xterm-256color")
    process = subprocess.Popen([binary], stdin=slave, stdout=slave, stderr=slave, env=env,
                               start_new_session=True,
                               preexec_fn=lambda: fcntl.ioctl(0, termios.TIOCSCTTY, 0))
    try:
        out = read(master, 0.3)
        os.write(master, b"7" * digits)
        out += read(master, 0.2)
        for _ in range(60):
            os.kill(process.pid, signal.SIGWINCH)
            time.sleep(0.01)
        time.sleep(0.3)
        if how == "stalled":
            os.kill(process.pid, signal.SIGTERM)
            process.wait(5)
        else:
            os.kill(process.pid, signal.SIGSTOP)
            time.sleep(0.1)
            out += read(master, 0.1)
            os.kill(process.pid, signal.SIGABRT)
            os.kill(process.pid, signal.SIGCONT)
            process.wait(5)
        out += read(master, 0.2)
    finally:
        if process.poll() is None:
            process.kill()
            process.wait()
        os.close(master)
        os.close(slave)
    end = out.rfind(LEAVE)
    return end >= 0 and unfinished(out[:end])


def main():
    binary = sys.argv[1]
    runs = int(sys.argv[2]) if len(sys.argv) > 2 else 10
    for how in ("stalled", "fault"):
        cut = sum(run(binary, k % 6, how) for k in range(runs))
        print(f"{how}: {cut} of {runs} runs left half a character before the leave sequence")


if __name__ == "__main__":
    main()
