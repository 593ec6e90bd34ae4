// The in-memory description of a FONTX2 font, the result codes of every font,
// table and argument operation and their texts, and the operations of the
// font modules.
//
// A FONTX2 file is laid out as follows; every multi-byte integer is a 16-bit
// unsigned value, least-significant byte first.
//
//   offset  size  field
//        0     6  format id "FONTX2", no terminator
//        6     8  font name, padded with zero bytes
//       14     1  x size: glyph width in dots
//       15     1  y size: glyph height in dots
//       16     1  code type: 0 single-byte, 1 double-byte
//
// A single-byte font holds 256 glyphs from offset 17, for the codes 0x00 to
// 0xFF in order. A double-byte font holds the area count N at offset 17, then
// N area records of 4 bytes (start code, end code, both inclusive), then the
// glyphs of area 0 from its start to its end code, those of area 1, and so on.
// A glyph is y size rows of ((x size - 1) / 8 + 1) bytes.
#ifndef VINDREL_FONT_H_
#define VINDREL_FONT_H_

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

// Version keywords of this header.
inline constexpr char FONT_H_HEADER_KEYWORD[] = "$Header: src/font.h 1.1 $";
inline constexpr char FONT_H_REVISION_KEYWORD[] = "$Revision: 1.1 $";

/// Result of every font, table and argument operation; also the index of its
/// row of texts (font_error_text()).
enum FontError : int {
  ERR_NONE = 0,
  ERR_OPEN = 1,
  ERR_READ = 2,
  ERR_WRITE = 3,
  ERR_SEEK = 4,
  ERR_NOT_FONTX2 = 5,
  ERR_TYPE_DIFF = 6,
  ERR_SIZE_DIFF = 7,
  ERR_SIZE_OVER = 8,
  ERR_CODE_FORMAT = 9,
  ERR_CODE_MISSING = 10,
  ERR_AREA_OVER = 11,
  ERR_TYPE_UNKNOWN = 12,
  ERR_AREA_BROKEN = 13,
};

/// Number of result codes, ERR_NONE included.
constexpr int FONT_ERROR_COUNT = 14;

/// Largest glyph width and height the tool accepts, in dots.
constexpr int MAX_FONT_SIZE = 32;
/// Most code areas a double-byte font can list (its count is one byte).
constexpr int MAX_AREAS = 255;

constexpr std::uint8_t FONT_TYPE_SINGLE = 0;
constexpr std::uint8_t FONT_TYPE_DOUBLE = 1;

/// Bytes of the fixed header that starts every FONTX2 file.
constexpr int FONT_HEADER_SIZE = 17;
/// Bytes of one area record in a double-byte font's table.
constexpr int AREA_RECORD_SIZE = 4;

struct FontHeader {
  char font_id[7];    // up to 6 characters, terminated
  char font_name[9];  // up to 8 characters, terminated
  std::uint8_t x_size;
  std::uint8_t y_size;
  std::uint8_t font_type;
  std::uint16_t glyph_size;  // bytes per glyph, derived from the sizes
};

/// A run of codes, both ends included: a table area or the merge range.
struct CodeRange {
  std::uint16_t start_code;
  std::uint16_t end_code;
};

/// Where an area's glyphs lie, counted in glyphs from the start of the data.
struct GlyphIndex {
  std::uint16_t first_glyph;
  std::uint16_t glyph_count;
};

struct AreaTable {
  std::uint8_t area_count;
  CodeRange areas[MAX_AREAS];
  GlyphIndex glyph_index[MAX_AREAS];  // entry i belongs to areas[i]
};

/// Reads a 16-bit little-endian field from two bytes.
inline std::uint16_t decode_le16(const unsigned char* bytes) {
  return static_cast<std::uint16_t>(bytes[0] | (bytes[1] << 8));
}

/// Stores a 16-bit value as two little-endian bytes.
inline void encode_le16(unsigned char* bytes, std::uint16_t value) {
  bytes[0] = static_cast<unsigned char>(value & 0xFF);
  bytes[1] = static_cast<unsigned char>(value >> 8);
}

/// Appends the `bytes` (1 to 4) low bytes of `value` to `out`, the least
/// significant first: a little-endian field of a file made in memory.
inline void append_le(std::string& out, std::uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out += static_cast<char>(value >> (8 * i) & 0xFF);
}

/// Bytes of one glyph row of the given width: (x_size - 1) / 8 + 1, the
/// division truncating toward zero, so width 0 gives rows of 1 byte.
int row_bytes_of(std::uint8_t x_size);

/// Bytes of one glyph of the given size: y_size rows of row_bytes_of(x_size).
std::uint16_t glyph_size_of(std::uint8_t x_size, std::uint8_t y_size);

// A glyph is y_size rows of row_bytes_of(x_size) bytes, the top row first;
// the leftmost dot (column 0) of a row is the high bit of the row's first
// byte, column 8 the high bit of its second byte, and so on.

/// True when the dot at column `x`, row `y` of `glyph` is set; `glyph` has
/// rows of `row_bytes` bytes and holds that dot.
inline bool get_glyph_dot(const unsigned char* glyph, int row_bytes, int x, int y) {
  return (glyph[y * row_bytes + x / 8] & (0x80 >> (x % 8))) != 0;
}

/// Sets the dot at column `x`, row `y` of `glyph`, as get_glyph_dot() finds
/// it, and no other.
inline void set_glyph_dot(unsigned char* glyph, int row_bytes, int x, int y) {
  glyph[y * row_bytes + x / 8] |= static_cast<unsigned char>(0x80 >> (x % 8));
}

/// Offset of the first glyph in the file: 17 for a single-byte font (any
/// type but double-byte), 18 + 4 * area_count for a double-byte font.
std::uint32_t font_data_offset(std::uint8_t font_type, int area_count);

/// Bytes of a whole file of `glyph_count` glyphs of the header's size after
/// the header and a table of `area_count` areas (none for a single-byte
/// font): font_data_offset() + glyph_count * glyph_size.
long long font_file_size(const FontHeader& header, int area_count, long long glyph_count);

// Reading (get_font.cpp). None of these prints or closes the file. The
// decode_* functions read FONTX2 bytes in memory, the get_* functions read
// the same bytes from a file through them.

/// Checks and loads the 17-byte header at the start of the `size` bytes at
/// `bytes`, which may go on past it. Returns ERR_READ when size < 17 (the
/// header untouched), ERR_NOT_FONTX2 when the id is not "FONTX2" (only
/// font_id loaded), ERR_TYPE_UNKNOWN when the code type is neither 0 nor 1
/// (all but glyph_size loaded).
FontError decode_font_header(const unsigned char* bytes, std::size_t size, FontHeader& header);

/// Reads the 17-byte header at the current position of `file` and decodes
/// it as decode_font_header() does; a header cut short is ERR_READ.
FontError get_font_header(std::FILE* file, FontHeader& header);

/// Loads the area count and records from the `size` bytes at `bytes`, which
/// start at the count byte that follows a double-byte header and may go on
/// past the table, and derives glyph_index. Returns ERR_READ when there is
/// no count byte (the table untouched) or fewer records than it counts
/// (area_count set, no area loaded), and ERR_AREA_BROKEN when an area's
/// start lies above its end + 1, which would count glyphs that no walk of
/// its codes can reach (the areas before it loaded); an area whose start is
/// its end + 1 holds no glyph and is allowed.
FontError decode_font_table(const unsigned char* bytes, std::size_t size, AreaTable& table);

/// Reads the area count and as many records as it counts at the current
/// position of `file` and decodes them as decode_font_table() does.
FontError get_font_table(std::FILE* file, AreaTable& table);

/// The area of a double-byte font's table that the glyph of `code` is taken
/// from: the first in table order that holds it; -1 when none does.
int find_glyph_area(std::uint16_t code, const AreaTable& table);

/// Sets `offset` to where the glyph of `code` starts in the file: for a
/// double-byte font in the first area that holds the code, for a
/// single-byte font at 17 + code * glyph_size. Returns ERR_CODE_MISSING when
/// no area holds the code (`offset` untouched).
FontError find_glyph_offset(std::uint16_t code, const FontHeader& header, const AreaTable& table,
                            std::uint32_t& offset);

/// Reads the glyph of `code` into `buffer`, which holds at least
/// header.glyph_size bytes. Returns ERR_CODE_MISSING when no area holds the
/// code, ERR_SEEK when the file cannot be positioned, ERR_READ when the glyph
/// is not wholly in the file (always so for a glyph size of 0).
FontError get_font_glyph(std::FILE* file, unsigned char* buffer,
                         std::uint16_t code, const FontHeader& header,
                         const AreaTable& table);

// Writing and building the output (wrt_font.cpp). The put_* functions
// encode FONTX2 bytes in memory, the wrt_* functions write them to a file.

/// Bytes of the largest code area table: the count and 255 records.
constexpr int FONT_TABLE_MAX_SIZE = 1 + AREA_RECORD_SIZE * MAX_AREAS;

/// Stores the 17 header bytes at `dst`, as put_font_header() appends them.
/// REQUIRES: dst has room for FONT_HEADER_SIZE bytes.
void encode_font_header(unsigned char* dst, const FontHeader& header);

/// Stores the area count and records at `dst`, as put_font_table() appends
/// them, and returns their size. REQUIRES: dst has room for
/// FONT_TABLE_MAX_SIZE bytes.
std::size_t encode_font_table(unsigned char* dst, const AreaTable& table);

/// Appends the 17 header bytes to `dst`: the 6 characters of font_id, the 8
/// of font_name, x_size, y_size and font_type (glyph_size is not stored).
void put_font_header(std::string& dst, const FontHeader& header);

/// Appends the area count and area_count records of start and end code
/// (16-bit, little-endian) to `dst`; glyph_index is not stored.
void put_font_table(std::string& dst, const AreaTable& table);

/// Writes the 17 header bytes of put_font_header(). Returns ERR_WRITE on any
/// failed write.
FontError wrt_font_header(std::FILE* file, const FontHeader& header);

/// Writes the area count and the area records of put_font_table(). Returns
/// ERR_WRITE on any failed write.
FontError wrt_font_table(std::FILE* file, const AreaTable& table);

/// Adds one code to an ascending table, extending, joining or opening areas.
/// An empty table gets a first area for the code. Returns ERR_AREA_OVER,
/// leaving the table as it was, when the code would need a 256th area.
FontError add_code(std::uint16_t code, AreaTable& table);

/// Adds every code from range.start_code up to range.end_code, never wrapping
/// past 0xFFFF; a range whose start lies above its end adds nothing. Returns
/// the first failure of add_code.
FontError add_code_range(const CodeRange& range, AreaTable& table);

/// Writes the merged glyph data to `out_file`: for each code the output holds,
/// the glyph of `file1` when the code is in `range`, else that of `file2`.
/// For a double-byte font prints "." after each area of table_out and "\n"
/// after the last; prints no "\n" after a failure. With `progress` each "."
/// is flushed as it is printed, for a terminal to show the merge going on;
/// the bytes are the same either way. Returns the first failure that
/// get_font_glyph would give for a code, or ERR_WRITE; the glyphs before it
/// are in `out_file` then, and the marks of the areas they complete are
/// printed. Glyphs that lie one after another in a source are read as one
/// piece, and the output is written in blocks; `out_file` must be a file
/// that can be sought, and is left at the end of what it holds.
FontError wrt_font_glyphs(std::FILE* file1, std::FILE* file2,
                          std::FILE* out_file, const CodeRange& range,
                          const FontHeader& header1, const FontHeader& header2,
                          const AreaTable& table1, const AreaTable& table2,
                          const AreaTable& table_out, bool progress = false);

// Checking the code argument (chk_font.cpp).

/// ERR_NONE when every character of `text` is a hexadecimal digit of either
/// case, else ERR_CODE_FORMAT.
FontError chk_hex(const char* text);

/// Parses one code item into `range`: a code of exactly `digits` (1 to 4)
/// hexadecimal digits of either case, or two such codes joined by '-'
/// (start and end; a start above the end is kept as given). A range text is
/// cut in place at its hyphen before either half is checked, so a report
/// can quote its first half. Returns ERR_CODE_FORMAT for anything else, and
/// for any other `digits`; `range` may then be half set.
FontError chk_code_text(char* text, std::size_t digits, CodeRange& range);

/// ERR_NONE when some area of `table` holds `code`, else ERR_CODE_MISSING.
FontError chk_code_exist(std::uint16_t code, const AreaTable& table);

/// Parses the code argument for the font type of `header` into `range`: two
/// hex digits (or two joined by '-') for a single-byte font, four for a
/// double-byte font, whose every code must then lie in an area of `table`.
/// A range text is cut in place at its hyphen. Returns ERR_CODE_FORMAT or
/// ERR_CODE_MISSING on failure.
FontError chk_merge_code(const FontHeader& header, const AreaTable& table,
                         char* text, CodeRange& range);

// The texts of the result codes (font_error.cpp): one table, a row for each
// code and a column for each way a tool tells it.

/// The columns of the table of texts.
enum class FontErrorText : int {
  /// The merge's report, the viewer's too, ending in "\n": "%s" the file's
  /// name or the argument.
  REPORT,
  /// Why a font cannot be read, to follow its name, as vindrel-show
  /// --coverage says it: "%s" the system's reason.
  REASON,
  /// Why a FONTX2 header or table cannot be read, as the converter says it
  /// among the other formats it reads.
  FONTX2_REASON,
  /// What vindrel-show --check finds of a font whose header it cannot read:
  /// "%s" a figure of the file (the bytes it holds, the code type).
  CHECK,
};

/// The text of `code` in `column` with its "%s", where it has one, filled
/// with `fill`; a text without "%s" leaves `fill` out.
std::string font_error_text(FontError code, FontErrorText column, std::string_view fill = {});

#endif  // VINDREL_FONT_H_
