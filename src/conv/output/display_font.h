// A converted font as display libraries hold one (LVGL, Adafruit GFX): each
// glyph cropped to its ink, its box placed from the pen and the baseline,
// its dots packed a row after another with no padding between rows. The
// writers of those libraries' formats share it.
#ifndef VINDREL_CONV_OUTPUT_DISPLAY_FONT_H_
#define VINDREL_CONV_OUTPUT_DISPLAY_FONT_H_

#include <cstdint>
#include <string>
#include <vector>

#include "conv/model/conv_font.h"

// Version keywords of this header.
inline constexpr char DISPLAY_FONT_H_HEADER_KEYWORD[] = "$Header: src/conv/output/display_font.h 1.1 $";
inline constexpr char DISPLAY_FONT_H_REVISION_KEYWORD[] = "$Revision: 1.1 $";

/// A glyph cropped to its ink.
struct DisplayGlyph {
  std::uint32_t code = 0;  // the character
  int advance = 0;         // the pen's move, in dots
  int left = 0;            // the box's left column, right of the pen
  int top = 0;             // the box's top edge, rows above the baseline
  int width = 0, height = 0;  // the box; 0 x 0 for a glyph of no ink
  // width x height dots a row after another, the first dot the high bit of
  // the first byte, the last byte padded with 0 bits.
  std::vector<unsigned char> bits;
};

/// A font of such glyphs, ascending by character, and its line.
struct DisplayFont {
  int line_height = 0;  // the cell's rows
  int ascent = 0;       // rows of the line above the baseline
  std::vector<DisplayGlyph> glyphs;
};

/// The glyphs of `font`, each cropped to the ink of its cell.
DisplayFont get_display_font(const ConvFont& font);

/// A character as a comment of C source shows it: its UTF-8, or nothing
/// for a control character or one of "\\*/" that could end or open the
/// comment.
std::string get_shown_char(std::uint32_t code);

/// "U+0041" of a character, four hexadecimal digits at least.
std::string get_char_name(std::uint32_t code);

#endif  // VINDREL_CONV_OUTPUT_DISPLAY_FONT_H_
