#include "web/web.h"

#include <emscripten.h>

// The page's side of the end (web/tumblix.js, Module.page). Only the wait
// suspends the program; the page wakes it when input comes or the time is up.
// Bytes handed to the page are copied, as xterm.js parses them later.
EM_JS(void, tumblix_write, (const char* bytes, int length), {
  Module.page.write(HEAPU8.slice(bytes, bytes + length));
});
EM_JS(void, tumblix_wait, (int timeoutMs), {
  Asyncify.handleSleep(function(wakeUp) { Module.page.wait(timeoutMs, wakeUp); });
});
EM_JS(int, tumblix_pending, (), { return Module.page.pending(); });
EM_JS(int, tumblix_read, (char* buffer, int capacity), {
  const bytes = Module.page.read(capacity);
  HEAPU8.set(bytes, buffer);
  return bytes.length;
});
EM_JS(int, tumblix_locks, (), { return Module.page.locks(); });
EM_JS(void, tumblix_leave, (int breakEnded), { Module.page.leave(breakEnded); });

namespace {

// What the page's xterm.js understands, whatever the browser.
constexpr RenderOptions kPageOptions{.Utf8 = true, .Colours = ColourMode::Direct, .LinuxConsole = false,
                                     .EraseInColour = true, .EraseChars = true};

// The run ends with its last frame in place: no cursor and no click reports
// any more, and nothing written below the grid, so nothing scrolls.
constexpr std::string_view kPageLeave = "\x1b[?25l\x1b[?1006l\x1b[?1000l";

}  // namespace

WebTerminal::WebTerminal(bool mouse) : TerminalCore(kPageOptions, mouse) {
  Begin();
  Write(MouseOn());
}

bool WebTerminal::Write(std::string_view bytes) {
  if (!bytes.empty()) tumblix_write(bytes.data(), static_cast<int>(bytes.size()));
  return true;
}

std::string WebTerminal::Wait(int timeoutMs) {
  // The wait itself must not decide whether to suspend: when the program
  // resumes, it runs again, and input has come by then.
  if (timeoutMs != 0 && !tumblix_pending()) tumblix_wait(timeoutMs);
  std::string bytes;
  char buffer[256];
  for (int n; (n = tumblix_read(buffer, sizeof buffer)) > 0;) bytes.append(buffer, n);
  return bytes;
}

std::uint8_t WebTerminal::LockFlags() { return static_cast<std::uint8_t>(tumblix_locks()); }

void WebTerminal::Leave(bool breakEnded) {
  Write(kPageLeave);
  live_ = false;
  tumblix_leave(breakEnded);
}
