#include "tty/palette.h"

const std::array<Rgb, 16> VgaPalette = {{
    {0x00, 0x00, 0x00}, {0x00, 0x00, 0xAA}, {0x00, 0xAA, 0x00}, {0x00, 0xAA, 0xAA},
    {0xAA, 0x00, 0x00}, {0xAA, 0x00, 0xAA}, {0xAA, 0x55, 0x00}, {0xAA, 0xAA, 0xAA},
    {0x55, 0x55, 0x55}, {0x55, 0x55, 0xFF}, {0x55, 0xFF, 0x55}, {0x55, 0xFF, 0xFF},
    {0xFF, 0x55, 0x55}, {0xFF, 0x55, 0xFF}, {0xFF, 0xFF, 0x55}, {0xFF, 0xFF, 0xFF},
}};

const std::array<std::uint8_t, 16> XtermIndex = {16, 19, 34, 37, 124, 127, 130, 248,
                                                 240, 63, 83, 87, 203, 207, 227, 231};

Rgb XtermColour(int index) {
  if (index >= 232) {
    auto grey = static_cast<std::uint8_t>(8 + 10 * (index - 232));
    return {grey, grey, grey};
  }
  auto level = [](int step) { return static_cast<std::uint8_t>(step == 0 ? 0 : 55 + 40 * step); };
  int cube = index - 16;
  return {level(cube / 36), level(cube / 6 % 6), level(cube % 6)};
}

namespace {

// PC colours count blue, green, red; ANSI colours red, green, blue.
int Ansi(int pc) { return (pc & 2) | (pc & 1) << 2 | (pc & 4) >> 2; }

std::string Codes(ColourMode mode, int colour, int base) {
  if (mode == ColourMode::Indexed) return std::to_string(base + 8) + ";5;" + std::to_string(XtermIndex[colour]);
  if (mode == ColourMode::Direct) {
    const Rgb& c = VgaPalette[colour];
    return std::to_string(base + 8) + ";2;" + std::to_string(c.Red) + ';' + std::to_string(c.Green) + ';' +
           std::to_string(c.Blue);
  }
  return std::to_string((colour & 8 ? base + 60 : base) + Ansi(colour & 7));
}

}  // namespace

std::string ForegroundCodes(ColourMode mode, int colour) { return Codes(mode, colour, 30); }
std::string BackgroundCodes(ColourMode mode, int colour) { return Codes(mode, colour, 40); }
