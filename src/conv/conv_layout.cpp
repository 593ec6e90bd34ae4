// Placing a glyph in the output cell: on the baseline, centred or at its own
// bearing, moved by the offset; ink outside the cell is clipped, never
// wrapped.
#include "conv/conv_layout.h"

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
  bool clipped = false;
  for (int row = 0; row < glyph.rows; ++row) {
    for (int column = 0; column < glyph.width; ++column) {
      if (!glyph.dots[static_cast<std::size_t>(row) * glyph.width + column]) continue;
      int x = x0 + column, y = y0 + row;
      if (x < 0 || x >= width || y < 0 || y >= height) {
        clipped = true;
        continue;
      }
      set_glyph_dot(bytes.data(), row_bytes, x, y);
    }
  }
  return clipped;
}
