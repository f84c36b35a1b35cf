// Code page 437, the PC's character set, against Unicode: how each of its
// 256 codes is shown on a terminal and which typed characters it holds.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// The character each code shows on the PC screen; every code has one, so no
// control byte of the program's text ever reaches the terminal.
char32_t Cp437ToUnicode(std::uint8_t c);
// The same character in UTF-8 (one to three bytes).
std::string_view Cp437Utf8(std::uint8_t c);
// A printable ASCII stand-in for terminals that cannot show UTF-8: the
// character itself below 128, lines and corners as - = | +, letters without
// their accents.
char Cp437Ascii(std::uint8_t c);
// The code of a typed character above ASCII; 0 where code page 437 has none.
std::uint8_t UnicodeToCp437(char32_t c);
// UTF-8 text in code page 437; a character it has no code for, or a broken
// sequence, becomes '?' and makes the answer false.
bool Utf8ToCp437(std::string_view utf8, std::string& cp437);
// How many bytes the last UTF-8 character of text lacks, when text ends
// inside one (0 to 3).
std::size_t Utf8Missing(std::string_view text);
