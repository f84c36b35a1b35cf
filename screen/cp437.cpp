/*
 * Converts between the PC's one-byte character codes and Unicode, UTF-8 or plain ASCII. Two code
 * point tables drive both directions: output goes through Cp437ToUnicode into a UTF-8 table built
 * once, while input is decoded from UTF-8 and searched for in the upper table alone. A separate
 * pair of strings gives look-alikes for ASCII output.
 */
#include "screen/cp437.h"

#include <array>

#include "screen/utf8.h"

namespace {

constexpr char16_t kLow[32] = {
    0x0020, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022, 0x25D8, 0x25CB, 0x25D9,
    0x2642, 0x2640, 0x266A, 0x266B, 0x263C, 0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7,
    0x25AC, 0x21A8, 0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC};

// Indexed by code minus 0x80; UnicodeToCp437 searches it in reverse, so a changed entry alters
// output and input alike.
constexpr char16_t kHigh[128] = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7, 0x00EA, 0x00EB, 0x00E8,
    0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5, 0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2,
    0x00FB, 0x00F9, 0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192, 0x00E1,
    0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA, 0x00BF, 0x2310, 0x00AC, 0x00BD,
    0x00BC, 0x00A1, 0x00AB, 0x00BB, 0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562,
    0x2556, 0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510, 0x2514, 0x2534,
    0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F, 0x255A, 0x2554, 0x2569, 0x2566, 0x2560,
    0x2550, 0x256C, 0x2567, 0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580, 0x03B1, 0x00DF, 0x0393,
    0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4, 0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6,
    0x03B5, 0x2229, 0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248, 0x00B0,
    0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0};

// Stand-ins in the order of the codes 0-31, then 127-255. Code 225 is both
// the Greek beta and the German sharp s: it stands in as the s it is in German.
constexpr std::string_view kAsciiLow = " oo*****ooomfdd*><|!PS_|^v><L-^v";
constexpr std::string_view kAsciiHigh =
    "^CueaaaaceeeiiiAAEaAooouuyOUcLYPfaiounNao?--%%!<>###|++++++|+++++"
    "++++-++++++++=+++++++++++++#####asGpSsutFTOd8fen=+><||/~o..Vn2# ";
static_assert(kAsciiLow.size() == 32 && kAsciiHigh.size() == 129);

// Four bytes a slot, of which at most three are used, as each code point in the tables fits in 16
// bits.
struct Utf8Table {
  std::array<std::array<char, 4>, 256> bytes{};
  std::array<std::uint8_t, 256> length{};
};

Utf8Table MakeUtf8Table() {
  Utf8Table table;
  for (int c = 0; c < 256; ++c) {
    char32_t u = Cp437ToUnicode(static_cast<std::uint8_t>(c));
    auto& out = table.bytes[c];
    if (u < 0x80) {
      out[0] = static_cast<char>(u);
      table.length[c] = 1;
    } else if (u < 0x800) {
      // For example, code 0x80 is U+00C7: 0xC0 | 3 and 0x80 | 7 give the bytes C3 87.
      out[0] = static_cast<char>(0xC0 | (u >> 6));
      out[1] = static_cast<char>(0x80 | (u & 0x3F));
      table.length[c] = 2;
    } else {
      out[0] = static_cast<char>(0xE0 | (u >> 12));
      out[1] = static_cast<char>(0x80 | ((u >> 6) & 0x3F));
      out[2] = static_cast<char>(0x80 | (u & 0x3F));
      table.length[c] = 3;
    }
  }
  return table;
}

}  // namespace

char32_t Cp437ToUnicode(std::uint8_t c) {
  if (c < 0x20) return kLow[c];
  // Must precede the next test, which would hand 0x7F back unchanged.
  if (c == 0x7F) return 0x2302;
  if (c < 0x80) return c;
  return kHigh[c - 0x80];
}

// The view points into the static table, so it stays valid after the call.
std::string_view Cp437Utf8(std::uint8_t c) {
  static const Utf8Table table = MakeUtf8Table();
  return {table.bytes[c].data(), table.length[c]};
}

char Cp437Ascii(std::uint8_t c) {
  if (c < 0x20) return kAsciiLow[c];
  if (c < 0x7F) return static_cast<char>(c);
  return kAsciiHigh[c - 0x7F];
}

// 0 means not found, and is also the answer for ASCII and the symbols of kLow, so callers must
// deal with ASCII first.
std::uint8_t UnicodeToCp437(char32_t c) {
  for (int i = 0; i < 128; ++i)
    if (kHigh[i] == c) return static_cast<std::uint8_t>(0x80 + i);
  return 0;
}

// Appends to cp437 without clearing it. Each character that has no code, or is malformed, becomes
// one '?' and makes the result false.
bool Utf8ToCp437(std::string_view utf8, std::string& cp437) {
  bool whole = true;
  for (std::size_t at = 0; at < utf8.size();) {
    const Utf8Char c = ReadUtf8(utf8.substr(at), Utf8Rules::Lenient);
    at += c.Length;
    // One-byte characters pass unchanged, control codes included.
    if (c.State == Utf8Char::Whole && c.Length == 1) {
      cp437 += static_cast<char>(c.Code);
      continue;
    }
    std::uint8_t code = c.State == Utf8Char::Whole ? UnicodeToCp437(c.Code) : 0;
    whole = whole && code != 0;
    cp437 += code != 0 ? static_cast<char>(code) : '?';
  }
  return whole;
}

// How many bytes the last character still lacks: text ending in E2 96 steps back over 96 to E2,
// which starts three bytes, and gives 1. Empty text or a complete ending gives 0.
std::size_t Utf8Missing(std::string_view text) {
  for (std::size_t back = 1; back <= 4 && back <= text.size(); ++back) {
    auto b = static_cast<std::uint8_t>(text[text.size() - back]);
    if ((b & 0xC0) == 0x80) continue;
    std::size_t length = Utf8Length(b, Utf8Rules::Lenient);
    return length > back ? length - back : 0;
  }
  return 0;
}
