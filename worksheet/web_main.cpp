// The browser's page and the run around TumblixCommand: the page calls main
// with the arguments its link names, once for every run. What the program
// prints goes to the page's standard output and error; a refused link gets
// the --help text under its line, as the page has no shell to ask again.
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "web/web.h"
#include "worksheet/tumblix.h"

int main(int argc, char** argv) {
  std::vector<std::string_view> args(argv + 1, argv + argc);
  std::string out;
  std::string err;
  std::optional<WebTerminal> page;
  int code = TumblixCommand(args, out, err, [&](bool mouse) -> Terminal* { return &page.emplace(mouse); });
  if (code == 2 && !page) out = UsageText();
  std::fputs(err.c_str(), stderr);
  std::fputs(out.c_str(), stdout);
  std::fflush(stderr);
  std::fflush(stdout);
  return code;
}
