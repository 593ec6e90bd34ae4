// The project's small font builder: FONTX2 files built from a description,
// without the tool's own code, for the tests, the benchmark, the demo and the
// fuzz corpus. It writes the byte layout out once:
//
//   offset  size  field
//        0     6  format id "FONTX2"
//        6     8  font name, padded with zero bytes
//       14     1  x size (dots)
//       15     1  y size (dots)
//       16     1  code type: 0 single-byte, 1 double-byte
//       17     1  double-byte only: area count N, then N records of
//                 start code and end code (16-bit, little-endian)
//
// then one glyph per code, 0x00 to 0xFF or each area's codes in table order,
// each y size rows of ((x size - 1) / 8 + 1) bytes.
#ifndef VINDREL_BUILDER_FONT_BUILDER_H_
#define VINDREL_BUILDER_FONT_BUILDER_H_

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace builder {

inline constexpr char HEADER_KEYWORD[] = "$Header: builder/font_builder.h 1.1 $";
inline constexpr char REVISION_KEYWORD[] = "$Revision: 1.1 $";

using Area = std::pair<std::uint16_t, std::uint16_t>;
using Glyph = std::function<std::string(std::uint16_t code)>;

struct Font {
  std::string id = "FONTX2";  // written as 6 bytes, zero-padded
  std::string name = "TEST";  // written as 8 bytes, zero-padded
  int x_size = 8;
  int y_size = 16;
  int type = 0;
  std::vector<Area> areas;  // double-byte fonts only, in file order
};

/// Bytes of one glyph row of the given width: a width of 0 still has rows
/// of one byte.
std::size_t row_bytes(int x_size);

/// Bytes per glyph of a font.
std::size_t glyph_size(const Font& font);

/// A glyph pattern of `size` bytes that differs between seeds and codes.
Glyph pattern(int seed, std::size_t size);

/// pattern(seed) for glyphs of `font`'s cell, without the bits past its
/// width in each row's last byte, which no glyph's dots can carry.
Glyph cell_pattern(int seed, const Font& font);

/// font_bytes with cell_pattern(seed, font).
std::string cell_font_bytes(const Font& font, int seed);

/// The 17 header bytes of a font.
std::string header_bytes(const Font& font);

/// The area count and records of a double-byte font.
std::string table_bytes(const std::vector<Area>& areas);

/// The whole file: header, table for a double-byte font, then one glyph per
/// code (0x00 to 0xFF, or each area's codes in table order).
std::string font_bytes(const Font& font, const Glyph& glyph);

/// A double-byte font's bytes with its area record `i` set to `area`, the
/// rest as it was: for tables no builder description would write.
std::string with_area(std::string bytes, int i, Area area);

/// font_bytes with pattern(seed, glyph_size(font)).
std::string font_bytes(const Font& font, int seed);

/// The Shift-JIS codes of the 6879 characters of JIS X 0208, ascending: the
/// cells each row defines, placed by the row and cell arithmetic (two rows a
/// lead byte, leads 81-9F then E0-EF).
std::vector<std::uint16_t> jis_x0208_codes();

/// The areas of ascending `codes`: their runs of consecutive codes.
std::vector<Area> runs_of(const std::vector<std::uint16_t>& codes);

/// Whole files; both throw std::runtime_error on failure.
void write_file(const std::filesystem::path& path, const std::string& bytes);
std::string read_file(const std::filesystem::path& path);

/// A temporary stream holding `bytes`, positioned at its start.
std::FILE* open_bytes(const std::string& bytes);
/// Everything the file of a stream holds, wherever the stream stands.
std::string stream_bytes(std::FILE* file);

/// A fresh folder under the system's temporary folder, removed with the
/// object.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path operator/(const std::string& name) const {
    return path_ / name;
  }

 private:
  std::filesystem::path path_;
};

}  // namespace builder

#endif  // VINDREL_BUILDER_FONT_BUILDER_H_
