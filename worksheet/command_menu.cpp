#include "worksheet/command_menu.h"

#include "editor/editor.h"
#include "editor/prompts.h"
#include "runtime/program.h"
#include "runtime/scoped.h"
#include "screen/screen.h"
#include "screen/texts.h"
#include "textfmt/textfmt.h"
#include "worksheet/compute.h"
#include "worksheet/worksheet.h"

const char ProductBanner[] = "TUMBLIX / the arithmetic worksheet for children";

namespace {

// The whole row: a 79-character field behind its prompt reaches column 80.
void ClearQuestionRow() { WriteChars(PadRight("", ScreenWidth), QuestionRow, 1); }

bool AskSetting(std::string_view question) { return AskYesNo(ScreenText(question), QuestionRow, 1, NormalAttr, 'N'); }

void EnterEquation(std::string_view prompt, ShortString& equation, const ShortString& label, int row) {
  bool escaped = false;
  equation.Clear();
  EditLine(ScreenText(prompt), QuestionRow, 1, EquationWidth, NormalAttr, NormalAttr, NormalAttr, escaped, equation);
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
    EditInteger(ScreenText("Enter the delay amount(max=9999):"), QuestionRow, 1, DelayWidth, NormalAttr, NormalAttr, 0,
                9999, escaped, Sheet.DelayAmount);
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

// A page in a browser has no shell prompt; the run there ends with a button
// that starts it again.
#ifdef __EMSCRIPTEN__
constexpr char ClosingText[] = "Demo version of TUMBLIX stops. To rerun, choose Start again below.";
#else
constexpr char ClosingText[] = "Demo version of TUMBLIX stops. To rerun, type tumblix at the shell prompt.";
#endif

// The end of the demonstration: compute once, say goodbye, end the program.
[[noreturn]] void ComputeAndStop() {
  ComputeAll();
  DelayMs(1000);
  ClearScreen();
  WriteChars(ScreenText(ProductBanner), QuestionRow - 1, 1);
  bool escaped = false;
  // An empty field of its own, so the lesson keeps its equation C to the end.
  ShortString typed;
  // The line only waits for Enter or Esc: a click or a paste there does nothing.
  ScopedValue message(Editor.EditIsField, false);
  EditLine(ScreenText(ClosingText), QuestionRow, 1, 79, NormalAttr, NormalAttr, NormalAttr, escaped, typed);
  ClearScreen();
  Halt(0);
}

// Waits for any key with text on row 25 and the cursor after it; Ctrl-Break
// still ends the program.
void WaitOnQuestionRow(std::string_view english) {
  ShortString text = ScreenText(english);
  int position = 0;
  int shape = 0;
  SaveCursor(position, shape);
  WriteText(text, QuestionRow, 1, NormalAttr);
  SetCursorPos(static_cast<int>(text.Length()) + 1, QuestionRow);
  CursorNormal();
  ReadKeyStroke();
  RestoreCursor(position, shape);
  ClearQuestionRow();
}

// Compute for a run that goes on: an arithmetic fault stops the computation,
// keeping the cells done before it, and says what went wrong.
void ComputeAndGoOn() {
  switch (int fault = CatchRunError([] { ComputeAll(); })) {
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
    case ComputeCommand:
      if (!Sheet.ComputeAgain) ComputeAndStop();
      ComputeAndGoOn();
      return true;  // straight back to the worksheet
    case EnterBCommand: EnterEquation("Enter the equation: B =", Sheet.EquationB, "B = ", EquationBRow); break;
    case EnterCCommand: EnterEquation("Enter the equation: C =", Sheet.EquationC, "C = ", EquationCRow); break;
    case ExitMenuCommand: return true;
    case StopCommand: Halt(0);
    case ClearACommand:
    case ClearBCommand:
    case ClearCCommand: ClearColumn(code - ClearACommand + 1); break;
    case ClearAllCommand:
      for (int column = 1; column <= 3; ++column) ClearColumn(column);
      break;
    case PrintDecimalsCommand: SetPrintDecimals(); break;
    case DelayCommand: SetDelay(); break;
    case PauseCommand: SetPause(); break;
    default: break;
  }
  return false;
}

// An entry in the run's language: a translation brings its own select letter.
void AddCommandEntry(std::string_view name, std::uint8_t position, std::uint8_t letterPos, std::int32_t code,
                     std::string_view help) {
  EntryName entry = ScreenEntryName(name, letterPos);
  AddEntry(entry.Name, position, entry.LetterPos, code, ScreenText(help));
}

}  // namespace

void BuildCommandMenu(Menu*& menu) {
  menu = CreateMenu(MenuKeySet{}, nullptr);
  AddPane(MainPaneLeft, 2, MenuHelpRow, 0, MenuFrame, MenuColours, "");
  // With --again, Compute no longer ends the run: its help line says what it does then.
  AddCommandEntry("Compute", 1, 1, ComputeCommand,
                  Sheet.ComputeAgain ? "Tumblix does the calculations, then waits for a key."
                                     : "Tumblix demo does calculations and then exits.");
  AddCommandEntry("Clear", 2, 1, NoCommand, "Clear all or part of Tumblix Spreadsheet.");
  AddPane(ClearPaneLeft, 6, MenuHelpRow, 0, MenuFrame, MenuColours, "");
  AddCommandEntry("Clear A", 1, 2, ClearACommand, "Clear entries in column A to zero.");
  AddCommandEntry("Clear B", 2, 3, ClearBCommand, "Clear entries in column B to zero.");
  AddCommandEntry("Clear C", 3, 4, ClearCCommand, "Clear entries in column C to zero.");
  AddCommandEntry("Clear All", 4, 7, ClearAllCommand, "Clear the entire Tumblix Spreadsheet to zeros.");
  EndPane();
  AddCommandEntry("Enter B= equation", 3, 7, EnterBCommand, "Create a new equation for computing column B.");
  AddCommandEntry("Enter C= equation", 4, 7, EnterCCommand, "Create a new equation for computing column C.");
  AddCommandEntry("Teacher/Parent", 5, 1, NoCommand, "");
  AddPane(SettingsPaneLeft, 9, MenuHelpRow, 0, MenuFrame, MenuColours, "");
  AddCommandEntry("Print Decimals?", 1, 1, PrintDecimalsCommand, "Should Tumblix print numbers with decimal points?");
  AddCommandEntry("Delay after each computation", 2, 1, DelayCommand, "Should the computer delay after each cell?");
  AddCommandEntry("Pause after each computation", 3, 1, PauseCommand, "Should the computer pause after each cell?");
  EndPane();
  AddCommandEntry("eXit this menu", 6, 2, ExitMenuCommand, "Go back to cursor keys. Press F1 for menu.");
  AddCommandEntry("Stop Tumblix", 7, 1, StopCommand, "Stop the Tumblix program.");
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
    // A click beside the menu leaves it, as "eXit this menu" does.
    bool leave = Sheet.CommandMenuTree->ClickedOutside || (key == MenuEnter && CarryOut(code));
    ClearQuestionRow();
    if (leave) return;
  }
}
