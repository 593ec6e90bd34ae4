// vindrel-conv: FONTX2 fonts from the fonts users have, and back to BDF.
//
// A run reads its input (a FONTX2 font through the core library, anything
// else through FreeType), maps the input's characters to output codes,
// places each glyph in the output cell and writes FONTX2 or BDF. The pieces
// are plain records and free functions, so each can be tested alone.
#ifndef VINDREL_CONV_CONV_H_
#define VINDREL_CONV_CONV_H_

#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "font.h"

// Version keywords of this header.
inline constexpr char CONV_H_HEADER_KEYWORD[] = "$Header: src/conv/conv.h 1.1 $";
inline constexpr char CONV_H_REVISION_KEYWORD[] = "$Revision: 1.1 $";

// Options (conv_options.cpp).

enum class OutputFormat { FONTX2, BDF, PNG, C_SOURCE, C_HEADER };
enum class Encoding { SJIS, UNICODE, RAW };
enum class CodeType { DEFAULT, SINGLE, DOUBLE };

struct ConvOptions {
  std::string input, output;  // output "-" is FONTX2 on standard output
  OutputFormat format = OutputFormat::FONTX2;
  int cell_width = 0, cell_height = 0;  // 0: from the input
  CodeType type = CodeType::DEFAULT;
  Encoding encoding = Encoding::SJIS;
  bool encoding_given = false;
  std::vector<CodeRange> codes;  // empty: every code the encoding maps
  std::string name;              // empty: from the input
  bool name_given = false;
  int pixel_size = 0;  // 0: the cell height
  int offset_x = 0, offset_y = 0;
  int columns = 16, scale = 3;  // the glyph sheet
  std::string symbol;           // C source: empty, from OUTPUT's name
  std::string attribute;        // C source: a qualifier before the array
  bool header = false;          // C source: also NAME.h beside NAME.c
  bool help = false, version = false;
};

/// Parses the command line into `options`. Returns an empty text, or the
/// reason the command line is refused, for a one-line report.
std::string chk_conv_options(int argc, char** argv, ConvOptions& options);

/// Parses a code list: codes of two or four hexadecimal digits, or two
/// joined by '-', separated by ','. Returns an empty text or the reason.
std::string chk_code_list(const std::string& text, std::vector<CodeRange>& codes);

/// `text` with its control characters written as \xHH, so that a report
/// naming a file or an argument stays one line.
std::string one_line(std::string_view text);

/// The usage text of --help.
std::string conv_usage(const std::string& program);

// Codes (conv_codes.cpp).

/// The Unicode code point of a Shift-JIS code as Windows code page 932 maps
/// it: single-byte codes are ASCII (00-7F) and the half-width katakana
/// (A1-DF), double-byte codes have a lead byte 81-9F or E0-FC and a trail
/// byte 40-7E or 80-FC. Returns false for a code that maps to nothing, or
/// only to a private-use character.
bool get_cp932_char(std::uint16_t code, std::uint32_t& code_point);

/// Every Shift-JIS code of the given type (single-byte or double-byte) that
/// maps to a character, with that character, in code order.
struct CodeChar {
  std::uint16_t code;
  std::uint32_t code_point;
};
const std::vector<CodeChar>& get_cp932_table(bool double_byte);

/// The code areas of a double-byte font holding `codes` (ascending, without
/// repeats): runs of consecutive codes; while there are more than `limit`
/// runs, the closest ones (the smallest gap, the lowest first) are joined.
std::vector<CodeRange> add_code_areas(const std::vector<std::uint16_t>& codes,
                                      int limit = MAX_AREAS);

// Glyphs and their placement (conv_layout.cpp).

/// A glyph as a font gives it: `width` x `rows` dots, one byte each (0 or
/// 1), drawn `left` dots right of the pen and with its top row `top` rows
/// above the baseline; the pen then moves by `advance`.
struct SourceGlyph {
  int width = 0, rows = 0;
  int left = 0, top = 0, advance = 0;
  std::vector<std::uint8_t> dots;
};

/// Where glyphs go in the cell: the baseline `ascent` rows below its top;
/// centred: the advance box centred across the cell (full-width glyphs of a
/// double-byte font), else the pen at the cell's left edge; and the offset.
struct Placement {
  int cell_width = 0, cell_height = 0;
  int ascent = 0;
  bool centred = false;
  int offset_x = 0, offset_y = 0;
};

/// Draws `glyph` into FONTX2 glyph bytes (rows of row_bytes_of(width)
/// bytes, the leftmost dot in the high bit). Returns true when ink fell
/// outside the cell and was clipped.
bool put_glyph(const SourceGlyph& glyph, const Placement& placement,
               std::vector<unsigned char>& bytes);

// Reading the input (conv_source.cpp).

struct Source;  // an open input font

/// Opens the input. FONTX2 is recognised by its id; anything else is given
/// to FreeType. Returns nullptr and sets `error` when it cannot be read.
Source* get_source(const std::string& path, std::string& error);
void close_source(Source* source);

struct SourceInfo {
  bool fontx2 = false;     // read by the core library
  bool scalable = false;   // an outline font, which needs a cell size
  int fontx2_type = 0;     // FONTX2 input: its code type
  int width = 0, height = 0;  // bitmap and FONTX2 fonts: their cell
  std::string family;
  std::string charset_registry, charset_encoding;  // BDF and PCF input
  bool unicode = true;  // the input's codes are Unicode code points
};
SourceInfo get_source_info(const Source* source);

/// The input's own codes that hold a glyph, ascending.
std::vector<std::uint32_t> get_source_codes(Source* source);

/// Sets the size glyphs are rendered at: the em of an outline font in
/// pixels, or the strike of a bitmap font nearest `height`. Returns the
/// baseline's distance from the cell's top (the scaled ascender), or -1 and
/// `error`.
int set_source_size(Source* source, int em, int height, std::string& error);

/// Renders the glyph of the input's own `code`. Returns false when the input
/// has none, or sets `error` when rendering fails.
bool get_source_glyph(Source* source, std::uint32_t code, SourceGlyph& glyph,
                      std::string& error);

// Writing (conv_write.cpp).

/// A converted font: its FONTX2 header and areas, and the glyph bytes of
/// every code in order (256 codes, or the codes of each area).
struct ConvFont {
  FontHeader header{};
  std::vector<CodeRange> areas;
  std::vector<unsigned char> glyphs;
  int ascent = 0;  // for BDF: rows above the baseline
  std::vector<std::uint32_t> bdf_codes;  // for BDF: the ENCODING of each glyph
  std::string charset_registry = "ISO10646", charset_encoding = "1";
};

/// Writes the font as FONTX2. Returns ERR_NONE or ERR_WRITE.
FontError wrt_conv_fontx2(std::FILE* file, const ConvFont& font);

/// The size of the font's FONTX2 file.
long long fontx2_size(const ConvFont& font);

/// The font's FONTX2 file as bytes, as wrt_conv_fontx2 writes it. Returns
/// an empty text.
std::string fontx2_bytes(const ConvFont& font, std::string& bytes);

/// Writes the font as BDF 2.1, one character per glyph of `bdf_codes`.
/// Returns ERR_NONE or ERR_WRITE.
FontError wrt_conv_bdf(std::FILE* file, const ConvFont& font);

/// Writes a file through `write` to `path`, by way of a new file beside it
/// that is renamed over it only when complete; "-" writes to standard
/// output. Sets `bytes` to the size written. Returns an empty text or the
/// reason it failed.
std::string put_conv_output(const std::string& path,
                            const std::function<FontError(std::FILE*)>& write, long long& bytes);

/// The FONTX2 bytes as C source: a comment naming the font, then
/// `const unsigned char SYMBOL[]` of the bytes, twelve a line, and
/// `const unsigned int SYMBOL_len`; `attribute` (if any) stands before the
/// array, `include` (if any) is included first. Returns ERR_NONE or ERR_WRITE.
FontError wrt_conv_csource(std::FILE* file, const ConvFont& font, const std::string& bytes,
                           const std::string& symbol, const std::string& attribute,
                           const std::string& include);

/// The declarations that match, with an include guard.
FontError wrt_conv_cheader(std::FILE* file, const ConvFont& font, const std::string& symbol,
                           const std::string& attribute);

/// A valid C identifier from a file name: its last part without the
/// extension, other characters than letters, digits and '_' made '_'.
std::string c_symbol_of(const std::string& path);

/// A glyph sheet: rows of cells, `columns` codes a row from a multiple of
/// `columns`; a shown cell without a glyph is a code the font lacks.
struct SheetCell {
  bool shown = false;
  const std::vector<unsigned char>* glyph = nullptr;
};
struct SheetRow {
  std::uint32_t first_code = 0;
  std::vector<SheetCell> cells;
};
struct SheetFont {
  FontHeader header{};
  std::vector<SheetRow> rows;
};

/// Writes the sheet as PNG, each dot `scale` pixels square. Returns
/// ERR_NONE or ERR_WRITE.
FontError wrt_conv_sheet(std::FILE* file, const SheetFont& sheet, int columns, int scale);

// The run (conv_main.cpp).

/// The whole run of vindrel-conv on its command line; gives the exit status.
int vindrel_conv_main(int argc, char** argv);

#endif  // VINDREL_CONV_CONV_H_
