#!/usr/bin/env python3
"""What the README and the manual page tell a reader to run and to find,
against the tree, the build and what it installs.

    docs_test.py <case> <source folder> <build folder>

Cases:
  commands  every command line shown (bench/README.md's too): the
            program's are taken as command lines, the build's -D options and
            the Debian package's name are the build's own, every file of the
            tree named exists, and the scripts that drive Chromium run under
            the Python that has Selenium
  installed every file under /usr the two name is installed, the manual
            page's SEE ALSO among them, and the desktop entry's command is
            the one they say it is
  options   every option they name is one --help lists, and each one it
            lists is told of in both; every build option and environment
            variable is in the README's tables
"""
import os
import re
import shlex
import subprocess
import sys
import tempfile

# Options of other programs that the README names in its prose.
OTHER_OPTIONS = {"--no-tests", "--name"}


def fail(message):
    print("FAIL: " + message)
    sys.exit(1)


def read(path):
    with open(path, encoding="utf-8") as f:
        return f.read()


def plain_man(text):
    """The manual page's text with its escapes as a reader sees them."""
    for escape, char in ((r"\-", "-"), (r"\(aq", "'"), (r"\e", "\\"), (r"\fR", ""), (r"\fP", ""),
                         (r"\fI", ""), (r"\fB", "")):
        text = text.replace(escape, char)
    return text


def commands(readme, manual):
    """Every shell command shown: the README's indented lines, the manual
    page's examples with their continuations joined."""
    lines = [line[4:] for line in readme.splitlines() if line.startswith("    ") and not line.startswith("     ")]
    lines = [line for line in lines if not line.startswith("http")]
    examples = re.findall(r"^\.nf\n(.*?)^\.fi", plain_man(manual), re.S | re.M)
    lines += [" ".join(example.replace("\\\n", " ").split()) for example in examples]
    return lines


def case_commands(source, build):
    readme = read(os.path.join(source, "README.md")) + read(os.path.join(source, "bench", "README.md"))
    manual = read(os.path.join(source, "doc", "tumblix.6"))
    cache = read(os.path.join(build, "CMakeCache.txt"))
    package = read(os.path.join(build, "CPackConfig.cmake"))
    ran = 0
    for line in commands(readme, manual):
        lexer = shlex.shlex(line, posix=True, punctuation_chars=True)
        lexer.whitespace_split = True
        parts = [[]]
        for token in lexer:
            if token in ("&&", ";", "(", ")"):
                parts.append([])
            else:
                parts[-1].append(token)
        for words in parts:
            part = " ".join(words)
            env = {}
            while words and re.fullmatch(r"[A-Z_]+=.*", words[0]):
                name, value = words.pop(0).split("=", 1)
                env[name] = value
            if not words:
                continue
            if words[0] in ("./build/tumblix", "tumblix"):
                # Not on a terminal, a command line that is taken ends with 1; a refused one with 2.
                run = subprocess.run([os.path.join(build, "tumblix")] + words[1:], stdin=subprocess.DEVNULL,
                                     capture_output=True, text=True, env=dict(os.environ, **env))
                if run.returncode != 1:
                    fail(f"{part.strip()!r} is not taken: exit code {run.returncode}, {run.stderr.strip()!r}")
                ran += 1
            for word in words:
                if word.startswith("-D"):
                    name = word[2:].split("=")[0]
                    if not re.search(rf"^{name}:", cache, re.M):
                        fail(f"{line!r} sets {name}, which the build has no option for")
                elif "/" in word and not word.startswith(("./build", "build", "/", "http", "-")):
                    if not os.path.exists(os.path.join(source, word)):
                        fail(f"{line!r} names {word}, which is not in the tree")
            script = os.path.join(source, words[1]) if len(words) > 1 and words[1].endswith(".py") else ""
            if script and re.search(r"^(from|import) (selenium|browser)\b", read(script), re.M) and \
                    words[0] != "/usr/bin/python3":
                fail(f"{line!r}: a script that drives Chromium needs /usr/bin/python3, which has Debian's python3-selenium")
            if words[:2] == ["sudo", "apt"]:
                name = re.search(r'set\(CPACK_PACKAGE_NAME "([^"]*)"', package).group(1)
                if words[2] == "install" and words[3] != f"./build/{name}_*.deb":
                    fail(f"{line!r} installs {words[3]}, not the package the build makes")
                if words[2] == "install" and "DEB-DEFAULT" not in package:
                    fail("the package's file is no longer named name_version_arch.deb")
                if words[2] == "remove" and words[3] != name:
                    fail(f"{line!r} removes {words[3]}, not the package {name}")
    if ran < 4:
        fail(f"only {ran} of the program's command lines were found")
    print(f"{ran} command lines of the program taken")


def case_installed(source, build):
    readme = read(os.path.join(source, "README.md"))
    manual = plain_man(read(os.path.join(source, "doc", "tumblix.6")))
    with tempfile.TemporaryDirectory() as root:
        subprocess.run([os.environ.get("CMAKE", "cmake"), "--install", build, "--prefix", "/usr"], check=True, stdout=subprocess.DEVNULL,
                       env=dict(os.environ, DESTDIR=root))
        see_also = manual.split(".SH SEE ALSO", 1)[1] if ".SH SEE ALSO" in manual else ""
        if "/usr/share/doc/tumblix/README.md" not in see_also:
            fail("the manual page's SEE ALSO does not name the installed README")
        named = set(re.findall(r"/usr/share/[\w./-]*\w", readme + manual)) | set(re.findall(r"/usr/bin\b", readme))
        # What cmake --install puts where, said of the prefix's folders.
        named |= {"/usr/" + path for path in re.findall(r"`((?:bin|share)/[\w./-]*)`", readme)}
        for path in sorted(named):
            if not os.path.exists(root + path):
                fail(f"{path} is named but not installed")
        desktop = read(os.path.join(root, "usr/share/applications/tumblix.desktop"))
        command = re.search(r"^Exec=(.*)$", desktop, re.M).group(1)
        for name, text in (("README", readme), ("manual page", manual.replace("\n.B ", " ").replace("\n", " "))):
            if f"`{command}`" not in text and f" {command} " not in text:
                fail(f"the {name} does not say that the desktop entry starts {command!r}")
        # The README's way to add a language gives the menu entry its texts too.
        for catalogue in sorted(os.listdir(os.path.join(source, "po"))):
            if catalogue.endswith(".po"):
                code = catalogue[:-3]
                for key in ("Name", "GenericName", "Comment", "Keywords"):
                    if not re.search(rf"^{key}\[{code}\]=.", desktop, re.M):
                        fail(f"the desktop entry has no {key}[{code}]")
    print(f"{len(named)} paths named, all installed")


def case_options(source, build):
    readme = read(os.path.join(source, "README.md"))
    manual = plain_man(read(os.path.join(source, "doc", "tumblix.6")))
    usage = subprocess.run([os.path.join(build, "tumblix"), "--help"], capture_output=True, text=True,
                           env=dict(os.environ, LC_ALL="C.UTF-8")).stdout
    listed = set(re.findall(r"^ {2}(?:-\w, )? *(--[a-z-]+)", usage, re.M))
    if len(listed) < 5:
        fail("--help lists no options:\n" + usage)
    named = set(re.findall(r"`(--[a-z-]+)", readme)) | set(re.findall(r"^\.BI? (--[a-z-]+)", manual, re.M))
    for option in sorted(named - listed - OTHER_OPTIONS):
        fail(f"{option} is named in the documents but --help has no such option")
    for option in sorted(listed):
        if option not in re.findall(r"--[a-z-]+", readme) or option not in re.findall(r"--[a-z-]+", manual):
            fail(f"{option}, which --help lists, is not in both the README and the manual page")
    tables = "\n".join(line for line in readme.splitlines() if line.startswith("| `"))
    cache = read(os.path.join(build, "CMakeCache.txt"))
    for option in sorted(set(re.findall(r"^(TUMBLIX_\w+):(?!INTERNAL)", cache, re.M))):
        if f"`{option}`" not in tables:
            fail(f"the build option {option} is not in the README's table")
    program = []
    for folder, subfolders, names in os.walk(source):
        if os.path.relpath(folder, source).split(os.sep)[0] in ("tests", "fuzz", "bench") or \
                os.path.basename(folder).startswith((".", "build")):
            subfolders.clear()
            continue
        for name in names:
            if name.endswith((".cpp", ".h")):
                program += re.findall(r'getenv\("(\w+)"\)', read(os.path.join(folder, name)))
    for variable in sorted(set(program)):
        if f"`{variable}`" not in tables:
            fail(f"the program reads {variable}, which is not in the README's table of the environment")
    print(f"{len(listed)} options, {len(set(program))} environment variables: all told of")


if __name__ == "__main__":
    globals()["case_" + sys.argv[1]](sys.argv[2], sys.argv[3])
