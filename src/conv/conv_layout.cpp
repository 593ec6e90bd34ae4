// Placing a glyph in the output cell: on the baseline, centred or at its own
// bearing, moved by the offset; ink outside the cell is clipped, never
// wrapped.
#include "conv/conv_layout.h"

#include <algorithm>

#include "font.h"

namespace {

[[maybe_unused]] const char HEADER_KEYWORD[] = "$Header: src/conv/conv_layout.cpp 1.1 $";
[[maybe_unused]] const char REVISION_KEYWORD[] = "$Revision: 1.1 $";

}  // namespace

bool put_glyph(const SourceGlyph& glyph, const Placement& placement,
               std::vector<unsigned char>& bytes, int& pen) {
  const int width = placement.cell_width, height = placement.cell_height;
  const int row_bytes = row_bytes_of(static_cast<std::uint8_t>(width));
  bytes.assign(static_cast<std::size_t>(row_bytes) * static_cast<std::size_t>(height), 0);
  const int centre_width = placement.centre_width != 0 ? placement.centre_width : width;
  pen = (placement.centred ? (centre_width - glyph.advance) / 2 : 0) + placement.pen_x;
  // Ink left of the pen (an italic's overhang) or past the cell's right
  // edge moves the glyph across when the cell has room for it.
  int left_edge = pen + glyph.left;
  if (glyph.width <= width) {
    if (left_edge < 0) pen -= left_edge;
    else if (left_edge + glyph.width > width) pen -= left_edge + glyph.width - width;
  }
  pen += placement.offset_x;
  int x0 = pen + glyph.left;
  int y0 = placement.ascent - glyph.top + placement.offset_y;
  // The dots of the columns in the cell are or'ed in whether they are set
  // or not, and those of the others only looked at: a branch on each dot,
  // which a bitmap font's strokes make no pattern of, was mispredicted often
  // enough to take a fifth of the converter's time on a whole font of 16 x
  // 16 glyphs.
  const int first = std::clamp(-x0, 0, glyph.width);
  const int end = std::clamp(width - x0, first, glyph.width);
  bool clipped = false;
  auto any_set = [](const std::uint8_t* dots, int from, int to) {
    bool set = false;
    for (int column = from; column < to; ++column) set |= dots[column] != 0;
    return set;
  };
  for (int row = 0; row < glyph.rows; ++row) {
    const std::uint8_t* dots = glyph.dots.data() + static_cast<std::size_t>(row) * glyph.width;
    const int y = y0 + row;
    if (y < 0 || y >= height) {
      clipped |= any_set(dots, 0, glyph.width);
      continue;
    }
    clipped |= any_set(dots, 0, first) || any_set(dots, end, glyph.width);
    unsigned char* line = bytes.data() + static_cast<std::size_t>(y) * row_bytes;
    for (int column = first; column < end; ++column) {
      const auto x = static_cast<unsigned>(x0 + column);
      line[x >> 3] |= static_cast<unsigned char>((dots[column] != 0) << (7 - (x & 7)));
    }
  }
  return clipped;
}
