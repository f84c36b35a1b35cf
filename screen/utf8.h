// Reading UTF-8: how long a character is from its first byte, and whether
// the bytes make it. Text made by the program and the catalogues is read
// leniently (a lead byte's length from its bits alone); what a terminal
// types is read strictly, refusing the lead bytes that start only overlong
// or out-of-range forms (C0, C1, F5-FF).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

enum class Utf8Rules : std::uint8_t { Lenient, Strict };

// The bytes of the character lead starts: 1 for ASCII, 2 to 4 for a lead
// byte, 0 for a byte that starts none (a continuation byte, or under the
// strict rules a refused lead).
std::size_t Utf8Length(std::uint8_t lead, Utf8Rules rules);

struct Utf8Char {
  enum Status : std::uint8_t {
    Whole,   // Length bytes make the character Code
    Cut,     // the text ends inside it: all Length bytes of the text are its start
    Broken,  // Length bytes are dropped: a byte that starts none, or a start broken off by a byte that cannot go on
  } State;
  std::size_t Length;
  char32_t Code;
};

// The character at the start of text, which is not empty.
Utf8Char ReadUtf8(std::string_view text, Utf8Rules rules);
