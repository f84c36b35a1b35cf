// The PC's sixteen text colours, and how each colour mode of a terminal
// asks for them.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "screen/screen.h"

enum class ColourMode : std::uint8_t {
  Mono,     // no colours: the monochrome mapping of AdaptAttr
  Basic,    // the eight ANSI colours and their bright forms, intensity also bold
  Indexed,  // the xterm 256-colour indices 16-255
  Direct,   // 24-bit colour
};

struct Rgb {
  std::uint8_t Red, Green, Blue;
};

// The VGA text palette, by PC colour number.
extern const std::array<Rgb, 16> VgaPalette;
// For each PC colour the nearest xterm index of 16-255, which every xterm
// shows alike (0-15 follow the user's own palette).
extern const std::array<std::uint8_t, 16> XtermIndex;
// The colour of xterm index 16-255: the 6 x 6 x 6 cube, then 24 greys.
Rgb XtermColour(int index);

// The SGR parameters that set the foreground (colour 0-15) or the
// background (0-7) in mode, which is not Mono.
std::string ForegroundCodes(ColourMode mode, int colour);
std::string BackgroundCodes(ColourMode mode, int colour);
