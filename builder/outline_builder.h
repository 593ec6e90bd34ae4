// TrueType fonts for the tests and the fuzz corpus, built from a small
// description without the tool's code: glyphs made of rectangles, with the
// metrics a font states of itself. The file holds the tables a TrueType
// reader needs, every number big-endian as TrueType stores it:
//
//   offset table  version 0x00010000, the table count, then one record of
//                 tag, checksum, offset and length for each table, by tag
//   OS/2          version 4: the typographic and Windows ascender and descender
//   cmap          one format 4 subtable (Windows, Unicode BMP), a segment a code
//   glyf, loca    glyph 0 empty, then each glyph's rectangles as closed
//                 contours of four on-curve points; long offsets
//   head, hhea, hmtx, maxp   units per em, horizontal metrics, counts
#ifndef VINDREL_BUILDER_OUTLINE_BUILDER_H_
#define VINDREL_BUILDER_OUTLINE_BUILDER_H_

#include <cstdint>
#include <string>
#include <vector>

namespace builder {

inline constexpr char OUTLINE_HEADER_KEYWORD[] = "$Header: builder/outline_builder.h 1.1 $";
inline constexpr char OUTLINE_REVISION_KEYWORD[] = "$Revision: 1.1 $";

/// A filled rectangle in font units, the baseline at y 0.
struct Box {
  int x0, y0, x1, y1;
};

struct OutlineGlyph {
  std::uint16_t code;  // a Unicode code point of the basic plane
  int advance;
  std::vector<Box> boxes;
};

struct OutlineFont {
  int units_per_em = 1000;
  int ascender = 800, descender = -200;            // hhea
  int typo_ascender = 800, typo_descender = -200;  // OS/2; 0 and 0: no OS/2 table
  int win_ascent = 800, win_descent = 200;
  std::vector<OutlineGlyph> glyphs;  // ascending by code
};

/// The TrueType file of the font.
std::string ttf_bytes(const OutlineFont& font);

}  // namespace builder

#endif  // VINDREL_BUILDER_OUTLINE_BUILDER_H_
