#include "formula/formula.h"

#include <cstdint>

#include "textfmt/textfmt.h"

namespace {

constexpr std::uint8_t EndChar = 13;  // carriage return: the end of the text, also inside it

// The reader of one evaluation. Nesting is bounded by the text's 255
// characters, so plain recursion needs no depth guard.
struct Reader {
  const ShortString& Text;
  int Position = 0;  // 1-based index of Current
  std::uint8_t Current = EndChar;
  std::uint8_t Mark = '.';  // read as the point, besides the point itself
  bool Computing = true;  // false: only read, every value 0
};

bool IsMark(const Reader& r, std::uint8_t c) { return c == '.' || c == r.Mark; }

// One character on, past any blanks; past the end reads as the end.
void Advance(Reader& r) {
  do {
    ++r.Position;
    r.Current = r.Position <= static_cast<int>(r.Text.Length()) ? r.Text.At(r.Position) : EndChar;
  } while (r.Current == ' ');
}

void SkipDigits(Reader& r) {
  while (IsDigit(r.Current)) Advance(r);
}

Number Expression(Reader& r);

// number -> digit {digit} [mark {digit}] ["E" any {digit}]
// Blanks among the characters are dropped, and a mark is handed on as the
// point TextToReal reads. A text TextToReal rejects counts as 0 and is not
// reported: the reading goes on after it.
Number ReadNumber(Reader& r) {
  int first = r.Position;
  SkipDigits(r);
  if (IsMark(r, r.Current)) {
    Advance(r);
    SkipDigits(r);
  }
  if (r.Current == 'E') {
    Advance(r);
    // The character after "E" is taken whatever it is, but never the end.
    if (r.Current != EndChar) Advance(r);
    SkipDigits(r);
  }
  ShortString digits;
  for (int i = first; i < r.Position; ++i)
    if (r.Text.At(i) != ' ') digits.Append(IsMark(r, r.Text.At(i)) ? std::uint8_t{'.'} : r.Text.At(i));
  int numberError = 0;
  return TextToReal(digits, numberError);
}

// primary -> number | "(" expression [")"] | nothing
// A missing operand uses no character and counts as 0; a ")" missing at the
// end of the text is not reported, one missing elsewhere shows as the
// character that stands there instead.
Number Primary(Reader& r) {
  if (IsDigit(r.Current)) return ReadNumber(r);
  if (r.Current != '(') return 0.0;
  Advance(r);
  Number value = Expression(r);
  if (r.Current == ')') Advance(r);
  return value;
}

// signedfactor -> ["-"] primary
Number SignedFactor(Reader& r) {
  if (r.Current != '-') return Primary(r);
  Advance(r);
  Number value = Primary(r);
  return r.Computing ? NumNeg(value) : 0.0;
}

// power -> signedfactor {"^" signedfactor}, left to right
// x ^ y is exp(y * ln x), with y read before ln x is taken.
Number Power(Reader& r) {
  Number value = SignedFactor(r);
  while (r.Current == '^') {
    Advance(r);
    Number exponent = SignedFactor(r);
    value = r.Computing ? NumExp(NumMul(exponent, NumLn(value))) : 0.0;
  }
  return value;
}

// term -> power {("*" | "/") power}
Number Term(Reader& r) {
  Number value = Power(r);
  while (r.Current == '*' || r.Current == '/') {
    std::uint8_t op = r.Current;
    Advance(r);
    Number operand = Power(r);
    if (r.Computing) value = op == '*' ? NumMul(value, operand) : NumDiv(value, operand);
  }
  return value;
}

// expression -> term {("+" | "-") term}
Number Expression(Reader& r) {
  Number value = Term(r);
  while (r.Current == '+' || r.Current == '-') {
    std::uint8_t op = r.Current;
    Advance(r);
    Number operand = Term(r);
    if (r.Computing) value = op == '+' ? NumAdd(value, operand) : NumSub(value, operand);
  }
  return value;
}

// The rewrites before the reading; hands back how far they moved the text
// (1: a "0" in front, -1: the "+" gone).
int Rewrite(const Reader& r, ShortString& text) {
  // '.5' reads as '0.5'; a leading "+" goes after that test, so '+.5' keeps
  // its point first and stops there.
  if (IsMark(r, text.First())) {
    text.Insert("0", 1);
    return 1;
  }
  if (text.First() != '+') return 0;
  text.Delete(1, 1);
  return -1;
}

}  // namespace

void EvaluateFormula(ShortString& text, Number& value, int& errorPos, char decimalMark) {
  Reader r{text};
  r.Mark = static_cast<std::uint8_t>(decimalMark);
  Rewrite(r, text);
  Advance(r);
  value = Expression(r);
  errorPos = r.Current == EndChar ? 0 : r.Position;
}

int ReadingStopsAt(const ShortString& text) {
  ShortString copy = text;
  Reader r{copy};
  r.Computing = false;
  int moved = Rewrite(r, copy);
  Advance(r);
  Expression(r);
  return r.Current == EndChar ? 0 : r.Position - moved;
}

ShortString WithDecimalPoint(const ShortString& text, char decimalMark) {
  ShortString pointed = text;
  for (std::size_t i = 1; i <= pointed.Length(); ++i)
    if (pointed.At(i) == static_cast<std::uint8_t>(decimalMark)) pointed.SetAt(i, '.');
  return pointed;
}
