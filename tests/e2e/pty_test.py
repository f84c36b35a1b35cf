#!/usr/bin/env python3
"""The built program on a pseudo-terminal that this script drives itself, so
that no shell puts the terminal back behind the program's back.

    pty_test.py <case> <binary>

Cases:
  signals     every signal that ends a process, in the cursor loop and with
              the menu open: the terminal's settings as before, the program
              ended by that signal
  stalled     a reader that takes nothing, then SIGTERM: the program ends by
              it within a second, the settings restored
  nonblocking a terminal left non-blocking and a reader that pauses while
              resizes force redraws: the screen complete once it reads again,
              and the terminal's file still non-blocking
  nofile      a file limit of 4: the message names the cause, in the run's
              language, exit code 1
  cuts_cell, cuts_field, cuts_menu
              key sequences cut at every byte, the rest after the Esc
              timeout: nothing changes in the worksheet, B's field or the menu
  cuts_taken  the same, the rest within the timeout: the keys are taken
  esc_then_key
              with a long Esc timeout, an Esc and a key half a second later
              are both taken
  paste       bracketed pastes, whole and in two reads, into the cells and
              into an equation's field
  show_lesson_file
              --show-lesson with standard output a file: the screen on the
              terminal, restored at every end, the file only the two lines
  show_lesson_nofile
              the same with no file left to open the terminal again: drawn
              on standard input, or refused where it is open only to read
"""
import fcntl
import os
import resource
import select
import signal
import struct
import subprocess
import sys
import tempfile
import termios
import time
import unicodedata

FAULTS = ["SEGV", "BUS", "ILL", "FPE", "ABRT", "TRAP", "SYS"]
SENT = ["TERM", "HUP", "INT", "QUIT", "USR1", "USR2", "ALRM", "VTALRM", "PROF", "IO", "PWR",
        "XCPU", "XFSZ", "PIPE", "STKFLT"]
LOCALE_VARIABLES = ("LC_ALL", "LC_MESSAGES", "LC_CTYPE", "LANG", "LANGUAGE")
# Plenty for slow machines and sanitizer builds; a passing run never waits it out.
PATIENCE = 20


def fail(message):
    print("FAIL: " + message)
    sys.exit(1)


class Run:
    """The program on a fresh pty of 80 x 25, its controlling terminal."""

    def __init__(self, binary, nonblocking=False, rows=25, files=None, locale=None, args=(), escdelay=None,
                 stdout=None, stdin_mode=os.O_RDWR):
        self.master, self.slave = os.openpty()
        fcntl.ioctl(self.master, termios.TIOCSWINSZ, struct.pack("HHHH", rows, 80, 0, 0))
        if nonblocking:
            flags = fcntl.fcntl(self.slave, fcntl.F_GETFL)
            fcntl.fcntl(self.slave, fcntl.F_SETFL, flags | os.O_NONBLOCK)
        self.before = self.stty()
        self.output = b""

        def child():
            resource.setrlimit(resource.RLIMIT_CORE, (0, 0))
            fcntl.ioctl(0, termios.TIOCSCTTY, 0)
            if files:
                resource.setrlimit(resource.RLIMIT_NOFILE, (files, files))

        env = {name: value for name, value in os.environ.items() if name not in LOCALE_VARIABLES}
        env.update(locale or {"LANG": "C.UTF-8", "LC_ALL": "C.UTF-8"}, TERM="xterm-256color")
        env.pop("NO_COLOR", None)
        env.pop("ESCDELAY", None)
        if escdelay is not None:
            env["ESCDELAY"] = escdelay
        # Standard input may be a file of the pty of its own, opened to read only.
        stdin = self.slave
        if stdin_mode != os.O_RDWR:
            stdin = os.open(os.ttyname(self.slave), stdin_mode | os.O_NOCTTY)
        self.process = subprocess.Popen([binary, *args], stdin=stdin,
                                        stdout=self.slave if stdout is None else stdout,
                                        stderr=self.slave, env=env, start_new_session=True,
                                        preexec_fn=child)
        if stdin != self.slave:
            os.close(stdin)

    def stty(self):
        return subprocess.run(["stty", "-g"], stdin=self.slave, capture_output=True,
                              text=True, check=True).stdout.strip()

    def read(self, seconds):
        """What the program writes within seconds (less once it is gone)."""
        end = time.monotonic() + seconds
        while (left := end - time.monotonic()) > 0:
            if not select.select([self.master], [], [], left)[0]:
                break
            try:
                chunk = os.read(self.master, 65536)
            except OSError:
                break
            self.output += chunk

    def read_until(self, text):
        end = time.monotonic() + PATIENCE
        while text.encode() not in self.output:
            if time.monotonic() > end:
                fail(f"{text!r} never showed")
            self.read(0.05)

    def read_until_quiet(self, quiet=0.5):
        size = -1
        while size != len(self.output):
            size = len(self.output)
            self.read(quiet)

    def type(self, text):
        self.send(text.encode())

    def send(self, data):
        os.write(self.master, data)

    def until(self, test, what):
        """Reads until test holds for the screen as the output shows it."""
        end = time.monotonic() + PATIENCE
        while not test(Screen(self.output)):
            if time.monotonic() > end:
                fail(f"{what}; the screen:\n" + Screen(self.output).text())
            self.read(0.05)

    def wait(self, seconds=PATIENCE):
        """The exit status, as a shell reports it; None while still running."""
        end = time.monotonic() + seconds
        while self.process.poll() is None and time.monotonic() < end:
            time.sleep(0.005)
        if self.process.returncode is None:
            return None
        code = self.process.returncode
        return 128 - code if code < 0 else code

    def close(self):
        if self.process.poll() is None:
            self.process.kill()
            self.process.wait()
        os.close(self.master)
        os.close(self.slave)


def check_restored(run, what):
    after = run.stty()
    if after != run.before:
        fail(f"{what}: stty -g {run.before} became {after}")


def ended_by(run, number, what):
    # Drained meanwhile, so that the end is never held up by a full pty.
    end = time.monotonic() + PATIENCE
    while run.process.poll() is None and time.monotonic() < end:
        run.read(0.02)
    code = run.wait(0)
    run.read_until_quiet(0.1)  # what it wrote last
    if code != 128 + number:
        fail(f"{what}: exit status {code}, not {128 + number}")
    check_restored(run, what)


def case_signals(binary):
    names = FAULTS + SENT
    for menu in (False, True):
        for name in names:
            number = getattr(signal, "SIG" + name)
            what = f"SIG{name}" + (" with the menu open" if menu else "")
            run = Run(binary)
            try:
                run.read_until("obtain menu")
                if menu:
                    run.type("/")
                    run.read_until("Stop Tumblix")
                run.read_until_quiet(0.1)
                os.kill(run.process.pid, number)
                ended_by(run, number, what)
                # The leave sequence came last: colours reset, cursor shown.
                if not run.output.endswith(b"\x1b[0 q\x1b[?25h"):
                    fail(f"{what}: the output ends in {run.output[-40:]!r}")
            finally:
                run.close()
    # A window of 24 rows has no row below the screen: the end makes one.
    run = Run(binary, rows=24)
    try:
        run.read_until("obtain menu")
        run.read_until_quiet(0.1)
        os.kill(run.process.pid, signal.SIGSEGV)
        ended_by(run, signal.SIGSEGV, "SIGSEGV in a window of 24 rows")
        # The line feed comes after the settings are back, so as CR LF.
        if not run.output.endswith(b"\x1b[26H\r\n\x1b[0 q\x1b[?25h"):
            fail(f"SIGSEGV in a window of 24 rows: the output ends in {run.output[-40:]!r}")
    finally:
        run.close()
    print(f"{2 * len(names) + 1} signal ends restored the terminal")


def case_stalled(binary):
    # An ending signal handled in the normal flow, and a fault, handled in
    # its own handler.
    for name in ("TERM", "SEGV"):
        number = getattr(signal, "SIG" + name)
        run = Run(binary)
        try:
            run.read_until("obtain menu")
            # Redraws until the pty holds no more and the program waits on it.
            for _ in range(60):
                os.kill(run.process.pid, signal.SIGWINCH)
                time.sleep(0.01)
            time.sleep(0.3)
            if run.wait(0) is not None:
                fail("the program ended before the signal")
            start = time.monotonic()
            os.kill(run.process.pid, number)
            code = run.wait(1.0)
            took = time.monotonic() - start
            what = f"SIG{name} while the reader stalled"
            if code is None:
                fail(f"not ended a second after {what}")
            if code != 128 + number:
                fail(f"{what}: exit status {code}, not {128 + number}")
            check_restored(run, what)
            # What the terminal is given once it reads again ends the way
            # out: the cursor shown, colours reset.
            run.read_until_quiet(0.1)
            if not run.output.endswith(b"\x1b[0 q\x1b[?25h"):
                fail(f"{what}: the output ends in {run.output[-40:]!r}")
            print(f"ended {took * 1000:.0f} ms after SIG{name}")
        finally:
            run.close()


def case_nofile(binary):
    # With no file left to open beyond the three it is given, the program
    # says what it could not do, in the system's words, and ends with 1. It
    # says so in the run's language: --language's, else the environment's,
    # where LC_ALL goes before LC_MESSAGES and that before LANG.
    german = "tumblix: das Terminal lässt sich nicht einrichten: "
    french = "tumblix : impossible de préparer le terminal : "
    spanish = "tumblix: no se puede preparar el terminal: "
    cases = [
        ({"LANG": "C.UTF-8"}, [], "tumblix: cannot set up the terminal: "),
        ({"LANG": "de_DE.UTF-8"}, [], german),
        ({"LC_ALL": "fr_FR.UTF-8", "LC_MESSAGES": "es_ES.UTF-8", "LANG": "de_DE.UTF-8"}, [], french),
        ({"LC_MESSAGES": "es_ES.UTF-8", "LANG": "de_DE.UTF-8"}, [], spanish),
        ({"LC_CTYPE": "C.UTF-8", "LANG": "fr@euro"}, [], french),
        ({"LC_CTYPE": "C.UTF-8", "LANG": "de@euro"}, [], german),
        ({"LANG": "de_DE.UTF-8"}, ["--language=es"], spanish),
    ]
    for locale, args, said in cases:
        what = " ".join([*(f"{name}={value}" for name, value in locale.items()), *args])
        run = Run(binary, files=4, locale=locale, args=args)
        try:
            code = run.wait()
            run.read_until_quiet(0.1)
            if code != 1:
                fail(f"{what}: exit status {code}, not 1")
            # Where the locale is not installed, its letters lose their accents.
            line = said + "Too many open files"
            plain = unicodedata.normalize("NFKD", line).encode("ascii", "ignore")
            if line.encode() not in run.output and plain not in run.output:
                fail(f"{what}: it said {run.output!r}, not {line!r}")
            check_restored(run, what)
        finally:
            run.close()
    print(f"the file limit is named, in {len(cases)} language settings")


# The lesson after 7 is typed into A1 of --column-a=1,2.
LESSON = (b"tumblix --equation-b=4+A --equation-c='3*(B+2)+A' --column-a=7,2,1,1,1,1 --language=en\n"
          b"equation-b=4+A&equation-c=3*(B+2)+A&column-a=7,2,1,1,1,1&language=en\n")


def case_show_lesson_file(binary):
    # Standard output a file, the screen on the terminal of standard input:
    # however the run ends, the terminal is restored and the file holds the
    # lesson's two lines and nothing of the screen (a fault, nothing at all).
    leave = b"\x1b[0 q\x1b[?25h"
    ends = [
        ("Stop", b"/s", None, 0, LESSON, leave),
        # Its line feed goes through the settings put back, as CR LF.
        ("Ctrl-C", b"\x03", None, 255, LESSON, leave + b"^C\r\r\n"),
        ("SIGTERM", None, signal.SIGTERM, 128 + signal.SIGTERM, LESSON, leave),
        ("SIGHUP", None, signal.SIGHUP, 128 + signal.SIGHUP, LESSON, leave),
        ("SIGSEGV", None, signal.SIGSEGV, 128 + signal.SIGSEGV, b"", leave),
    ]
    for what, keys, number, status, kept, last in ends:
        with tempfile.TemporaryFile() as file:
            run = Run(binary, args=["--column-a=1,2", "--show-lesson"], stdout=file.fileno())
            try:
                run.read_until("obtain menu")
                run.type("7\r")
                run.until(lambda screen: "│       7 │" in screen.text().splitlines()[4], f"{what}: 7 is not in A1")
                run.read_until_quiet(0.1)
                if keys:
                    run.send(keys)
                else:
                    os.kill(run.process.pid, number)
                end = time.monotonic() + PATIENCE
                while run.process.poll() is None and time.monotonic() < end:
                    run.read(0.02)
                code = run.wait(0)
                run.read_until_quiet(0.1)
                if code != status:
                    fail(f"{what}: exit status {code}, not {status}")
                check_restored(run, what)
                if not run.output.endswith(last):
                    fail(f"{what}: the terminal's output ends in {run.output[-40:]!r}")
                file.seek(0)
                if (written := file.read()) != kept:
                    fail(f"{what}: the file holds {written!r}")
            finally:
                run.close()
    print(f"{len(ends)} ends kept the screen out of the file")


def case_show_lesson_nofile(binary):
    # With no file left to open the terminal again, the screen goes to
    # standard input itself, which then must be open for writing.
    with tempfile.TemporaryFile() as file:
        run = Run(binary, args=["--show-lesson"], stdout=file.fileno(), files=5, stdin_mode=os.O_RDONLY)
        try:
            code = run.wait()
            run.read_until_quiet(0.1)
            said = b"tumblix: cannot set up the terminal: Too many open files"
            if code != 1 or said not in run.output:
                fail(f"standard input read-only: exit status {code}, it said {run.output!r}")
            check_restored(run, "standard input read-only")
            file.seek(0)
            if file.read():
                fail("standard input read-only: the file is not empty")
        finally:
            run.close()
    with tempfile.TemporaryFile() as file:
        run = Run(binary, args=["--show-lesson", "--column-a=1,2"], stdout=file.fileno(), files=5)
        try:
            run.read_until("obtain menu")
            run.type("7\r/s")
            if (code := run.wait()) != 0:
                fail(f"drawn on standard input itself: exit status {code}")
            check_restored(run, "drawn on standard input itself")
            file.seek(0)
            if (written := file.read()) != LESSON:
                fail(f"drawn on standard input itself: the file holds {written!r}")
        finally:
            run.close()
    print("standard input is written when it can be, else the cause is named")


class Screen:
    """The characters a terminal shows after the bytes the program sends: just
    the sequences a terminal of the xterm kind acts on to move and erase."""

    def __init__(self, data):
        self.rows = [[" "] * 80 for _ in range(25)]
        self.row = self.column = 0
        self.wrap = False
        text = data.decode("utf-8", "replace")
        i = 0
        while i < len(text):
            c = text[i]
            i += 1
            if c == "\x1b" and i < len(text) and text[i] == "[":
                j = i + 1
                while j < len(text) and not ("@" <= text[j] <= "~"):
                    j += 1
                self.control(text[i + 1:j], text[j] if j < len(text) else "")
                i = j + 1
            elif c == "\r":
                self.column, self.wrap = 0, False
            elif c == "\n":
                self.row = min(self.row + 1, 24)
            elif c == "\b":
                self.column, self.wrap = max(self.column - 1, 0), False
            elif c >= " ":
                if self.wrap:
                    self.row, self.column, self.wrap = min(self.row + 1, 24), 0, False
                self.rows[self.row][self.column] = c
                if self.column == 79:
                    self.wrap = True
                else:
                    self.column += 1

    def control(self, parameters, final):
        if parameters.startswith("?") or " " in parameters:
            return  # modes and cursor shapes
        numbers = [int(p) if p else 0 for p in parameters.split(";")] if parameters else []
        n = max(numbers[0] if numbers else 1, 1)
        self.wrap = self.wrap and final == "m"
        if final == "H":
            self.row = min(n, 25) - 1
            self.column = min(max(numbers[1] if len(numbers) > 1 else 1, 1), 80) - 1
        elif final == "G":
            self.column = min(n, 80) - 1
        elif final == "d":
            self.row = min(n, 25) - 1
        elif final in "ABCD":
            dr, dc = {"A": (-n, 0), "B": (n, 0), "C": (0, n), "D": (0, -n)}[final]
            self.row = min(max(self.row + dr, 0), 24)
            self.column = min(max(self.column + dc, 0), 79)
        elif final == "J" and numbers == [2]:
            self.rows = [[" "] * 80 for _ in range(25)]
        elif final == "K":
            self.rows[self.row][self.column:] = [" "] * (80 - self.column)
        elif final == "X":
            end = min(self.column + n, 80)
            self.rows[self.row][self.column:end] = [" "] * (end - self.column)

    def text(self):
        return "\n".join("".join(row).rstrip() for row in self.rows)


def typed_seven(binary, stall):
    """The screen after 7 Enter, with or without a stalled start."""
    run = Run(binary, nonblocking=stall)
    try:
        if stall:
            time.sleep(0.2)
            for _ in range(30):
                os.kill(run.process.pid, signal.SIGWINCH)
                time.sleep(0.02)
        run.read_until("obtain menu")
        run.read_until_quiet()
        run.type("7\r")
        run.read_until_quiet()
        still = fcntl.fcntl(run.slave, fcntl.F_GETFL) & os.O_NONBLOCK
        os.kill(run.process.pid, signal.SIGTERM)
        ended_by(run, signal.SIGTERM, "a non-blocking terminal" if stall else "a plain terminal")
        if stall and not still:
            fail("the terminal's file is no longer non-blocking")
        end = run.output.rfind(b"\x1b[0m\x1b[26H")  # the leave sequence
        return Screen(run.output[:end]).text()
    finally:
        run.close()


def case_nonblocking(binary):
    plain = typed_seven(binary, stall=False)
    stalled = typed_seven(binary, stall=True)
    if stalled != plain:
        print("--- a plain terminal:\n" + plain + "\n--- the non-blocking one:\n" + stalled)
        fail("the screens differ")
    if "│       7 │" not in plain.splitlines()[4]:
        fail("7 was not entered:\n" + plain)
    print("the screen is complete")


# The key sequences a slow link was seen to cut, as a terminal sends them:
# Ctrl-Right, Up, F1 and a click on row 2.
CUT = [b"\x1b[1;5C", b"\x1b[A", b"\x1bOP", b"\x1b[<0;79;2M"]


def status(screen):
    """The cell the status line names, at its right end."""
    return screen.text().splitlines()[0][-2:]


def shown(run, text):
    run.until(lambda screen: text in screen.text(), f"{text!r} is not shown")


def worksheet(binary, escdelay, where="cell"):
    """A run that takes clicks, at its first screen with A1 highlighted, in
    the menu with Clear selected, or in B's equation field holding 12."""
    run = Run(binary, args=["--mouse"], escdelay=escdelay)
    run.read_until("obtain menu")
    if where != "cell":
        run.type("/")
        run.read_until("Stop Tumblix")
        run.type("\x1b[B" if where == "menu" else "b12")
        shown(run, "Clear all or part" if where == "menu" else "B =12")
    run.read_until_quiet(0.3)
    return run


def cuts(binary, where):
    run = worksheet(binary, "25", where)
    try:
        # In the worksheet a lone Esc does nothing, so the cut right after it
        # is tried there too; in a field or a pane that Esc, taken alone as
        # it must be, would cancel the field or close the pane.
        first = 1 if where == "cell" else 2
        trials = 0
        for sequence in CUT:
            for cut in range(first, len(sequence)):
                for gap in (0.06, 0.4):
                    before = len(run.output)
                    run.send(sequence[:cut])
                    time.sleep(gap)
                    run.send(sequence[cut:])
                    run.read(0.1)
                    if len(run.output) != before:
                        fail(f"{sequence!r} cut after {cut} bytes, the rest {gap * 1000:.0f} ms later: "
                             f"the program wrote {run.output[before:]!r}\n" + Screen(run.output).text())
                    trials += 1
        # A link that cuts every byte after the introducer, the older mouse
        # report and the Linux console's F1 too; in the worksheet, every byte
        # from the Esc on as well, the bytes after that Esc held meanwhile.
        for start in sorted({first, 2}):
            for sequence in CUT + [b"\x1b[M !!", b"\x1b[[A"]:
                before = len(run.output)
                for piece in [sequence[:start], *(sequence[i:i + 1] for i in range(start, len(sequence)))]:
                    run.send(piece)
                    time.sleep(0.06)
                run.read(0.1)
                if len(run.output) != before:
                    fail(f"{sequence!r} a byte at a time after {start}: the program wrote "
                         f"{run.output[before:]!r}\n" + Screen(run.output).text())
                trials += 1
        # Nothing held comes out when the wait for its rest is over.
        before = len(run.output)
        run.read(1.2)
        if len(run.output) != before:
            fail(f"a second after the cuts, the program wrote {run.output[before:]!r}")
        # Nothing was kept back: the next keys do their work from where it was.
        if where == "cell":
            run.type("7\r")
            run.until(lambda screen: "│       7 │" in screen.text().splitlines()[4], "7 did not go into A1")
        elif where == "field":
            run.type("+A")
            shown(run, "B =12+A")
        else:
            run.type("\r")
            shown(run, "Clear entries in column A")
    finally:
        run.close()
    print(f"{trials} cut sequences in the {where} changed nothing")


def case_cuts_cell(binary):
    cuts(binary, "cell")


def case_cuts_field(binary):
    cuts(binary, "field")


def case_cuts_menu(binary):
    cuts(binary, "menu")


def case_cuts_taken(binary):
    # Cut anywhere, the rest within ESCDELAY: the whole key. The click is on
    # A3, where it shows.
    run = worksheet(binary, "500")
    try:
        def cut_at_every_byte(sequence, done, undo):
            for cut in range(1, len(sequence)):
                run.send(sequence[:cut])
                time.sleep(0.05)
                run.send(sequence[cut:])
                run.until(done, f"{sequence!r} cut after {cut} bytes was not taken")
                undo()
            for byte in sequence:
                run.send(bytes([byte]))
                time.sleep(0.05)
            run.until(done, f"{sequence!r} a byte at a time was not taken")
            undo()

        def home():
            run.send(b"\x1b[H")
            run.until(lambda screen: status(screen) == "A1", "Home did not go to A1")

        def down():
            run.send(b"\x1b[B")
            run.until(lambda screen: status(screen) == "A2", "Down did not go to A2")

        def leave_menu():
            run.type("x")
            run.until(lambda screen: "Stop Tumblix" not in screen.text(), "x did not leave the menu")

        down()
        cut_at_every_byte(b"\x1b[A", lambda screen: status(screen) == "A1", down)
        cut_at_every_byte(b"\x1bOP", lambda screen: "Stop Tumblix" in screen.text(), leave_menu)
        cut_at_every_byte(b"\x1b[<0;15;11M", lambda screen: status(screen) == "A3", home)
        # In B's field, from the start of "12 34" to the next word.
        run.type("/b12 34")
        shown(run, "B =12 34")
        run.send(b"\x1b[H")
        at = lambda column: lambda screen: (screen.row, screen.column) == (24, column)
        run.until(at(23), "Home did not go to the start of the field")
        cut_at_every_byte(b"\x1b[1;5C", at(26), lambda: (run.send(b"\x1b[H"), run.until(at(23), "Home")))
    finally:
        run.close()
    print("every cut sequence was taken whole")


def case_esc_then_key(binary):
    # A long ESCDELAY, and half a second between an Esc and the next key: the
    # Esc cancels B's field (the menu is back), then the key does its work.
    for key, done, what in [
            (b"x", lambda screen: "obtain menu" in screen.text() and "Stop Tumblix" not in screen.text(),
             "x did not leave the menu"),
            (b"\x1b[B", lambda screen: "column C" in screen.text().splitlines()[0],
             "Down did not select Enter C= equation")]:
        run = worksheet(binary, "2000", "field")
        try:
            run.send(b"\x1b")
            time.sleep(0.5)
            run.send(key)
            run.until(lambda screen: "Enter the equation" not in screen.text(), f"Esc then {key!r}: the field is open")
            run.until(done, f"Esc then {key!r}: {what}")
        finally:
            run.close()
    print("an Esc and a later key are two keys")


def case_paste(binary):
    run = worksheet(binary, None)
    try:
        if not run.output.startswith(b"\x1b[?2004h"):
            fail(f"bracketed paste is not asked for: {run.output[:20]!r}")
        # A column of numbers fills the cells from A1 down.
        run.send(b"\x1b[200~12\n7\n-3\x1b[201~")
        cells = lambda *rows: lambda screen: all(
            f"│{value:>8} │" in screen.text().splitlines()[3 * row + 1] for row, value in rows)
        run.until(cells((1, 12), (2, 7), (3, -3)), "the paste did not fill A1 to A3")
        run.until(lambda screen: status(screen) == "A4", "the highlight is not on A4")
        # A paste that two reads bring, the Esc timeout apart, is one paste.
        run.send(b"\x1b[200~4\n5")
        time.sleep(0.3)
        run.send(b"\n6\x1b[201~")
        run.until(cells((4, 4), (5, 5), (6, 6)), "the paste in two reads did not fill A4 to A6")
        # A byte at a time, each after the Esc timeout: that Esc alone is a
        # key, which does nothing here, and the paste is still one paste.
        run.send(b"\x1b[H")
        run.until(lambda screen: status(screen) == "A1", "Home did not go to A1")
        for byte in b"\x1b[200~8\n9\x1b[201~":
            run.send(bytes([byte]))
            time.sleep(0.06)
        run.until(cells((1, 8), (2, 9), (3, -3)), "the paste a byte at a time did not fill A1 and A2")
        run.until(lambda screen: status(screen) == "A3", "the highlight is not on A3")
        # In B's field its first line is typed.
        run.type("/b")
        shown(run, "Enter the equation: B =")
        run.send(b"\x1b[200~A*2\r\nnot this\x1b[201~")
        shown(run, "B =A*2")
        run.type("\r")
        shown(run, "B = A*2")
        os.kill(run.process.pid, signal.SIGTERM)
        ended_by(run, signal.SIGTERM, "the end after pastes")
        if b"\x1b[?2004l" not in run.output[run.output.rfind(b"\x1b[?2004h"):]:
            fail("bracketed paste is not turned off at the end")
    finally:
        run.close()
    print("pastes fill the cells and the field")


if __name__ == "__main__":
    globals()["case_" + sys.argv[1]](sys.argv[2])
