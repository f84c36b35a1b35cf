#include "worksheet/command_menu.h"

#include "editor/editor.h"
#include "editor/prompts.h"
#include "runtime/program.h"
#include "screen/screen.h"
#include "textfmt/textfmt.h"
#include "worksheet/compute.h"
#include "worksheet/worksheet.h"

const char ProductBanner[] = "TUMBLIX / the arithmetic worksheet for children";

namespace {

constexpr MenuKey EnterKey = 13;

// The whole row: a 79-character field behind its prompt reaches column 80.
void ClearQuestionRow() { WriteChars(PadRight("", ScreenWidth), 25, 1); }

bool AskSetting(const ShortString& question) { return AskYesNo(question, 25, 1, 7, 'N'); }

void EnterEquation(const ShortString& prompt, ShortString& equation, const ShortString& label, int row) {
  bool escaped = false;
  equation.Clear();
  EditLine(prompt, 25, 1, 79, 7, 7, 7, escaped, equation);
  equation = ToUpper(equation);
  ShowEquation(label, equation, row);
}

void SetPrintDecimals() {
  Sheet.PrintDecimals = AskSetting("Do you want Tumblix to print numbers with decimal points?");
  ShowSettingIndicators();
  ClearQuestionRow();
  // The cells take the new format the next time each is drawn.
  for (auto& column : Sheet.Worksheet)
    for (Cell& cell : column) cell.ShowDecimals = Sheet.PrintDecimals;
}

void SetDelay() {
  if (AskSetting("Should Tumblix to delay a few seconds after each cell computation?")) {
    ClearQuestionRow();
    Sheet.DelayAfterCell = true;
    bool escaped = false;
    EditInteger("Enter the delay amount(max=9999):", 25, 1, 4, 7, 7, 0, 9999, escaped, Sheet.DelayAmount);
    ClearQuestionRow();
  } else {
    Sheet.DelayAfterCell = false;
  }
  ShowSettingIndicators();
}

void SetPause() {
  Sheet.PauseAfterCell = AskSetting("Should Tumblix wait for <RETURN> after each cell computation?");
  ClearQuestionRow();
  ShowSettingIndicators();
}

// The end of the demonstration: compute once, say goodbye, end the program.
[[noreturn]] void ComputeAndStop() {
  ComputeAll();
  DelayMs(1000);
  ClearScreen();
  WriteChars(ProductBanner, 24, 1);
  bool escaped = false;
  Sheet.EquationC.Clear();
  EditLine("Demo version of TUMBLIX stops. To rerun, type tumblix at the shell prompt.", 25, 1, 79, 7, 7, 7,
           escaped, Sheet.EquationC);
  ClearScreen();
  Halt(0);
}

// Waits for any key with text on row 25 and the cursor after it; Ctrl-Break
// still ends the program.
void WaitOnQuestionRow(const ShortString& text) {
  int position = 0;
  int shape = 0;
  SaveCursor(position, shape);
  WriteText(text, 25, 1, 0x07);
  SetCursorPos(static_cast<int>(text.Length()) + 1, 25);
  CursorNormal();
  ReadKeyStroke();
  RestoreCursor(position, shape);
  ClearQuestionRow();
}

// Compute for a run that goes on: an arithmetic fault stops the computation,
// keeping the cells done before it, and says what went wrong.
void ComputeAndGoOn() {
  switch (int fault = CatchRunError(ComputeAll)) {
    case 0: WaitOnQuestionRow("Press any key to go on."); break;
    case 200: WaitOnQuestionRow("Division by zero. Press any key to go on."); break;
    case 205: WaitOnQuestionRow("A number grew too large to compute. Press any key to go on."); break;
    case 207: WaitOnQuestionRow("A power of a number of 0 or less cannot be computed. Press any key to go on."); break;
    default: RunError(fault);  // no arithmetic fault: it ends the program as ever
  }
}

// Carries out the command of a chosen entry; true for "eXit this menu".
bool CarryOut(std::int32_t code) {
  switch (code) {
    case 2:
      if (!Sheet.ComputeAgain) ComputeAndStop();
      ComputeAndGoOn();
      return true;  // straight back to the worksheet
    case 4: EnterEquation("Enter the equation: B =", Sheet.EquationB, "B = ", 23); break;
    case 5: EnterEquation("Enter the equation: C =", Sheet.EquationC, "C = ", 24); break;
    case 7: return true;
    case 8: Halt(0);
    case 30:
    case 31:
    case 32: ClearColumn(code - 29); break;
    case 33:
      for (int column = 1; column <= 3; ++column) ClearColumn(column);
      break;
    case 61: SetPrintDecimals(); break;
    case 62: SetDelay(); break;
    case 63: SetPause(); break;
    default: break;
  }
  return false;
}

}  // namespace

void BuildCommandMenu(Menu*& menu) {
  menu = CreateMenu(MenuKeySet{}, nullptr);
  AddPane(42, 2, 1, 0, MenuFrame, MenuColours, "");
  AddEntry("Compute", 1, 1, 2, "Tumblix demo does calculations and then exits.");
  AddEntry("Clear", 2, 1, 0, "Clear all or part of Tumblix Spreadsheet.");
  AddPane(46, 6, 1, 0, MenuFrame, MenuColours, "");
  AddEntry("Clear A", 1, 2, 30, "Clear entries in column A to zero.");
  AddEntry("Clear B", 2, 3, 31, "Clear entries in column B to zero.");
  AddEntry("Clear C", 3, 4, 32, "Clear entries in column C to zero.");
  AddEntry("Clear All", 4, 7, 33, "Clear the entire Tumblix Spreadsheet to zeros.");
  EndPane();
  AddEntry("Enter B= equation", 3, 7, 4, "Create a new equation for computing column B.");
  AddEntry("Enter C= equation", 4, 7, 5, "Create a new equation for computing column C.");
  AddEntry("Teacher/Parent", 5, 1, 0, "");
  AddPane(48, 9, 1, 0, MenuFrame, MenuColours, "");
  AddEntry("Print Decimals?", 1, 1, 61, "Should Tumblix print numbers with decimal points?");
  AddEntry("Delay after each computation", 2, 1, 62, "Should the computer delay after each cell?");
  AddEntry("Pause after each computation", 3, 1, 63, "Should the computer pause after each cell?");
  EndPane();
  AddEntry("eXit this menu", 6, 2, 7, "Go back to cursor keys. Press F1 for menu.");
  AddEntry("Stop Tumblix", 7, 1, 8, "Stop the Tumblix program.");
  EndPane();
  FinishMenu(menu);
}

void CommandMenu() {
  // Built once and kept; later openings start every pane at its first entry.
  if (Sheet.CommandMenuTree == nullptr)
    BuildCommandMenu(Sheet.CommandMenuTree);
  else
    FinishMenu(Sheet.CommandMenuTree);
  for (;;) {
    MenuKey key = 0;
    std::int32_t code = RunMenu(Sheet.CommandMenuTree, key);
    CloseMenu(Sheet.CommandMenuTree, false);
    // Key 0 means the menu system ran out of memory and will answer every
    // run the same way at once: give the cursor keys back instead of spinning.
    if (key == 0) {
      Beep();
      return;
    }
    bool leave = key == EnterKey && CarryOut(code);
    ClearQuestionRow();
    if (leave) return;
  }
}
