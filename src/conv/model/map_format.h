// Maps from Unicode to the codes of FONTX2 fonts, for firmware that draws
// UTF-8 text (firmware/vfontx.h reads them): for each code a font, or a
// half-width and full-width pair, holds, the character code page 932 gives
// it, and for the seven codes of text/lookalikes.h the JIS side's character
// too. A lookup takes three reads: a page's entry, its bitmap, one code.
// Its bytes, little-endian:
//
//   offset    size  field
//        0       4  id "FXMP"
//        4       2  version, 2
//        6       2  P, pages in the page table: the highest page that holds
//                   a character, plus 1 (page p: U+p00 to U+pFF), to 1100
//        8       4  the characters the map holds
//       12       4  zero
//       16     4 P  the page table: for page p the offset, from the map's
//                   start, of its record, or 0 when it holds no character
//   16 + 4 P        the records of the pages that hold characters, in page
//                   order: a bitmap of 32 bytes, bit b % 8 (the lowest
//                   first) of byte b / 8 set when the map holds U+p00 + b;
//                   then the 16-bit code of each of those characters, in
//                   the order of their code points
//
// Through a pair, a code below 100 is the half-width font's and any other
// the full-width font's, as in Shift-JIS. conv/conv_map.h makes a map,
// output/map_writer.h writes it.
#ifndef VINDREL_CONV_MODEL_MAP_FORMAT_H_
#define VINDREL_CONV_MODEL_MAP_FORMAT_H_

#include <cstdint>
#include <string>
#include <vector>

// Version keywords of this header.
inline constexpr char MAP_FORMAT_H_HEADER_KEYWORD[] = "$Header: src/conv/model/map_format.h 1.1 $";
inline constexpr char MAP_FORMAT_H_REVISION_KEYWORD[] = "$Revision: 1.1 $";

/// A character and the font code that draws it.
struct MapEntry {
  std::uint32_t code_point;
  std::uint16_t code;
};

/// A font a map is made of: its name, as its header holds it, and its type.
struct MapFont {
  std::string name;
  bool double_byte = false;
};

/// The map of a font or a pair, and what making it left out.
struct ConvMap {
  std::vector<MapEntry> entries;  // by code point ascending, each once
  std::vector<MapFont> fonts;     // the font, or the pair's half-width and full-width
  int no_character = 0;  // codes that stand for no character (or, in a pair's
                         // full-width font, lie below 100)
  int mapped_already = 0;  // codes of a character that a lower code has
  int blank = 0;  // single-byte codes of a character but the space whose
                  // glyph is blank: left out, or kept with `keep_blank`
  bool keep_blank = false;
};

/// Bytes of a map's head, of a page's bitmap; the version it writes.
constexpr int MAP_HEAD_SIZE = 16, MAP_BITMAP_SIZE = 32, MAP_VERSION = 2;

/// The map's bytes, as laid out above, of `entries` (by code point
/// ascending, each once, none above U+10FFFF).
std::string encode_conv_map(const std::vector<MapEntry>& entries);

#endif  // VINDREL_CONV_MODEL_MAP_FORMAT_H_
