/*
 * Builds the worksheet as text, a grid of boxes under its title and equations. PrintSheet resets
 * the shared Sheet, puts the lesson in and, for an answer sheet, computes through a callback that
 * notes each cell, so that a fault can be reported with its place. The text grows in a local
 * string and reaches out only once computing has succeeded.
 */
#include "worksheet/print.h"

#include "lang/lang.h"
#include "runtime/program.h"
#include "worksheet/compute.h"
#include "worksheet/worksheet.h"

namespace {

// The cell being computed, for the line that says where Compute stopped.
struct Reached {
  int Column = 0;
  int Row = 0;
} Reached;

void ComputeReached(int column, int row, const ShortString& equation) {
  // Noted before computing, so that after a fault PrintSheet still finds the cell it happened in.
  Reached = {column, row};
  ComputeCellValue(column, row, equation);
}

// The default text serves 207: PrintSheet hands codes other than these three to RunError first.
std::string_view FaultText(int code) {
  switch (code) {
    case 200: return "Division by zero.";
    case 205: return "A number grew too large to compute.";
    default: return "A power of a number of 0 or less cannot be computed.";
  }
}

// A line of the grid: left, the joints between the columns, right.
std::string Rule(std::string_view left, std::string_view joint, std::string_view right) {
  std::string line = "     ";
  line += left;
  for (int column = 1; column <= 3; ++column) {
    // Eight dashes span a cell's six characters and the blank on either side.
    for (int i = 0; i < 8; ++i) line += "─";
    line += column < 3 ? joint : right;
  }
  return line + '\n';
}

}  // namespace

int PrintSheet(const LessonOptions& lesson, SheetKind kind, std::string& out, std::string& err) {
  InitWorksheet();
  InitCells();
  // Comes after InitCells, which would put the start values and sample equations back over the
  // lesson.
  TakeLesson(lesson);
  if (kind == SheetKind::Answers) {
    if (int fault = CatchRunError([] { ComputeAll(ComputeReached); })) {
      if (fault != 200 && fault != 205 && fault != 207) RunError(fault);
      // Column 2 and row 5 give "B5".
      std::string cell{static_cast<char>('A' + Reached.Column - 1), static_cast<char>('0' + Reached.Row)};
      err += FillIn(Translated("tumblix: Compute stops at cell %s: %s"), {cell, Translated(FaultText(fault))}) + '\n';
      return ComputeStopsExitCode;
    }
  }
  std::string sheet(Translated(kind == SheetKind::Answers ? "Tumblix: answer sheet" : "Tumblix: practice sheet"));
  sheet.append("\n\nB = ").append(Sheet.EquationB.View());
  sheet.append("\nC = ").append(Sheet.EquationC.View()).append("\n\n");
  sheet.append("         A        B        C\n");
  sheet += Rule("┌", "┬", "┐");
  for (int row = 1; row <= 6; ++row) {
    sheet.append("   ").append(1, static_cast<char>('0' + row)).append(" │");
    for (int column = 1; column <= 3; ++column) {
      bool shown = column == 1 || kind == SheetKind::Answers;
      sheet.append(" ").append(shown ? CellShown(WorksheetCell(column, row)).View() : "      ").append(" │");
    }
    sheet += '\n';
    sheet += row < 6 ? Rule("├", "┼", "┤") : Rule("└", "┴", "┘");
  }
  out += sheet;
  return 0;
}
