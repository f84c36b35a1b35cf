// A small model of an xterm-like terminal of 80 columns by 25 rows (or 24),
// for replaying what the renderer sends: cells with the pen they were written in, the cursor with
// the pending wrap after the last column, visibility and shape. It is strict
// where terminals disagree: a relative move, or text, from a column that is
// not known for certain is a fault, and so is any sequence it does not know,
// and so is scrolling a window of 25 rows.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "screen/screen.h"

class TerminalModel {
 public:
  // What SGR set: colours as their codes (-1 the terminal's own), and flags.
  struct Pen {
    long Foreground = -1;
    long Background = -1;
    bool Bold = false, Blink = false, Reverse = false, Conceal = false;
    friend bool operator==(const Pen&, const Pen&) = default;
  };
  struct Cell {
    char32_t Char = U'?';  // what was there before the program
    Pen Drawn{-2, -2};
    friend bool operator==(const Cell&, const Cell&) = default;
  };

  // eraseInColour: erasing fills with the current background, as xterm's
  // does; else with the terminal's own, as screen's does. eraseChars: it
  // knows ECH, which the vt100 and its kin do not.
  explicit TerminalModel(bool eraseInColour = true, int rows = ScreenHeight, bool eraseChars = true)
      : erase_in_colour_(eraseInColour), erase_chars_(eraseChars), rows_(rows) {}

  void Feed(std::string_view bytes) {
    for (char byte : bytes) Take(static_cast<unsigned char>(byte));
  }

  const Cell& At(int row, int column) const { return cells_[row - 1][column - 1]; }
  int Rows() const { return rows_; }
  int Row() const { return row_; }
  int Column() const { return column_; }
  bool WrapPending() const { return pending_; }
  bool Visible() const { return visible_; }
  int Shape() const { return shape_; }  // the DECSCUSR number, or the console's; -1 never set
  bool ConsoleShape() const { return console_shape_; }
  const Pen& CurrentPen() const { return pen_; }
  // The first fault seen, or empty.
  const std::string& Fault() const { return fault_; }

 private:
  void Fail(const std::string& what) {
    if (fault_.empty()) fault_ = what + " at row " + std::to_string(row_) + ", column " + std::to_string(column_);
  }

  void Take(unsigned char b) {
    if (state_ == State::Escape) {
      state_ = b == '[' ? State::Csi : State::Ground;
      if (b == 'M') ReverseIndex();
      else if (b != '[') Fail("ESC " + std::string(1, static_cast<char>(b)) + " is not known");
      csi_.clear();
      return;
    }
    if (state_ == State::Csi) {
      csi_ += static_cast<char>(b);
      if (b >= 0x40 && b <= 0x7E) {
        state_ = State::Ground;
        Sequence(csi_);
      }
      return;
    }
    if (utf8_left_ > 0) {
      if ((b & 0xC0) != 0x80) Fail("broken UTF-8");
      code_ = code_ << 6 | (b & 0x3F);
      if (--utf8_left_ == 0) Print(code_);
      return;
    }
    switch (b) {
      case 0x1B: state_ = State::Escape; return;
      case '\r': column_ = 1; pending_ = false; known_ = true; return;
      case '\n': Down(1); return;
      case '\b': Relative(-1); return;
      case '\a': return;
      default: break;
    }
    if (b < 0x20 || b == 0x7F) return Fail("control byte " + std::to_string(b));
    if (b < 0x80) return Print(b);
    utf8_left_ = b >= 0xF0 ? 3 : b >= 0xE0 ? 2 : 1;
    code_ = b & (0x3F >> utf8_left_);
  }

  void Print(char32_t c) {
    if (!known_) return Fail("text at an unknown column");
    if (pending_) {
      column_ = 1;
      pending_ = false;
      Down(1);
    }
    cells_[row_ - 1][column_ - 1] = {c, pen_};
    if (column_ < ScreenWidth) ++column_;
    else pending_ = true;
  }

  // Terminals disagree on what a vertical move does to a pending wrap.
  void Down(int n) {
    if (pending_) known_ = false;
    pending_ = false;
    for (; n > 0; --n) {
      if (row_ < rows_) {
        ++row_;
      } else {
        if (rows_ == ScreenHeight) Fail("scrolled");
        for (int r = 1; r < rows_; ++r) cells_[r - 1] = cells_[r];
        Erase(rows_, 1, ScreenWidth);
      }
    }
  }

  void ReverseIndex() {
    if (pending_) known_ = false;
    pending_ = false;
    if (row_ > 1) return void(--row_);
    if (rows_ == ScreenHeight) Fail("scrolled");
    for (int r = rows_; r > 1; --r) cells_[r - 1] = cells_[r - 2];
    Erase(1, 1, ScreenWidth);
  }

  void Up(int n) {
    if (pending_) known_ = false;
    pending_ = false;
    row_ = std::max(1, row_ - n);
  }

  void Relative(int n) {
    if (pending_ || !known_) return Fail("relative move from an unknown column");
    column_ = std::clamp(column_ + n, 1, ScreenWidth);
  }

  void Absolute(int row, int column) {
    row_ = std::clamp(row, 1, rows_);
    column_ = std::clamp(column, 1, ScreenWidth);
    pending_ = false;
    known_ = true;
  }

  void Erase(int row, int from, int to) {
    Pen blank{-1, erase_in_colour_ ? pen_.Background : -1};
    for (int column = from; column <= to; ++column) cells_[row - 1][column - 1] = {U' ', blank};
  }

  void Sequence(const std::string& body) {
    char final = body.back();
    std::string_view rest(body.data(), body.size() - 1);
    bool priv = !rest.empty() && rest.front() == '?';
    if (priv) rest.remove_prefix(1);
    std::string intermediates;
    while (!rest.empty() && rest.back() >= 0x20 && rest.back() <= 0x2F) {
      intermediates.insert(intermediates.begin(), rest.back());
      rest.remove_suffix(1);
    }
    std::vector<int> p;
    std::string number;
    for (char c : std::string(rest) + ';') {
      if (c == ';') {
        p.push_back(number.empty() ? -1 : std::stoi(number));
        number.clear();
      } else if (c >= '0' && c <= '9') {
        number += c;
      } else {
        return Fail("parameter '" + std::string(1, c) + "' in CSI " + body);
      }
    }
    auto arg = [&](std::size_t i, int fallback) { return i < p.size() && p[i] > 0 ? p[i] : fallback; };
    std::string key = (priv ? "?" : "") + intermediates + final;
    if (key == "H") return Absolute(arg(0, 1), arg(1, 1));
    if (key == "G") {
      column_ = std::clamp(arg(0, 1), 1, ScreenWidth);
      pending_ = false;
      known_ = true;
      return;
    }
    if (key == "d") {
      if (pending_) known_ = false;
      pending_ = false;
      row_ = std::clamp(arg(0, 1), 1, rows_);
      return;
    }
    if (key == "A") return Up(arg(0, 1));
    if (key == "B") return Down(std::min(arg(0, 1), rows_ - row_));
    if (key == "C") return Relative(arg(0, 1));
    if (key == "D") return Relative(-arg(0, 1));
    if (key == "J" && arg(0, 0) == 2) {
      for (int row = 1; row <= rows_; ++row) Erase(row, 1, ScreenWidth);
      return;
    }
    if (key == "K" && arg(0, 0) == 0) {
      if (!known_) return Fail("erase at an unknown column");
      return Erase(row_, column_, ScreenWidth);
    }
    if (key == "X" && erase_chars_) {
      if (!known_) return Fail("erase at an unknown column");
      return Erase(row_, column_, std::min(ScreenWidth, column_ + arg(0, 1) - 1));
    }
    if (key == "m") return Sgr(p);
    if (key == "?h" && arg(0, 0) == 25) return void(visible_ = true);
    if (key == "?l" && arg(0, 0) == 25) return void(visible_ = false);
    if (key == " q") {
      shape_ = arg(0, 0);
      console_shape_ = false;
      return;
    }
    if (key == "?c") {
      shape_ = arg(0, 0);
      console_shape_ = true;
      return;
    }
    Fail("CSI " + body + " is not known");
  }

  void Sgr(const std::vector<int>& p) {
    for (std::size_t i = 0; i < p.size(); ++i) {
      int code = std::max(p[i], 0);
      auto colour = [&](long& target) {
        if (i + 1 < p.size() && p[i + 1] == 5 && i + 2 < p.size()) {
          target = 1000 + p[i + 2];
          i += 2;
        } else if (i + 1 < p.size() && p[i + 1] == 2 && i + 4 < p.size()) {
          target = 2000000L + (long{p[i + 2]} << 16 | long{p[i + 3]} << 8 | p[i + 4]);
          i += 4;
        } else {
          Fail("a broken extended colour");
        }
      };
      if (code == 0) pen_ = Pen{};
      else if (code == 1) pen_.Bold = true;
      else if (code == 22) pen_.Bold = false;
      else if (code == 5) pen_.Blink = true;
      else if (code == 25) pen_.Blink = false;
      else if (code == 7) pen_.Reverse = true;
      else if (code == 27) pen_.Reverse = false;
      else if (code == 8) pen_.Conceal = true;
      else if (code == 28) pen_.Conceal = false;
      else if (code >= 30 && code <= 37) pen_.Foreground = code - 30;
      else if (code >= 90 && code <= 97) pen_.Foreground = code - 90 + 8;
      else if (code == 39) pen_.Foreground = -1;
      else if (code >= 40 && code <= 47) pen_.Background = code - 40;
      else if (code >= 100 && code <= 107) pen_.Background = code - 100 + 8;
      else if (code == 49) pen_.Background = -1;
      else if (code == 38) colour(pen_.Foreground);
      else if (code == 48) colour(pen_.Background);
      else Fail("SGR " + std::to_string(code) + " is not known");
    }
  }

  enum class State { Ground, Escape, Csi };
  State state_ = State::Ground;
  std::string csi_;
  int utf8_left_ = 0;
  char32_t code_ = 0;
  std::array<std::array<Cell, ScreenWidth>, ScreenHeight> cells_{};
  int row_ = 1, column_ = 1;
  bool pending_ = false;  // the last column was written: the next character wraps
  bool known_ = true;     // false once the column is a matter of which terminal it is
  bool visible_ = true;
  int shape_ = -1;
  bool console_shape_ = false;
  Pen pen_;
  bool erase_in_colour_;
  bool erase_chars_;
  int rows_;
  std::string fault_;
};
