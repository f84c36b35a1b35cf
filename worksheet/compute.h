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
void ComputeAll();
