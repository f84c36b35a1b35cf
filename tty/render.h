// Turns screens into the bytes that show them on an xterm-compatible
// terminal. It remembers what the terminal shows (cells, cursor, attribute,
// cursor shape and visibility), so each frame sends only what changed, with
// the cheapest cursor moves and attribute changes. It knows nothing of file
// descriptors: the bytes are the caller's to write.
#pragma once

#include <optional>
#include <string>

#include "screen/core.h"
#include "screen/screen.h"
#include "tty/palette.h"

// The first screen row a window of windowRows shows: 1, or in a window of
// MinWindowRows 2 while row 25 is in use (anything but blanks in the start
// attribute there, or the cursor shown on it).
int FirstShownRow(const ScreenBuffer& screen, int windowRows);

struct RenderOptions {
  bool Utf8 = true;            // else ASCII stand-ins for code page 437
  ColourMode Colours = ColourMode::Basic;
  bool LinuxConsole = false;   // the console's own cursor shapes instead of DECSCUSR
  bool EraseInColour = true;   // erasing fills with the current background, not the terminal's own
  bool EraseChars = true;      // erasing characters inside a row (ECH), which vt100-class terminals lack
};

class Renderer {
 public:
  explicit Renderer(RenderOptions options) : options_(options) {}

  // What turns the terminal's picture into screen; the first frame, and the
  // first after Invalidate, clears the terminal and draws it all (blanks
  // too, where erasing leaves the terminal's own background).
  std::string Frame(const ScreenBuffer& screen);
  // Forget what the terminal shows (after a resize, a resume or a notice).
  void Invalidate();
  // The rows of the window (0: not known, taken as enough); a window of
  // MinWindowRows shows rows 1-24 or 2-25 of the screen.
  void SetWindowRows(int rows);
  // Screen row r shows on row r - RowOffset() of the window: 0 or 1.
  int RowOffset() const { return first_ - 1; }
  // The terminal's own attributes, cursor shape and visibility again, with
  // the cursor at column 1 of row (which may lie below the screen).
  std::string Leave(int row);
  // The notice of a window too small to hold the screen, its words wrapped
  // to the window's width; it offers q to quit while nothing would be lost.
  std::string Notice(int rows, int columns, bool canQuit);
  // The rows the last notice took.
  int NoticeRows() const { return notice_rows_; }

 private:
  int ShownRows() const { return window_rows_ == MinWindowRows ? MinWindowRows : ScreenHeight; }
  std::string Scroll(int first);
  std::string MoveTo(const ScreenBuffer& screen, int row, int column) const;
  std::string Along(const ScreenBuffer& screen, int row, int from, int to) const;
  std::optional<std::string> Rewrite(const ScreenBuffer& screen, int row, int from, int to) const;
  bool Erasable(const ScreenCell& cell) const;
  int Erase(const ScreenBuffer& screen, int row, int column, std::string& out);
  std::string AttrChange(Attr attr) const;
  std::string_view Glyph(std::uint8_t c) const;
  std::string Shown(std::string_view text) const;  // code page 437 text as the terminal takes it

  RenderOptions options_;
  ScreenBuffer shown_;
  bool valid_ = false;
  // What is known of the terminal: 0 or -1 for unknown.
  int row_ = 0, column_ = 0;  // the cursor; column_ 0 after the last column, where it waits to wrap
  int attr_ = -1;
  int visible_ = -1;
  int shape_ = -1;
  int notice_rows_ = 0;
  int window_rows_ = 0;
  int first_ = 1;       // the first screen row shown
  int stale_row_ = 0;   // a row scrolled in that must be drawn whole

};
