#include "worksheet/worksheet.h"

#include <algorithm>
#include <string>
#include <vector>

#include "formula/formula.h"
#include "screen/keys.h"
#include "screen/screen.h"
#include "screen/texts.h"
#include "textfmt/textfmt.h"
#include "worksheet/command_menu.h"

WorksheetState Sheet;

namespace {

struct LockIndicatorRow {
  std::uint8_t Mask;
  const char* Text;
};

// Row i is shown at column LockIndicatorSpacing * i of screen row 2.
constexpr LockIndicatorRow LockIndicator[4] = {
    {0x80, "INSERT"}, {0x40, "CAPSLOCK"}, {0x20, "NUMLOCK"}, {0x10, "SCROLL"}};

Cell& CurrentCell() { return WorksheetCell(Sheet.CurrentColumn, Sheet.CurrentRow); }

ShortString CurrentCellName() {
  return ShortString() + static_cast<char>('A' + Sheet.CurrentColumn - 1) + static_cast<char>('0' + Sheet.CurrentRow);
}

bool StartsNumber(std::uint8_t c) { return c == '-' || IsDigit(c); }

void HandleEntryKey(std::uint8_t c) {
  if (c == CharBackspace) {
    if (!Sheet.EntryText.Empty()) Sheet.EntryText.Truncate(Sheet.EntryText.Length() - 1);
  } else if (c == '-') {
    if (Sheet.EntryText.First() != '-')
      Sheet.EntryText.Insert("-", 1);
    else
      Sheet.EntryText.Append('-');
  } else {
    Sheet.EntryText.Append(c);
  }
  if (Sheet.EntryText == ShortString("-")) return;
  int errorPos = 0;
  CurrentCell().Value = TextToReal(Sheet.EntryText, errorPos);  // a text that is no number reads as 0
  ShowCell(CurrentCell());
}

// A key, or a click, or a paste; the wheel turns as Up and Down.
InputEvent ReadWorksheetInput() {
  if (!Sheet.PastedKeys.empty()) {
    KeyCode key = Sheet.PastedKeys.front();
    Sheet.PastedKeys.pop_front();
    return key;
  }
  InputEvent event = ReadInput();
  if (event.Mouse && event.Mouse->Action == MouseAction::WheelUp) return KeyUp;
  if (event.Mouse && event.Mouse->Action == MouseAction::WheelDown) return KeyDown;
  return event;
}

// The cell under a click: column c covers screen columns 10c+1 to 10c+10
// (and C also 41), row r screen rows 3r+1 to 3r+3, so the border column two
// cells share belongs to the one on its right.
bool CellUnder(const MouseEvent& mouse, std::int16_t& column, std::int16_t& row) {
  if (mouse.Row < 4 || mouse.Row > 21 || mouse.Column < 11 || mouse.Column > 41) return false;
  column = static_cast<std::int16_t>(std::min(3, (mouse.Column - 1) / 10));
  row = static_cast<std::int16_t>((mouse.Row - 1) / 3);
  return true;
}

// Types a number into the current cell, starting with key; returns the key
// that ended the entry, whose scan code still moves the highlight, or the
// click on a cell that ended it. A click anywhere else changes nothing.
InputEvent EnterNumber(KeyCode key) {
  Sheet.EntryText.Clear();
  HandleEntryKey(KeyChar(key));
  for (;;) {
    InputEvent event = ReadWorksheetInput();
    std::int16_t column = 0, row = 0;
    if (event.Mouse) {
      if (CellUnder(*event.Mouse, column, row)) return event;
    } else if (StartsNumber(KeyChar(event.Key)) || KeyChar(event.Key) == CharBackspace) {
      HandleEntryKey(KeyChar(event.Key));
    } else {
      return event;
    }
  }
}

// A paste of whole numbers is typed from the current cell down, each number
// as if its keys were typed and then Down, as far as row 6; false, with
// nothing typed, when it holds anything else, and when numbers are left
// over (those are dropped), to be told with a beep.
bool Paste(std::string_view text) {
  std::vector<std::string> numbers = PastedNumbers(text);
  const auto rows = static_cast<std::size_t>(7 - Sheet.CurrentRow);
  const bool whole = !numbers.empty() && numbers.size() <= rows;
  numbers.resize(std::min(numbers.size(), rows));
  for (const std::string& number : numbers) {
    for (char c : number) Sheet.PastedKeys.push_back(CharKey(static_cast<std::uint8_t>(c)));
    Sheet.PastedKeys.push_back(KeyDown);
  }
  return whole;
}

void MoveTo(const MouseEvent& mouse) {
  std::int16_t column = 0, row = 0;
  if (!CellUnder(mouse, column, row)) return;
  Sheet.CurrentColumn = column;
  Sheet.CurrentRow = row;
}

void Move(std::uint8_t scan) {
  switch (scan) {
    case ScanHome:
      Sheet.CurrentColumn = 1;
      Sheet.CurrentRow = 1;
      break;
    case ScanEnd:
      Sheet.CurrentColumn = 3;
      Sheet.CurrentRow = 6;
      break;
    case ScanPgUp: Sheet.CurrentRow = 1; break;
    case ScanPgDn: Sheet.CurrentRow = 6; break;
    case ScanLeft: if (Sheet.CurrentColumn > 1) --Sheet.CurrentColumn; break;
    case ScanRight: if (Sheet.CurrentColumn < 3) ++Sheet.CurrentColumn; break;
    case ScanUp: if (Sheet.CurrentRow > 1) --Sheet.CurrentRow; break;
    case ScanDown: if (Sheet.CurrentRow < 6) ++Sheet.CurrentRow; break;
    case ScanF1: CommandMenu(); break;
    default: break;
  }
}

}  // namespace

// The exit hook, once installed, stays in the chain: only the program's end
// takes it out.
void InitWorksheet() {
  Sheet = WorksheetState{.DecimalMark = static_cast<char>(DecimalMark()), .SavedExitHook = Sheet.SavedExitHook};
}

void InitCell(std::int16_t screenRow, std::int16_t screenColumn, Cell& cell) {
  cell.ScreenRow = screenRow;
  cell.ScreenColumn = screenColumn;
  cell.Value = 1;
  cell.ShowDecimals = false;
  cell.DisplayText.Clear();
}

void ClearCell(Cell& cell) {
  cell.Value = 0;
  cell.DisplayText.Clear();
}

ShortString CellShown(const Cell& cell) {
  ShortString text;
  if (cell.Value > 10000) {
    text = "******";
  } else if (IsWhole(cell.Value)) {
    text = FormatNumber("######", cell.Value);
    if (cell.ShowDecimals) {
      // A whole value from -99999 to -10000 fills all six places; it keeps
      // its text, as there is no blank to give up for the point.
      if (text.First() == ' ')
        text = text.Copy(2, 5) + Sheet.DecimalMark;
      else if (text == ShortString("******"))
        text = ShortString("*****") + Sheet.DecimalMark;
    }
  } else {
    // The field's last separator is its decimal mark, a comma as well as a point.
    text = cell.ShowDecimals ? FormatNumber(ShortString("###") + Sheet.DecimalMark + "##", cell.Value)
                             : ShortString("******");
  }
  return text;
}

void ShowCell(Cell& cell) {
  ShortString text = CellShown(cell);
  cell.DisplayText = text;
  WriteText(PadRight(text, 6), cell.ScreenRow, cell.ScreenColumn + 2, Display.CurrentAttr);
}

void ClearColumn(int column) {
  for (int row = 1; row <= 6; ++row) {
    ClearCell(WorksheetCell(column, row));
    ShowCell(WorksheetCell(column, row));
  }
}

void SwapAttrColours() {
  int foreground = Display.CurrentAttr & 0x0F;
  int background = Display.CurrentAttr >> 4;
  bool bright = foreground > 7;
  bool blinking = background > 7;
  if (bright) foreground -= 8;
  if (blinking) background -= 8;
  if (bright) background += 8;
  if (blinking) foreground += 8;
  Display.CurrentAttr = static_cast<Attr>(foreground * 16 + background);
}

void ShowLockIndicators() {
  std::uint8_t flags = KeyFlags();
  for (int i = 1; i <= 4; ++i) {
    const LockIndicatorRow& lock = LockIndicator[i - 1];
    WriteChars((flags & lock.Mask) == lock.Mask ? ScreenText(lock.Text) : PadRight("", LockIndicatorSpacing), 2,
               LockIndicatorSpacing * i);
  }
}

void ShowSettingIndicators() {
  WriteChars(Sheet.PrintDecimals ? ScreenText("Decimal Printing Enabled") : PadRight("", IndicatorWidth), 2,
             IndicatorColumn);
  WriteChars(Sheet.PauseAfterCell ? ScreenText("Pause Enabled") : PadRight("", IndicatorWidth), 3, IndicatorColumn);
  WriteChars(Sheet.DelayAfterCell ? ScreenText("Delay Enabled(") + FormatNumber("####", Sheet.DelayAmount) + ')'
                                  : PadRight("", IndicatorWidth),
             4, IndicatorColumn);
}

// The whole row: blanks to its end, and a longer equation cut there instead
// of running on over the start of the row below.
void ShowEquation(const ShortString& label, const ShortString& equation, int row) {
  ShortString text = PadRight(label + equation, ScreenWidth);
  text.Truncate(ScreenWidth);
  WriteChars(text, row, 1);
}

void InitCells() {
  for (int c = 1; c <= 3; ++c)
    for (int r = 1; r <= 6; ++r)
      InitCell(static_cast<std::int16_t>(3 * r + 2), static_cast<std::int16_t>(10 * c + 2), WorksheetCell(c, r));
  Sheet.EquationB = SampleEquations ? "4+A" : "";
  Sheet.EquationC = SampleEquations ? "3*(B+2)+A" : "";
}

void DrawWorksheet() {
  CursorHidden();
  InitCells();
  for (int c = 1; c <= 3; ++c)
    for (int r = 1; r <= 6; ++r) {
      DrawBox(10 * c + 1, 3 * r + 1, 10 * c + 11, 3 * r + 3, NormalAttr, NormalAttr, "");
      ShowCell(WorksheetCell(c, r));
    }
  WriteChars("A", 3, 16);
  WriteChars("B", 3, 26);
  WriteChars("C", 3, 36);
  for (int r = 1; r <= 6; ++r) WriteChars(FormatNumber("#", r), 3 * r + 2, 7);
  Sheet.CurrentColumn = 1;
  Sheet.CurrentRow = 1;
  SwapAttrColours();
  ShowCell(CurrentCell());
  ShowEquation("B = ", Sheet.EquationB, EquationBRow);
  ShowEquation("C = ", Sheet.EquationC, EquationCRow);
  ResetAttr();
}

void TakeLesson(const LessonOptions& lesson) {
  Sheet.PrintDecimals = lesson.PrintDecimals;
  Sheet.PauseAfterCell = lesson.PauseAfterCell;
  Sheet.DelayAfterCell = lesson.DelayAfterCell;
  Sheet.DelayAmount = lesson.DelayAmount;
  Sheet.ComputeAgain = lesson.ComputeAgain;
  for (std::size_t i = 0; i < lesson.ColumnA.size(); ++i) Sheet.Worksheet[0][i].Value = lesson.ColumnA[i];
  for (auto& column : Sheet.Worksheet)
    for (Cell& cell : column) cell.ShowDecimals = Sheet.PrintDecimals;
  if (lesson.EquationBGiven) Sheet.EquationB = lesson.EquationB;
  if (lesson.EquationCGiven) Sheet.EquationC = lesson.EquationC;
}

void StartLesson(const LessonOptions& lesson) {
  TakeLesson(lesson);
  for (auto& column : Sheet.Worksheet)
    for (Cell& cell : column) ShowCell(cell);
  SwapAttrColours();
  ShowCell(CurrentCell());
  ResetAttr();
  ShowEquation("B = ", Sheet.EquationB, EquationBRow);
  ShowEquation("C = ", Sheet.EquationC, EquationCRow);
  ShowSettingIndicators();
}

// The command line and links write decimals with the point, whatever mark
// the equations were typed with.
LessonOptions CurrentLesson() {
  LessonOptions lesson{.EquationBGiven = true,
                       .EquationB = WithDecimalPoint(Sheet.EquationB, Sheet.DecimalMark),
                       .EquationCGiven = true,
                       .EquationC = WithDecimalPoint(Sheet.EquationC, Sheet.DecimalMark),
                       .ColumnA = {},
                       .PrintDecimals = Sheet.PrintDecimals,
                       .PauseAfterCell = Sheet.PauseAfterCell,
                       .DelayAfterCell = Sheet.DelayAfterCell,
                       .DelayAmount = Sheet.DelayAmount,
                       .ComputeAgain = Sheet.ComputeAgain};
  for (const Cell& cell : Sheet.Worksheet[0]) lesson.ColumnA.push_back(cell.Value);
  return lesson;
}

void CursorLoop() {
  for (;;) {
    WriteChars(ScreenText(StatusText), StatusRow, 1);
    ShowLockIndicators();
    WriteChars(CurrentCellName(), StatusRow, CellNameColumn);
    InputEvent event = ReadWorksheetInput();
    ResetAttr();
    ShowCell(CurrentCell());
    if (!event.Mouse && StartsNumber(KeyChar(event.Key)))
      event = EnterNumber(event.Key);
    else if (!event.Mouse && KeyChar(event.Key) == '/')
      CommandMenu();
    bool refused = false;
    if (event.Pasted)
      refused = !Paste(event.Text);
    else if (event.Mouse)
      MoveTo(*event.Mouse);
    else
      Move(KeyScan(event.Key));
    SwapAttrColours();
    ShowCell(CurrentCell());
    WriteChars(CurrentCellName(), StatusRow, CellNameColumn);
    WriteChars(ScreenText(StatusText), StatusRow, 1);
    ShowSettingIndicators();
    ShowLockIndicators();
    if (refused) Beep();
  }
}

std::vector<std::string> PastedNumbers(std::string_view text) {
  std::vector<std::string> numbers;
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t end = std::min(text.find_first_of("\r\n,\t ", at), text.size());
    const std::string_view item = text.substr(at, end - at);
    at = end + 1;
    if (item.empty()) continue;
    const std::string_view digits = item.substr(item[0] == '-' ? 1 : 0);
    if (digits.empty() || digits.find_first_not_of("0123456789") != std::string_view::npos) return {};
    numbers.emplace_back(item);
  }
  return numbers;
}
