#include "show/show_check.h"

#include <gtest/gtest.h>

#include <cstdio>

#include "fixture.h"

namespace {

std::string hex4(unsigned code) {
  char text[8];
  std::snprintf(text, sizeof text, "%04X", code);
  return text;
}

// Glyphs of 31 x 255 dots, 1020 bytes, more than a block of them: the
// glyphs on either side of the first block's end and the file's last glyph
// have a pad bit set, and one glyph at a code that is not Shift-JIS a dot.
TEST(ChkFontFile, ReadsEveryGlyphOfALargeFont) {
  fixture::Font font{.name = "LARGE", .x_size = 31, .y_size = 255, .type = 1,
                     .areas = {{0x8140, 0x8FFF}}};
  const std::size_t size = fixture::glyph_size(font);
  ASSERT_EQ(4u * 255u, size);
  const unsigned second_block = 0x8140 + static_cast<unsigned>(CHK_BLOCK_BYTES / size);
  ASSERT_LT(second_block, 0x8FFFu);
  fixture::TempDir dir;
  fixture::write_file(dir / "L.FNT", fixture::font_bytes(font, [&](std::uint16_t code) {
    std::string glyph(size, '\0');
    if (code == second_block - 1 || code == second_block || code == 0x8FFF) glyph[size - 1] = 1;
    if (code == 0x8F7F) glyph[0] = '\x80';
    return glyph;
  }));
  FileCheck check = chk_font_file((dir / "L.FNT").c_str());
  EXPECT_EQ((std::vector<std::string>{
                "pad bits set in 3 glyphs, the first " + hex4(second_block - 1),
                "area 8140-8FFF: 1 glyph drawn at a code that is not Shift-JIS"}),
            check.problems);
  EXPECT_EQ((std::vector<std::string>{
                "31 x 255 dots: fine for display libraries; vindrel merges at most 32 x 32"}),
            check.notes);
}

FileCheck font(int x, int y, int type) {
  FileCheck check;
  check.read = true;
  check.x_size = x;
  check.y_size = y;
  check.font_type = type;
  return check;
}

TEST(ChkFontPair, SameHeightAndTwiceTheWidth) {
  struct { FileCheck half, full; std::vector<std::string> problems; } cases[] = {
      {font(8, 16, 0), font(16, 16, 1), {}},
      {font(12, 24, 0), font(24, 24, 1), {}},
      {font(8, 16, 1), font(16, 16, 0),
       {"the half-width font is not single-byte", "the full-width font is not double-byte"}},
      {font(8, 16, 0), font(16, 15, 1), {"heights differ: 16 and 15 dots"}},
      {font(8, 16, 0), font(15, 16, 1),
       {"the full width, 15 dots, is not twice the half width, 8"}},
      {FileCheck{}, font(16, 16, 1), {}},  // an unreadable font has problems of its own
  };
  for (auto& c : cases) EXPECT_EQ(c.problems, chk_font_pair(c.half, c.full));
}

}  // namespace
