// The real terminal and the process around RunCommandLine.
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "lang/lang.h"
#include "screen/texts.h"
#include "tty/tty.h"
#include "worksheet/tumblix.h"

int main(int argc, char** argv) {
  std::vector<std::string_view> args(argv + 1, argv + argc);
  std::string out;
  std::string err;
  // Made only for a command line that passed: a refused one leaves the
  // terminal untouched.
  std::optional<TtyTerminal> tty;
  // Only the terminal's program reads the language from the environment.
  std::string_view language = EnvironmentLanguage(std::getenv("LC_ALL"), std::getenv("LC_MESSAGES"),
                                                  std::getenv("LANG"), std::getenv("LANGUAGE"));
  const bool utf8 = Utf8Locale();
  Language.AsciiOnly = !utf8;
  const CommandLine line = ReadCommandLine(args, language);
  int code = RunCommandLine(line, out, err, [&](bool mouse) -> Terminal* {
    // The lesson's two lines may go to a file or a pipe: the screen then goes
    // to the terminal the keys come from.
    const int screen = line.ShowLesson && !isatty(STDOUT_FILENO) ? STDIN_FILENO : STDOUT_FILENO;
    if (!isatty(STDIN_FILENO) || !isatty(screen)) return nullptr;
    if (tty.emplace(STDIN_FILENO, screen, mouse).Open()) return &*tty;
    // A terminal, but what it needs could not be had (a file limit reached).
    err += FillIn(Translated("tumblix: cannot set up the terminal: %s\n"), {std::strerror(errno)});
    return nullptr;
  });
  // A translation's accented letters, where the locale takes no UTF-8, are
  // spelled as the screen's are.
  if (!utf8) {
    out = Utf8ToAscii(out);
    err = Utf8ToAscii(err);
  }
  std::fputs(err.c_str(), stderr);
  // --help, --version and --print into a full disk say so with exit code 1; into a
  // closed pipe the program ends by SIGPIPE (141), as other programs do.
  if (!out.empty() && (std::fputs(out.c_str(), stdout) < 0 || std::fflush(stdout) != 0)) return 1;
  // Ended by a signal: the terminal is restored; now end as that signal does.
  if (int signal = TtyTerminal::EndSignal()) {
    std::signal(signal, SIG_DFL);
    std::raise(signal);
  }
  return code;
}
