// Frames through the renderer, its bytes replayed by the terminal model, and
// what the model shows compared with each frame, cell by cell and cursor.
// Shared by the unit test (seeded frames) and the fuzz target (any frames).
#pragma once

#include <array>
#include <bitset>
#include <string>

#include "screen/cp437.h"
#include "support/terminal_model.h"
#include "tty/render.h"

class RenderReplay {
 public:
  // windowRows: MinWindowRows for a window one row short of the screen.
  explicit RenderReplay(RenderOptions options, int windowRows = ScreenHeight)
      : options_(options), renderer_(options), model_(options.EraseInColour, windowRows, options.EraseChars) {
    renderer_.SetWindowRows(windowRows);
  }

  // Renders screen, replays the bytes and hands back the first difference
  // between what the terminal shows and screen, or empty.
  std::string Show(const ScreenBuffer& screen) {
    model_.Feed(renderer_.Frame(screen));
    if (!model_.Fault().empty()) return model_.Fault();
    const int offset = renderer_.RowOffset();
    for (int row = 1; row <= model_.Rows(); ++row)
      for (int column = 1; column <= ScreenWidth; ++column) {
        const ScreenCell& want = screen.At(row + offset, column);
        const TerminalModel::Cell& got = model_.At(row, column);
        char32_t glyph = options_.Utf8 ? Cp437ToUnicode(want.Char) : static_cast<char32_t>(Cp437Ascii(want.Char));
        const TerminalModel::Pen& pen = PenOf(want.Attribute);
        // A blank shows only its background.
        bool same = got.Char == glyph &&
                    (glyph == U' ' ? ShownBackground(got.Drawn) == ShownBackground(pen) : got.Drawn == pen);
        if (!same) return "cell " + std::to_string(row + offset) + "," + std::to_string(column) + " differs";
      }
    bool visible = screen.Shape != CursorShape::Hidden && screen.CursorRow > offset &&
                   screen.CursorRow <= model_.Rows() + offset && screen.CursorColumn >= 1 &&
                   screen.CursorColumn <= ScreenWidth;
    if (model_.Visible() != visible) return "the cursor's visibility differs";
    if (!visible) return "";
    if (model_.Row() + offset != screen.CursorRow || model_.Column() != screen.CursorColumn || model_.WrapPending())
      return "the cursor is at " + std::to_string(model_.Row() + offset) + "," + std::to_string(model_.Column()) +
             (model_.WrapPending() ? " waiting to wrap" : "");
    if (model_.Shape() != ShapeCode(screen.Shape)) return "the cursor's shape differs";
    return "";
  }

  void Invalidate() { renderer_.Invalidate(); }

 private:
  // Reversed, the terminal's own foreground (-1) is not its own background.
  static long ShownBackground(const TerminalModel::Pen& pen) {
    if (!pen.Reverse) return pen.Background;
    return pen.Foreground == -1 ? -3 : pen.Foreground;
  }

  int ShapeCode(CursorShape shape) const {
    static constexpr int kDec[] = {3, 5, 1};
    static constexpr int kConsole[] = {2, 4, 6};
    return (options_.LinuxConsole ? kConsole : kDec)[static_cast<int>(shape)];
  }

  // The pen an attribute is written in when nothing is known of the
  // terminal's: the renderer's own full setting of it, after Leave. It
  // depends on the colour mode alone, and is worked out once for each.
  const TerminalModel::Pen& PenOf(Attr attr) {
    static std::array<std::array<TerminalModel::Pen, 256>, 4> pens{};
    static std::array<std::bitset<256>, 4> have{};
    auto mode = static_cast<std::size_t>(options_.Colours);
    if (!have[mode][attr]) {
      Renderer fresh(options_);
      TerminalModel model;
      ScreenBuffer one;
      one.Shape = CursorShape::Hidden;
      model.Feed(fresh.Frame(one));
      model.Feed(fresh.Leave(1));
      one.Cells[0][0] = {'X', attr};
      model.Feed(fresh.Frame(one));
      pens[mode][attr] = model.At(1, 1).Drawn;
      have[mode].set(attr);
    }
    return pens[mode][attr];
  }

  RenderOptions options_;
  Renderer renderer_;
  TerminalModel model_;
};
