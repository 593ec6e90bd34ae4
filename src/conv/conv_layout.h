// Placing a glyph in the output cell: on the baseline, centred or at its
// own bearing, moved by the offset; ink outside the cell is clipped, never
// wrapped.
#ifndef VINDREL_CONV_CONV_LAYOUT_H_
#define VINDREL_CONV_CONV_LAYOUT_H_

#include <vector>

#include "conv/model/source.h"

// Version keywords of this header.
inline constexpr char CONV_LAYOUT_H_HEADER_KEYWORD[] = "$Header: src/conv/conv_layout.h 1.1 $";
inline constexpr char CONV_LAYOUT_H_REVISION_KEYWORD[] = "$Revision: 1.1 $";

/// Where glyphs go in the cell: the baseline `ascent` rows below its top;
/// centred: the advance box centred across the cell (full-width glyphs of a
/// double-byte font), else the pen at the cell's left edge; and the offset,
/// which moves every glyph as given. A cell grown to hold a font's ink
/// centres advances across the `centre_width` it grew from (0: the cell's
/// own) and moves every pen right by `pen_x`.
struct Placement {
  int cell_width = 0, cell_height = 0;
  int ascent = 0;
  bool centred = false;
  int offset_x = 0, offset_y = 0;
  int centre_width = 0, pen_x = 0;
};

/// Draws `glyph` into FONTX2 glyph bytes (rows of row_bytes_of(width)
/// bytes). A glyph no wider than the cell whose ink would cross its left or
/// right edge is moved across just enough to keep it whole (before the
/// offset); vertically every glyph keeps the baseline. Sets `pen` to the
/// column of the pen in the cell (it may lie outside). Returns true when ink
/// fell outside the cell and was clipped.
bool put_glyph(const SourceGlyph& glyph, const Placement& placement,
               std::vector<unsigned char>& bytes, int& pen);

#endif  // VINDREL_CONV_CONV_LAYOUT_H_
