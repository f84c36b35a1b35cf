// The formula evaluator: arithmetic text to a Number by recursive descent.
#pragma once

#include "runtime/number.h"
#include "runtime/shortstring.h"

// Evaluates text; errorPos is 0 when the reading ended at the end of the text,
// else the 1-based position of the character where it stopped. The leading
// "." and "+" rewrites are made in text itself, so callers pass a scratch
// copy. A decimalMark other than "." is read as the point is, and the point
// still reads too, as children who write 2,5 may also type 2.5. Arithmetic
// faults end the program through RunError.
void EvaluateFormula(ShortString& text, Number& value, int& errorPos, char decimalMark = '.');

// text with each decimalMark written as a point: what EvaluateFormula reads
// with the point alone just as it reads text with decimalMark, for whatever
// takes equations with the point only.
ShortString WithDecimalPoint(const ShortString& text, char decimalMark);

// Where EvaluateFormula would stop reading text with the point alone: 0 at
// its end, else the 1-based position in text as given (before the
// rewrites). Nothing is computed, so no arithmetic fault cuts the reading
// short.
int ReadingStopsAt(const ShortString& text);
