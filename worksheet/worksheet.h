// The worksheet: 18 cells in columns A, B and C by rows 1 to 6, the equations
// and the teacher settings, the start screen and the cursor loop.
#pragma once

#include <array>
#include <cstdint>

#include "runtime/number.h"
#include "runtime/shortstring.h"
#include "worksheet/command_line.h"

struct Cell {
  std::int16_t ScreenRow;     // the middle line of the cell's box
  std::int16_t ScreenColumn;  // the first inner column; the text starts 2 further
  Number Value;
  bool ShowDecimals;
  ShortString DisplayText;
};

// [column 1..3][row 1..6], column by column; use WorksheetCell.
extern std::array<std::array<Cell, 6>, 3> Worksheet;
inline Cell& WorksheetCell(int column, int row) { return Worksheet[column - 1][row - 1]; }

extern std::int16_t CurrentColumn;
extern std::int16_t CurrentRow;
extern ShortString EntryText;
extern ShortString EquationB;
extern ShortString EquationC;

// Teacher settings.
extern bool PrintDecimals;
extern bool DelayAfterCell;
extern std::int16_t DelayAmount;  // milliseconds, 0..9999
extern bool PauseAfterCell;
inline constexpr bool SampleEquations = true;
// Compute goes back to the worksheet instead of ending the run.
extern bool ComputeAgain;

inline constexpr char StatusText[] = "Enter a slash (\"/\") to obtain menu.";

// The worksheet's start values.
void InitWorksheet();

void InitCell(std::int16_t screenRow, std::int16_t screenColumn, Cell& cell);
void ClearCell(Cell& cell);
void ShowCell(Cell& cell);
void ClearColumn(int column);
void SwapAttrColours();
void ShowLockIndicators();
void ShowSettingIndicators();
// "B = " or "C = " and the equation on its row.
void ShowEquation(const ShortString& label, const ShortString& equation, int row);
void DrawWorksheet();
// Puts the lesson the command line prepared over the start screen.
void StartLesson(const LessonOptions& lesson);
[[noreturn]] void CursorLoop();
