// Hostile fonts: damaged, odd or extreme, each refused with one report or
// merged exactly, never a crash.
#include <gtest/gtest.h>

#include "run_tool.h"

namespace {

using namespace run_tool;

TEST(Hostile, Sizes) {
  Font zero_width{.name = "W0", .x_size = 0, .y_size = 4};
  Font zero_height{.name = "H0", .x_size = 8, .y_size = 0};
  Font huge{.name = "HUGE", .x_size = 255, .y_size = 255};
  {
    // Width 0 still has rows of one byte.
    Fonts fonts(zero_width, zero_width);
    Result r = fonts.run("41");
    EXPECT_EQ(0, r.status) << r.out;
    EXPECT_TRUE(fixture::same_bytes(fonts.merged(0x41, 0x41, {}), fonts.second()));
    EXPECT_EQ(17u + 256 * 4, fonts.second().size());
  }
  {
    // Height 0: glyphs of no bytes cannot be read.
    Fonts fonts(zero_height, zero_height);
    fonts.expect_failed(fonts.run("41"), banner() + listing(zero_height, zero_height) +
                                   range_lines("0041", "0041") + work_report(line::GLYPHS, "read"));
  }
  {
    Fonts fonts(fixture::header_bytes(huge), fixture::header_bytes(huge));
    fonts.expect_failed(fonts.run("41"), banner() + report(line::SIZE_OVER, "Font size is over MAX size.\n"));
  }
}

TEST(Hostile, GlyphDataOneByteShort) {
  Fonts fonts(WIDE, DOUBLE);
  std::string cut = fixture::font_bytes(WIDE, 1);
  cut.pop_back();  // inside 0x88FC, the first font's last glyph
  fixture::write_file(fonts.dir / "1.FNT", cut);
  EXPECT_EQ(0, fonts.run("88FB").status);
  fixture::write_file(fonts.dir / "2.FNT", fonts.before);
  fonts.expect_failed(fonts.run("88FC"), banner() + listing(WIDE, DOUBLE) + range_lines("88fc", "88fc") +
                                   ".." + work_report(line::GLYPHS, "read"));
}

TEST(Hostile, TouchingAndEmptyAreas) {
  // Touching areas: the lower one grows over the upper one's first code,
  // whose glyph is then written once for each.
  Font touching{.name = "TOUCH", .x_size = 16, .type = 1,
                .areas = {{0x8140, 0x817E}, {0x817F, 0x81AC}}};
  Fonts fonts(WIDE, touching);
  Result r = fonts.run("817F");
  EXPECT_EQ(0, r.status) << r.out;
  EXPECT_TRUE(fixture::same_bytes(
      fonts.merged(0x817F, 0x817F, {{0x8140, 0x817F}, {0x817F, 0x81AC}}), fonts.second()));

  // An area whose end lies one below its start holds no glyph and keeps its
  // place and its mark.
  Font empty_area{.name = "EMPTY", .x_size = 16, .type = 1,
                  .areas = {{0x8140, 0x817E}, {0x8200, 0x81FF}, {0x8180, 0x81AC}}};
  Fonts empty(WIDE, empty_area);
  r = empty.run("8141");
  EXPECT_EQ(0, r.status) << r.out;
  EXPECT_TRUE(r.out.ends_with("...\n"));
  EXPECT_TRUE(fixture::same_bytes(
      empty.merged(0x8141, 0x8141, {{0x8140, 0x817E}, {0x8180, 0x81AC}, {0x8200, 0x81FF}}),
      empty.second()));
}

TEST(Hostile, OverlappingAreas) {
  // Each stored glyph of the second font differs, so the output shows which
  // one was taken: for a code two areas hold, the first area's.
  Font overlapping{.name = "OVER", .x_size = 16, .type = 1,
                   .areas = {{0x8150, 0x8170}, {0x8140, 0x8160}}};
  auto stored = fixture::pattern(7, 32);
  int written = 0;
  std::string bytes2 = fixture::font_bytes(overlapping, [&](std::uint16_t) {
    return stored(static_cast<std::uint16_t>(written++));
  });
  Fonts fonts(fixture::font_bytes(WIDE, 1), bytes2);
  Result r = fonts.run("8141");
  EXPECT_EQ(0, r.status) << r.out;
  // Stored order: 8150-8170 as glyphs 0 to 32, then 8140-8160 as 33 to 65.
  // Sorted, 8140-8160 comes first and wins the codes both hold.
  auto glyph1 = fixture::pattern(1, 32);
  Font out = WIDE;
  out.areas = {{0x8140, 0x8160}, {0x8150, 0x8170}};
  std::string expected = fixture::font_bytes(out, [&](std::uint16_t code) {
    if (code == 0x8141) return glyph1(code);
    int glyph = code <= 0x8160 ? 33 + (code - 0x8140) : code - 0x8150;
    return stored(static_cast<std::uint16_t>(glyph));
  });
  EXPECT_TRUE(fixture::same_bytes(expected, fonts.second()));
}

TEST(Hostile, CodesAtBothEnds) {
  Font ends{.name = "ENDS", .x_size = 8, .y_size = 8, .type = 1,
            .areas = {{0x0000, 0x0001}, {0xFFFE, 0xFFFF}}};
  Font middle{.name = "MIDDLE", .x_size = 8, .y_size = 8, .type = 1,
              .areas = {{0x8140, 0x8140}}};
  Fonts fonts(ends, middle);
  Result r = fonts.run("0000-0001");
  EXPECT_EQ(0, r.status) << r.out;
  r = run_in(fonts.dir.path(), {"1.FNT", "2.FNT", "FFFE-FFFF"});
  EXPECT_EQ(0, r.status) << r.out;
  // Both ends merged, in code order, nothing wrapped.
  std::string out = fonts.second();
  Font expected = ends;
  expected.areas = {{0x0000, 0x0001}, {0x8140, 0x8140}, {0xFFFE, 0xFFFF}};
  auto g1 = fixture::pattern(1, 8), g2 = fixture::pattern(2, 8);
  EXPECT_TRUE(fixture::same_bytes(
      fixture::font_bytes(expected, [&](std::uint16_t code) {
        return code == 0x8140 ? g2(code) : g1(code);
      }),
      out));
}

TEST(Hostile, WholeCodeSpace255Times) {
  // 255 areas of 0000-FFFF, each counting 65536 glyphs that wrap to 0: the
  // output holds 255 x 65536 one-byte glyphs (16 MiB) and is written to its
  // end without growing in memory.
  Font font{.name = "ALL", .x_size = 8, .y_size = 1, .type = 1,
            .areas = std::vector<Area>(255, Area{0x0000, 0xFFFF})};
  std::string table = fixture::header_bytes(font);
  table += static_cast<char>(255);
  for (int i = 0; i < 255; ++i) table += std::string("\x00\x00\xFF\xFF", 4);
  auto g1 = fixture::pattern(1, 1), g2 = fixture::pattern(2, 1);
  std::string glyphs1, glyphs2;
  for (std::uint32_t code = 0; code <= 0xFFFF; ++code) {
    glyphs1 += g1(static_cast<std::uint16_t>(code));
    glyphs2 += g2(static_cast<std::uint16_t>(code));
  }
  Fonts fonts(table + glyphs1, table + glyphs2);
  Result r = fonts.run("4000-40FF");
  EXPECT_EQ(0, r.status);
  EXPECT_TRUE(r.out.ends_with(std::string(255, '.') + "\n"));
  std::string merged = glyphs2;
  merged.replace(0x4000, 0x100, glyphs1.substr(0x4000, 0x100));
  std::string expected = table;
  for (int i = 0; i < 255; ++i) expected += merged;
  EXPECT_TRUE(fixture::same_bytes(expected, fonts.second()));
}

}  // namespace
