// A converted font in memory: its FONTX2 header, its glyphs by code and, for
// a double-byte font, its code areas. Every output is written from it: the
// FONTX2 bytes (also those of the C source), BDF, and the glyph sheet.
#ifndef VINDREL_CONV_MODEL_CONV_FONT_H_
#define VINDREL_CONV_MODEL_CONV_FONT_H_

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "font.h"

// Version keywords of this header.
inline constexpr char CONV_FONT_H_HEADER_KEYWORD[] = "$Header: src/conv/model/conv_font.h 1.1 $";
inline constexpr char CONV_FONT_H_REVISION_KEYWORD[] = "$Revision: 1.1 $";

struct ConvFont {
  FontHeader header{};
  std::vector<CodeRange> areas;       // double-byte: the code areas; single-byte: none
  std::vector<std::uint32_t> codes;   // the codes that have a glyph, ascending
  std::vector<unsigned char> glyphs;  // header.glyph_size bytes for each of `codes`
  // For each of `codes`: the glyph's own advance, and the column of its pen
  // in the cell (where the glyph was centred or moved across).
  std::vector<int> advances, pens;
  int ascent = 0;                     // rows of the cell above the baseline
  std::string charset_registry = "ISO10646", charset_encoding = "1";  // for BDF
};

/// A font of `width` x `height` dots (1 to 255) of the given type, named
/// `name` (its first 8 bytes), with no glyph and no area.
ConvFont new_conv_font(int width, int height, bool double_byte, const std::string& name);

/// Adds the glyph of `code`: header.glyph_size bytes, its advance and the
/// column of its pen in the cell.
/// REQUIRES: `code` lies above every code the font holds.
void add_conv_glyph(ConvFont& font, std::uint32_t code, const std::vector<unsigned char>& bytes,
                    int advance, int pen);

/// Gives a double-byte font the code areas of its glyphs' codes; a
/// single-byte font has none. Without `stored` areas they are the runs of
/// codes; with them, `stored` as they stand when they hold exactly the
/// font's codes, else `stored` less the codes without a glyph (an area
/// split where a code has gone), in ascending order, with every other code
/// added to them as vindrel's merge adds a code. Past 255 areas, the runs
/// are joined at the closest gaps.
void set_conv_areas(ConvFont& font, const std::vector<CodeRange>& stored = {});

/// The glyph of `code`, or nullptr when the font has none.
const unsigned char* get_conv_glyph(const ConvFont& font, std::uint32_t code);

/// The codes of the font's FONTX2 form in the order of its glyph data:
/// 00-FF, or the codes of each area.
std::vector<std::uint32_t> get_fontx2_codes(const ConvFont& font);

/// The size of the font's FONTX2 file in bytes.
long long get_fontx2_size(const ConvFont& font);

/// Appends the font's FONTX2 file to `dst`; a code of its FONTX2 form
/// without a glyph is blank.
void put_conv_fontx2(std::string& dst, const ConvFont& font);

/// Gives the bytes of the font's FONTX2 file to `put` in order, without a
/// copy of the whole: its header and table, then each glyph of its FONTX2
/// form (blank where the font has none). Stops at the first `put` that
/// returns false, and returns false then; true when all are given.
bool put_conv_fontx2_parts(const ConvFont& font,
                           const std::function<bool(const unsigned char*, std::size_t)>& put);

#endif  // VINDREL_CONV_MODEL_CONV_FONT_H_
