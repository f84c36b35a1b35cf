#include "worksheet/compute.h"

#include <algorithm>
#include <string_view>

#include "formula/formula.h"
#include "screen/screen.h"
#include "textfmt/textfmt.h"
#include "worksheet/worksheet.h"

namespace {

// The sheet's decimal mark counts as the point does.
bool IsImplicitTimes(std::uint8_t c) {
  return std::string_view(ImplicitTimesChars).find(static_cast<char>(c)) != std::string_view::npos ||
         c == static_cast<std::uint8_t>(Sheet.DecimalMark);
}

// Whole values without decimals, others with three and the sheet's mark;
// right-aligned in six places. A longer text is kept whole, so the formula
// gets the right value.
void SetValueText(Number value) {
  Sheet.ValueText = RealToText(value, 6, IsWhole(value) ? 0 : 3);
  if (std::size_t point = Sheet.ValueText.Pos('.')) Sheet.ValueText.SetAt(point, Sheet.DecimalMark);
}

// A cell whose equation was not evaluated keeps its value: ComputeResult
// would still hold another cell's result.
void ComputeAndShow(int column, int row, const ShortString& equation) {
  Cell& cell = WorksheetCell(column, row);
  ComputeCell(row, equation);
  if (Sheet.Evaluated) cell.Value = Sheet.ComputeResult;
  ShowCell(cell);
  if (Sheet.DelayAfterCell) DelayMs(static_cast<unsigned>(std::max<int>(Sheet.DelayAmount, 0)));
  if (Sheet.PauseAfterCell) ReadChar();
}

}  // namespace

void CheckParens(const ShortString& text, std::int16_t& error) {
  // Counts only: ")(" passes, and the evaluator stops at its first character.
  int opened = 0;
  for (char c : text.View()) opened += c == '(' ? 1 : c == ')' ? -1 : 0;
  error = opened == 0 ? 0 : 1;
}

void SubstituteLetter(char letter, ShortString& equation) {
  // Each pass takes one letter out (or it falls off the end of a full text),
  // and the value text holds no letters, so the loop ends.
  while (std::size_t p = equation.Pos(letter)) {
    if (p > 1 && IsImplicitTimes(equation.At(p - 1))) equation.Insert("*", p++);
    if (IsImplicitTimes(equation.At(p + 1))) equation.Insert("*", p + 1);
    equation.Delete(p, 1);
    equation.Insert(("(" + Sheet.ValueText + ')').View(), p);
  }
}

void ComputeCell(int row, const ShortString& equation) {
  ShortString formula = equation;
  SetValueText(WorksheetCell(1, row).Value);
  SubstituteLetter('A', formula);
  SetValueText(WorksheetCell(2, row).Value);
  SubstituteLetter('B', formula);
  CheckParens(formula, Sheet.ComputeError);
  Sheet.Evaluated = Sheet.ComputeError == 0;
  if (!Sheet.Evaluated) return;
  int errorPos = 0;
  EvaluateFormula(formula, Sheet.ComputeResult, errorPos, Sheet.DecimalMark);
  Sheet.ComputeError = static_cast<std::int16_t>(errorPos);
}

void ComputeAll() {
  for (int row = 1; row <= 6; ++row) {
    if (!Sheet.EquationB.Empty()) ComputeAndShow(2, row, Sheet.EquationB);
    if (!Sheet.EquationC.Empty()) ComputeAndShow(3, row, Sheet.EquationC);
  }
}
