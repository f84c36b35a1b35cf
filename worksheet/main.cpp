// The command line and the real terminal around TumblixMain.
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <string_view>

#include "runtime/program.h"
#include "screen/tty.h"
#include "worksheet/tumblix.h"

namespace {

constexpr char kUsage[] =
    "Usage: tumblix [--help | --version]\n"
    "An arithmetic worksheet for children, in a terminal of at least 80 x 25.\n"
    "  --help     show this help and exit\n"
    "  --version  show the version and exit\n";

constexpr char kNoTerminal[] = "tumblix: standard input and output must be a terminal\n";

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1) {
    std::string_view first = argv[1];
    if (argc == 2 && first == "--help") {
      std::fputs(kUsage, stdout);
      return std::fflush(stdout) == 0 ? 0 : 1;
    }
    if (argc == 2 && first == "--version") {
      std::printf("tumblix %s\n", TUMBLIX_VERSION);
      return std::fflush(stdout) == 0 ? 0 : 1;
    }
    bool known = first == "--help" || first == "--version";
    std::fprintf(stderr, "tumblix: unexpected argument '%s' (see tumblix --help)\n", argv[known ? 2 : 1]);
    return 2;
  }
  TtyTerminal tty;
  if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO) || !tty.Open()) {
    std::fputs(kNoTerminal, stderr);
    return 1;
  }
  int code = RunProgram([&] { TumblixMain(tty); });
  // Ended by a signal: the terminal is restored; now end as that signal does.
  if (int signal = TtyTerminal::EndSignal()) {
    std::signal(signal, SIG_DFL);
    std::raise(signal);
  }
  return code;
}
