#include "tty/render.h"

#include <algorithm>

#include "lang/lang.h"
#include "screen/cp437.h"

namespace {

// "ESC [ n X", with n left out when it is 1, as every terminal takes it.
std::string Csi(int n, char final) {
  std::string s = "\x1b[";
  if (n != 1) s += std::to_string(n);
  return s + final;
}

std::string Cup(int row, int column) {
  std::string s = "\x1b[";
  if (row != 1) s += std::to_string(row);
  if (column != 1) s += ';' + std::to_string(column);
  return s + 'H';
}

void Cheaper(std::string& best, std::string candidate) {
  if (candidate.size() < best.size()) best = std::move(candidate);
}

int Foreground(Attr a) { return a & 0x0F; }
int Background(Attr a) { return a >> 4 & 7; }
bool Blinks(Attr a) { return (a & 0x80) != 0; }

// Monochrome: the mapped attribute as reverse, bold and blink; an attribute
// the display cannot show at all (black on black) as concealed.
std::string MonoCodes(Attr attr) {
  Attr m = MonochromeAttr(attr);
  std::string codes = "0";
  if (m & 0x70) codes += ";7";
  if (m & 0x08) codes += ";1";
  if (m & 0x80) codes += ";5";
  if ((m & 0x7F) == 0) codes += ";8";
  return codes;
}

constexpr char kHideCursor[] = "\x1b[?25l";
constexpr char kShowCursor[] = "\x1b[?25h";

// Underline, bar and block, blinking as the PC's cursor does; then the
// terminal's own shape. The Linux console has a lower-half cursor of its own.
constexpr const char* kDecShapes[] = {"\x1b[3 q", "\x1b[5 q", "\x1b[1 q"};
constexpr char kDecOwnShape[] = "\x1b[0 q";
constexpr const char* kConsoleShapes[] = {"\x1b[?2c", "\x1b[?4c", "\x1b[?6c"};
constexpr char kConsoleOwnShape[] = "\x1b[?0c";

}  // namespace

int FirstShownRow(const ScreenBuffer& screen, int windowRows) {
  if (windowRows != MinWindowRows) return 1;
  if (screen.CursorRow == ScreenHeight && screen.Shape != CursorShape::Hidden) return 2;
  for (int column = 1; column <= ScreenWidth; ++column)
    if (!(screen.At(ScreenHeight, column) == ScreenCell{})) return 2;
  return 1;
}

void Renderer::SetWindowRows(int rows) {
  if (rows == window_rows_) return;
  window_rows_ = rows;
  Invalidate();
}

// The window shows the other 24 rows by scrolling one row, so the 23 rows
// both views share are not sent again. The row scrolled in is blank in the
// current background, where the terminal erases in it (a blank looks the same
// whatever its foreground); else drawn whole.
std::string Renderer::Scroll(int first) {
  if (first == first_) return "";
  std::string out;
  int revealed;
  if (first > first_) {
    out = Cup(MinWindowRows, 1) + '\n';
    revealed = row_ = ScreenHeight;
  } else {
    out = "\x1b[H\x1bM";
    revealed = row_ = 1;
  }
  column_ = 1;
  first_ = first;
  if (options_.EraseInColour && options_.Colours != ColourMode::Mono && attr_ >= 0)
    shown_.Cells[revealed - 1].fill({' ', static_cast<Attr>((attr_ & 0x70) | 0x07)});
  else
    stale_row_ = revealed;
  return out;
}

void Renderer::Invalidate() {
  valid_ = false;
  row_ = column_ = 0;
  attr_ = -1;
}

std::string_view Renderer::Glyph(std::uint8_t c) const {
  if (options_.Utf8) return Cp437Utf8(c);
  static const std::string ascii = [] {
    std::string s(256, ' ');
    for (int c = 0; c < 256; ++c) s[c] = Cp437Ascii(static_cast<std::uint8_t>(c));
    return s;
  }();
  return std::string_view(ascii).substr(c, 1);
}

std::string Renderer::AttrChange(Attr attr) const {
  if (options_.Colours == ColourMode::Mono) {
    if (attr_ >= 0 && MonoCodes(static_cast<Attr>(attr_)) == MonoCodes(attr)) return "";
    return "\x1b[" + MonoCodes(attr) + 'm';
  }
  if (attr_ == attr) return "";
  // With only the eight colours and their bright forms, some palettes show
  // bright white hardly brighter than light grey: bold makes the intensity
  // bit plain on every one.
  auto bold = [&](Attr a) { return options_.Colours == ColourMode::Basic && (a & 0x08) != 0; };
  std::string codes;
  auto add = [&](const std::string& code) {
    if (!codes.empty()) codes += ';';
    codes += code;
  };
  // Whatever the terminal had before goes; every colour is explicit, so a
  // light-themed terminal shows the PC's black.
  bool full = attr_ < 0;
  auto shown = static_cast<Attr>(attr_);
  if (full) add("0");
  if (full || Foreground(shown) != Foreground(attr)) add(ForegroundCodes(options_.Colours, Foreground(attr)));
  if (full || Background(shown) != Background(attr)) add(BackgroundCodes(options_.Colours, Background(attr)));
  if (full ? bold(attr) : bold(shown) != bold(attr)) add(bold(attr) ? "1" : "22");
  if (full ? Blinks(attr) : Blinks(shown) != Blinks(attr)) add(Blinks(attr) ? "5" : "25");
  return "\x1b[" + codes + 'm';
}

// Writing the cells again moves as well, where they already show in the
// current attribute; it is given up once it costs more than any move.
std::optional<std::string> Renderer::Rewrite(const ScreenBuffer& screen, int row, int from, int to) const {
  if (row == stale_row_) return std::nullopt;
  std::string text;
  for (int column = from; column < to; ++column) {
    const ScreenCell& cell = screen.At(row, column);
    if (cell.Attribute != attr_ || !(shown_.At(row, column) == cell) || text.size() > 8) return std::nullopt;
    text += Glyph(cell.Char);
  }
  return text;
}

// The cheapest way from column from (0: unknown) to column to on row.
std::string Renderer::Along(const ScreenBuffer& screen, int row, int from, int to) const {
  if (from == to) return "";
  std::string best = Csi(to, 'G');
  std::string from_start = "\r";
  if (to > 1) {
    std::string right = Csi(to - 1, 'C');
    if (auto text = Rewrite(screen, row, 1, to)) Cheaper(right, *text);
    from_start += right;
  }
  Cheaper(best, from_start);
  if (from > 0 && to > from) {
    Cheaper(best, Csi(to - from, 'C'));
    if (auto text = Rewrite(screen, row, from, to)) Cheaper(best, *text);
  } else if (from > 0) {
    Cheaper(best, std::string(from - to, '\b'));
    Cheaper(best, Csi(from - to, 'D'));
  }
  return best;
}

// A blank shows by its background alone, which an erase gives it where the
// terminal erases in the current colours. In monochrome only a plain blank
// qualifies: reverse video is not erased in reverse everywhere.
bool Renderer::Erasable(const ScreenCell& cell) const {
  if (cell.Char != ' ' || !options_.EraseInColour) return false;
  return options_.Colours != ColourMode::Mono || MonoCodes(cell.Attribute) == "0";
}

// A changed blank at column starts a run of blanks in one attribute; it is
// erased when that is cheaper than writing its changed cells: to the end of
// the row (EL), or inside it (ECH). Gives the column after an erased run, or
// 0 where the run is written.
int Renderer::Erase(const ScreenBuffer& screen, int row, int column, std::string& out) {
  const ScreenCell blank = screen.At(row, column);
  if (!Erasable(blank)) return 0;
  int end = column, last = column;
  for (; end <= ScreenWidth && screen.At(row, end) == blank; ++end)
    if (row == stale_row_ || !(shown_.At(row, end) == blank)) last = end;
  std::string erase;
  if (end > ScreenWidth) erase = Csi(1, 'K');
  else if (options_.EraseChars) erase = Csi(end - column, 'X');
  else return 0;
  // Inside the row the cursor still stands at column afterwards, where
  // writing would have left it past the run: about one move more.
  int written = last - column + 1;
  if (written <= static_cast<int>(erase.size()) + (end > ScreenWidth ? 0 : 4)) return 0;
  if (row != row_ || column != column_) out += MoveTo(screen, row, column);
  out += AttrChange(blank.Attribute);
  out += erase;
  attr_ = blank.Attribute;
  row_ = row;
  column_ = column;
  for (int c = column; c < end; ++c) shown_.Cells[row - 1][c - 1] = blank;
  return end;
}

std::string Renderer::MoveTo(const ScreenBuffer& screen, int row, int column) const {
  std::string best = Cup(row - RowOffset(), column);
  if (row_ == 0) return best;
  std::string vertical;
  if (row != row_) {
    vertical = Csi(row - RowOffset(), 'd');
    if (row > row_) {
      Cheaper(vertical, Csi(row - row_, 'B'));
      Cheaper(vertical, std::string(row - row_, '\n'));
    } else {
      Cheaper(vertical, Csi(row_ - row, 'A'));
    }
  }
  std::string horizontal = Along(screen, row, column_, column);
  // A carriage return goes first: it also ends the wait to wrap after the
  // last column.
  if (!horizontal.empty() && horizontal[0] == '\r') Cheaper(best, '\r' + vertical + horizontal.substr(1));
  else Cheaper(best, vertical + horizontal);
  return best;
}

std::string Renderer::Frame(const ScreenBuffer& screen) {
  std::string out;
  // Clearing in light grey on black leaves every blank cell drawn, where the
  // terminal erases in that colour; elsewhere every cell is written once.
  bool every_cell = !valid_ && !options_.EraseInColour;
  int first = FirstShownRow(screen, window_rows_);
  if (!valid_) {
    out += AttrChange(NormalAttr);
    attr_ = NormalAttr;
    out += "\x1b[2J";
    for (auto& row : shown_.Cells) row.fill({' ', NormalAttr});
    valid_ = true;
    first_ = first;
  } else {
    out += Scroll(first);
  }
  const int last = first_ + ShownRows() - 1;
  for (int row = first_; row <= last; ++row)
    for (int column = 1; column <= ScreenWidth; ++column) {
      const ScreenCell& cell = screen.At(row, column);
      if (!every_cell && row != stale_row_ && shown_.At(row, column) == cell) continue;
      if (!every_cell) {
        if (int after = Erase(screen, row, column, out)) {
          column = after - 1;
          continue;
        }
      }
      if (row != row_ || column != column_) {
        out += MoveTo(screen, row, column);
        row_ = row;
      }
      out += AttrChange(cell.Attribute);
      attr_ = cell.Attribute;
      out += Glyph(cell.Char);
      shown_.Cells[row - 1][column - 1] = cell;
      column_ = column < ScreenWidth ? column + 1 : 0;
    }
  stale_row_ = 0;
  // A cursor off the screen is not shown, whatever its shape.
  bool visible = screen.Shape != CursorShape::Hidden && screen.CursorRow >= first_ &&
                 screen.CursorRow <= last && screen.CursorColumn >= 1 &&
                 screen.CursorColumn <= ScreenWidth;
  if (!visible) {
    if (visible_ != 0) out += kHideCursor;
    visible_ = 0;
    return out;
  }
  if (row_ != screen.CursorRow || column_ != screen.CursorColumn) {
    out += MoveTo(screen, screen.CursorRow, screen.CursorColumn);
    row_ = screen.CursorRow;
    column_ = screen.CursorColumn;
  }
  int shape = static_cast<int>(screen.Shape);
  if (shape_ != shape) out += options_.LinuxConsole ? kConsoleShapes[shape] : kDecShapes[shape];
  if (visible_ != 1) out += kShowCursor;
  shape_ = shape;
  visible_ = 1;
  return out;
}

std::string Renderer::Leave(int row) {
  std::string out = "\x1b[0m" + Cup(row, 1);
  // A window of 24 rows has no row below the screen: a line feed makes one,
  // so what the shell writes next does not land on the last row shown.
  if (window_rows_ == MinWindowRows && row > MinWindowRows) out += '\n';
  out += options_.LinuxConsole ? kConsoleOwnShape : kDecOwnShape;
  out += kShowCursor;
  row_ = row <= ShownRows() ? row + RowOffset() : 0;
  column_ = 1;
  attr_ = -1;
  shape_ = -1;
  visible_ = 1;
  return out;
}

std::string Renderer::Notice(int rows, int columns, bool canQuit) {
  std::string_view notice = canQuit ? "Tumblix needs a window of at least %s x %s; this one is %s x %s. "
                                      "Make the window larger, or press q to quit."
                                    : "Tumblix needs a window of at least %s x %s; this one is %s x %s. "
                                      "Make the window larger to go on.";
  // Wrapped as the screen's characters, one byte each, then shown as its cells are.
  std::string filled = FillIn(Translated(notice), {std::to_string(ScreenWidth), std::to_string(MinWindowRows),
                                                  std::to_string(columns), std::to_string(rows)});
  std::string text;
  Utf8ToCp437(options_.Utf8 ? filled : AsciiSpelled(filled), text);
  const std::size_t width = static_cast<std::size_t>(std::max(columns, 1));
  // No cursor stands in the notice; the next frame shows it again.
  std::string out = std::string(visible_ != 0 ? kHideCursor : "") + "\x1b[0m\x1b[H\x1b[2J";
  visible_ = 0;
  std::string line;
  notice_rows_ = 1;
  // Greedy word wrap; a word wider than the window is cut.
  for (std::size_t at = 0; at < text.size();) {
    std::size_t end = std::min(text.find(' ', at), text.size());
    std::string word = text.substr(at, std::min(end - at, width));
    at = end + 1;
    if (!line.empty() && line.size() + 1 + word.size() > width) {
      if (notice_rows_ >= rows) break;
      out += Shown(line) + "\r\n";
      line.clear();
      ++notice_rows_;
    }
    line += (line.empty() ? "" : " ") + word;
  }
  Invalidate();
  return out + Shown(line);
}

std::string Renderer::Shown(std::string_view text) const {
  std::string shown;
  for (char c : text) shown += Glyph(static_cast<std::uint8_t>(c));
  return shown;
}
