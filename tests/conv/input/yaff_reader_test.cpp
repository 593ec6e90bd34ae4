/*
 * Gives yaff font text, held in strings, to the yaff reader and checks the Source that comes back:
 * its codes, the dots and metrics of its glyphs, its name, charset and warning. Most tests are
 * tables whose rows run through one loop: it opens the text, ends the test with the reader's
 * reason if the Source is null, and compares what info(), codes(), set_size() and glyph() give
 * with the row. The last tests work below the Source: one runs the line reader over the same bytes
 * from memory and from a file, the other checks that a refusal carries its line number whole.
 */
#include <gtest/gtest.h>

#include "conv/input/source.h"
#include "conv/input/yaff_reader.h"

namespace {

// Nothing here reads these two strings, and in an unnamed namespace that would draw an
// unused-variable warning; the attribute keeps it away.
[[maybe_unused]] const char HEADER_KEYWORD[] = "$Header: tests/conv/input/yaff_reader_test.cpp 1.1 $";
[[maybe_unused]] const char REVISION_KEYWORD[] = "$Revision: 1.1 $";

// A null result means the text was refused and error holds the reason, so callers assert on it
// before they touch the Source. Fonts after the first in a text are reached through
// open_yaff_face() instead.
std::unique_ptr<Source> open_text(const std::string& text, Status& error) {
  return open_yaff_source(text, error);
}

TEST(SourceYaff, WhatItsLabelsMakeOfTheCodes) {
  const std::string head = "yaff: 1.0\ncell-size: 2x1\n";
  const std::string glyph = "    @.\n";
  // A row describes one of three kinds of font: fontx2 set, a charset named, or neither, which
  // means Unicode. The loop derives the expected info.unicode from the other two, so a row must
  // not set both.
  struct Case {
    const char* what;
    std::string text;
    bool fontx2;  // else Unicode
    int type;     // of FONTX2 codes
    // In ascending order, whatever the order in the text: u+3042 before 'A' still gives 0x41,
    // 0x3042. Two bytes in a label join high byte first, 0x82, 0xa0 to 0x82A0, and 65 without 0x
    // is decimal, the same code as 0x41. Code page 932 has U+2252 at 81E0 and at 8790, hence 81E0
    // as its lowest code.
    std::vector<std::uint32_t> codes;
    // Empty where the reader must give no warning at all, since the loop compares the text
    // exactly.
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
    Status error;
    std::unique_ptr<Source> source = open_text(c.text, error);
    // An ASSERT leaves the whole test, not just this row, as the lines below would dereference the
    // null pointer.
    ASSERT_NE(nullptr, source) << error.to_string();
    SourceInfo info = source->info();
    EXPECT_TRUE(info.areas_stand);
    EXPECT_EQ(c.fontx2, info.sjis_as_stored);
    EXPECT_EQ(!c.fontx2 && c.charset.empty(), info.unicode);
    // The hyphen is put in only where there is a registry; without that choice a font of no
    // charset would give "-" and fail against the row's empty string.
    EXPECT_EQ(c.charset, info.charset_registry.empty()
                             ? ""
                             : info.charset_registry + "-" + info.charset_encoding);
    // The type has a meaning for FONTX2 codes alone; the 0 in the other rows is filler and is not
    // compared.
    if (c.fontx2) {
      EXPECT_EQ(c.type, info.stored_type);
    }
    EXPECT_EQ(c.codes, source->codes());
    EXPECT_EQ(c.warning, info.warning.to_string());
  }
}

TEST(SourceYaff, TheFontItDescribes) {
  Status error;
  // The text gives a name twice, in different case, and a family as well; the last name line is
  // the one expected to win. The areas run on over an indented second line.
  std::unique_ptr<Source> source = open_text(
      "yaff: 1.0\nname: ignored\nfamily: FAMILY\nName: NAMED\ncell-size: 3x4\nshift-up: -1\n"
      "fontx2.areas: 8140-8140 8240-8241\n    8200-81FF\n"
      "\n0x81, 0x40:\n    @.@\n    .@.\n    ...\n    @@@\n0x82, 0x41:\n    -\n",
      error);
  ASSERT_NE(nullptr, source) << error.to_string();
  SourceInfo info = source->info();
  EXPECT_EQ("NAMED", info.family);
  EXPECT_EQ(3, info.width);
  EXPECT_EQ(4, info.height);
  EXPECT_FALSE(info.scalable);
  // Must hold before the elements are indexed, so it is an ASSERT.
  ASSERT_EQ(3u, info.areas.size());
  EXPECT_EQ(0x8240, info.areas[1].start_code);
  EXPECT_EQ(0x8241, info.areas[1].end_code);
  // This range starts above its end, 8200 to 81FF, and is expected exactly as written, neither
  // swapped nor dropped.
  EXPECT_EQ(0x8200, info.areas[2].start_code);
  EXPECT_EQ(0x81FF, info.areas[2].end_code);
  // The baseline one row above the cell's bottom, where glyphs stand.
  int ascent = 0, descent = 0;
  // The shift-up of -1 puts one of the 4 rows below the baseline, which leaves 3 above it.
  ASSERT_TRUE(source->set_size(0, 4, ascent, descent, error));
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
  // One byte for each dot, row by row from the top, 1 for '@' and 0 for '.': the first row @.@ is
  // 1, 0, 1.
  EXPECT_EQ((std::vector<std::uint8_t>{1, 0, 1, 0, 1, 0, 0, 0, 0, 1, 1, 1}), glyph.dots);
  ASSERT_TRUE(source->glyph(0x8241, glyph, found, error));
  EXPECT_TRUE(found);
  // A glyph written as a lone '-' is blank but still fills the cell: 3 x 4 clear dots.
  EXPECT_EQ(std::vector<std::uint8_t>(12, 0), glyph.dots);
  // 8240 lies in a stated area yet has no glyph. That is no failure: the call returns true and
  // says so through found, which is still true from the call before and so must be written here
  // too.
  ASSERT_TRUE(source->glyph(0x8240, glyph, found, error));
  EXPECT_FALSE(found);
  // A code without a glyph advances by nothing, though the font has a fixed cell.
  EXPECT_EQ(0, source->advance(0x8240));
  EXPECT_EQ(3, source->advance(0x8241));

  // A name that is no text, exactly; areas of character labels alone go.
  source = open_text("yaff: 1.0\nname: PAD\nfontx2.name: 50 41 44 20\nfontx2.areas: 3042-3042\n"
                     "u+3042:\n    @\n",
                     error);
  ASSERT_NE(nullptr, source) << error.to_string();
  // The bytes 50 41 44 20 are "PAD" and a space. They win over the name line, and the space at the
  // end is kept.
  EXPECT_EQ("PAD ", source->info().family);
  EXPECT_TRUE(source->info().areas.empty());
}

// A glyph as the source gives it, for a table.
struct Placed {
  // The tables and placed_of() fill these by position, so the order is part of every row: {1, 1,
  // 2, 1, 3} is one dot, 2 right of the pen, its top 1 above the baseline, with an advance of 3.
  int width, rows, left, top, advance;
};

// Reads one glyph and checks on the way that the Source agrees with itself. It uses EXPECT because
// gtest's ASSERT returns without a value and so does not compile in a function that returns one;
// after a failure it carries on with whatever the glyph holds.
Placed placed_of(Source& source, std::uint32_t code) {
  SourceGlyph glyph;
  bool found = false;
  Status error;
  EXPECT_TRUE(source.glyph(code, glyph, found, error)) << error.to_string();
  EXPECT_TRUE(found) << std::hex << code;
  // Cast before the multiplication, so that the product is unsigned like size() and the comparison
  // does not mix signs.
  EXPECT_EQ(static_cast<std::size_t>(glyph.width) * glyph.rows, glyph.dots.size());
  // The advance can be asked for with or without the dots, and both ways must give the same
  // number.
  EXPECT_EQ(glyph.advance, source.advance(code));
  return {glyph.width, glyph.rows, glyph.left, glyph.top, glyph.advance};
}

// Throughout the table, top is the glyph's rows plus the total shift-up. In the cropped font the
// full stop has 1 row and shifts of -1 and 1, so its top is 1; its left is 1 + 1 = 2, and its
// advance 2 + 1 dot + (1 - 1) = 3. The multi-cell glyph 3 dots wide takes two cells of 2, an
// advance of 4.
TEST(SourceYaff, GlyphsStandByTheirMetrics) {
  // The line (ascent, descent), the font's width and each glyph as it
  // stands: its top row `top` rows above the baseline, its first column
  // `left` right of the pen.
  struct Case {
    const char* what;
    std::string text;
    // In every row the width is the widest advance and the height is ascent plus descent. With no
    // stated line, a glyph from -2 to 1 and one from 3 to 4 give ascent 4, descent 2 and height 6.
    int width, height, ascent, descent;
    std::vector<std::pair<std::uint32_t, Placed>> glyphs;
  } cases[] = {
      {"proportional: each its own advance, the line as stated",
       "yaff: 1.0\nspacing: proportional\nascent: 3\ndescent: 1\nshift-up: -1\n"
       "u+0041:\n    .@.\n    @.@\n    @@@\n    ...\n\n    right-bearing: 1\n"
       "u+0069:\n    @\n    @\n    @\n    .\n",
       4, 4, 3, 1, {{0x41, {3, 4, 0, 3, 4}}, {0x69, {1, 4, 0, 3, 1}}}},
      {"cropped: the font's metrics and the glyph's own add up",
       "yaff: 1.0\nspacing: proportional\nshift-up: -1\nleft-bearing: 1\nright-bearing: 1\n"
       "u+0041:\n    @@@\n    @@@\n    @@@\n    @@@\n"
       "u+002e:\n    @\n\n    shift-up: 1\n    left-bearing: 1\n    right-bearing: -1\n",
       5, 4, 3, 1, {{0x41, {3, 4, 1, 3, 5}}, {0x2E, {1, 1, 2, 1, 3}}}},
      {"no stated line: as far as the ink reaches",
       "yaff: 1.0\nu+0067:\n    @@\n    @@\n    @@\n\n    shift-up: -2\n"
       "u+0027:\n    @\n\n    shift-up: 3\n",
       2, 6, 4, 2, {{0x67, {2, 3, 0, 1, 2}}, {0x27, {1, 1, 0, 4, 1}}}},
      {"offset is left-bearing and shift-up",
       "yaff: 1.0\nspacing: monospace\noffset: 1 -1\nu+0041:\n    @@\n    @@\n\n"
       "    right-bearing: 1\nu+0042:\n    @\n\n    offset: 1 1\n    right-bearing: 1\n",
       4, 2, 1, 1, {{0x41, {2, 2, 1, 1, 4}}, {0x42, {1, 1, 2, 1, 4}}}},
      {"multi-cell: one cell or two",
       "yaff: 1.0\nspacing: multi-cell\ncell-size: 2x2\nu+0041:\n    @.\n    @.\n"
       "u+3042:\n    @@@\n    @.@\n",
       4, 2, 2, 0, {{0x41, {2, 2, 0, 2, 2}}, {0x3042, {3, 2, 0, 2, 4}}}},
      {"character cells: the baseline descent rows up, glyphs fill the cell",
       "yaff: 1.0\ncell-size: 2x4\ndescent: 1\nu+0041:\n    @@\n    @@\n    @@\n    @@\n"
       "u+0042:\n    -\n",
       2, 4, 3, 1, {{0x41, {2, 4, 0, 3, 2}}, {0x42, {2, 4, 0, 3, 2}}}},
      {"and a placed glyph where the metrics put it",
       "yaff: 1.0\ncell-size: 3x4\nshift-up: -1\nu+0041:\n    @\n\n    shift-up: 2\n"
       "    left-bearing: 2\n",
       3, 4, 3, 1, {{0x41, {1, 1, 2, 2, 3}}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Status error;
    std::unique_ptr<Source> source = open_text(c.text, error);
    ASSERT_NE(nullptr, source) << error.to_string();
    SourceInfo info = source->info();
    EXPECT_EQ(c.width, info.width);
    EXPECT_EQ(c.height, info.height);
    int ascent = 0, descent = 0;
    // Asks for the font's own height, so the metrics come back as the text has them.
    ASSERT_TRUE(source->set_size(0, info.height, ascent, descent, error));
    EXPECT_EQ(c.ascent, ascent);
    EXPECT_EQ(c.descent, descent);
    for (const auto& [code, want] : c.glyphs) {
      // Shown in decimal in a failure message: 0x41 appears as 65.
      SCOPED_TRACE(code);
      Placed got = placed_of(*source, code);
      // Compared field by field, as Placed has no equality operator; a failure then also names the
      // field that is off.
      EXPECT_EQ(want.width, got.width);
      EXPECT_EQ(want.rows, got.rows);
      EXPECT_EQ(want.left, got.left);
      EXPECT_EQ(want.top, got.top);
      EXPECT_EQ(want.advance, got.advance);
    }
  }
}

TEST(SourceYaff, TheOlderFormsOfLabels) {
  // One dot set and one clear, so a row that was lost or taken for text shows up as wrong dots.
  const std::string rows = "    @.\n";
  struct Case {
    const char* what;
    std::string text;
    std::vector<std::uint32_t> codes;  // Unicode, but for code labels
    std::string warning;
  } cases[] = {
      {"a character unquoted, the first glyph", "cell-size: 2x1\nA:\n" + rows + "B:\n" + rows,
       {0x41, 0x42}, ""},
      {"a character unquoted after a glyph, any character",
       "cell-size: 2x1\nu+0041:\n" + rows + "\xE5\xAE\x89:\n" + rows + "::\n" + rows,
       {0x3A, 0x41, 0x5B89}, ""},
      {"a plain tag has no code",
       "cell-size: 2x1\nAE:\n" + rows + "u+0041:\n" + rows + "missing:\n" + rows +
           "default.glyph:\n" + rows,
       {0x41}, "line 2: glyph AE and 2 more have no code: left out"},
      {"several labels of one type", "cell-size: 2x1\nA:\nu+0042:\n'C':\n" + rows, {0x41, 0x42, 0x43},
       ""},
      {"a tag before the labels of a glyph", "cell-size: 2x1\nAE:\nu+00c6:\n" + rows, {0xC6}, ""},
      {"a property of no value stays one",
       "cell-size: 2x1\nnotes:\n    a value\n    @@ goes on\nx:\n\nu+0041:\n" + rows, {0x41}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Status error;
    std::unique_ptr<Source> source = open_text(c.text, error);
    ASSERT_NE(nullptr, source) << error.to_string();
    EXPECT_EQ(c.codes, source->codes());
    EXPECT_EQ(c.warning, source->info().warning.to_string());
    // Every glyph read with its dots, none blank.
    for (std::uint32_t code : c.codes) {
      SourceGlyph glyph;
      bool found = false;
      ASSERT_TRUE(source->glyph(code, glyph, found, error));
      EXPECT_EQ((std::vector<std::uint8_t>{1, 0}), glyph.dots) << std::hex << code;
    }
  }
}

// Several spellings lead to one charset, with capitals, hyphens and quotes making no difference
// where a row uses them. An empty charset with fontx2 false stands for Unicode.
TEST(SourceYaff, TheEncodingNamesTheCharsetOfTheCodes) {
  struct Case {
    const char* encoding;
    std::string charset;  // REGISTRY-ENCODING; "" for FONTX2 or Unicode codes
    bool fontx2;
  } cases[] = {
      {"jisx0208", "JISX0208.1983-0", false},      {"jisx0208.1983", "JISX0208.1983-0", false},
      {"JIS", "JISX0208.1983-0", false},           {"jisx0213", "JISX0213.2004-1", false},
      {"jisx0201", "JISX0201.1976-0", false},      {"iso8859-1", "ISO8859-1", false},
      {"iso-8859-15", "ISO8859-15", false},        {"cp437", "IBM-CP437", false},
      {"windows-1252", "MICROSOFT-CP1252", false}, {"koi8-r", "KOI8-R", false},
      {"windows-932", "", true},                   {"ms-kanji", "", true},
      {"Shift_JIS", "", true},                     {"\"windows-31j\"", "", true},
      {"mac-roman", "MAC-ROMAN", false},           {"unicode", "", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.encoding);
    Status error;
    std::unique_ptr<Source> source = open_text(
        std::string("yaff: 1.0\ncell-size: 1x1\nencoding: ") + c.encoding + "\n0x41:\n    @\n", error);
    ASSERT_NE(nullptr, source) << error.to_string();
    SourceInfo info = source->info();
    EXPECT_EQ(c.fontx2, info.sjis_as_stored);
    EXPECT_EQ(!c.fontx2 && c.charset.empty(), info.unicode);
    EXPECT_EQ(c.charset, info.charset_registry.empty()
                             ? ""
                             : info.charset_registry + "-" + info.charset_encoding);
  }

  // A character alone among a charset's codes: its lowest code there.
  Status error;
  std::unique_ptr<Source> source = open_text(
      "yaff: 1.0\ncell-size: 1x1\nencoding: jisx0208\n0x2121:\n    @\nu+3042:\n    @\n", error);
  ASSERT_NE(nullptr, source) << error.to_string();
  // The hiragana U+3042 is row 4, cell 2 of JIS X 0208; with 0x20 added to each that is 0x2422.
  EXPECT_EQ((std::vector<std::uint32_t>{0x2121, 0x2422}), source->codes());
  source = open_text(
      "yaff: 1.0\ncell-size: 1x1\nencoding: koi8-r\n0x41:\n    @\nu+0416:\n    @\n", error);
  ASSERT_NE(nullptr, source) << error.to_string();
  EXPECT_EQ((std::vector<std::uint32_t>{0x41, 0xF6}), source->codes());  // Ж
}

// The name is cut to 8 bytes between characters, not inside one. The four katakana take 3 bytes
// each: two make 6, a third would make 9, so two stay. After "ab", three characters of 2 bytes
// reach 8 exactly and the fourth goes.
TEST(SourceYaff, TheNameFitsEightBytes) {
  const struct {
    const char* name;
    std::string family;
  } cases[] = {
      {"\"Foo\"", "Foo"},
      {"\xE3\x82\xB4\xE3\x82\xB7\xE3\x83\x83\xE3\x82\xAF", "\xE3\x82\xB4\xE3\x82\xB7"},  // ゴシック
      {"ab\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9", "ab\xC3\xA9\xC3\xA9\xC3\xA9"},  // 8 bytes whole
      {"ABCDEFGHIJ", "ABCDEFGH"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Status error;
    std::unique_ptr<Source> source = open_text(
        std::string("yaff: 1.0\nname: ") + c.name + "\ncell-size: 1x1\n0x41:\n    @\n", error);
    ASSERT_NE(nullptr, source) << error.to_string();
    EXPECT_EQ(c.family, source->info().family);
  }
}

TEST(SourceYaff, FontsApartByDashesAreReadOneAtATime) {
  // Three fonts of different width, name and code, so that anything taken from the wrong section
  // shows. The 16 lines matter to the line number checked at the end.
  const std::string text = "yaff: 1.0\nname: FIRST\ncell-size: 1x1\n0x41:\n    @\n---\n"
                           "name: SECOND\ncell-size: 2x1\n0x42:\n    .@\n---\n"
                           "# the third\nname: THIRD\ncell-size: 3x1\n0x43:\n    ..@\n";
  const struct {
    int face;
    std::string family;
    int width;
    std::uint32_t code;
    // Only face 0 warns, as it is also what a user gets who did not know of the others.
    std::string warning;
  } cases[] = {
      {0, "FIRST", 1, 0x41,
       "the text holds 3 fonts, apart by lines '---': read the first (give --face 1 to 2 for "
       "another)"},
      {1, "SECOND", 2, 0x42, ""},
      {2, "THIRD", 3, 0x43, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.face);
    Status error;
    std::unique_ptr<Source> source = open_yaff_face(text, c.face, error);
    ASSERT_NE(nullptr, source) << error.to_string();
    EXPECT_EQ(c.family, source->info().family);
    EXPECT_EQ(c.width, source->info().width);
    EXPECT_EQ(std::vector<std::uint32_t>{c.code}, source->codes());
    EXPECT_EQ(c.warning, source->info().warning.to_string());
  }
  Status error;
  // Faces count from 0, so 3 is the first number past three fonts.
  EXPECT_EQ(nullptr, open_yaff_face(text, 3, error));
  EXPECT_EQ(no_such_face(3, 3), error.to_string());
  // More fonts than --face reaches: the faces it can ask for.
  std::string many = text;
  // Starts at 3 for the fonts already in the text, which makes 70001 in all. The added ones hold
  // no glyph, and the first must open all the same.
  for (int i = 3; i < 70001; ++i) many += "---\ncell-size: 1x1\n";
  std::unique_ptr<Source> first = open_yaff_face(many, 0, error);
  ASSERT_NE(nullptr, first) << error.to_string();
  EXPECT_EQ("the text holds 70001 fonts, apart by lines '---': read the first (give --face 1 to "
            "65535, the most --face takes, for another)",
            first->info().warning.to_string());
  // The count is told as it is, while the range offered stops at 65535 instead of 69999.
  EXPECT_EQ("no face 3: the file holds 70000 faces (give --face 0 to 65535, the most --face "
            "takes)",
            no_such_face(3, 70000));
  // A line of a font after the first is counted as the file's.
  EXPECT_EQ(nullptr, open_yaff_face(text + "0x44:\n    @#@\n", 2, error));
  EXPECT_EQ("line 18: '#' in a glyph row: a row is '.' (a clear dot) and '@' (a set one)",
            error.to_string());
}

}  // namespace

#include <cstdio>

#include "conv/input/yaff_grammar.h"
#include "conv/input/yaff_lexer.h"

namespace {

TEST(YaffLines, AFileReadInBlocksGivesTheLinesOfTheTextInMemory) {
  // Line ends of each kind and a character where a block of the file ends,
  // and lines that span blocks: the same lines, numbers and refusals as
  // the text read from memory.
  const std::size_t block = MAX_YAFF_LINE;
  // Pads the head to one byte short of a block, so the first byte of `end` is the last of the
  // block and the rest begins the next: a CR and its LF, or the bytes of one character, are split.
  // The head must be shorter than that, or resize() would cut it.
  auto at_block_end = [&](const std::string& head, const std::string& end) {
    std::string text = head;
    text.resize(block - 1, 'a');
    return text + end + "x\n";
  };
  // No expected lines are written out; the reading from memory is the yardstick. The plain runs
  // give lines of exactly one block, one byte more, and one and a half blocks.
  const std::string texts[] = {
      at_block_end("one\n", "\r\n"),
      at_block_end("one\r", "\r"),
      at_block_end("one\n", "\n\r\n"),
      at_block_end("one\n", "\xC3\xA9"),
      at_block_end("", "\xE6\xBC\xA2\r\n"),
      std::string("a\r\n") + std::string(3 * block / 2, 'b') + "\rc",
      std::string(block, 'd') + "\n" + std::string(block + 1, 'e') + "\n",
      std::string(block - 2, 'f') + "\x01" "g\n",
      std::string(block + 100, 'h') + "\x01\n",
  };
  for (const std::string& text : texts) {
    SCOPED_TRACE(text.size());
    std::FILE* file = std::tmpfile();
    ASSERT_NE(nullptr, file);
    ASSERT_EQ(text.size(), std::fwrite(text.data(), 1, text.size(), file));
    // C requires a repositioning between writing and reading on one stream, and the reader has to
    // start at the first byte.
    std::rewind(file);
    YaffLines from_memory(text), from_file(file);
    std::string_view a, b;
    Status reason_a, reason_b;
    while (true) {
      const bool got_a = from_memory.next(a, true, reason_a);
      const bool got_b = from_file.next(b, true, reason_b);
      // Stops here on a difference, since one reader would otherwise be asked to go on after its
      // end.
      ASSERT_EQ(got_a, got_b);
      // Compared before the loop is left, so the round in which both stop also checks that they
      // give the same reason and line number.
      EXPECT_EQ(reason_a.to_string(), reason_b.to_string());
      EXPECT_EQ(from_memory.number(), from_file.number());
      if (!got_a) break;
      EXPECT_EQ(a, b);
    }
    std::fclose(file);
  }
}

TEST(YaffLines, LineNumbersPastThirtyOneBits) {
  // 2^31 lines of yaff text are 2 GiB or more: the reports' seam is given
  // such a number and names it as it is.
  Status error;
  // 2^31 + 5 is 2147483653, past the largest 32-bit signed number. The function returns false
  // whatever the message.
  EXPECT_FALSE(fail_at((std::int64_t{1} << 31) + 5, "a label without a glyph", error));
  EXPECT_EQ("line 2147483653: a label without a glyph", error.to_string());
  EXPECT_EQ(std::int64_t{1} << 31 | 5, error.line());
  EXPECT_FALSE(fail_at(std::int64_t{5} << 32, "x", error));
  EXPECT_EQ("line 21474836480: x", error.to_string());
}

}  // namespace
