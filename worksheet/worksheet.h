// The worksheet: 18 cells in columns A, B and C by rows 1 to 6, the equations
// and the teacher settings, the start screen and the cursor loop.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/number.h"
#include "runtime/program.h"
#include "runtime/shortstring.h"
#include "screen/keys.h"
#include "worksheet/command_line.h"

struct Menu;

struct Cell {
  std::int16_t ScreenRow;     // the middle line of the cell's box
  std::int16_t ScreenColumn;  // the first inner column; the text starts 2 further
  Number Value;
  bool ShowDecimals;
  ShortString DisplayText;
};

// Everything the worksheet keeps: the cells and the highlight, the
// equations, the teacher settings, the latest computation, the command menu
// and the exit hook it displaced.
struct WorksheetState {
  std::array<std::array<Cell, 6>, 3> Worksheet{};  // [column 1..3][row 1..6]; use WorksheetCell
  std::int16_t CurrentColumn = 1;
  std::int16_t CurrentRow = 1;
  ShortString EntryText{};
  ShortString EquationB{};
  ShortString EquationC{};
  bool PrintDecimals = false;
  // The run's language's mark before a number's decimals: the cells show it
  // and typed equations read it besides the point.
  char DecimalMark = '.';
  bool DelayAfterCell = false;
  std::int16_t DelayAmount = 1000;  // milliseconds, 0..9999
  bool PauseAfterCell = false;
  bool ComputeAgain = false;  // Compute goes back to the worksheet instead of ending the run
  ShortString ValueText{};
  Number ComputeResult = 0.0;
  std::int16_t ComputeError = 0;
  // Whether the latest ComputeCell reached the evaluator. ComputeError alone
  // cannot tell: 1 is both a parenthesis failure and a stop at the first
  // character.
  bool Evaluated = false;
  // Built at the menu's first opening. The heap, and the tree with it, is
  // handed back at every end of the program, so each run builds its own.
  Menu* CommandMenuTree = nullptr;
  ExitHook SavedExitHook = nullptr;
  std::deque<KeyCode> PastedKeys{};  // the keys a paste stands for, read before the terminal's
};
extern WorksheetState Sheet;

inline Cell& WorksheetCell(int column, int row) { return Sheet.Worksheet[column - 1][row - 1]; }

inline constexpr bool SampleEquations = true;

// The rows the worksheet writes outside its cells.
inline constexpr int StatusRow = 1;
inline constexpr int MenuHelpRow = StatusRow;  // the menu's help line covers the status line
inline constexpr int EquationBRow = 23;
inline constexpr int EquationCRow = 24;
inline constexpr int QuestionRow = 25;

// The equation field's width: what goes past it is dropped as it is typed.
inline constexpr int EquationWidth = 79;

inline constexpr char StatusText[] = "Enter a slash (\"/\") to obtain menu.";

// Where row 1 shows the current cell's name, after the status text.
inline constexpr int CellNameColumn = 77;
// Lock indicator i of row 2 stands at column LockIndicatorSpacing * i.
inline constexpr int LockIndicatorSpacing = 9;
// The settings' indicators of rows 2 to 4: each blanked by this many columns.
inline constexpr int IndicatorColumn = 56;
inline constexpr int IndicatorWidth = 24;

// The worksheet's start values: the whole record but the exit hook.
void InitWorksheet();

void InitCell(std::int16_t screenRow, std::int16_t screenColumn, Cell& cell);
void ClearCell(Cell& cell);
// The six characters a cell shows for its value.
ShortString CellShown(const Cell& cell);
void ShowCell(Cell& cell);
void ClearColumn(int column);
void SwapAttrColours();
void ShowLockIndicators();
void ShowSettingIndicators();
// "B = " or "C = " and the equation on its row.
void ShowEquation(const ShortString& label, const ShortString& equation, int row);
// Every cell's and equation's start value, nothing drawn.
void InitCells();
void DrawWorksheet();
// The lesson the command line prepared, into the worksheet without drawing;
// StartLesson puts it over the start screen too.
void TakeLesson(const LessonOptions& lesson);
void StartLesson(const LessonOptions& lesson);
// The worksheet as it stands as a lesson: every value of column A, both
// equations and the settings.
LessonOptions CurrentLesson();
[[noreturn]] void CursorLoop();

// The whole numbers a paste holds, one for each of its lines or of its items
// between commas, tabs and blanks; none when anything else is in it.
std::vector<std::string> PastedNumbers(std::string_view text);
