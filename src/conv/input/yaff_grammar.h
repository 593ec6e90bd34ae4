// The grammar of yaff text, the plain-text bitmap font format people edit
// in any text editor, and what its properties, labels and glyph rows mean:
// read_yaff_text() makes of a text its properties, its cell and its glyphs
// with their labels (the codes they get are yaff_codes.h's). The text, as
// this reader takes it:
//
//   The file is UTF-8 text with no control character but tab; a byte-order
//   mark at its start is skipped. A line ends at LF, CR LF or CR. A line
//   whose first character is '#' is a comment and is skipped wherever it
//   stands; a line of nothing but spaces and tabs is blank. Spaces and tabs
//   at the end of a line are no part of it.
//
//   file         = { property } { glyph }
//   property     = key ":" [ value ] { continuation }      key at column 0
//   continuation = indent text               the value goes on, until a
//                                            blank line or column 0
//   key          = key-char { key-char }, not starting with a digit,
//                  key-char = letter | digit | "_" | "-" | "."
//                  (of any case, "_" and "-" alike)
//   glyph        = label { label } rows [ blank { blank | glyph-property } ]
//   label        = ( code | character | tag ) ":"         at column 0
//   code         = number { "," number }     several numbers, each below
//                                            256, are the bytes of one code,
//                                            the first the highest
//   number       = digits | "0x" hex-digits | "0o" octal-digits
//   character    = "u+" hex-digits { "," "u+" hex-digits }
//                | "'" characters "'"
//   tag          = '"' text '"'
//   rows         = indent row { indent row }    one indent, one length
//   row          = ( "." | "@" ) { "." | "@" }  '@' a set dot, '.' a clear
//                | "-"                          a glyph of no dots
//   glyph-property = indent key ":" value { deeper continuation }
//
// Spaces may stand around the commas of a label. What the text means:
//
// - Properties read: name (else family), cell-size (WxH), encoding,
//   shift-up and left-bearing, and this tool's own fontx2.type (single or
//   double), fontx2.areas (START-END in hex, the areas in file order) and
//   fontx2.name (the name's bytes in hex, for a name that is not plain
//   ASCII); any other is ignored. A property after the first label is an
//   error.
// - The cell is cell-size, else the size of the first glyph with dots; at
//   most 255 x 255. A glyph of the cell's size fills it. A glyph narrower
//   or shorter than the cell is placed only where the text gives a
//   placement, shift-up or left-bearing, its own (among its properties) or
//   the font's: its left column left-bearing dots right of the cell's left
//   edge, its bottom row shift-up rows above the baseline, which lies the
//   font's shift-up below the cell's bottom (an unstated one is 0); a dot
//   placed outside the cell is an error. Without a placement it is an
//   error, as is a glyph wider or taller than the cell. A glyph of "-" is
//   a blank cell.
#ifndef VINDREL_CONV_INPUT_YAFF_GRAMMAR_H_
#define VINDREL_CONV_INPUT_YAFF_GRAMMAR_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "font.h"

// Version keywords of this header.
inline constexpr char YAFF_GRAMMAR_H_HEADER_KEYWORD[] =
    "$Header: src/conv/input/yaff_grammar.h 1.1 $";
inline constexpr char YAFF_GRAMMAR_H_REVISION_KEYWORD[] = "$Revision: 1.1 $";

/// The largest cell, each way: a FONTX2 size is one byte.
constexpr int MAX_YAFF_CELL = 255;

/// What the encoding property says of the code labels; an encoding this
/// tool does not know leaves them codes without a stated meaning.
enum class TextEncoding { NONE, SJIS, UNICODE };

/// What a text's properties say of the font.
struct YaffProperties {
  std::string family;  // name, else family
  TextEncoding encoding = TextEncoding::NONE;
  int stated_type = -1;  // fontx2.type; -1 unstated
  bool has_fontx2_name = false;
  std::string fontx2_name;                        // its bytes
  std::vector<CodeRange> areas;                   // fontx2.areas, in file order
  bool font_shift = false, font_bearing = false;  // stated
  int shift_up = 0, left_bearing = 0;
};

/// The cell every glyph fills; of width 0 until it is known.
struct YaffCell {
  int width = 0, height = 0, row_bytes = 0;
  std::size_t glyph_size = 0;  // bytes of a glyph in FONTX2 rows
};

/// The bits of a glyph of no dots: none.
constexpr std::uint32_t NO_BITS = 0xFFFFFFFF;

/// A glyph read: its labels and where its cell's dots are.
struct YaffGlyph {
  int line = 0;                      // of its first label
  std::string name;                  // its first label, as written
  std::vector<std::uint32_t> codes;  // of its code labels
  std::vector<std::uint32_t> chars;  // of its labels of one character
  std::uint32_t bits = NO_BITS;      // index of its cell in YaffFont::bits
};

/// A yaff text read.
struct YaffFont {
  YaffProperties properties;
  YaffCell cell;
  std::vector<YaffGlyph> glyphs;    // in text order
  std::vector<unsigned char> bits;  // cell.glyph_size bytes a glyph, FONTX2 rows
};

/// Reads the yaff text `text`, the whole of it, into `font`. Returns false
/// and fills in `error` with "line N: reason" at the first line the text
/// breaks a rule.
bool read_yaff_text(std::string_view text, YaffFont& font, std::string& error);

// The meaning of the text's pieces, for read_yaff_text(). Each returns
// false and fills in `error` ("line N: reason") at the first rule it finds
// broken.

/// A glyph being read: its labels, its rows and its own placement.
struct GlyphText {
  YaffGlyph labels;
  std::string_view indent;    // of its rows
  std::string dots;           // its rows, one after another
  int width = 0, height = 0;  // of its rows
  int rows_line = 0;          // of its first row
  bool empty = false;         // "-"
  bool own_shift = false, own_bearing = false;
  int shift_up = 0, left_bearing = 0;
};

/// A property's value: its lines, each with its number.
using PropertyValue = std::vector<std::pair<int, std::string_view>>;

/// Takes the font property `key` (lower case, '_' as '-'): properties this
/// reader does not know are ignored.
bool take_font_property(const std::string& key, const PropertyValue& value, YaffFont& font,
                        std::string& error);

/// Takes the property `key` of `glyph` at `line`: shift-up and
/// left-bearing; any other is ignored.
bool take_glyph_property(const std::string& key, std::string_view value, int line, GlyphText& glyph,
                         std::string& error);

/// Sets the font's cell, at `line`, to `width` x `height` dots.
bool set_yaff_cell(int width, int height, int line, YaffCell& cell, std::string& error);

/// Takes the label `text` (with its ':') at `line` of `glyph`.
bool take_label(std::string_view text, int line, const YaffFont& font, GlyphText& glyph,
                std::string& error);

/// Takes the glyph row `row`, indented by `indent`, at `line` of `glyph`.
bool take_row(std::string_view indent, std::string_view row, int line, const YaffFont& font,
              GlyphText& glyph, std::string& error);

/// Places the glyph read, all its rows and properties, in its cell, and
/// adds it to the font's glyphs.
bool end_glyph(GlyphText& glyph, YaffFont& font, std::string& error);

/// Sets `error` to "line N: reason" and returns false.
bool fail_at(int line, const std::string& reason, std::string& error);

#endif  // VINDREL_CONV_INPUT_YAFF_GRAMMAR_H_
