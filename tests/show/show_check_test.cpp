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

// Two areas sharing more codes than a block of glyphs holds, 1793 of 1020
// bytes each: their copies are compared to the last shared code.
TEST(ChkFontFile, ComparesEveryCodeTwoAreasShare) {
  fixture::Font font{.name = "SHARED", .x_size = 31, .y_size = 255, .type = 1,
                     .areas = {{0x8140, 0x8940}, {0x8240, 0x8940}}};
  const std::size_t size = fixture::glyph_size(font);
  ASSERT_GT(0x8940u - 0x8240u + 1, CHK_BLOCK_BYTES / size);
  const std::string size_note =
      "31 x 255 dots: fine for display libraries; vindrel merges at most 32 x 32";
  const std::string note = "areas 8140-8940 and 8240-8940 share 8240-8940, as a merge across "
                           "touching areas leaves them; their glyphs agree";
  const std::string overlap = "areas 8140-8940 and 8240-8940 overlap at 8240-8940";
  struct {
    const char* what;
    unsigned changed;  // the code whose second copy differs; 0 for none
    std::vector<std::string> problems, notes;
  } cases[] = {
      {"every copy the same", 0, {}, {size_note, note}},
      {"the first shared code differs", 0x8240, {overlap}, {size_note}},
      {"the last shared code differs", 0x8940, {overlap}, {size_note}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    int copies = 0;
    fixture::TempDir dir;
    // A dot at the top left of the glyph of a Shift-JIS code, none at the
    // codes between (817F, 81FD-823F, ...).
    fixture::write_file(dir / "S.FNT", fixture::font_bytes(font, [&](std::uint16_t code) {
      std::string glyph(size, '\0');
      unsigned trail = code & 0xFF;
      if (trail >= 0x40 && trail <= 0xFC && trail != 0x7F) glyph[0] = '\x80';
      if (code == c.changed && copies++ == 1) glyph[size / 2] = '\x80';
      return glyph;
    }));
    FileCheck check = chk_font_file((dir / "S.FNT").c_str());
    EXPECT_EQ(c.problems, check.problems);
    EXPECT_EQ(c.notes, check.notes);
  }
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
