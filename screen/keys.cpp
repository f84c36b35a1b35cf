#include "screen/keys.h"

#include <string_view>

namespace {

// US keyboard: the scan code of the key that types each printable character.
std::uint8_t PrintableScan(std::uint8_t c) {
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
  switch (c) {
    case 0: return 0x0300;
    case 8: return KeyBackspace;
    case 9: return KeyTab;
    case 13: return KeyEnter;
    case 27: return KeyEsc;
    case 28: return 0x2B1C;
    case 29: return 0x1B1D;
    case 30: return 0x071E;
    case 31: return 0x0C1F;
    case 127: return KeyCtrlBackspace;
    default: break;
  }
  if (c < 27) return static_cast<KeyCode>(PrintableScan(static_cast<std::uint8_t>('a' + c - 1)) << 8 | c);
  if (c < 127) return static_cast<KeyCode>(PrintableScan(c) << 8 | c);
  return c;
}
