#include "web/web.h"

#include <emscripten.h>

#include <array>
#include <cstdint>

#include "screen/cp437.h"
#include "web/events.h"

// The page's side of the end (Module.page). Only the wait suspends the
// program; the page wakes it when an event comes or the time is up. The
// cells handed to the page are copies, as it paints them later.
EM_JS(void, tumblix_frame, (const std::uint16_t* chars, const std::uint8_t* attrs, int row, int column,
                            int shape, int visible), {
  const cells = 80 * 25;
  Module.page.frame(HEAPU16.slice(chars >> 1, (chars >> 1) + cells), HEAPU8.slice(attrs, attrs + cells),
                    {row: row, column: column, shape: ['normal', 'insert', 'block'][shape], visible: !!visible});
});
EM_JS(void, tumblix_bell, (), { Module.page.bell(); });
EM_JS(void, tumblix_wait, (int timeoutMs), {
  Asyncify.handleSleep(function(wakeUp) { Module.page.wait(timeoutMs, wakeUp); });
});
EM_JS(int, tumblix_pending, (), { return Module.page.pending(); });
// The next event into buffer, its length returned; -1 for one too long to
// be any the program knows, which is dropped unread, whatever its length. A
// paste keeps what fits of its text.
EM_JS(int, tumblix_next, (char* buffer, int capacity), {
  let event = String(Module.page.next());
  if (event.startsWith("Paste ")) {
    event = event.slice(0, capacity - 1);
    for (let over; (over = lengthBytesUTF8(event) - capacity + 1) > 0;)
      event = event.slice(0, event.length - Math.ceil(over / 3));
  }
  if (event.length >= capacity || lengthBytesUTF8(event) >= capacity) return -1;
  stringToUTF8(event, buffer, capacity);
  return lengthBytesUTF8(event);
});
EM_JS(int, tumblix_locks, (), { return Module.page.locks(); });
EM_JS(void, tumblix_leave, (int breakEnded), { Module.page.leave(breakEnded); });

namespace {

// Longer than any event the program knows by name, and a paste's name and
// text.
constexpr std::size_t kLongestEvent = 8 + MaxPaste;

}  // namespace

WebTerminal::WebTerminal(bool mouse) : mouse_(mouse) { Begin(); }

// The cursor's shape goes as the page draws it; a hidden one keeps the
// normal shape and is not shown.
bool WebTerminal::ShowFrame(const ScreenBuffer& screen) {
  std::array<std::uint16_t, ScreenWidth * ScreenHeight> chars;
  std::array<std::uint8_t, ScreenWidth * ScreenHeight> attrs;
  for (int row = 1; row <= ScreenHeight; ++row)
    for (int column = 1; column <= ScreenWidth; ++column) {
      const ScreenCell& cell = screen.At(row, column);
      const int at = (row - 1) * ScreenWidth + column - 1;
      chars[at] = static_cast<std::uint16_t>(Cp437ToUnicode(cell.Char));
      attrs[at] = cell.Attribute;
    }
  const bool hidden = screen.Shape == CursorShape::Hidden;
  const bool onScreen = screen.CursorRow >= 1 && screen.CursorRow <= ScreenHeight && screen.CursorColumn >= 1 &&
                        screen.CursorColumn <= ScreenWidth;
  tumblix_frame(chars.data(), attrs.data(), screen.CursorRow, screen.CursorColumn,
                hidden ? 0 : static_cast<int>(screen.Shape), !hidden && onScreen);
  return true;
}

bool WebTerminal::Ring() {
  tumblix_bell();
  return true;
}

bool WebTerminal::Wait(int timeoutMs) {
  // The wait itself must not decide whether to suspend: when the program
  // resumes, it runs again, and an event has come by then.
  if (timeoutMs != 0 && !tumblix_pending()) tumblix_wait(timeoutMs);
  return tumblix_pending() > 0;
}

std::optional<InputEvent> WebTerminal::Next() {
  while (tumblix_pending() > 0) {
    static char buffer[kLongestEvent];
    const int length = tumblix_next(buffer, static_cast<int>(sizeof buffer));
    if (length == 0) break;  // none after all
    if (length < 0) continue;
    auto event = PageEvent({buffer, static_cast<std::size_t>(length)});
    if (event && (mouse_ || !event->Mouse)) return event;
  }
  return std::nullopt;
}

std::uint8_t WebTerminal::LockFlags() { return static_cast<std::uint8_t>(tumblix_locks()); }

// The run ends with its last frame in place.
void WebTerminal::Leave(bool breakEnded) {
  live_ = false;
  tumblix_leave(breakEnded);
}
