// Glyphs cropped for the display libraries' formats.
#include "conv/output/display_font.h"

#include <algorithm>
#include <cstdio>

#include "font.h"
#include "text/utf8.h"

namespace {

// Finds the smallest box around the ink of each cell and repacks its dots without row padding.
// get_display_font() walks the cells and has crop() handle each, then adds the code and advance
// from arrays indexed like the cells. The two text helpers below share no state with this.
[[maybe_unused]] const char HEADER_KEYWORD[] = "$Header: src/conv/output/display_font.cpp 1.1 $";
[[maybe_unused]] const char REVISION_KEYWORD[] = "$Revision: 1.1 $";

// The glyph of the cell `cell` (rows of `row_bytes` bytes), cropped.
DisplayGlyph crop(const ConvFont& font, const unsigned char* cell, int row_bytes, int pen) {
  const int width = font.header.x_size, height = font.header.y_size;
  // The box starts inside out, so the first inked dot sets all four edges; x1 still at -1
  // afterwards means no ink.
  int x0 = width, x1 = -1, y0 = height, y1 = -1;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      if (get_glyph_dot(cell, row_bytes, x, y)) {
        x0 = std::min(x0, x);
        x1 = std::max(x1, x);
        y0 = std::min(y0, y);
        y1 = std::max(y1, y);
      }
  DisplayGlyph glyph;
  if (x1 < 0) return glyph;
  glyph.left = x0 - pen;
  // With an ascent of 14 and ink from row 3, top is 11; ink starting below the baseline gives a
  // negative top.
  glyph.top = font.ascent - y0;
  glyph.width = x1 - x0 + 1;
  glyph.height = y1 - y0 + 1;
  // Rounds up to whole zeroed bytes, as the loop only sets bits: 5 x 7 dots take 5 bytes.
  glyph.bits.assign((static_cast<std::size_t>(glyph.width) * glyph.height + 7) / 8, 0);
  // Runs on across rows: dot 10 is mask 0x20 of byte 1.
  std::size_t at = 0;
  for (int y = y0; y <= y1; ++y)
    for (int x = x0; x <= x1; ++x, ++at)
      if (get_glyph_dot(cell, row_bytes, x, y))
        glyph.bits[at / 8] |= static_cast<unsigned char>(0x80 >> (at % 8));
  return glyph;
}

}  // namespace

DisplayFont get_display_font(const ConvFont& font) {
  DisplayFont out;
  out.line_height = font.header.y_size;
  out.ascent = font.ascent;
  const int row_bytes = row_bytes_of(font.header.x_size);
  out.glyphs.reserve(font.codes.size());
  for (std::size_t i = 0; i < font.codes.size(); ++i) {
    DisplayGlyph glyph =
        crop(font, font.glyphs.data() + i * font.header.glyph_size, row_bytes, font.pens[i]);
    glyph.code = font.codes[i];
    glyph.advance = font.advances[i];
    out.glyphs.push_back(std::move(glyph));
  }
  return out;
}

std::string get_shown_char(std::uint32_t code) {
  // Controls, the marks of direction (which compilers warn of in source),
  // surrogates and what is no character are not shown.
  const bool direction = code == 0x061C || code == 0x200E || code == 0x200F ||
                         (code >= 0x202A && code <= 0x202E) || (code >= 0x2066 && code <= 0x2069);
  // The space counts as not shown too.
  if (code <= 0x20 || (code >= 0x7F && code < 0xA0) || code == '\\' || code == '*' ||
      code == '/' || direction || (code >= 0xD800 && code <= 0xDFFF) || code > 0x10FFFF)
    return "";
  std::string out;
  put_utf8(out, code);
  return out;
}

std::string get_char_name(std::uint32_t code) {
  // Room for any 32-bit value: "U+" and eight digits take 11 bytes with the terminator.
  char name[16];
  std::snprintf(name, sizeof name, "U+%04X", static_cast<unsigned>(code));
  return name;
}
