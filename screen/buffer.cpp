/*
 * Draws into the cell grid in memory and copies rectangles of it to and from byte arrays.
 * Coordinates are 1-based, and each cell access goes through CellAt, so writes off the grid are
 * dropped.
 */
#include <algorithm>

#include "screen/screen.h"

namespace {

// Positions past the end of a row are on the rows below; null below the last.
template <class Buffer>
auto CellAt(Buffer& buffer, int row, int column) -> decltype(&buffer.Cells[0][0]) {
  // Column ScreenWidth + 1 of row 1 gives index ScreenWidth, the first cell of row 2; column 0 of
  // row 2 gives the last cell of row 1.
  long index = static_cast<long>(row - 1) * ScreenWidth + (column - 1);
  if (index < 0 || index >= long{ScreenWidth} * ScreenHeight) return nullptr;
  return &buffer.Cells[index / ScreenWidth][index % ScreenWidth];
}

}  // namespace

void ScreenBuffer::Put(int row, int column, std::uint8_t c, Attr attr) {
  if (ScreenCell* cell = CellAt(*this, row, column)) *cell = {c, attr};
}

void ScreenBuffer::WriteText(const ShortString& text, int row, int column, Attr attr) {
  for (std::size_t i = 1; i <= text.Length(); ++i) Put(row, column + static_cast<int>(i) - 1, text.At(i), attr);
}

// Changes the characters only; each cell keeps its attribute.
void ScreenBuffer::WriteChars(const ShortString& text, int row, int column) {
  for (std::size_t i = 1; i <= text.Length(); ++i)
    if (ScreenCell* cell = CellAt(*this, row, column + static_cast<int>(i) - 1)) cell->Char = text.At(i);
}

void ScreenBuffer::DrawBox(int left, int top, int right, int bottom, const FrameChars& frame, Attr frameAttr,
                           Attr headerAttr, const ShortString& header) {
  for (int column = left + 1; column < right; ++column) {
    Put(top, column, frame[4], frameAttr);
    Put(bottom, column, frame[4], frameAttr);
  }
  for (int row = top + 1; row < bottom; ++row) {
    Put(row, left, frame[5], frameAttr);
    Put(row, right, frame[5], frameAttr);
  }
  // Frame order: top left, bottom left, top right, bottom right, then the horizontal and vertical
  // edges.
  Put(top, left, frame[0], frameAttr);
  Put(bottom, left, frame[1], frameAttr);
  Put(top, right, frame[2], frameAttr);
  Put(bottom, right, frame[3], frameAttr);
  if (!header.Empty()) {
    int width = right - left + 1;
    // Cut to width - 2 so that both corners stay visible. In a box from column 1 to 10, a header
    // of 3 starts at 1 + (10 - 3) / 2 = 4.
    ShortString shown = header.Copy(1, static_cast<std::size_t>(std::max(0, width - 2)));
    WriteText(shown, top, left + (width - static_cast<int>(shown.Length())) / 2, headerAttr);
  }
}

void ScreenBuffer::Clear(Attr attr) {
  for (auto& row : Cells) row.fill({' ', attr});
  CursorRow = 1;
  CursorColumn = 1;
}

// Writes two bytes a cell, character then attribute, row by row, so bytes needs room for 2 * width
// * height. Cells off the grid are stored as blanks to keep that layout.
void ScreenBuffer::CopyOut(int left, int top, int right, int bottom, std::uint8_t* bytes) const {
  for (int row = top; row <= bottom; ++row)
    for (int column = left; column <= right; ++column) {
      const ScreenCell* cell = CellAt(*this, row, column);
      *bytes++ = cell ? cell->Char : ' ';
      *bytes++ = cell ? cell->Attribute : NormalAttr;
    }
}

// Takes the layout of CopyOut and needs the same rectangle; bytes moves on even past cells that
// Put drops.
void ScreenBuffer::CopyIn(int left, int top, int right, int bottom, const std::uint8_t* bytes) {
  for (int row = top; row <= bottom; ++row)
    for (int column = left; column <= right; ++column, bytes += 2) Put(row, column, bytes[0], bytes[1]);
}
