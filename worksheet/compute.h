// Columns B and C computed from the equations, row by row.
#pragma once

#include <cstdint>

#include "runtime/number.h"
#include "runtime/shortstring.h"
#include "worksheet/worksheet.h"

inline constexpr char ImplicitTimesChars[] = ".0123456789";

void CheckParens(const ShortString& text, std::int16_t& error);
void SubstituteLetter(char letter, ShortString& equation);
void ComputeCell(int row, const ShortString& equation);
// The cell of column and row computed from equation; its value kept where the
// equation was not evaluated.
void ComputeCellValue(int column, int row, const ShortString& equation);
// Every cell of B and C in the order Compute takes them: shown, with the
// delays and pauses the settings ask for; or handed to each instead.
void ComputeAll(void (*each)(int column, int row, const ShortString& equation) = nullptr);

// Where an equation stops being readable, its letters standing for numbers
// as Compute puts them in: 0 when it is read to its end, else the 1-based
// position of the character the reading stops at, or of the first
// parenthesis without its pair.
std::size_t UnreadableAt(const ShortString& equation);
// An equation Compute reads to its end that gives every cell the value
// equation gives it: equation itself where it is readable; the empty
// equation where its parentheses do not pair up in number, as Compute then
// leaves the column's values as they are; else what comes before the
// reading's stop with the parentheses open there closed, or 0 for nothing.
ShortString ReadablePart(const ShortString& equation);
