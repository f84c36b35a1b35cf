// Text formatting: picture masks for Numbers, the conversions between numbers
// and text, padding, letter case, and strings kept on the heap.
#pragma once

#include <cstdint>

#include "runtime/number.h"
#include "runtime/shortstring.h"

// The mask with its first run of mask characters ("#@*$-+,.") filled in.
ShortString FormatNumber(const ShortString& mask, Number value);

ShortString PadWith(const ShortString& s, char fill, int width);
ShortString PadRight(const ShortString& s, int width);

// One heap block of exactly length + 1 bytes (the length byte, then the
// characters); null, allocating nothing, when the heap has no such block.
std::uint8_t* StoreString(const ShortString& s);
ShortString FetchString(const std::uint8_t* block);  // null reads as empty

// Only the ASCII letters change case; every other byte stays.
std::uint8_t UpCase(std::uint8_t c);
ShortString ToUpper(const ShortString& s);
ShortString ToLower(const ShortString& s);

// RealToText writes at most this many decimals.
inline constexpr int MaxDecimals = 11;

inline bool IsDigit(std::uint8_t c) { return c >= '0' && c <= '9'; }

// Fixed point, decimal rounding (12 significant digits, then half up at the
// last decimal, at most 11 significant digits), right-aligned in width.
ShortString RealToText(Number value, int width, int decimals);
ShortString IntToText(std::int32_t value, int width);

// Both report bad text only through errorPos (1-based, 0 on success) and a
// result of 0; they never end the program.
Number TextToReal(const ShortString& text, int& errorPos);
std::int32_t TextToInt(const ShortString& text, int& errorPos);
