#include "worksheet/compute.h"

#include <algorithm>
#include <string_view>

#include "formula/formula.h"
#include "runtime/scoped.h"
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
  ComputeCellValue(column, row, equation);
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

void ComputeCellValue(int column, int row, const ShortString& equation) {
  ComputeCell(row, equation);
  if (Sheet.Evaluated) WorksheetCell(column, row).Value = Sheet.ComputeResult;
}

void ComputeAll(void (*each)(int column, int row, const ShortString& equation)) {
  if (each == nullptr) each = ComputeAndShow;
  for (int row = 1; row <= 6; ++row) {
    if (!Sheet.EquationB.Empty()) each(2, row, Sheet.EquationB);
    if (!Sheet.EquationC.Empty()) each(3, row, Sheet.EquationC);
  }
}

namespace {

// Where the reading of equation stops, its letters standing for numbers as
// Compute puts them in: 0 at its end, else the 1-based position of the
// equation's character the reading stops at.
std::size_t ReadingStop(const ShortString& equation) {
  // A letter becomes "(1)", and maybe a "*" beside it, as for a cell of 1.
  // The equation is read with the point alone, whatever the run's language.
  ScopedValue value(Sheet.ValueText, ShortString("1"));
  ScopedValue point(Sheet.DecimalMark, '.');
  auto substituted = [](ShortString text) {
    SubstituteLetter('A', text);
    SubstituteLetter('B', text);
    return text;
  };
  int stop = ReadingStopsAt(substituted(equation));
  if (stop == 0) return 0;
  // The equation's character whose substituted text reaches the stop.
  std::size_t at = 1;
  while (at < equation.Length() && substituted(equation.Copy(1, at)).Length() < static_cast<std::size_t>(stop)) ++at;
  return at;
}

}  // namespace

std::size_t UnreadableAt(const ShortString& equation) {
  int opened = 0;
  std::size_t firstOpen = 0;
  for (std::size_t i = 1; i <= equation.Length(); ++i) {
    if (equation.At(i) == '(' && opened++ == 0) firstOpen = i;
    if (equation.At(i) == ')' && --opened < 0) return i;
  }
  if (opened > 0) return firstOpen;
  return ReadingStop(equation);
}

ShortString ReadablePart(const ShortString& equation) {
  std::int16_t unpaired = 0;
  CheckParens(equation, unpaired);
  if (unpaired != 0) return {};
  // The reading stops with the values it has so far: what comes before the
  // stop gives them too, once the parentheses open there are closed.
  std::size_t stop = ReadingStop(equation);
  if (stop == 0) return equation;
  ShortString part = equation.Copy(1, stop - 1);
  while (!part.Empty() && part.Last() == ' ') part.Truncate(part.Length() - 1);
  if (part.Empty()) return "0";
  int opened = 0;
  for (char c : part.View()) opened += c == '(' ? 1 : c == ')' ? -1 : 0;
  for (; opened > 0; --opened) part.Append(')');
  // A character after an "E" is taken into its number whatever it is, so a
  // parenthesis there is none; such an equation is left as it is.
  return UnreadableAt(part) == 0 ? part : equation;
}
