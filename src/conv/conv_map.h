// Maps from Unicode to the codes of FONTX2 fonts, for firmware that draws
// UTF-8 text (firmware/fontx.h reads them): for each code a font, or a
// half-width and full-width pair, holds, the character code page 932 gives
// it, sorted by code point. Its bytes, little-endian:
//
//   offset    size  field
//        0       4  id "FXMP"
//        4       2  version, 1
//        6       2  zero
//        8       4  n, entries of the characters U+0000 to U+FFFF
//       12       4  m, entries of the characters above U+FFFF
//       16     4 n  n entries: the code point (16 bits), the code (16 bits)
//   16 + 4 n   6 m  m entries: the code point (32 bits), the code (16 bits)
//
// both tables by code point ascending, each character once. Through a pair,
// a code below 100 is the half-width font's and any other the full-width
// font's, as in Shift-JIS. output/map_writer.h writes it.
#ifndef VINDREL_CONV_CONV_MAP_H_
#define VINDREL_CONV_CONV_MAP_H_

#include <cstdint>
#include <string>
#include <vector>

// Version keywords of this header.
inline constexpr char CONV_MAP_H_HEADER_KEYWORD[] = "$Header: src/conv/conv_map.h 1.1 $";
inline constexpr char CONV_MAP_H_REVISION_KEYWORD[] = "$Revision: 1.1 $";

/// A character and the font code that draws it.
struct MapEntry {
  std::uint32_t code_point;
  std::uint16_t code;
};

/// The map of a font or a pair, and what making it left out.
struct ConvMap {
  std::vector<MapEntry> entries;  // by code point ascending, each once
  std::string fonts;              // the fonts, for the C source's comment
  int no_character = 0;  // codes that stand for no character (or, in a pair's
                         // full-width font, lie below 100)
  int mapped_already = 0;  // codes of a character that a lower code has
};

/// Bytes of a map's head.
constexpr int MAP_HEAD_SIZE = 16;

/// Makes the map of the FONTX2 font at `path`, or with `full` not empty of
/// the pair of the single-byte font at `path` and the double-byte font at
/// `full`: each code of its areas (a single-byte font's 256) that code page
/// 932 gives a character, the lowest code of each character. Returns false
/// and fills in `error`, naming the font, when a font cannot be read, is
/// not FONTX2, or is of the wrong type for its place in a pair.
bool make_conv_map(const std::string& path, const std::string& full, ConvMap& map,
                   std::string& error);

/// The map's bytes, as laid out above.
std::string encode_conv_map(const std::vector<MapEntry>& entries);

#endif  // VINDREL_CONV_CONV_MAP_H_
