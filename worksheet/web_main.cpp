// The browser's page and the run around RunCommandLine: the page calls main
// once for every run, and the program reads the lesson from the page's link.
// What the program prints goes to the page's standard output and error.
#include <emscripten.h>

#include <cstdio>
#include <optional>
#include <string>

#include "lang/lang.h"
#include "web/web.h"
#include "worksheet/link.h"
#include "worksheet/tumblix.h"
#include "worksheet/worksheet.h"

// The page's side (Module.page): its link's query string (0) or the
// browser's languages joined by "," (1), read whole whatever its length:
// the length in UTF-8 comes back, the text only where buffer holds it.
EM_JS(int, tumblix_page_text, (int which, char* buffer, int size), {
  const text = which == 0 ? Module.page.query() : Module.page.languages();
  const length = lengthBytesUTF8(text);
  if (length < size) stringToUTF8(text, buffer, size);
  return length;
});
EM_JS(void, tumblix_language, (const char* code), { Module.page.language(UTF8ToString(code)); });

namespace {

std::string PageText(int which) {
  std::string text(static_cast<std::size_t>(tumblix_page_text(which, nullptr, 0)) + 1, '\0');
  tumblix_page_text(which, text.data(), static_cast<int>(text.size()));
  text.pop_back();
  return text;
}

}  // namespace

// The worksheet as it stands as a link's query string, for the page's
// Lesson link; it only reads, so the page may call it while the program waits.
extern "C" EMSCRIPTEN_KEEPALIVE const char* tumblix_lesson() {
  static std::string query;
  query = LessonQuery(CurrentLesson(), Language.Current != nullptr ? Language.Current->Code : EnglishCode);
  return query.c_str();
}

int main() {
  CommandLine line = ReadLink(PageText(0), PageText(1));
  // A tap on the grid is a click.
  line.Mouse = true;
  tumblix_language(std::string(line.Language).c_str());
  std::string out;
  std::string err;
  std::optional<WebTerminal> page;
  int code = RunCommandLine(line, out, err, [&](bool mouse) -> Terminal* { return &page.emplace(mouse); });
  std::fputs(err.c_str(), stderr);
  std::fputs(out.c_str(), stdout);
  std::fflush(stderr);
  std::fflush(stdout);
  return code;
}
