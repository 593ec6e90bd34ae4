// vindrel-conv on Windows FNT fonts, their codes read as the charset their
// header names.
#include <gtest/gtest.h>

#include "conv_tool.h"

namespace {

using namespace run_tool;
using namespace conv_tool;

[[maybe_unused]] const char HEADER_KEYWORD[] = "$Header: tests/e2e/conv/winfnt_test.cpp 1.1 $";
[[maybe_unused]] const char REVISION_KEYWORD[] = "$Revision: 1.1 $";

// wine's bitmap fonts (fonts-wine).
const char WINE_FONTS[] = "/usr/share/wine/fonts/";

void put16(std::string& bytes, std::size_t at, unsigned value) {
  bytes[at] = static_cast<char>(value & 0xFF);
  bytes[at + 1] = static_cast<char>(value >> 8 & 0xFF);
}
void put32(std::string& bytes, std::size_t at, unsigned value) {
  put16(bytes, at, value & 0xFFFF);
  put16(bytes, at + 2, value >> 16);
}

// A bare Windows FNT (version 2) of charset `charset`: glyphs 8 x 16 for the
// codes 20-FF, each that of builder::pattern(seed) for its code, its rows
// one byte each; named "Test".
std::string winfnt_bytes(int charset, int seed) {
  constexpr int FIRST = 0x20, LAST = 0xFF, HEIGHT = 16, HEADER = 118;
  constexpr int ENTRIES = LAST - FIRST + 2;  // the last one stands past the glyphs
  const std::size_t bits = HEADER + 4 * ENTRIES;
  const std::size_t face = bits + static_cast<std::size_t>(ENTRIES) * HEIGHT;
  std::string bytes(face + 5, '\0');
  put16(bytes, 0, 0x200);  // version
  put32(bytes, 2, static_cast<unsigned>(bytes.size()));
  put16(bytes, 68, 12);  // points
  put16(bytes, 70, 96);  // vertical and horizontal resolution
  put16(bytes, 72, 96);
  put16(bytes, 74, 13);   // ascent
  put16(bytes, 83, 400);  // weight
  bytes[85] = static_cast<char>(charset);
  put16(bytes, 86, 8);  // pixel width and height
  put16(bytes, 88, HEIGHT);
  bytes[90] = 0x30;     // fixed pitch, modern
  put16(bytes, 91, 8);  // average and widest width
  put16(bytes, 93, 8);
  bytes[95] = static_cast<char>(FIRST);
  bytes[96] = static_cast<char>(LAST);
  bytes[97] = 0;  // default char: the first
  bytes[98] = 0;
  put16(bytes, 99, 1);  // bytes a row of the whole strike
  put32(bytes, 105, static_cast<unsigned>(face));
  put32(bytes, 113, static_cast<unsigned>(bits));
  const builder::Glyph glyph = builder::pattern(seed, HEIGHT);
  for (int i = 0; i < ENTRIES; ++i) {
    const std::size_t at = bits + static_cast<std::size_t>(i) * HEIGHT;
    put16(bytes, HEADER + 4 * i, 8);
    put16(bytes, HEADER + 4 * i + 2, static_cast<unsigned>(at));
    if (FIRST + i <= LAST) bytes.replace(at, HEIGHT, glyph(static_cast<std::uint16_t>(FIRST + i)));
  }
  bytes.replace(face, 5, std::string("Test", 5));
  return bytes;
}

// The glyph of builder::pattern(seed) for `code`, 8 x 16, as rows of '#'
// and '.'.
std::vector<std::string> pattern_rows(int seed, std::uint16_t code) {
  const std::string bytes = builder::pattern(seed, 16)(code);
  std::vector<std::string> rows;
  for (unsigned char byte : bytes) {
    std::string row;
    for (int x = 0; x < 8; ++x) row += byte & (0x80 >> x) ? '#' : '.';
    rows.push_back(row);
  }
  return rows;
}

// The glyphs of a BDF font by code, as rows of '#' and '.' across the
// glyph's box.
std::map<long, std::vector<std::string>> read_bdf_glyphs(const std::string& text) {
  std::map<long, std::vector<std::string>> glyphs;
  std::size_t at = 0;
  while ((at = text.find("\nENCODING ", at)) != std::string::npos) {
    const long code = std::strtol(text.c_str() + at + 10, nullptr, 10);
    const std::size_t bbx = text.find("\nBBX ", at);
    int width = std::atoi(text.c_str() + bbx + 5);
    std::size_t line = text.find("\nBITMAP\n", at) + 8;
    std::vector<std::string> rows;
    while (text.compare(line, 7, "ENDCHAR") != 0) {
      const unsigned long bits =
          std::strtoul(text.substr(line, text.find('\n', line) - line).c_str(), nullptr, 16);
      const std::size_t digits = text.find('\n', line) - line;
      std::string row;
      for (int x = 0; x < width; ++x) row += bits & (1ul << (digits * 4 - 1 - x)) ? '#' : '.';
      rows.push_back(row);
      line = text.find('\n', line) + 1;
    }
    glyphs[code] = rows;
    at = line;
  }
  return glyphs;
}

// Rows cropped to their ink, for glyphs placed at different places.
std::vector<std::string> ink_of(const std::vector<std::string>& rows) {
  int left = 0, top = 0;
  return ink(rows, left, top);
}

TEST(ConvWinfnt, CodesAreTheCharsetsItsHeaderNames) {
  // Each byte of the font stands for the character its charset gives it: a
  // Unicode BDF holds the glyph of the byte at that character; Shift-JIS
  // codes stand as they are. A charset no converter knows needs raw.
  struct Case {
    const char* what;
    int charset;
    std::uint16_t byte;
    long code_point;  // in the Unicode BDF; -1: refused without raw
  };
  const Case cases[] = {
      {"ANSI: e acute", 0, 0xE9, 0xE9},
      {"ANSI: the euro", 0, 0x80, 0x20AC},
      {"SHIFTJIS: half-width katakana a", 128, 0xB1, 0xFF71},
      {"RUSSIAN: capital a", 204, 0xC0, 0x410},
      {"EASTEUROPE: l with stroke", 238, 0xB3, 0x142},
      {"GREEK: alpha", 161, 0xE1, 0x3B1},
      {"OEM: light shade", 255, 0xB0, 0x2591},
      {"THAI: ko kai", 222, 0xA1, 0xE01},
      {"SYMBOL: no charset", 2, 0x41, -1},
  };
  TempDir dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fixture::write_file(dir / "TEST.FNT", winfnt_bytes(c.charset, 7));
    std::filesystem::remove(dir / "out.bdf");
    Result r = conv(dir.path(), {"--encoding", "unicode", "TEST.FNT", "out.bdf"});
    if (c.code_point < 0) {
      EXPECT_EQ(1, r.status);
      EXPECT_EQ(
          "vindrel-conv: TEST.FNT: the input's codes are not Unicode; give --encoding raw "
          "to keep them\n",
          r.err);
      EXPECT_FALSE(exists(dir / "out.bdf"));
      continue;
    }
    ASSERT_EQ(0, r.status) << r.err;
    const auto glyphs = read_bdf_glyphs(fixture::read_file(dir / "out.bdf"));
    ASSERT_TRUE(glyphs.count(c.code_point)) << std::hex << c.code_point;
    EXPECT_EQ(ink_of(pattern_rows(7, c.byte)), ink_of(glyphs.at(c.code_point)));
    // raw keeps the byte.
    r = conv(dir.path(), {"--encoding", "raw", "TEST.FNT", "raw.bdf"});
    ASSERT_EQ(0, r.status) << r.err;
    const auto raw = read_bdf_glyphs(fixture::read_file(dir / "raw.bdf"));
    ASSERT_TRUE(raw.count(c.byte));
    EXPECT_EQ(ink_of(pattern_rows(7, c.byte)), ink_of(raw.at(c.byte)));
  }
}

TEST(ConvWinfnt, ShiftJisFontKeepsItsCodesAWesternOneLosesWhatCodePage932Lacks) {
  TempDir dir;
  fixture::write_file(dir / "KANA.FNT", winfnt_bytes(128, 3));
  fixture::write_file(dir / "WEST.FNT", winfnt_bytes(0, 3));
  Result r = conv(dir.path(), {"KANA.FNT", "kana.fnt"});
  ASSERT_EQ(0, r.status) << r.err;
  EXPECT_EQ(
      "vindrel-conv: kana.fnt: 256 glyphs, 32 blank, 0 areas, 4113 bytes, 0 codes missing, "
      "0 clipped\n",
      r.err);
  Fontx kana = read_fontx(fixture::read_file(dir / "kana.fnt"));
  EXPECT_EQ("Test", kana.name);
  EXPECT_EQ(0, kana.type);
  EXPECT_EQ(pattern_rows(3, 0xB1), kana.glyphs[0xB1]);
  EXPECT_EQ(pattern_rows(3, 0x41), kana.glyphs[0x41]);
  // The western font's A stands at 41; its e acute has no code in code
  // page 932, so none of its glyph is anywhere, and E9 is blank.
  r = conv(dir.path(), {"--type", "single", "WEST.FNT", "west.fnt"});
  ASSERT_EQ(0, r.status) << r.err;
  Fontx west = read_fontx(fixture::read_file(dir / "west.fnt"));
  EXPECT_EQ(pattern_rows(3, 0x41), west.glyphs[0x41]);
  const std::vector<std::string> blank(16, std::string(8, '.'));
  EXPECT_EQ(blank, west.glyphs[0xE9]);
  for (const auto& [code, rows] : west.glyphs)
    if (rows != blank) {
      EXPECT_NE(pattern_rows(3, 0xE9), rows) << std::hex << code;
    }
}

TEST(ConvWinfnt, WinesJapaneseSystemFontsConvertByTheirCharset) {
  // SHIFTJIS_CHARSET fonts of single bytes: half-width Shift-JIS fonts, their
  // codes as they stand, the katakana at A1-DF.
  struct Case {
    const char* file;
    int width, height;
  };
  const Case cases[] = {{"jvgafix.fon", 8, 18}, {"jvgasys.fon", 16, 18}, {"jsmalle.fon", 9, 11}};
  TempDir dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const std::string font = std::string(WINE_FONTS) + c.file;
    if (!have(font.c_str())) GTEST_SKIP() << "needs fonts-wine";
    Result r = conv(dir.path(), {font, "sjis.fnt"});
    ASSERT_EQ(0, r.status) << r.err;
    r = conv(dir.path(), {"--encoding", "raw", font, "raw.fnt"});
    ASSERT_EQ(0, r.status) << r.err;
    const std::string sjis = fixture::read_file(dir / "sjis.fnt");
    EXPECT_TRUE(fixture::same_bytes(fixture::read_file(dir / "raw.fnt"), sjis));
    Fontx fontx = read_fontx(sjis);
    EXPECT_EQ(0, fontx.type);
    EXPECT_EQ(c.width, fontx.width);
    EXPECT_EQ(c.height, fontx.height);
    // U+FF71 of the Unicode BDF is the glyph at B1.
    r = conv(dir.path(), {"--encoding", "unicode", font, "uni.bdf"});
    ASSERT_EQ(0, r.status) << r.err;
    const auto glyphs = read_bdf_glyphs(fixture::read_file(dir / "uni.bdf"));
    ASSERT_TRUE(glyphs.count(0xFF71));
    EXPECT_FALSE(ink_of(fontx.glyphs[0xB1]).empty());
    EXPECT_EQ(ink_of(fontx.glyphs[0xB1]), ink_of(glyphs.at(0xFF71)));
  }
}

TEST(ConvWinfnt, WinesWesternFontHasItsAccentsInUnicode) {
  const std::string font = std::string(WINE_FONTS) + "coure.fon";
  if (!have(font.c_str())) GTEST_SKIP() << "needs fonts-wine";
  TempDir dir;
  Result r = conv(dir.path(), {"--encoding", "unicode", font, "uni.bdf"});
  ASSERT_EQ(0, r.status) << r.err;
  r = conv(dir.path(), {"--encoding", "raw", font, "raw.bdf"});
  ASSERT_EQ(0, r.status) << r.err;
  const auto uni = read_bdf_glyphs(fixture::read_file(dir / "uni.bdf"));
  const auto raw = read_bdf_glyphs(fixture::read_file(dir / "raw.bdf"));
  ASSERT_TRUE(uni.count(0xE9) && raw.count(0xE9) && uni.count(0x20AC) && raw.count(0x80));
  EXPECT_EQ(raw.at(0xE9), uni.at(0xE9));
  EXPECT_EQ(raw.at(0x80), uni.at(0x20AC));
  // In Shift-JIS, as a single-byte font: e acute has no code there.
  r = conv(dir.path(), {"--type", "single", font, "west.fnt"});
  ASSERT_EQ(0, r.status) << r.err;
  Fontx west = read_fontx(fixture::read_file(dir / "west.fnt"));
  EXPECT_EQ(ink_of(raw.at(0x41)), ink_of(west.glyphs[0x41]));
  EXPECT_TRUE(ink_of(west.glyphs[0xE9]).empty());
}

}  // namespace
