// vindrel-conv --test-font: every glyph's digits, read back from its dots,
// are its code, and its corners are set.
#include <gtest/gtest.h>

#include "conv/model/conv_digits.h"
#include "conv_tool.h"
#include "vfontx.h"

namespace {

using namespace run_tool;
using namespace conv_tool;

// The code a test font's glyph draws, read from its dots with the digit
// font; -1 when a digit matches none, the corners are not all set, or a dot
// stands outside the digits.
long read_code(const std::vector<std::string>& rows, int width, int height, int digits) {
  DigitLayout layout;
  if (!get_digit_layout(width, height, digits, layout)) return -1;
  std::vector<std::string> rest = rows;
  for (int x : {0, width - 1})
    for (int y : {0, height - 1}) {
      if (rest[y][x] != '#') return -1;
      rest[y][x] = '.';
    }
  long code = 0;
  for (int i = 0; i < layout.digits; ++i) {
    const int left = layout.left + (i % layout.per_row) * (layout.size.width + 1);
    const int top = layout.top + (i / layout.per_row) * (layout.size.height + 1);
    int found = -1;
    for (int digit = 0; digit < 16 && found < 0; ++digit) {
      bool same = true;
      for (int y = 0; y < layout.size.height; ++y)
        for (int x = 0; x < layout.size.width; ++x)
          same = same && (rest[top + y][left + x] == '#') == get_digit_dot(layout.size, digit, x, y);
      if (same) found = digit;
    }
    if (found < 0) return -1;
    for (int y = 0; y < layout.size.height; ++y)
      for (int x = 0; x < layout.size.width; ++x) rest[top + y][left + x] = '.';
    code = code << 4 | found;
  }
  for (const std::string& row : rest)
    if (row.find('#') != std::string::npos) return -1;
  return code;
}

TEST(ConvTestFont, EachGlyphDrawsItsCode) {
  TempDir dir;
  struct {
    std::vector<std::string> args;
    int width, height, type;
    std::size_t glyphs;
    int shown_digits;  // of a glyph's code
  } cases[] = {
      {{"--test-font", "16x16"}, 16, 16, 1, 94 * 94, 4},             // JIS rows 1-94
      {{"--test-font", "16x16", "--codes", "jis"}, 16, 16, 1, 6879, 4},  // JIS X 0208
      {{"--test-font", "8x16"}, 8, 16, 0, 256, 2},                   // 00-FF
      {{"--test-font", "24x24", "--codes", "jis1"}, 24, 24, 1, 2965, 4},
      {{"--test-font", "12x12", "--codes", "user,8140"}, 12, 12, 1, 1881, 2},  // too low for 4
      {{"--test-font", "8x8", "--type", "double", "--codes", "889F-88A1"}, 8, 8, 1, 3, 2},
      {{"--test-font", "8x8", "--type", "single", "--codes", "ascii"}, 8, 8, 0, 256, 2},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.args[1] + (c.args.size() > 2 ? " " + c.args.back() : ""));
    std::vector<std::string> args = c.args;
    args.push_back("T.FNT");
    Result r = conv(dir.path(), args);
    ASSERT_EQ(0, r.status) << r.err;
    Fontx font = read_fontx(fixture::read_file(dir / "T.FNT"));
    EXPECT_EQ(c.width, font.width);
    EXPECT_EQ(c.height, font.height);
    EXPECT_EQ(c.type, font.type);
    std::size_t drawn = 0;
    for (const auto& [code, rows] : font.glyphs) {
      int left = 0, top = 0;
      if (ink(rows, left, top).empty()) continue;  // between areas, or not asked for
      ++drawn;
      const long mask = c.shown_digits == 4 ? 0xFFFF : 0xFF;
      ASSERT_EQ(code & mask, read_code(rows, c.width, c.height, c.type == 1 ? 4 : 2))
          << std::hex << code;
    }
    EXPECT_EQ(c.type == 0 && c.args.back() == "ascii" ? 95u : c.glyphs, drawn);
  }
}

TEST(ConvTestFont, ReadBackByTheFirmwareReader) {
  // The firmware library finds every glyph of a test font by its code, as
  // a display would draw it: the digits it finds are that code, the corners
  // set; a code between areas is missing.
  TempDir dir;
  struct {
    std::vector<std::string> args;
    int digits;
    std::vector<std::uint16_t> between;  // codes the font lacks
  } cases[] = {
      {{"--test-font", "16x16"}, 4, {0x817F, 0x81FD, 0xF040}},
      {{"--test-font", "24x24", "--codes", "jis1"}, 4, {0x889E, 0x9873}},
      {{"--test-font", "8x16"}, 2, {}},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.args.back());
    std::vector<std::string> args = c.args;
    args.push_back("T.FNT");
    Result r = conv(dir.path(), args);
    ASSERT_EQ(0, r.status) << r.err;
    const std::string bytes = fixture::read_file(dir / "T.FNT");
    Fontx expected = read_fontx(bytes);
    vfx_font font;
    std::vector<vfx_area> index(VFX_MAX_AREAS);
    ASSERT_EQ(VFX_OK, vfx_open_memory(&font, bytes.data(), static_cast<std::uint32_t>(bytes.size()),
                                          index.data(), static_cast<unsigned>(index.size())));
    int row_bytes = (font.width + 7) / 8, found = 0;
    for (const auto& [code, unused] : expected.glyphs) {
      const unsigned char* glyph = nullptr;
      ASSERT_EQ(VFX_OK, vfx_glyph(&font, code, &glyph, nullptr, 0)) << std::hex << code;
      std::vector<std::string> rows;
      for (int y = 0; y < font.height; ++y) {
        std::string row;
        for (int x = 0; x < font.width; ++x)
          row += glyph[y * row_bytes + x / 8] & (0x80 >> (x % 8)) ? '#' : '.';
        rows.push_back(row);
      }
      int left = 0, top = 0;
      if (ink(rows, left, top).empty()) continue;  // a blank between the codes asked for
      ++found;
      const long mask = c.digits == 4 ? 0xFFFF : 0xFF;
      EXPECT_EQ(code & mask, read_code(rows, font.width, font.height, c.digits)) << std::hex << code;
    }
    EXPECT_GT(found, 250);
    for (std::uint16_t code : c.between) {
      const unsigned char* glyph = nullptr;
      EXPECT_EQ(VFX_MISSING, vfx_glyph(&font, code, &glyph, nullptr, 0)) << std::hex << code;
    }
  }
}

TEST(ConvTestFont, ReadBackByTheViewer) {
  TempDir dir;
  Result r = conv(dir.path(), {"--test-font", "16x16", "--codes", "jis-symbols,9872", "T.FNT"});
  ASSERT_EQ(0, r.status) << r.err;
  r = conv(dir.path(), {"--test-font", "8x16", "H.FNT"});
  ASSERT_EQ(0, r.status) << r.err;
  Result check = run_tool::run_in(dir.path(), {"--check", "--pair", "H.FNT", "T.FNT"},
                                  "vindrel-show", VINDREL_SHOW_PATH);
  EXPECT_EQ(0, check.status) << check.out;
  EXPECT_EQ("H.FNT: ok\nT.FNT: ok\nH.FNT T.FNT: a pair\n", check.out);

  // The viewer's art of the last code of an area is the glyph of its code.
  Fontx font = read_fontx(fixture::read_file(dir / "T.FNT"));
  Result art = run_tool::run_in(dir.path(), {"T.FNT", "84BE"}, "vindrel-show", VINDREL_SHOW_PATH);
  ASSERT_EQ(0, art.status) << art.out;
  std::size_t at = art.out.find("\n84be\n");
  ASSERT_NE(std::string::npos, at) << art.out;
  std::string rows;
  for (const std::string& row : font.glyphs[0x84BE]) rows += row + "\n";
  EXPECT_EQ(rows, art.out.substr(at + 6));
  EXPECT_EQ(0x84BE, read_code(font.glyphs[0x84BE], 16, 16, 4));

  // A coverage check of the pair finds every character drawn.
  fixture::write_file(dir / "ui.txt", "A\xE3\x80\x81\xE8\x85\x95\n");  // "A、腕"
  Result cover = run_tool::run_in(dir.path(), {"--coverage", "H.FNT", "T.FNT", "ui.txt"},
                                  "vindrel-show", VINDREL_SHOW_PATH);
  EXPECT_EQ(0, cover.status) << cover.out;
  EXPECT_EQ("ui.txt: all 3 characters drawn\n", cover.out);
}

TEST(ConvTestFont, Refusals) {
  TempDir dir;
  struct { std::vector<std::string> args; std::string err; } cases[] = {
      {{"--test-font", "7x8", "T.FNT"},
       "vindrel-conv: bad --test-font '7x8': give WxH, each from 8 to 255 dots\n"},
      {{"--test-font", "16x16", "in.ttf", "T.FNT"},
       "vindrel-conv: --test-font makes OUTPUT alone: give no INPUT\n"},
      {{"--test-font", "16x16", "--encoding", "unicode", "T.FNT"},
       "vindrel-conv: --test-font draws Shift-JIS codes: give --encoding sjis or raw\n"},
  };
  for (auto& c : cases) {
    Result r = conv(dir.path(), c.args);
    EXPECT_EQ(1, r.status);
    EXPECT_EQ(c.err, r.err);
  }
}

}  // namespace
