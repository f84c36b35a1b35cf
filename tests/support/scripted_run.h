// Runs a piece of the program in-process on a scripted terminal, the way the
// real program runs: inside RunProgram, with the screen's start values.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "runtime/program.h"
#include "screen/keys.h"
#include "screen/scripted.h"

// The keys that type text, one character each.
inline std::vector<KeyCode> Keys(std::string_view text) {
  std::vector<KeyCode> keys;
  for (char c : text) keys.push_back(CharKey(static_cast<std::uint8_t>(c)));
  return keys;
}

inline std::vector<KeyCode> operator+(std::vector<KeyCode> a, const std::vector<KeyCode>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// Starts the screen on term, runs body, and returns the exit code.
template <class Body>
int RunScripted(ScriptedTerminal& term, Body body) {
  return RunProgram([&] {
    InitScreen(term);
    body();
  });
}

// The 80 characters of a screen row (1-based), as code page 437 bytes.
inline std::string RowText(const ScreenBuffer& screen, int row) {
  std::string text;
  for (int column = 1; column <= ScreenWidth; ++column) text += static_cast<char>(screen.At(row, column).Char);
  return text;
}

// Characters from (row, column) on, count of them.
inline std::string TextAt(const ScreenBuffer& screen, int row, int column, int count) {
  return RowText(screen, row).substr(column - 1, count);
}

// The six characters of the worksheet cell in column (1 = A) and row.
inline std::string CellText(const ScreenBuffer& screen, int column, int row) {
  return TextAt(screen, 3 * row + 2, 10 * column + 4, 6);
}
