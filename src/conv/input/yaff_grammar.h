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
//   file         = font { "---" font }
//   font         = { property } { glyph }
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
//                | one character, not an ASCII digit     (older texts)
//   tag          = '"' text '"'
//                | key-char key-char { key-char }         (older texts)
//   rows         = indent row { indent row }    one indent, one length
//   row          = ( "." | "@" ) { "." | "@" }  '@' a set dot, '.' a clear
//                | "-"                          a glyph of no dots
//   glyph-property = indent key ":" value { deeper continuation }
//
// A label of the older forms (a plain tag, one character unquoted) reads
// as a property of no value too: among the properties it is a label when
// the first line after it and the labels that follow it is a glyph row. A
// line "---" at column 0 ends one font and starts the next; a text of
// several fonts is read one font at a time, by its number. Spaces may stand
// around the commas of a label. A value in double quotes is the text
// between them. What the text means:
//
// - Properties read: name (else family), cell-size (WxH), spacing,
//   encoding, levels (2 only: FONTX2 holds one bit a dot), the metrics
//   shift-up, left-bearing, right-bearing (tracking in older texts),
//   offset (X Y: left-bearing X, shift-up Y), ascent and descent, and this
//   tool's own fontx2.type (single or double), fontx2.areas (START-END in
//   hex, the areas in file order) and fontx2.name (the name's bytes in hex,
//   for a name that is not plain ASCII); any other is ignored. A property
//   after the first label is an error.
// - encoding names the charset of the code labels: windows-932 and its
//   other names Shift-JIS codes, unicode code points, and a charset as
//   X11 fonts name it (jisx0208, jisx0213, jisx0201, iso8859-N, cp437,
//   windows-125N, koi8-r, and others the system's converter knows, a byte
//   a code), under the names other writers give them too (latin-1,
//   windows-ansi-2.0, ibm-897, ...; yaff_properties.cpp lists them); any
//   other name is kept, its codes of no known meaning. Character labels
//   are Unicode whatever it says: in a text of a charset of bytes or of a
//   name known nowhere, they place their glyphs (yaff_reader.cpp).
// - Metrics: a glyph's own shift-up, left-bearing and right-bearing add to
//   the font's. A glyph's bottom row lies shift-up rows above the baseline
//   (below it when negative), its first column left-bearing columns right
//   of the pen; its advance is left-bearing + its width + right-bearing.
// - A font of character cells (a cell-size, and spacing character-cell or
//   none): every glyph fills the cell, whose baseline lies the font's
//   descent above its bottom row (descent, else the cell's height less
//   ascent, else minus the font's shift-up when below 0). A glyph of
//   another size is placed where the text gives a placement (shift-up,
//   left-bearing, offset, its own or the font's), else as monobit places
//   it: at the cell's left edge and on its bottom row. Dots placed outside
//   the cell grow it, as a BDF font's ink does, and a warning says so. The
//   advance is the cell's width.
// - Any other font (spacing proportional, monospace or multi-cell, or no
//   cell-size): each glyph stands at its pen and on the baseline by its
//   metrics and advances by its own advance, in a multi-cell font one or
//   two cells wide (two when its advance passes the cell's width). The
//   line is ascent + descent, each as stated, else as far as the ink
//   reaches (a cell-size's height, where it has one); the font's width is
//   its widest advance. At most 255 x 255.
// - The text's last glyph, of no property of its own, may be cut short
//   when it has fewer rows than its cell, or than every other glyph where
//   all have one height: it is read as it stands, with a warning at its
//   label. A line at column 0 that is neither property nor label (a
//   banner's) is skipped, with a warning at the first such line.
// - A glyph of "-" has no dots.
#ifndef VINDREL_CONV_INPUT_YAFF_GRAMMAR_H_
#define VINDREL_CONV_INPUT_YAFF_GRAMMAR_H_

#include <cstddef>
#include <cstdint>
#include <deque>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "conv/input/yaff_lexer.h"
#include "conv/model/charset.h"
#include "font.h"

// Version keywords of this header.
inline constexpr char YAFF_GRAMMAR_H_HEADER_KEYWORD[] =
    "$Header: src/conv/input/yaff_grammar.h 1.1 $";
inline constexpr char YAFF_GRAMMAR_H_REVISION_KEYWORD[] = "$Revision: 1.1 $";

/// The largest cell, each way: a FONTX2 size is one byte.
constexpr int MAX_YAFF_CELL = 255;

/// What the encoding property says of the code labels.
enum class TextEncoding {
  NONE,     // codes without a stated meaning
  SJIS,     // Shift-JIS codes (windows-932)
  UNICODE,  // code points
  CHARSET,  // codes of a charset, named as BDF fonts name it
  NAMED,    // codes of a charset no mapping here knows, by the name written
};

/// How a text spaces its glyphs: character-cell, the others its own.
enum class Spacing { CELL, PROPORTIONAL, MONOSPACE, MULTI_CELL };

/// What a text's properties say of the font.
struct YaffProperties {
  std::string family;  // name, else family
  TextEncoding encoding = TextEncoding::NONE;
  std::string encoding_name;                       // as written
  std::string charset_registry, charset_encoding;  // CHARSET: as BDF names it
  Charset charset;                                 // CHARSET: what its codes stand for
  Spacing spacing = Spacing::CELL;
  int stated_type = -1;  // fontx2.type; -1 unstated
  bool has_fontx2_name = false;
  std::string fontx2_name;                        // its bytes
  std::vector<CodeRange> areas;                   // fontx2.areas, in file order
  bool font_shift = false, font_bearing = false;  // stated
  int shift_up = 0, left_bearing = 0, right_bearing = 0;
  int ascent = -1, descent = -1;  // -1 unstated
};

/// The cell the text states (cell-size); of width 0 when it states none.
struct YaffCell {
  int width = 0, height = 0;
};

/// The labels of a glyph being read.
struct GlyphLabels {
  std::int64_t line = 0;             // of its first label
  std::string name;                  // its first label, as written
  std::vector<std::uint32_t> codes;  // of its code labels
  std::vector<std::uint32_t> chars;  // of its labels of one character
  // A code label above a byte in a charset of bytes: the fault of a glyph
  // that no character label places.
  Status wide_code;
};

/// A glyph read: where its labels and dots are kept in the font, and where
/// they stand. Small, 40 bytes, so that a text of many glyphs takes a few
/// times its size: a text of three million blank glyphs is 36 MiB.
struct YaffGlyph {
  std::int64_t line = 0;        // of its first label
  std::size_t dots = 0;         // its first dot, a bit of YaffFont::dots; NO_DOTS: none set
  std::uint32_t labels = 0;     // its codes, then its characters, in YaffFont::labels
  std::uint32_t name = 0;       // its first label in YaffFont::names, ended by a NUL;
                                // kept only for a glyph of no code label
  std::uint16_t code_count = 0, char_count = 0;
  std::int16_t width = 0, height = 0;  // of its rows; 0 x 0 for "-"
  std::int16_t left = 0;               // columns from the pen to its first
  std::int16_t shift = 0;              // rows its bottom row lies above the baseline
  std::int16_t advance = 0;            // columns the pen moves
};

/// YaffGlyph::dots of a glyph of no dot set.
constexpr std::size_t NO_DOTS = ~std::size_t{0};

/// The most labels a glyph may have of each kind: codes, characters.
constexpr std::size_t MAX_GLYPH_LABELS = 0xFFFF;

/// The most labels of all glyphs, and the most bytes of the names the font
/// keeps: what YaffGlyph's places count. Either takes a text of more than
/// 4 GiB.
constexpr std::size_t MAX_FONT_LABELS = 0xFFFFFFFF;

/// A yaff text read: one font of it.
struct YaffFont {
  YaffProperties properties;
  YaffCell cell;
  std::deque<YaffGlyph> glyphs;       // in text order
  std::vector<std::uint32_t> labels;  // of every glyph, its codes then its characters
  std::string names;                  // of the glyphs of no code label, each ended by a NUL
  std::string unlabelled;             // the first label of the first glyph of no code and
                                      // no character, which no glyph after it needs
  std::vector<std::uint8_t> dots;     // of every glyph of a dot set, row by row, 8 a byte,
                                      // the lowest bit first
  int width = 0, height = 0;          // the font's: its widest advance, its line
  int ascent = 0, descent = 0;        // of its line, rows above and below the baseline
  int faces = 1;                      // the fonts the whole text holds
  std::vector<Status> warnings;       // what the text does that its readers
                                      // must guess at, a line each, in order
};

/// The codes of glyph `g`'s code labels.
inline std::span<const std::uint32_t> get_glyph_codes(const YaffFont& font, const YaffGlyph& g) {
  return std::span<const std::uint32_t>(font.labels).subspan(g.labels, g.code_count);
}

/// The characters of glyph `g`'s labels of one character.
inline std::span<const std::uint32_t> get_glyph_chars(const YaffFont& font, const YaffGlyph& g) {
  return std::span<const std::uint32_t>(font.labels).subspan(g.labels + g.code_count,
                                                             g.char_count);
}

/// Whether the dot at `x`, `y` of glyph `g` is set: bit g.dots + y * width
/// + x of the font's dots, the lowest bit of a byte first (not a FONTX2
/// glyph's order, which get_glyph_dot() of font.h reads).
inline bool get_yaff_dot(const YaffFont& font, const YaffGlyph& g, int x, int y) {
  if (g.dots == NO_DOTS) return false;
  const std::size_t bit = g.dots + static_cast<std::size_t>(y) * g.width + x;
  return (font.dots[bit / 8] >> (bit % 8) & 1) != 0;
}

/// Glyph `g`'s first label as written, for a glyph of no code label.
std::string get_glyph_name(const YaffFont& font, const YaffGlyph& g);

/// Reads font `face` (0 the first) of the yaff text of `lines`
/// (yaff_lexer.h), read from memory or a file a line at a time, into
/// `font`; font.faces tells how many the text holds, also when it holds no
/// such face (then returns false, `error` ok). Each line of the face is
/// checked as it is read (a control character, a byte of no UTF-8 or a
/// line longer than MAX_YAFF_LINE stops the reading there), and the font is
/// made as the lines come, keeping no line it has taken. Returns false and
/// fills in `error`, a format error at its line, at the first line the
/// font's text breaks a rule, or a read error.
bool read_yaff_lines(YaffLines& lines, int face, YaffFont& font, Status& error);

/// Whether the font is of character cells: a cell-size, and spacing
/// character-cell or unstated.
inline bool is_cell_font(const YaffFont& font) {
  return font.cell.width > 0 && font.properties.spacing == Spacing::CELL;
}

// The meaning of the text's pieces, for read_yaff_lines(). Each returns
// false and fills in `error` (a format error at its line) at the first rule
// it finds broken.

/// A glyph being read: its labels, its rows and its own placement.
struct GlyphText {
  GlyphLabels labels;
  std::string indent;         // of its rows
  std::string dots;           // its rows, one after another
  int width = 0, height = 0;  // of its rows
  std::int64_t rows_line = 0; // of its first row
  bool empty = false;         // "-"
  bool own_shift = false, own_bearing = false;
  int shift_up = 0, left_bearing = 0, right_bearing = 0;
  bool has_properties = false;  // a line after its rows and a blank line
};

/// A property's value: its lines, each with its number.
using PropertyValue = std::vector<std::pair<std::int64_t, std::string>>;

/// The most a value of a property this reader takes may hold, all its lines
/// together, in bytes.
constexpr std::size_t MAX_YAFF_VALUE = 1 << 16;

/// Whether take_font_property() reads the property `key`: else its value is
/// not kept.
bool is_font_key(const std::string& key);

/// Takes the font property `key` (lower case, '_' as '-'): properties this
/// reader does not know are ignored.
bool take_font_property(const std::string& key, const PropertyValue& value, YaffFont& font,
                        Status& error);

/// Takes the property `key` of `glyph` at `line`: shift-up, left-bearing,
/// right-bearing (tracking), offset; any other is ignored.
bool take_glyph_property(const std::string& key, std::string_view value, std::int64_t line, GlyphText& glyph,
                         Status& error);

/// Sets the font's cell, at `line`, to `width` x `height` dots.
bool set_yaff_cell(int width, int height, std::int64_t line, YaffCell& cell, Status& error);

/// Takes the label `text` (with its ':') at `line` of `glyph`.
bool take_label(std::string_view text, std::int64_t line, const YaffFont& font, GlyphText& glyph,
                Status& error);

/// Takes the glyph row `row`, indented by `indent`, at `line` of `glyph`.
bool take_row(std::string_view indent, std::string_view row, std::int64_t line, const YaffFont& font,
              GlyphText& glyph, Status& error);

/// Places the glyph read, all its rows and properties, by the font's
/// metrics and its own, and adds it to the font's glyphs.
bool end_glyph(GlyphText& glyph, YaffFont& font, Status& error);

/// The rows below the baseline of a font's stated cell of `height` rows:
/// descent, else height less ascent, else minus a shift-up below 0; at
/// most the height.
int get_cell_descent(const YaffProperties& properties, int height);

/// Sets the font's line and width from its cell and glyphs, all read; an
/// error, at line `lines` when no glyph gives one, when they are empty or
/// larger than FONTX2 holds.
bool end_font(YaffFont& font, std::int64_t lines, Status& error);

/// Sets `error` to a format error of `reason` at `line`, and returns false.
bool fail_at(std::int64_t line, const std::string& reason, Status& error);

#endif  // VINDREL_CONV_INPUT_YAFF_GRAMMAR_H_
