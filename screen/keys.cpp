/*
 * Builds input events from characters. CharKey pairs a character with the scan code that
 * PrintableScan finds for it, while PasteOf turns UTF-8 into bare code page 437 text without scan
 * codes. Neither keeps state between calls.
 */
#include "screen/keys.h"

#include <algorithm>
#include <string_view>

#include "screen/cp437.h"
#include "screen/utf8.h"

namespace {

// US keyboard: the scan code of the key that types each printable character.
std::uint8_t PrintableScan(std::uint8_t c) {
  // Indexed by place in the alphabet, so both cases share an entry: 'c' and 'C' give 0x2E.
  static constexpr std::uint8_t kLetters[26] = {
      0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17, 0x24, 0x25, 0x26, 0x32,
      0x31, 0x18, 0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C};
  if (c >= 'a' && c <= 'z') return kLetters[c - 'a'];
  if (c >= 'A' && c <= 'Z') return kLetters[c - 'A'];
  if (c >= '1' && c <= '9') return static_cast<std::uint8_t>(0x02 + (c - '1'));
  struct Row {
    std::string_view chars;
    std::uint8_t scan;
  };
  // Shifted digits stand alone here because 1 to 9 are computed above; 0 follows 9 on the keyboard
  // and so has its own row.
  static constexpr Row kOthers[] = {
      {"0)", 0x0B}, {"!", 0x02}, {"@", 0x03}, {"#", 0x04}, {"$", 0x05}, {"%", 0x06},
      {"^", 0x07},  {"&", 0x08}, {"*", 0x09}, {"(", 0x0A}, {"-_", 0x0C}, {"=+", 0x0D},
      {"[{", 0x1A}, {"]}", 0x1B}, {";:", 0x27}, {"'\"", 0x28}, {"`~", 0x29}, {"\\|", 0x2B},
      {",<", 0x33}, {".>", 0x34}, {"/?", 0x35}, {" ", 0x39}};
  for (const Row& row : kOthers)
    if (row.chars.find(static_cast<char>(c)) != std::string_view::npos) return row.scan;
  return 0;
}

}  // namespace

KeyCode CharKey(std::uint8_t c) {
  // 0 and 28-31 are typed with Ctrl on the keys of @, \, ], ^ and _.
  switch (c) {
    case 0: return MakeKey(PrintableScan('@'), c);
    case CharBackspace: return KeyBackspace;
    case CharTab: return KeyTab;
    case CharEnter: return KeyEnter;
    case CharEsc: return KeyEsc;
    case 28: return MakeKey(PrintableScan('\\'), c);
    case 29: return MakeKey(PrintableScan(']'), c);
    case 30: return MakeKey(PrintableScan('^'), c);
    case 31: return MakeKey(PrintableScan('_'), c);
    case CharDel: return KeyCtrlBackspace;
    default: break;
  }
  // The switch must come first, or 8, 9 and 13 would become Ctrl-H, Ctrl-I and Ctrl-M. Here 3
  // finds the scan code of 'c' and gives 0x2E03.
  if (c < CharEsc) return MakeKey(PrintableScan(static_cast<std::uint8_t>('a' + c - 1)), c);
  if (c < CharDel) return MakeKey(PrintableScan(c), c);
  return c;
}

InputEvent PasteOf(std::string_view utf8) {
  // The limit counts UTF-8 bytes and may split the last character, which is then not Whole and is
  // dropped.
  utf8 = utf8.substr(0, std::min(utf8.size(), MaxPaste));
  std::string text;
  while (!utf8.empty()) {
    const Utf8Char c = ReadUtf8(utf8, Utf8Rules::Strict);
    utf8.remove_prefix(c.Length);
    if (c.State != Utf8Char::Whole) continue;
    if (c.Code < 0x80) text += static_cast<char>(c.Code);
    else if (std::uint8_t code = UnicodeToCp437(c.Code)) text += static_cast<char>(code);
  }
  return InputEvent(std::move(text));
}
