/*
 * Opens YAFF text held in strings and checks the Source made of it. The first test varies labels
 * and properties over a tiny glyph, and looks at the kind of font reported, its codes and its
 * warning. The second follows one font further, from its info through set_size to single glyphs
 * and advances, then opens another for its name and areas. Errors come back through a string,
 * shown when an open fails.
 */
#include <gtest/gtest.h>

#include "conv/input/source.h"

namespace {

[[maybe_unused]] const char HEADER_KEYWORD[] = "$Header: tests/yaff_reader_test.cpp 1.1 $";
[[maybe_unused]] const char REVISION_KEYWORD[] = "$Revision: 1.1 $";

std::unique_ptr<Source> open_text(const std::string& text, std::string& error) {
  return open_yaff_source(text, error);
}

TEST(SourceYaff, WhatItsLabelsMakeOfTheCodes) {
  // The cell is 2 x 1, so the one row of two dots in glyph fills it.
  const std::string head = "yaff: 1.0\ncell-size: 2x1\n";
  const std::string glyph = "    @.\n";
  struct Case {
    const char* what;
    std::string text;
    // False with an empty charset means Unicode; false with a charset means that charset's own
    // codes.
    bool fontx2;  // else Unicode
    int type;     // of FONTX2 codes
    // In ascending order, whatever the order of the labels: u+3042 before 'A' still gives 0x41,
    // 0x3042. Two bytes in one label make one code, 0x82, 0xa0 giving 0x82A0, and 65 is decimal
    // for 0x41.
    std::vector<std::uint32_t> codes;
    std::string warning;
    std::string charset = "";  // REGISTRY-ENCODING, of codes neither FONTX2 nor Unicode
  } cases[] = {
      {"code labels of windows-932 are a FONTX2 font's, double-byte past FF",
       head + "encoding: windows-932\n0x41:\n" + glyph + "0x82, 0xa0:\n" + glyph, true, 1,
       {0x41, 0x82A0}, ""},
      {"so are codes of no stated encoding", head + "0x41:\n" + glyph + "0x82a0:\n" + glyph, true,
       1, {0x41, 0x82A0}, ""},
      {"a charset's are the charset's, as a BDF font names it",
       head + "encoding: cp437\n0xb0:\n" + glyph, false, 0, {0xB0}, "", "IBM-CP437"},
      {"fontx2.type states the type", head + "fontx2.type: double\n0x41:\n" + glyph, true, 1,
       {0x41}, ""},
      {"Unicode code labels are a font of characters",
       head + "encoding: unicode\n0x41:\n" + glyph + "0x3042:\n" + glyph, false, 0, {0x41, 0x3042},
       ""},
      {"character labels alone too", head + "u+3042:\n" + glyph + "'A':\n" + glyph, false, 0,
       {0x41, 0x3042}, ""},
      {"a character alone among windows-932 codes: its lowest code",
       head + "encoding: windows-932\n0x41:\n" + glyph + "u+2252:\n" + glyph, true, 1,
       {0x41, 0x81E0}, ""},
      {"among Unicode codes: its code point",
       head + "encoding: unicode\n0x41:\n" + glyph + "u+2252:\n" + glyph, false, 0,
       {0x41, 0x2252}, ""},
      {"among codes of no encoding: none", head + "0x41:\n" + glyph + "u+2252:\n" + glyph, true, 0,
       {0x41}, "line 5: glyph u+2252 has no code: left out"},
      {"character labels beside a code label are the code's", head + "0x41:\nu+3042:\n" + glyph,
       true, 0, {0x41}, ""},
      {"one code twice on one glyph is one", head + "0x41:\n65:\n" + glyph, true, 0, {0x41}, ""},
      {"one glyph for two codes", head + "0x41:\n0x61:\n" + glyph, true, 0, {0x41, 0x61}, ""},
      {"tags and sequences have no code",
       head + "u+0041:\n" + glyph + "\"tag\":\n" + glyph + "u+0041, u+0301:\n" + glyph + "'ab':\n" +
           glyph,
       false, 0, {0x41}, "line 5: glyph \"tag\" and 2 more have no code: left out"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string error;
    std::unique_ptr<Source> source = open_text(c.text, error);
    // An assertion, since source is dereferenced next; a failure ends the test with the remaining
    // cases unrun.
    ASSERT_NE(nullptr, source) << error;
    SourceInfo info = source->info();
    EXPECT_TRUE(info.yaff);
    EXPECT_EQ(c.fontx2, info.fontx2);
    EXPECT_EQ(!c.fontx2 && c.charset.empty(), info.unicode);
    // Registry and encoding are joined by a hyphen, as in IBM-CP437; an empty registry stands for
    // no charset.
    EXPECT_EQ(c.charset, info.charset_registry.empty()
                             ? ""
                             : info.charset_registry + "-" + info.charset_encoding);
    // The type is compared for FONTX2 fonts alone; the other cases just carry 0.
    if (c.fontx2) {
      EXPECT_EQ(c.type, info.fontx2_type);
    }
    EXPECT_EQ(c.codes, source->codes());
    EXPECT_EQ(c.warning, info.warning);
  }
}

TEST(SourceYaff, TheFontItDescribes) {
  std::string error;
  std::unique_ptr<Source> source = open_text(
      "yaff: 1.0\nname: ignored\nfamily: FAMILY\nName: NAMED\ncell-size: 3x4\nshift-up: -1\n"
      "fontx2.areas: 8140-8140 8240-8241\n    8200-81FF\n"
      "\n0x81, 0x40:\n    @.@\n    .@.\n    ...\n    @@@\n0x82, 0x41:\n    -\n",
      error);
  ASSERT_NE(nullptr, source) << error;
  SourceInfo info = source->info();
  // Neither the earlier name nor the family property is taken, but Name.
  EXPECT_EQ("NAMED", info.family);
  EXPECT_EQ(3, info.width);
  EXPECT_EQ(4, info.height);
  EXPECT_FALSE(info.scalable);
  // The indented line continues the property, giving a third area; the count must hold before the
  // areas are indexed.
  ASSERT_EQ(3u, info.areas.size());
  EXPECT_EQ(0x8240, info.areas[1].start_code);
  EXPECT_EQ(0x8241, info.areas[1].end_code);
  // The areas keep the order of the text, and 8200-81FF, which ends before it starts and so holds
  // no code, is kept too.
  EXPECT_EQ(0x8200, info.areas[2].start_code);
  EXPECT_EQ(0x81FF, info.areas[2].end_code);
  // The baseline one row above the cell's bottom, where glyphs stand.
  int ascent = 0, descent = 0;
  ASSERT_TRUE(source->set_size(0, 4, ascent, descent, error));
  // shift-up -1 in a cell of 4 rows: 3 above the baseline, 1 below.
  EXPECT_EQ(3, ascent);
  EXPECT_EQ(1, descent);
  SourceGlyph glyph;
  bool found = false;
  ASSERT_TRUE(source->glyph(0x8140, glyph, found, error));
  EXPECT_TRUE(found);
  EXPECT_EQ(3, glyph.width);
  EXPECT_EQ(4, glyph.rows);
  EXPECT_EQ(0, glyph.left);
  EXPECT_EQ(3, glyph.top);
  EXPECT_EQ(3, glyph.advance);
  // One byte a dot, row by row: @.@ is 1 0 1, then 0 1 0, 0 0 0 and 1 1 1.
  EXPECT_EQ((std::vector<std::uint8_t>{1, 0, 1, 0, 1, 0, 0, 0, 0, 1, 1, 1}), glyph.dots);
  ASSERT_TRUE(source->glyph(0x8241, glyph, found, error));
  EXPECT_TRUE(found);
  // A glyph written as - is a blank of the whole cell, 3 x 4 = 12 clear dots, replacing those left
  // in glyph by the call before.
  EXPECT_EQ(std::vector<std::uint8_t>(12, 0), glyph.dots);
  // 8240 is inside an area but has no glyph: the call succeeds and found tells the difference.
  ASSERT_TRUE(source->glyph(0x8240, glyph, found, error));
  EXPECT_FALSE(found);
  // A missing glyph advances by 0, a blank one by the cell's width.
  EXPECT_EQ(0, source->advance(0x8240));
  EXPECT_EQ(3, source->advance(0x8241));

  // A name that is no text, exactly; areas of character labels alone go.
  source = open_text("yaff: 1.0\nname: PAD\nfontx2.name: 50 41 44 20\nfontx2.areas: 3042-3042\n"
                     "u+3042:\n    @\n",
                     error);
  ASSERT_NE(nullptr, source) << error;
  // The bytes 50 41 44 20 win over name, and their trailing space is kept.
  EXPECT_EQ("PAD ", source->info().family);
  EXPECT_TRUE(source->info().areas.empty());
}

}  // namespace
