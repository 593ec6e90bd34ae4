// Fixture fonts for the tests, built from a description without the tool's
// own code: a header, an optional area table and glyph bytes that tell fonts
// and codes apart.
#ifndef VINDREL_TESTS_FIXTURE_H_
#define VINDREL_TESTS_FIXTURE_H_

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace fixture {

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

/// Bytes per glyph of a font.
std::size_t glyph_size(const Font& font);

/// A glyph pattern of `size` bytes that differs between seeds and codes.
Glyph pattern(int seed, std::size_t size);

/// The 17 header bytes of a font.
std::string header_bytes(const Font& font);

/// The whole file: header, table for a double-byte font, then one glyph per
/// code (0x00 to 0xFF, or each area's codes in table order).
std::string font_bytes(const Font& font, const Glyph& glyph);

/// font_bytes with pattern(seed, glyph_size(font)).
std::string font_bytes(const Font& font, int seed);

void write_file(const std::filesystem::path& path, const std::string& bytes);
std::string read_file(const std::filesystem::path& path);

/// A temporary stream holding `bytes`, positioned at its start.
std::FILE* open_bytes(const std::string& bytes);
/// Everything written to a stream so far.
std::string stream_bytes(std::FILE* file);

/// Passes when the two byte strings are equal; otherwise tells their sizes
/// and the first offset where they differ, not the bytes themselves.
testing::AssertionResult same_bytes(const std::string& expected,
                                    const std::string& actual);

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

}  // namespace fixture

#endif  // VINDREL_TESTS_FIXTURE_H_
