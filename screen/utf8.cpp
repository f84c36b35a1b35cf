/*
 * Utf8Length sizes a character from its first byte; ReadUtf8 then takes the continuation bytes in
 * order and stops at the first one missing or wrong.
 */
#include "screen/utf8.h"

std::size_t Utf8Length(std::uint8_t lead, Utf8Rules rules) {
  if (lead < 0x80) return 1;
  if (rules == Utf8Rules::Strict)
    return lead >= 0xC2 && lead <= 0xDF ? 2 : lead >= 0xE0 && lead <= 0xEF ? 3 : lead >= 0xF0 && lead <= 0xF4 ? 4 : 0;
  return lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 0;
}

Utf8Char ReadUtf8(std::string_view text, Utf8Rules rules) {
  const auto lead = static_cast<std::uint8_t>(text[0]);
  const std::size_t length = Utf8Length(lead, rules);
  if (length == 0) return {Utf8Char::Broken, 1, 0};
  // The mask keeps the lead's own bits: 0xC3 has length 2, 0x7F >> 2 is 0x1F, and 3 is left.
  char32_t code = length == 1 ? lead : lead & (0x7F >> length);
  for (std::size_t i = 1; i < length; ++i) {
    if (i == text.size()) return {Utf8Char::Cut, i, 0};
    const auto b = static_cast<std::uint8_t>(text[i]);
    // Length i leaves b out, so C3 41 drops one byte and the 41 can be read next.
    if ((b & 0xC0) != 0x80) return {Utf8Char::Broken, i, 0};
    code = code << 6 | (b & 0x3F);
  }
  return {Utf8Char::Whole, length, code};
}
