// vindrel-conv to and from yaff text: round trips of builder fonts byte for
// byte, the text it writes, text written by hand, edits, bad text, and
// vindrel-show's glyphs pasted into a file.
#include <gtest/gtest.h>

#include "bdf_reader.h"
#include "conv_tool.h"

namespace {

using namespace run_tool;
using namespace conv_tool;

[[maybe_unused]] const char HEADER_KEYWORD[] = "$Header: tests/e2e/conv/yaff_test.cpp 1.1 $";
[[maybe_unused]] const char REVISION_KEYWORD[] = "$Revision: 1.1 $";

// The glyphs of pattern(seed) with the bits past the last dot of each row
// clear: text has no place for them, and a conversion leaves them clear.
fixture::Glyph clean_pattern(const Font& font, int seed) {
  auto glyph = fixture::pattern(seed, fixture::glyph_size(font));
  std::size_t row_bytes = fixture::row_bytes(font.x_size);
  // A mask of the dots the last byte of a row really holds. For 12 dots, (12 - 1) % 8 + 1 is 4 and
  // 0xFF00 >> 4 leaves F0 in the low byte; for 8 or 16 dots it is 8, which leaves FF. Taking 1 off
  // before the remainder and adding it after is what keeps a whole byte from counting as 0 dots,
  // which would clear it.
  auto last = static_cast<unsigned char>((0xFF00 >> ((font.x_size - 1) % 8 + 1)) & 0xFF);
  // Everything is captured by copy, because the returned function is called after glyph, row_bytes
  // and last have gone out of scope.
  return [=](std::uint16_t code) {
    std::string g = glyph(code);
    // Starts on the last byte of the first row and steps a row at a time, so no other byte is
    // touched. At 12 dots a row takes two bytes, and bytes 1, 3, 5 and so on are masked.
    for (std::size_t at = row_bytes - 1; at < g.size(); at += row_bytes)
      g[at] = static_cast<char>(g[at] & last);
    return g;
  };
}

// Areas as the DOS/V fonts have them: both halves of each lead byte's row,
// the codes with a low byte 7F left out.
std::vector<Area> dosv_areas(std::initializer_list<int> leads) {
  std::vector<Area> areas;
  // Lead 81 gives 8140-817E and 8180-81FC. The areas follow the order of the leads, so callers
  // list the leads ascending to get a font whose areas ascend.
  for (int lead : leads)
    for (auto [lo, hi] : {Area{0x40, 0x7E}, Area{0x80, 0xFC}})
      areas.emplace_back(static_cast<std::uint16_t>(lead << 8 | lo),
                         static_cast<std::uint16_t>(lead << 8 | hi));
  return areas;
}

// Checks a run that must have failed on its input: status 1, the one line
// `report`, nothing on standard output, and no output left.
void expect_refused(const TempDir& dir, const Result& r, const std::string& report) {
  // These are EXPECTs rather than ASSERTs, so a run that fails in the wrong way shows its status,
  // its message, its output and its leftovers together.
  EXPECT_EQ(1, r.status);
  EXPECT_EQ(report, r.err);
  EXPECT_EQ("", r.out);
  // The two names let through are those the tests give their inputs. A test that calls this must
  // therefore use one of them, in a directory where no earlier run has left an output; any other
  // file there counts as left by the refused run.
  for (const std::string& name : names_in(dir.path()))
    EXPECT_TRUE(name == "in.yaff" || name == "IN.FNT") << name << " was left";
}

// Byte equality works only because the input comes from clean_pattern: stray bits past a row's
// last dot would be lost in the text, and the font that comes back would differ from the one that
// went in.
TEST(ConvYaff, RoundTripsOfBuilderFontsAreExact) {
  std::vector<Area> spread;  // 255 areas of one code each
  // The codes run 8140, 8142 and so on to 833C, each two past the last. The code skipped between
  // neighbours keeps them from touching, so a reader that builds areas from runs of codes still
  // finds 255 of them.
  for (int i = 0; i < 255; ++i)
    spread.emplace_back(static_cast<std::uint16_t>(0x8140 + 2 * i),
                        static_cast<std::uint16_t>(0x8140 + 2 * i));
  // Fields a case leaves out of its Font take that struct's defaults, so each entry spells out
  // what sets it apart. The odd ones are areas that are out of order, touching or empty: the
  // glyphs alone could not tell the reader of the text about those, and only the fontx2.areas line
  // can carry them.
  const struct {
    const char* what;
    Font font;
  } cases[] = {
      {"single-byte, 8 x 16", Font{.name = "HANKAKU", .x_size = 8, .y_size = 16}},
      {"single-byte, 12 x 12", Font{.name = "HALF12", .x_size = 12, .y_size = 12}},
      {"double-byte as the DOS/V fonts", Font{.name = "ZENKAKU", .x_size = 16, .y_size = 16,
                                              .type = 1, .areas = dosv_areas({0x81, 0x82, 0x88, 0x9F, 0xE0})}},
      {"12 x 12, one area", Font{.name = "K12", .x_size = 12, .y_size = 12, .type = 1,
                                 .areas = {{0x889F, 0x88FC}}}},
      {"24 x 24, 255 areas", Font{.name = "K24", .x_size = 24, .y_size = 24, .type = 1,
                                  .areas = spread}},
      {"areas out of order", Font{.name = "ORDER", .x_size = 8, .y_size = 8, .type = 1,
                                  .areas = {{0x8240, 0x8250}, {0x8140, 0x8150}}}},
      {"areas that touch", Font{.name = "TOUCH", .x_size = 8, .y_size = 8, .type = 1,
                                .areas = {{0x8140, 0x814F}, {0x8150, 0x815F}}}},
      {"an empty area", Font{.name = "EMPTY", .x_size = 8, .y_size = 8, .type = 1,
                             .areas = {{0x8140, 0x8150}, {0x8200, 0x81FF}}}},
      {"double-byte codes below 100", Font{.name = "ODD", .x_size = 12, .y_size = 10,
                                           .type = 1, .areas = {{0x0020, 0x007E}}}},
      {"a name padded with spaces", Font{.name = "PAD   ", .x_size = 8, .y_size = 8}},
      {"a Shift-JIS name", Font{.name = "\x83\x53\x83\x56\x83\x62\x83\x4E", .x_size = 8, .y_size = 8}},
      {"no name", Font{.name = "", .x_size = 8, .y_size = 8}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    const std::string bytes = fixture::font_bytes(c.font, clean_pattern(c.font, 7));
    fixture::write_file(dir / "IN.FNT", bytes);
    // The order matters, as each step reads what an earlier one wrote: font to text, text back to
    // font, that font to text again, and last the first text to text. A failed step ends the test,
    // since the ones after it would only report a missing input.
    for (auto args : {std::vector<std::string>{"IN.FNT", "font.yaff"},
                      {"font.yaff", "BACK.FNT"}, {"BACK.FNT", "again.yaff"},
                      {"font.yaff", "copy.yaff"}}) {
      Result r = conv(dir.path(), args);
      ASSERT_EQ(0, r.status) << args[0] << ": " << r.err;
    }
    // The whole file is compared, so header, name padding, area table and glyphs must all survive
    // the trip through text.
    EXPECT_TRUE(fixture::same_bytes(bytes, fixture::read_file(dir / "BACK.FNT")));
    const std::string text = fixture::read_file(dir / "font.yaff");
    // The properties on a line each, the areas too.
    const std::string properties = text.substr(0, text.find("\n\n"));
    // A line break followed by a space would be a value carried on to an indented line. The
    // properties end at the first blank line, which is where the text above was cut.
    EXPECT_EQ(std::string::npos, properties.find("\n ")) << properties;
    // Both sides are booleans: the areas line must be there for a double-byte font that has areas,
    // and must be absent for a single-byte one, whose codes need no table.
    EXPECT_EQ(c.font.type == 1 && !c.font.areas.empty(),
              properties.find("\nfontx2.areas:") != std::string::npos);
    // The second text comes from the font read back and the copy straight from the first text, so
    // equality here means that writing is stable: reading a text and writing it again changes
    // nothing.
    EXPECT_EQ(text, fixture::read_file(dir / "again.yaff"));
    EXPECT_EQ(text, fixture::read_file(dir / "copy.yaff"));
  }
}

// The whole text is compared here, so any change in the order of properties, the spacing or the
// form of a label shows up. The round trips above would miss such a change as long as reader and
// writer agreed with each other.
TEST(ConvYaff, TheTextWrittenInEachEncoding) {
  TempDir dir;
  Font font{.name = "TINY", .x_size = 3, .y_size = 2, .type = 1,
            .areas = {{0x8140, 0x8140}, {0x82A0, 0x82A0}}};
  fixture::write_file(dir / "TINY.FNT", fixture::font_bytes(font, [](std::uint16_t code) {
    // A row of 3 dots takes one byte, its dots in the top bits: A0 is 101, drawn @.@, and 40 is
    // 010, drawn .@. in the second row. The lengths are given because the other glyph starts with
    // a zero byte, at which a plain C string would end.
    return code == 0x8140 ? std::string("\xA0\x40", 2) : std::string("\x00\xE0", 2);
  }));
  // The lines shared by the three encodings. The encoding line is not among them because raw
  // writes none: its codes are kept without saying what characters they stand for, and so its
  // glyphs get no u+ labels either.
  const std::string head = "yaff: 1.0\nname: TINY\ncell-size: 3x2\nspacing: character-cell\n";
  const struct {
    const char* encoding;
    // Under unicode the areas change along with the labels: 8140 and 82A0 become 3000 and 3042. A
    // comment line with the character itself goes above あ but not above the ideographic space,
    // which would show as nothing.
    std::string text;
  } cases[] = {
      {"sjis", head + "encoding: windows-932\nfontx2.type: double\n"
                      "fontx2.areas: 8140-8140 82A0-82A0\n"
                      "\n0x81, 0x40:\nu+3000:\n    @.@\n    .@.\n"
                      "\n# \xE3\x81\x82\n0x82, 0xa0:\nu+3042:\n    ...\n    @@@\n"},
      {"raw", head + "fontx2.type: double\nfontx2.areas: 8140-8140 82A0-82A0\n"
                     "\n0x81, 0x40:\n    @.@\n    .@.\n"
                     "\n0x82, 0xa0:\n    ...\n    @@@\n"},
      {"unicode", head + "encoding: unicode\nfontx2.type: double\n"
                         "fontx2.areas: 3000-3000 3042-3042\n"
                         "\n0x3000:\nu+3000:\n    @.@\n    .@.\n"
                         "\n# \xE3\x81\x82\n0x3042:\nu+3042:\n    ...\n    @@@\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.encoding);
    Result r = conv(dir.path(), {"--encoding", c.encoding, "TINY.FNT", "tiny.yaff"});
    ASSERT_EQ(0, r.status) << r.err;
    EXPECT_EQ(c.text, fixture::read_file(dir / "tiny.yaff"));
    // The size reported is that of the text in bytes, not characters, so the あ in a comment line
    // counts as three. The code expects it from c.text.size(), which counts the same way.
    EXPECT_EQ("vindrel-conv: tiny.yaff: 2 glyphs, 0 blank, 2 areas, " +
                  std::to_string(c.text.size()) + " bytes, 0 codes missing, 0 clipped\n",
              r.err);
  }

  // A single-byte font: every code, the half-width katakana with theirs.
  fixture::write_file(dir / "HALF.FNT", fixture::font_bytes(Font{.name = "HALF", .x_size = 2,
                                                                 .y_size = 1},
                                                            [](std::uint16_t code) {
                                                              // One row of 2 dots is one byte, and 40 sets the
                                                              // second dot, which is the .@ looked for at b1
                                                              // below. With one code drawn, a glyph that landed at
                                                              // another code would be noticed.
                                                              return std::string(1, code == 0xB1 ? '\x40' : '\0');
                                                            }));
  ASSERT_EQ(0, conv(dir.path(), {"HALF.FNT", "half.yaff"}).status);
  std::string text = fixture::read_file(dir / "half.yaff");
  // Offset 0 is asked for, not merely a match, so nothing may come before the signature line.
  // Control codes have a character label, but no comment line showing them.
  EXPECT_EQ(0u, text.find(
      "yaff: 1.0\nname: HALF\ncell-size: 2x1\nspacing: character-cell\nencoding: windows-932\n"
      "fontx2.type: single\n\n0x00:\nu+0000:\n    ..\n\n0x01:\nu+0001:\n    ..\n"));
  EXPECT_NE(std::string::npos, text.find("\n\n0x20:\nu+0020:\n    ..\n\n# !\n0x21:\nu+0021:\n    ..\n"));
  // Code page 932 gives the single byte 80 no character here, so its glyph has the code label
  // alone, with no u+ line after it.
  EXPECT_NE(std::string::npos, text.find("\n\n0x80:\n    ..\n\n0x81:\n"));
  EXPECT_NE(std::string::npos, text.find("\n\n# \xEF\xBD\xB1\n0xb1:\nu+ff71:\n    .@\n"));
  // The text ends with the last row's line end and no blank line after it. The tests that append a
  // glyph count on this: they add one line end to get the blank line between glyphs.
  EXPECT_TRUE(text.ends_with("\n\n0xff:\n    ..\n"));
}

TEST(ConvYaff, ReadsEveryLabellingForm) {
  // Written as other tools and people write it: a byte-order mark, every
  // line end, comments, keys in any case, unknown properties, labels in
  // every form, several on one glyph, glyph properties, tabs.
  TempDir dir;
  // The line ends are mixed on purpose: CR LF at the top, a lone CR after the cell size, LF after
  // that. Each must count as one line, or the line number of the warning expected below would be
  // off. Adjacent string literals join, so the comments between them are not part of the text.
  const std::string text =
      "\xEF\xBB\xBF# A font written by hand.\r\n"
      "yaff: 1.0\r\n"
      "Name: HAND\r\n"
      "Cell_Size: 4x3\r"
      "encoding: windows-932\n"
      "converter: by hand\n"
      "notes: a value that\n"
      "    goes on\n"
      "\n"
      "# A glyph's comment.\n"
      "65:\n"                 // decimal
      "u+0041:\n"
      "    .@@.\n"
      "    @..@\n"
      "    @@@@\n"
      "\n"
      "    right-bearing: 1\n"
      "    class: letter\n"
      "\n"
      "0x42:   \n"            // hexadecimal, spaces after
      "\t@@@.\n"
      "\t@@..\n"
      "\t@@@.\n"
      "0o103:\n"              // octal
      "# between labels\n"
      "0x44:\n"               // two codes for one glyph
      "    @...\n"
      "    @...\n"
      "    @@@@\n"
      "0x82a0:\n"             // a double-byte code as one number
      "'\xE3\x81\x82':\n"
      "    @@@@\n"
      "    ....\n"
      "    ....\n"
      "0x82, 0xa2:\n"         // and as bytes
      "    ....\n"
      "    @@@@\n"
      "    ....\n"
      "130,164:\n"            // bytes in decimal: 82A4
      "    ....\n"
      "    ....\n"
      "    @@@@\n"
      "u+304a:\n"             // a character alone: its code in windows-932, 82A8
      "    @..@\n"
      "    .@@.\n"
      "    @..@\n"
      "\"logo\":\n"           // a tag alone: left out, with a warning
      "    @@@@\n"
      "    @@@@\n"
      "    @@@@\n"
      "0x45:\n"               // a glyph of no dots
      "    -\n";
  fixture::write_file(dir / "hand.yaff", text);
  Result r = conv(dir.path(), {"hand.yaff", "HAND.FNT"});
  ASSERT_EQ(0, r.status) << r.err;
  EXPECT_EQ("vindrel-conv: warning: hand.yaff:47: glyph \"logo\" has no code: left out\n"
            "vindrel-conv: HAND.FNT: 9 glyphs, 0 blank, 5 areas, 65 bytes, 0 codes missing, 0 clipped\n",
            r.err);
  Fontx font = read_fontx(fixture::read_file(dir / "HAND.FNT"));
  EXPECT_EQ("HAND", font.name);
  // The text names no fontx2.type, so the type has to come from the codes: those from 82A0 up need
  // two bytes, and the ASCII ones then sit in the same double-byte font as the area 41-45.
  EXPECT_EQ(1, font.type);
  EXPECT_EQ((std::vector<Area>{{0x41, 0x45}, {0x82A0, 0x82A0}, {0x82A2, 0x82A2},
                               {0x82A4, 0x82A4}, {0x82A8, 0x82A8}}),
            font.areas);
  // Octal 103 is 67, or 43 in hexadecimal, and it shares its rows with 44. Code 45, written with a
  // dash, comes out as a full cell of clear dots rather than going missing, and so the summary
  // counts it as a glyph and not as a blank.
  const std::map<std::uint16_t, std::vector<std::string>> glyphs = {
      {0x41, {".##.", "#..#", "####"}},   {0x42, {"###.", "##..", "###."}},
      {0x43, {"#...", "#...", "####"}},   {0x44, {"#...", "#...", "####"}},
      {0x45, {"....", "....", "...."}},   {0x82A0, {"####", "....", "...."}},
      {0x82A2, {"....", "####", "...."}}, {0x82A4, {"....", "....", "####"}},
      {0x82A8, {"#..#", ".##.", "#..#"}},
  };
  for (const auto& [code, rows] : glyphs) EXPECT_EQ(rows, font.glyphs[code]) << std::hex << code;
}

// `text` repeated `times` times.
std::string repeat(const std::string& text, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += text;
  return out;
}

// A yaff text of a cell 2x1 whose third line, a comment, puts `end` where
// the reader's first block of 64 KiB ends: its first byte the block's last.
std::string block_text(const std::string& end) {
  std::string text = "yaff: 1.0\ncell-size: 2x1\n#";
  // Filling up to 65535 bytes puts the first byte of `end` at index 65535, the last of the block.
  // A "\r\n" passed in is thus split, its CR in one block and its LF in the next. The comment line
  // itself starts at byte 25 and so stays under the 65536 bytes a line may have, which would
  // otherwise be the error reported.
  text.resize((64 << 10) - 1, 'a');
  return text + end;
}

TEST(ConvYaff, GlyphsArePlacedAsTheirWritersMeant) {
  // The shapes monobit's files and people's have, which the format allows:
  // each is placed where the writer meant, the cell grown where its dots
  // lie outside it, and what the text left to guess is told.
  const struct {
    // Where a text gives no shift-up, glyphs stand on the bottom row. In the third case the cell
    // grows from 2 to 3 rows for the glyph of 41, and that of 42, with 2 rows, ends up under a
    // clear one. In the fourth, a left-bearing of 3 and 2 dots of width need 5 columns, so a cell
    // of 4 grows to 5.
    const char* what;
    std::string text;
    int width, height;  // of the cell
    std::uint16_t code;
    std::vector<std::string> rows;  // of that glyph, '#' and '.'
    // An empty string demands that no warning comes at all, because the check below wants the
    // summary line to follow straight after this text.
    std::string warnings;           // before the summary
  } cases[] = {
      {"a 5-dot glyph in a 6-dot cell, the font's right-bearing filling it",
       "yaff: 1.0\ncell-size: 6x2\nright-bearing: 1\n\n0x41:\n    @@@@@\n    @...@\n", 6, 2,
       0x41, {"#####.", "#...#."}, ""},
      {"3 rows in a 4-row cell, no shift-up: on the bottom row",
       "yaff: 1.0\ncell-size: 2x4\n\n0x41:\n    @@\n    @@\n    @@\n\n0x42:\n    @.\n    @.\n"
       "    @.\n    @@\n",
       2, 4, 0x41, {"..", "##", "##", "##"}, ""},
      {"a glyph taller than the cell grows it",
       "yaff: 1.0\ncell-size: 2x2\n\n0x41:\n    @@\n    @.\n    .@\n\n0x42:\n    @@\n    @@\n", 2,
       3, 0x42, {"..", "##", "##"},
       "vindrel-conv: warning: in.yaff:4: dots of the glyph lie outside the cell of 2 x 2: the "
       "cell grows to 2 x 3\n"},
      {"a left-bearing past the cell grows it",
       "yaff: 1.0\ncell-size: 4x2\nshift-up: 0\n\n0x41:\n    @@\n\n    left-bearing: 3\n\n0x42:\n"
       "    @@@@\n    @@@@\n",
       5, 2, 0x41, {".....", "...##"},
       "vindrel-conv: warning: in.yaff:5: dots of the glyph lie outside the cell of 4 x 2: the "
       "cell grows to 5 x 2\n"},
      {"the Lisa's short missing glyph, placed by the font's shift-up",
       "yaff: 1.0\ncell-size: 4x3\nshift-up: -1\n\n0x41:\n    @@@@\n    @..@\n    @@@@\n"
       "\n\"missing\":\n    @@@@\n    @..@\n",
       4, 3, 0x41, {"####", "#..#", "####"},
       "vindrel-conv: warning: in.yaff:10: glyph \"missing\" has no code: left out\n"
       "vindrel-conv: warning: in.yaff:10: the text ends after 2 of the rows of glyph "
       "\"missing\", where its cell has 3: read as it stands (a file cut short ends so too)\n"},
      {"a proportional glyph shorter than the others at the end",
       "yaff: 1.0\nspacing: proportional\n\nu+0041:\n    @@@\n    @.@\n    @@@\n"
       "\nu+0069:\n    @\n    @\n    @\n\nu+006d:\n    @@@@@\n",
       5, 3, 0x6D, {".....", ".....", "#####"},
       "vindrel-conv: warning: in.yaff:14: the text ends after 1 of the rows of glyph u+006d, "
       "where every other glyph has 3: read as it stands (a file cut short ends so too)\n"},
      {"a banner's lines among the properties and glyphs",
       "yaff: 1.0\n*** from a banner font ***\ncell-size: 2x1\n\n0x41:\n    @.\n=== end ===\n"
       "0x42:\n    .@\n",
       2, 1, 0x42, {".#"},
       "vindrel-conv: warning: in.yaff:2: neither a property nor a label (nor a comment, which "
       "starts with '#'): skipped, with 1 line more of the kind\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    fixture::write_file(dir / "in.yaff", c.text);
    Result r = conv(dir.path(), {"in.yaff", "OUT.FNT"});
    ASSERT_EQ(0, r.status) << r.err;
    // Matching at offset 0 with the start of the summary joined on pins the warnings exactly: one
    // more, one fewer or one in another order moves the summary and fails the test.
    EXPECT_EQ(0u, r.err.find(c.warnings + "vindrel-conv: OUT.FNT: ")) << r.err;
    Fontx out = read_fontx(fixture::read_file(dir / "OUT.FNT"));
    EXPECT_EQ(c.width, out.width);
    EXPECT_EQ(c.height, out.height);
    EXPECT_EQ(c.rows, out.glyphs[c.code]);
  }
}

TEST(ConvYaff, CharacterLabelsPlaceGlyphsWhateverTheEncoding) {
  // monobit labels each glyph with its code and its character: the
  // character places it, in a charset of bytes this tool knows or not (and
  // so a code 80 labelled as the degree sign is that sign, whatever 80 is
  // in the charset); --encoding raw keeps the codes and reads no encoding.
  const char* const names[] = {
      "windows-ansi-2.0", "ibm-ugl", "pc-geos", "latin-1", "mac-roman", "mac-symbol", "gem",
      "cp437", "ibm-437", "cp850", "ascii", "amstrad-cpm-plus", "iso8859-1", "850", "atari-st",
      "teletext-g1", "k85", "cp865", "cp863", "cp861", "cp860", "c64-full", "bbc-master",
      "zx-spectrum", "risc-os", "iso-ir-68", "dec-vt100", "atascii", "atascii-international",
      "amstrad-cpc", "names/a-file.yaff"};
  for (const char* name : names) {
    SCOPED_TRACE(name);
    TempDir dir;
    // The two glyphs tell the cases apart. Code 80 is labelled with a character whose number
    // differs from the code, B0, while 41 has the same number both ways. A converter that went by
    // the code would put the first glyph at 80 or wherever the charset has it.
    fixture::write_file(dir / "in.yaff", std::string("yaff: 1.0\nencoding: ") + name +
                                             "\ncell-size: 4x2\n\n0x80:\nu+00b0:\n    @@..\n"
                                             "    @@..\n\n0x41:\nu+0041:\n    .@@.\n    @..@\n");
    Result r = conv(dir.path(), {"in.yaff", "OUT.bdf"});
    ASSERT_EQ(0, r.status) << r.err;
    EXPECT_EQ(std::string::npos, r.err.find("warning")) << r.err;
    bdf::Font font = bdf::parse(fixture::read_file(dir / "OUT.bdf"));
    // Two characters and no more: the glyph labelled with both a code and a character must be
    // placed once, by the character, and not a second time by its code.
    ASSERT_EQ(2u, font.chars.size());
    EXPECT_EQ((std::vector<std::string>{"##..", "##.."}), font.chars[0xB0].rows);
    EXPECT_EQ((std::vector<std::string>{".##.", "#..#"}), font.chars[0x41].rows);
    // The same input with raw gives the opposite answer: the first glyph now stands at 80, its
    // code, and the character label has no say.
    r = conv(dir.path(), {"--encoding", "raw", "in.yaff", "RAW.bdf"});
    ASSERT_EQ(0, r.status) << r.err;
    font = bdf::parse(fixture::read_file(dir / "RAW.bdf"));
    EXPECT_EQ(1u, font.chars.count(0x80));
    EXPECT_EQ(1u, font.chars.count(0x41));
  }
  // A glyph of a code alone takes its charset's character where a table
  // knows it: iconv's cp437, this tool's own ZX Spectrum's; in a charset
  // none knows it is left out, and a text of such glyphs alone is refused,
  // naming --encoding raw.
  const struct {
    // In the accepted cases the character is what the charset gives the code: 80 of cp437 is C7,
    // and 60 of the ZX Spectrum is the pound sign, A3. The refused ones check that the message
    // repeats the encoding as the text spells it, capitals included.
    const char* encoding;
    std::uint16_t code;
    long character;  // -1: refused
    std::string warnings;
  } alone[] = {
      {"cp437", 0x80, 0xC7, ""},
      {"latin-1", 0xC4, 0xC4, ""},
      {"windows-ansi-2.0", 0x80, 0x20AC, ""},
      {"zx-spectrum", 0x60, 0xA3, ""},
      {"ibm-ugl", 0x80, -1,
       "vindrel-conv: in.yaff: the input's codes are of encoding 'ibm-ugl', which the converter "
       "does not know, and no glyph of them has a character label; give --encoding raw to keep "
       "them\n"},
      // Encodings of 16- or 32-bit units are no charset of a glyph's code,
      // though the system converts their byte strings.
      {"utf-16", 0x41, -1,
       "vindrel-conv: in.yaff: the input's codes are of encoding 'utf-16', which the converter "
       "does not know, and no glyph of them has a character label; give --encoding raw to keep "
       "them\n"},
      {"utf-32", 0x41, -1,
       "vindrel-conv: in.yaff: the input's codes are of encoding 'utf-32', which the converter "
       "does not know, and no glyph of them has a character label; give --encoding raw to keep "
       "them\n"},
      {"ucs-2", 0x41, -1,
       "vindrel-conv: in.yaff: the input's codes are of encoding 'ucs-2', which the converter "
       "does not know, and no glyph of them has a character label; give --encoding raw to keep "
       "them\n"},
      {"UTF-16LE", 0x41, -1,
       "vindrel-conv: in.yaff: the input's codes are of encoding 'UTF-16LE', which the converter "
       "does not know, and no glyph of them has a character label; give --encoding raw to keep "
       "them\n"},
  };
  for (const auto& c : alone) {
    SCOPED_TRACE(c.encoding);
    TempDir dir;
    char glyph[32];
    // The longest result, a label such as 0x80: with its one row, takes 13 characters and a
    // terminating NUL, well inside the 32 bytes. The codes in the table have two hexadecimal
    // digits, as the label does.
    std::snprintf(glyph, sizeof glyph, "0x%02x:\n    @.\n", c.code);
    fixture::write_file(dir / "in.yaff", std::string("yaff: 1.0\nencoding: ") + c.encoding +
                                             "\ncell-size: 2x1\n\n" + glyph);
    Result r = conv(dir.path(), {"in.yaff", "OUT.bdf"});
    if (c.character < 0) {
      expect_refused(dir, r, c.warnings);
      // Follows the advice the message gives, to prove that it works. It has to come after
      // expect_refused, which would take the OUT.bdf written here for something the refused run
      // left behind.
      r = conv(dir.path(), {"--encoding", "raw", "in.yaff", "OUT.bdf"});
      EXPECT_EQ(0, r.status) << r.err;
      continue;
    }
    ASSERT_EQ(0, r.status) << r.err;
    bdf::Font font = bdf::parse(fixture::read_file(dir / "OUT.bdf"));
    EXPECT_EQ(1u, font.chars.count(c.character)) << r.err;
  }
  // Beside glyphs that characters place, one of a code alone in a charset
  // none knows is left out, and told.
  TempDir dir;
  // 41 has a character and D0 only a code. One placed glyph is enough to make a font, so the
  // result is a warning that lists D0 and not the refusal seen above for texts where no glyph can
  // be placed.
  fixture::write_file(dir / "in.yaff",
                      "yaff: 1.0\nencoding: pc-geos\ncell-size: 2x1\n\n0x41:\nu+0041:\n    @.\n\n"
                      "0xd0:\n    .@\n");
  Result r = conv(dir.path(), {"in.yaff", "OUT.bdf"});
  ASSERT_EQ(0, r.status) << r.err;
  EXPECT_EQ(0u, r.err.find("vindrel-conv: warning: 1 glyph left out: their codes name no "
                           "character: D0; --encoding raw keeps the input's codes\n"))
      << r.err;
}

TEST(ConvYaff, BadTextIsOneLineWithItsLineNumber) {
  const std::string head = "yaff: 1.0\ncell-size: 4x2\n\n";  // lines 1 to 3
  const std::string a = "0x41:\n    @@@@\n    @..@\n";      // lines 4 to 6
  // The number reported is that of the line at fault, which is not always the last one read. A
  // label without a glyph is reported at the label, and a second glyph for a code at its own
  // label, with the line of the first one in the message. Codes are compared by value and not by
  // spelling: 0x82a0 and 0x82, 0xa0 are the same one.
  const struct {
    const char* what;
    std::string text;
    std::string report;  // after "bad.yaff:"
  } cases[] = {
      {"a row unlike the glyph's others", head + "0x41:\n    @@@@\n    @@@\n",
       "6: a row of 3 dots after rows of 4"},
      {"another character in a row", head + "0x41:\n    @@#@\n", "5: '#' in a glyph row: a row is "
                                                                 "'.' (a clear dot) and '@' (a set one)"},
      {"a wide character in a row", head + "0x41:\n    @@\xE2\x96\xA0@\n",
       "5: '\xE2\x96\xA0' in a glyph row: a row is '.' (a clear dot) and '@' (a set one)"},
      {"a label without a glyph", head + "0x41:\n\n" + a, "4: a label without a glyph"},
      {"a label at the end", head + a + "0x42:\n", "7: a label without a glyph"},
      {"two glyphs for one code", head + a + "0x41:\n    ....\n    ....\n",
       "7: a second glyph for 0x41 (the first at line 4)"},
      {"two glyphs for one code, and glyphs after them",
       head + "0x82a0:\n    ....\n    ....\n0x82, 0xa1:\n    ....\n    ....\n0x82, 0xa0:\n    ....\n"
              "    ....\n0x82, 0xa2:\n    ....\n    ....\n0x82, 0xa3:\n    ....\n    ....\n",
       "10: a second glyph for 0x82, 0xa0 (the first at line 4)"},
      {"one code in two forms", head + "0x82a0:\n    ....\n    ....\n" + "0x82, 0xa0:\n    ....\n    ....\n",
       "7: a second glyph for 0x82, 0xa0 (the first at line 4)"},
      {"two glyphs for one character", head + "u+3042:\n    ....\n    ....\n'\xE3\x81\x82':\n    ....\n    ....\n",
       "7: a second glyph for u+3042 (the first at line 4)"},
      {"a code above 16 bits", head + "0x10000:\n    ....\n",
       "4: code 0x10000 does not fit FONTX2, whose codes end at 0xffff"},
      {"a code of three bytes", head + "0x1, 0x0, 0x0:\n    ....\n",
       "4: code 0x1, 0x0, 0x0 does not fit FONTX2, whose codes end at 0xffff"},
      {"a code above the type", "yaff: 1.0\nfontx2.type: single\n0x82, 0xa0:\n    ....\n",
       "3: code 0x82, 0xa0 does not fit fontx2.type single, whose codes end at 0xff"},
      {"a byte above 255", head + "0x82, 0x1a0:\n    ....\n",
       "4: code label 0x82, 0x1a0: '0x1a0' is above 255, and the numbers of a code are its bytes"},
      {"a code that is no number", head + "0x4g:\n    ....\n",
       "4: code label 0x4g: '0x4g' is not a number (decimal, 0x hexadecimal or 0o octal)"},
      {"no character", head + "u+d800:\n    ....\n",
       "4: character label u+d800: 'u+d800' is not u+ and the hexadecimal digits of a character"},
      {"a label that does not end", head + "0x41: 0x42\n", "4: a label ends with ':', and nothing "
                                                            "follows it on its line"},
      {"a cell too large", "yaff: 1.0\ncell-size: 256x16\n",
       "2: a cell of 256 x 16 dots is larger than FONTX2 holds (255 x 255)"},
      {"a first glyph too large, no cell-size", "yaff: 1.0\n0x41:\n    " + std::string(256, '@') + "\n",
       "3: a glyph larger than FONTX2 holds (255 x 255 dots)"},
      {"a cell of no dots", "yaff: 1.0\ncell-size: 0x16\n", "2: a cell of 0 x 16 dots holds no dot"},
      {"a bad cell-size", "yaff: 1.0\ncell-size: 16\n", "2: cell-size '16': give WxH in dots"},
      {"no glyph and no cell", "yaff: 1.0\nname: NONE\n",
       "2: no cell-size, and no glyph of dots to take the cell from"},
      {"not UTF-8", head + "# caf\xE9\n" + a, "4: not UTF-8 text (a byte 0xE9)"},
      {"an overlong form", head + "0x41:\n    \xC0\xAE\n", "5: not UTF-8 text (a byte 0xC0)"},
      {"a control character", head + "0x41:\n    @@\x01@\n", "5: a control character (0x01)"},
      {"a property after a glyph", head + a + "name: LATE\n",
       "7: property 'name' after a glyph: the properties come first"},
      {"a glyph property among the rows", head + "0x41:\n    @@@@\n    shift-up: 1\n",
       "6: glyph property 'shift-up' among the rows: a blank line goes before it"},
      {"a row after the blank line", head + "0x41:\n    @@@@\n\n    @@@@\n",
       "7: a glyph row after the blank line that ends the glyph's rows"},
      {"a row indented otherwise", head + "0x41:\n    @@@@\n\t@@@@\n",
       "6: a row indented unlike the glyph's first row"},
      {"rows after '-'", head + "0x41:\n    -\n    ....\n", "6: a row after '-', a glyph of no dots"},
      {"an indented line of nothing", "yaff: 1.0\n\n    stray\n",
       "3: an indented line that belongs to no property or glyph"},
      {"a bad fontx2.type", "yaff: 1.0\nfontx2.type: triple\n", "2: fontx2.type 'triple': give single or double"},
      {"a bad area", "yaff: 1.0\nfontx2.areas: 8140-817E\n    8180-81ZZ\n",
       "3: fontx2.areas: '8180-81ZZ' is no area START-END of hexadecimal codes"},
      {"a code above a byte in a charset of bytes",
       "yaff: 1.0\ncell-size: 2x1\nencoding: iso8859-2\n0x141:\n    @.\n",
       "4: code 0x141 is no code of encoding 'iso8859-2', which the converter reads a byte a code "
       "(0 to 0xff)"},
      {"a greyscale font", "yaff: 1.0\ncell-size: 2x1\nlevels: 4\n0x41:\n    @2\n",
       "3: levels '4': a greyscale font, and FONTX2 holds one bit a dot; make it a font of '.' "
       "and '@' (levels 2) first"},
      {"an advance wider than FONTX2 holds",
       "yaff: 1.0\nspacing: proportional\n0x41:\n    @\n\n    left-bearing: 200\n"
       "    right-bearing: 100\n",
       "3: a glyph of an advance of 301 dots, wider than FONTX2 holds (255): make its bearings "
       "smaller"},
      {"a bad offset", "yaff: 1.0\noffset: 1\n", "2: offset '1': give X Y, two whole numbers of dots"},
      {"a count after CR line ends", "yaff: 1.0\rcell-size: 2x1\r\r0x41:\r    @#\r",
       "5: '#' in a glyph row: a row is '.' (a clear dot) and '@' (a set one)"},
      {"a count after CR LF line ends", "yaff: 1.0\r\ncell-size: 2x1\r\n\r\n0x41:\r\n    @#\r\n",
       "5: '#' in a glyph row: a row is '.' (a clear dot) and '@' (a set one)"},
      // The file is read a block of 64 KiB at a time: a line end, a
      // character, a line and a control character across a block's end.
      {"a CR LF across the reader's block", block_text("\r\n") + "0x41:\n    @#\n",
       "5: '#' in a glyph row: a row is '.' (a clear dot) and '@' (a set one)"},
      {"a CR at the end of the reader's block", block_text("\r") + "0x41:\n    @#\n",
       "5: '#' in a glyph row: a row is '.' (a clear dot) and '@' (a set one)"},
      {"a character across the reader's block", block_text("\xC3\xA9\n") + "0x41:\n    @#\n",
       "5: '#' in a glyph row: a row is '.' (a clear dot) and '@' (a set one)"},
      {"a control character in a line across blocks", block_text("a\x01\n"),
       "3: a control character (0x01)"},
      {"a row longer than any line", head + "0x41:\n    " + std::string(70000, '@') + "\n",
       "5: a line of more than 65536 bytes, longer than any glyph row or value"},
      {"a label longer than any line", head + "\"" + std::string(100000, 'a') + "\":\n",
       "4: a line of more than 65536 bytes, longer than any glyph row or value"},
      {"a line with no end longer than any", "yaff: 1.0\n# " + std::string(200000, 'a'),
       "2: a line of more than 65536 bytes, longer than any glyph row or value"},
      {"a value longer than any", "yaff: 1.0\nname: x\n" + repeat("    " + std::string(1000, 'x') + "\n", 70),
       "68: the value of property 'name' passes 65536 bytes"},
  };
  // Each case gets a directory of its own, so that an output left by one refused text cannot be
  // blamed on the next.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    fixture::write_file(dir / "in.yaff", c.text);
    // Standard error is compared whole, so a bad text must give one line and stop there. A second
    // message caused by the first, or a warning before it, would fail the case.
    expect_refused(dir, conv(dir.path(), {"in.yaff", "OUT.FNT"}),
                   "vindrel-conv: in.yaff:" + c.report + "\n");
  }
}

TEST(ConvYaff, AnEditedRowChangesThatGlyphAlone) {
  TempDir dir;
  Font font{.name = "EDIT", .x_size = 16, .y_size = 16, .type = 1, .areas = dosv_areas({0x81, 0x82})};
  // Kept in a variable because it is needed twice: to build the font that goes in, and to build
  // the expected one with a single row changed.
  auto glyph = clean_pattern(font, 3);
  const std::string bytes = fixture::font_bytes(font, glyph);
  fixture::write_file(dir / "IN.FNT", bytes);
  ASSERT_EQ(0, conv(dir.path(), {"IN.FNT", "font.yaff"}).status);
  // Row 5 of 82A0 (あ) drawn anew, as an editor changes it.
  std::string text = fixture::read_file(dir / "font.yaff");
  // The search text starts with the line end before the comment, so `label` points at the end of
  // the blank line above the glyph and not at the comment's first character. The count of line
  // ends below starts from there.
  std::size_t label = text.find("\n# \xE3\x81\x82\n0x82, 0xa0:\nu+3042:\n");
  ASSERT_NE(std::string::npos, label);
  std::size_t row = label;
  // Eight steps forward from that line end: three pass the comment and the two labels, five pass
  // rows 0 to 4. `row` then stands on the line end before row 5, so the row itself begins at row +
  // 1.
  for (int i = 0; i < 3 + 5; ++i) row = text.find('\n', row + 1);
  // What is replaced is the indent of 4 and the 16 dots, without the line end. The new row has the
  // same length, so the rest of the text does not move.
  text.replace(row + 1, 4 + 16, "    @@@@....@@@@....");
  fixture::write_file(dir / "font.yaff", text);
  ASSERT_EQ(0, conv(dir.path(), {"font.yaff", "OUT.FNT"}).status);
  std::string expected = fixture::font_bytes(font, [&](std::uint16_t code) {
    std::string g = glyph(code);
    // A row of 16 dots is two bytes, so row 5 starts at byte 10. The four set and four clear dots,
    // drawn twice, are F0 F0.
    if (code == 0x82A0) g.replace(2 * 5, 2, "\xF0\xF0", 2);
    return g;
  });
  EXPECT_TRUE(fixture::same_bytes(expected, fixture::read_file(dir / "OUT.FNT")));
  // Guards the test itself: if the pattern happened to have F0 F0 in that row already, the edit
  // would change nothing and the check above would pass even with the edit ignored.
  EXPECT_FALSE(fixture::same_bytes(bytes, expected));
}

TEST(ConvYaff, AGlyphTakenOutOrAddedChangesTheAreasAsAFontWould) {
  const Font font{.name = "AREAS", .x_size = 8, .y_size = 8, .type = 1,
                  .areas = {{0x8140, 0x817E}, {0x8180, 0x81FC}, {0x8240, 0x827E}}};
  auto glyph = clean_pattern(font, 4);
  // The leading line end closes the label that it is appended to, so a label and this string make
  // a whole glyph.
  const std::string drawn = "\n    @@@@@@@@\n    @......@\n    @......@\n    @......@\n"
                            "    @......@\n    @......@\n    @......@\n    @@@@@@@@\n";
  // The same frame in bytes: FF for the full rows at top and bottom, and 81 for the six between,
  // where the first and the last dot are set.
  const std::string box("\xFF\x81\x81\x81\x81\x81\x81\xFF", 8);
  const struct {
    const char* what;
    std::string remove;  // the label line of a glyph taken out
    std::string add;     // a glyph added at the end of the text
    // The areas expected after the edit. The text still carries a fontx2.areas line for the font
    // as it was, so these cases show that the glyphs present win over it. Adding 817F, for one,
    // fills the gap between 8140-817E and 8180-81FC, and the two become 8140-81FC.
    std::vector<Area> areas;
  } cases[] = {
      {"a glyph taken out splits its area", "0x81, 0x45:", "",
       {{0x8140, 0x8144}, {0x8146, 0x817E}, {0x8180, 0x81FC}, {0x8240, 0x827E}}},
      {"the first code of an area", "0x81, 0x80:", "",
       {{0x8140, 0x817E}, {0x8181, 0x81FC}, {0x8240, 0x827E}}},
      {"a code between two areas joins them", "", "0x81, 0x7f:",
       {{0x8140, 0x81FC}, {0x8240, 0x827E}}},
      {"a code after an area extends it", "", "0x82, 0x7f:",
       {{0x8140, 0x817E}, {0x8180, 0x81FC}, {0x8240, 0x827F}}},
      {"a code apart opens an area", "", "0x88, 0x9f:",
       {{0x8140, 0x817E}, {0x8180, 0x81FC}, {0x8240, 0x827E}, {0x889F, 0x889F}}},
      {"a code added by its character alone", "", "u+4e9c:",  // 亜, 889F
       {{0x8140, 0x817E}, {0x8180, 0x81FC}, {0x8240, 0x827E}, {0x889F, 0x889F}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    fixture::write_file(dir / "IN.FNT", fixture::font_bytes(font, glyph));
    ASSERT_EQ(0, conv(dir.path(), {"IN.FNT", "font.yaff"}).status);
    std::string text = fixture::read_file(dir / "font.yaff");
    if (!c.remove.empty()) {
      // The glyph from the blank line before it, its comment and labels.
      std::size_t label = text.find("\n" + c.remove + "\n");
      ASSERT_NE(std::string::npos, label);
      // Going back to the blank line, and not just to the label, takes a comment line along where
      // the glyph has one. Left behind, it would stand over the next glyph.
      std::size_t at = text.rfind("\n\n", label);
      // Erases from the blank line before the glyph up to the line end that closes its last row.
      // The first line end of the pair before it and the second of the pair after it remain, and
      // together they are the one blank line its neighbours need. It relies on another glyph
      // following, which holds for both codes taken out here.
      text.erase(at + 1, text.find("\n\n", at + 2) - at);
    }
    // The text ends with a single line end, so the one added here makes the blank line before the
    // new glyph. The glyph goes at the very end whatever its code, so the converter has to sort it
    // into place.
    if (!c.add.empty()) text += "\n" + c.add + drawn;
    fixture::write_file(dir / "font.yaff", text);
    Result r = conv(dir.path(), {"font.yaff", "OUT.FNT"});
    ASSERT_EQ(0, r.status) << r.err;
    // The expected font is built straight from the edited list of areas, without going through the
    // converter, so the comparison does not lean on the code under test.
    Font expected = font;
    expected.areas = c.areas;
    EXPECT_TRUE(fixture::same_bytes(fixture::font_bytes(expected,
                                                        [&](std::uint16_t code) {
                                                          // These three codes lie in none of the areas of the
                                                          // starting font, so one function can serve every
                                                          // case: they get the frame, and all other codes keep
                                                          // their pattern.
                                                          bool added = code == 0x817F || code == 0x827F ||
                                                                       code == 0x889F;
                                                          return added ? box : glyph(code);
                                                        }),
                                    fixture::read_file(dir / "OUT.FNT")));
  }
}

// A font of characters as yaff and as BDF: the glyphs of 'A' (41), あ
// (3042) and ≒ (2252, which Shift-JIS has twice, 81E0 and 8790), 8 x 8.
const char* const CHAR_ROWS[3][8] = {
    {"..@@@...", ".@...@..", ".@...@..", ".@@@@@..", ".@...@..", ".@...@..", "........", "........"},
    {"...@....", "@@@@@@@.", "...@....", ".@@@@@..", "@..@..@.", "@..@..@.", ".@@..@..", "........"},
    {"........", "..@.....", "@@@@@@@.", "........", "@@@@@@@.", ".....@..", "........", "........"},
};
// Runs parallel to CHAR_ROWS and to the labels in chars_yaff: index i has to mean the same
// character in all three, or the two fonts would no longer be the same one.
const std::uint32_t CHARS[3] = {0x41, 0x3042, 0x2252};

// Writes the font with character labels and no codes, and names no encoding, so the character is
// all the converter has to go by. One label uses the quoted form so that both spellings are
// covered.
std::string chars_yaff() {
  std::string text = "yaff: 1.0\nname: CHARS\ncell-size: 8x8\n";
  const char* labels[3] = {"u+0041:", "'\xE3\x81\x82':", "u+2252:"};
  for (int i = 0; i < 3; ++i) {
    text += std::string("\n") + labels[i] + "\n";
    for (const char* row : CHAR_ROWS[i]) text += std::string("    ") + row + "\n";
  }
  return text;
}

// Writes the same rows as BDF, whose reader serves as the reference for the yaff one. ENCODING is
// decimal there, so あ is written as 12354, and the ISO10646 registry says that these numbers are
// Unicode.
std::string chars_bdf() {
  std::string text = "STARTFONT 2.1\nFONT -test-chars-medium-r-normal--8-80-72-72-c-80-iso10646-1\n"
                     "SIZE 8 72 72\nFONTBOUNDINGBOX 8 8 0 0\nSTARTPROPERTIES 5\nFAMILY_NAME \"CHARS\"\n"
                     "CHARSET_REGISTRY \"ISO10646\"\nCHARSET_ENCODING \"1\"\nFONT_ASCENT 8\n"
                     "FONT_DESCENT 0\nENDPROPERTIES\nCHARS 3\n";
  for (int i = 0; i < 3; ++i) {
    text += "STARTCHAR c" + std::to_string(i) + "\nENCODING " + std::to_string(CHARS[i]) +
            "\nSWIDTH 1000 0\nDWIDTH 8 0\nBBX 8 8 0 0\nBITMAP\n";
    for (const char* row : CHAR_ROWS[i]) {
      unsigned bits = 0;
      // The leftmost dot is the highest bit, as BDF wants it: ..@@@... sets 20, 10 and 08, which
      // is written as 38.
      for (int x = 0; x < 8; ++x) bits |= row[x] == '@' ? 0x80u >> x : 0;
      char hex[8];
      std::snprintf(hex, sizeof hex, "%02X\n", bits);
      text += hex;
    }
    text += "ENDCHAR\n";
  }
  return text + "ENDFONT\n";
}

TEST(ConvYaff, CharacterLabelsAloneMakeTheFontABdfWould) {
  TempDir dir;
  fixture::write_file(dir / "chars.yaff", chars_yaff());
  fixture::write_file(dir / "chars.bdf", chars_bdf());
  for (auto options : {std::vector<std::string>{}, {"--encoding", "unicode"}, {"--type", "single"}}) {
    // The second word of the options names the case, and the checks below choose by it. An empty
    // list stands for the converter's default, Shift-JIS.
    std::string how = options.empty() ? "sjis" : options[1];
    SCOPED_TRACE(how);
    // A helper that returns the file's bytes has to use EXPECT: gtest's ASSERT macros return from
    // the function without a value and do not compile in one that returns a string.
    auto run = [&](const char* input, const char* output) {
      std::vector<std::string> args = options;
      args.insert(args.end(), {input, output});
      Result r = conv(dir.path(), args);
      EXPECT_EQ(0, r.status) << r.err;
      return fixture::read_file(dir / output);
    };
    std::string from_text = run("chars.yaff", "TEXT.FNT");
    EXPECT_TRUE(fixture::same_bytes(run("chars.bdf", "BDF.FNT"), from_text));
    Fontx font = read_fontx(from_text);
    // In Shift-JIS ≒ appears at both of its codes, 81E0 and 8790, while A is absent, having a
    // single-byte code that a double-byte font has no place for. In Unicode each of the three
    // characters has one code. A single-byte font has no areas at all.
    std::vector<Area> areas = how == "sjis"      ? std::vector<Area>{{0x81E0, 0x81E0}, {0x82A0, 0x82A0},
                                                                     {0x8790, 0x8790}}
                              : how == "unicode" ? std::vector<Area>{{0x41, 0x41}, {0x2252, 0x2252},
                                                                     {0x3042, 0x3042}}
                                                 : std::vector<Area>{};
    EXPECT_EQ(areas, font.areas);
    std::uint16_t a = how == "unicode" ? 0x3042 : 0x82A0;
    // Row 1 of あ is @@@@@@@. and row 0 of A is ..@@@..., and those are the rows looked at. The
    // byte comparison above only shows that the two inputs agree; this shows that they agree on
    // the right glyph.
    if (how != "single") {
      EXPECT_EQ("#######.", font.glyphs[a][1]);
    } else {
      EXPECT_EQ("..###...", font.glyphs[0x41][0]);
    }
  }
}

TEST(ConvYaff, EveryOutputOfTheTextIsThatOfItsFont) {
  TempDir dir;
  Font font{.name = "EVERY", .x_size = 12, .y_size = 12, .type = 1, .areas = dosv_areas({0x82})};
  fixture::write_file(dir / "EVERY.FNT", fixture::font_bytes(font, clean_pattern(font, 9)));
  ASSERT_EQ(0, conv(dir.path(), {"EVERY.FNT", "every.yaff"}).status);
  fs::create_directory(dir / "font");
  fs::create_directory(dir / "text");
  // The two outputs share a file name and differ only in their directory, so anything a format
  // derives from the name, such as an identifier in C source, cannot make them differ.
  for (const char* name : {"out.fnt", "out.bdf", "out.png", "out.c", "out.h", "out.yaff"}) {
    SCOPED_TRACE(name);
    Result a = conv(dir.path(), {"EVERY.FNT", std::string("font/") + name});
    Result b = conv(dir.path(), {"every.yaff", std::string("text/") + name});
    ASSERT_EQ(0, a.status) << a.err;
    ASSERT_EQ(0, b.status) << b.err;
    EXPECT_TRUE(fixture::same_bytes(fixture::read_file(dir / "font" / name),
                                    fixture::read_file(dir / "text" / name)));
  }
  // With - as the output the font goes to standard output. It is compared with the font that the
  // text was made from, so this is a round trip too.
  Result std_out = conv(dir.path(), {"every.yaff", "-"});
  EXPECT_TRUE(fixture::same_bytes(fixture::read_file(dir / "EVERY.FNT"), std_out.out));
}

TEST(ConvYaff, TheTextOfAnotherFontIsTheFontx2FontItMakes) {
  // A BDF font of glyphs of two widths, of codes in 256 runs: the text
  // holds what the FONTX2 font holds, the blank glyph of the two runs
  // joined too.
  TempDir dir;
  std::string bdf = "STARTFONT 2.1\nFONT -test-runs-medium-r-normal--8-80-72-72-c-80-iso10646-1\n"
                    "SIZE 8 72 72\nFONTBOUNDINGBOX 8 8 0 -1\nSTARTPROPERTIES 5\nFAMILY_NAME \"RUNS\"\n"
                    "CHARSET_REGISTRY \"ISO10646\"\nCHARSET_ENCODING \"1\"\nFONT_ASCENT 7\nFONT_DESCENT 1\nENDPROPERTIES\nCHARS 256\n";
  for (int i = 0; i < 256; ++i) {
    // The comparison counts as 1 from i = 101 on. Code 100 is 4F2C and code 101 is 4F2E, so one
    // code, 4F2D, lies between them; every other pair of neighbours has two codes between.
    int code = 0x4E00 + 3 * i - (i > 100);  // gaps of two codes, one of one
    // Advances alternate between 8 and 6 and the box moves right by 0 to 3 columns, so the
    // placement of each glyph has to be worked out and cannot be copied from its neighbour. The
    // box, 3 dots wide, stays within the narrower advance even at the largest offset.
    bdf += "STARTCHAR c\nENCODING " + std::to_string(code) + "\nSWIDTH 1000 0\nDWIDTH " +
           (i % 2 ? "8" : "6") + " 0\nBBX 3 2 " + std::to_string(i % 4) + " -1\nBITMAP\nA0\n40\nENDCHAR\n";
  }
  fixture::write_file(dir / "runs.bdf", bdf + "ENDFONT\n");
  for (const char* output : {"DIRECT.FNT", "runs.yaff"}) {
    Result r = conv(dir.path(), {"--encoding", "unicode", "runs.bdf", output});
    ASSERT_EQ(0, r.status) << r.err;
    // The 256 runs come out as 255 areas because the two closest are joined over 4F2D. That code
    // then needs a glyph, the blank one, which makes 257. The text must report the same as the
    // font, so the joining has to be done before either is written.
    EXPECT_NE(std::string::npos, r.err.find(": 257 glyphs, 1 blank, 255 areas")) << r.err;
  }
  Result r = conv(dir.path(), {"--encoding", "unicode", "runs.yaff", "TEXT.FNT"});
  ASSERT_EQ(0, r.status) << r.err;
  EXPECT_TRUE(fixture::same_bytes(fixture::read_file(dir / "DIRECT.FNT"),
                                  fixture::read_file(dir / "TEXT.FNT")));
}

// The cell's 6 rows reach from 4 rows above the baseline row down to 1 below it. For 41 the shifts
// add up to 1 - 1 = 0, so its last row stands on the baseline, the fifth row of the cell, two
// columns in. For 42 only the font's -1 counts, which puts its last row at the very bottom.
TEST(ConvYaff, AGlyphSmallerThanTheCellGoesWhereItsPlacementSays) {
  // The baseline one row up from the cell's bottom (shift-up -1); a
  // glyph's own shift-up and left-bearing add to the font's.
  TempDir dir;
  fixture::write_file(dir / "placed.yaff",
                      "yaff: 1.0\nname: PLACED\ncell-size: 6x6\nshift-up: -1\n"
                      "\n0x41:\n    @@@\n    @.@\n\n    left-bearing: 2\n    shift-up: 1\n"
                      "\n0x42:\n    @@@\n    @.@\n"  // the font's: at the left and bottom
                      "\n0x43:\n    @.....\n    ......\n    ......\n    ......\n    ......\n    .....@\n");
  Result r = conv(dir.path(), {"placed.yaff", "PLACED.FNT"});
  ASSERT_EQ(0, r.status) << r.err;
  Fontx font = read_fontx(fixture::read_file(dir / "PLACED.FNT"));
  EXPECT_EQ((std::vector<std::string>{"......", "......", "......", "..###.", "..#.#.", "......"}),
            font.glyphs[0x41]);
  EXPECT_EQ((std::vector<std::string>{"......", "......", "......", "......", "###...", "#.#..."}),
            font.glyphs[0x42]);
  EXPECT_EQ((std::vector<std::string>{"#.....", "......", "......", "......", "......", ".....#"}),
            font.glyphs[0x43]);
  // The baseline of the text is BDF's.
  ASSERT_EQ(0, conv(dir.path(), {"placed.yaff", "placed.bdf"}).status);
  std::string bdf = fixture::read_file(dir / "placed.bdf");
  // A cell of 6 rows whose bottom is one below the baseline has a descent of 1 and leaves 5 for
  // the ascent.
  EXPECT_NE(std::string::npos, bdf.find("\nFONT_ASCENT 5\nFONT_DESCENT 1\n"));
}

TEST(ConvYaff, AGlyphShownByTheViewerPastesIntoTheText) {
  TempDir dir;
  Font font{.name = "PASTE", .x_size = 16, .y_size = 16, .type = 1, .areas = dosv_areas({0x82})};
  auto glyph = clean_pattern(font, 5);
  fixture::write_file(dir / "PASTE.FNT", fixture::font_bytes(font, glyph));
  // The viewer is asked for yaff art, which uses @ and . as glyph rows do. Only the indent is
  // missing, and it is added below.
  Result shown = run_in(dir.path(), {"--yaff", "PASTE.FNT", "82A0"}, "vindrel-show", VINDREL_SHOW_PATH);
  ASSERT_EQ(0, shown.status);
  std::size_t art = shown.out.find("\n82a0\n");
  ASSERT_NE(std::string::npos, art);
  // The glyph of 82A0 pasted as the glyph of 82A2, indented as rows are.
  std::string rows;
  // The art starts right after the heading, whose four digits and two line ends are 6 characters.
  // Each piece copied includes its own line end, so only the indent has to be put in front.
  for (std::size_t at = art + 6; at < shown.out.size(); at = shown.out.find('\n', at) + 1)
    rows += "    " + shown.out.substr(at, shown.out.find('\n', at) - at + 1);
  fixture::write_file(dir / "paste.yaff", "yaff: 1.0\nname: PASTE\ncell-size: 16x16\n"
                                          "encoding: windows-932\n\n0x82, 0xa2:\n" + rows);
  ASSERT_EQ(0, conv(dir.path(), {"paste.yaff", "OUT.FNT"}).status);
  // The expected font has the one area and draws the pattern of 82A0 whatever code is asked for.
  // Pasting under another label shows that the rows carry no trace of the code they came from.
  Font one = font;
  one.areas = {{0x82A2, 0x82A2}};
  EXPECT_TRUE(fixture::same_bytes(fixture::font_bytes(one, [&](std::uint16_t) { return glyph(0x82A0); }),
                                  fixture::read_file(dir / "OUT.FNT")));
}

TEST(ConvYaff, TheTextIsKnownByItsSignatureOrItsName) {
  TempDir dir;
  const std::string body = "cell-size: 2x1\n\n0x41:\n    @.\n";
  // The signature need not be on the first line or in lower case: a comment and a blank line stand
  // before it here. The file's name gives no hint, so this input is known by the signature alone.
  fixture::write_file(dir / "signed.txt", "# made by hand\n\nYAFF: 1.0\n" + body);
  fixture::write_file(dir / "named.yaff", body);
  fixture::write_file(dir / "neither.txt", body);
  EXPECT_EQ(0, conv(dir.path(), {"signed.txt", "A.FNT"}).status);
  EXPECT_EQ(0, conv(dir.path(), {"named.yaff", "B.FNT"}).status);
  // The two inputs have different names and no name property, so equal fonts also mean that the
  // input's file name does not end up in the font.
  EXPECT_TRUE(fixture::same_bytes(fixture::read_file(dir / "A.FNT"), fixture::read_file(dir / "B.FNT")));
  // Neither goes to FreeType, which refuses it in a reason of its own.
  Result r = conv(dir.path(), {"neither.txt", "C.FNT"});
  EXPECT_EQ(1, r.status);
  EXPECT_EQ(0u, r.err.find("vindrel-conv: neither.txt: ")) << r.err;
  // The yaff reader's messages about a text give a line number. The lack of the word here shows
  // that the refusal came from elsewhere.
  EXPECT_EQ(std::string::npos, r.err.find("line")) << r.err;
  r = conv(dir.path(), {"--face", "1", "named.yaff", "D.FNT"});
  EXPECT_EQ("vindrel-conv: named.yaff: no face 1: the file holds 1 face (give --face 0)\n", r.err);
}

// A glyph of a font of glyphs of their own metrics: its rows, its first
// column right of the pen, its bottom row's rows above the baseline, and
// its advance.
struct MetricGlyph {
  std::uint32_t code;
  std::vector<std::string> rows;  // '@' and '.'
  int left, shift, advance;
};

// One description from which metric_yaff and metric_bdf each write a font. The glyphs' metrics are
// the full ones, measured from pen and baseline; font_shift and font_bearing only say how much of
// them the yaff text states once for the whole font. The BDF text ignores those two, so they must
// never change the result.
struct MetricFont {
  const char* spacing;
  int ascent, descent;             // the line
  bool line_stated;                // else the yaff text leaves it to the ink
  int font_shift, font_bearing;    // the yaff text's font-wide metrics
  const char* cell;                // its cell-size, or ""
  std::vector<MetricGlyph> glyphs;
};

// The font as yaff text, its glyphs' metrics split between the font's and
// their own.
std::string metric_yaff(const MetricFont& f) {
  std::string text = std::string("yaff: 1.0\nname: METRIC\nspacing: ") + f.spacing + "\n";
  // An empty string, not a null pointer, means that the text has no cell-size, since the first
  // character is read to find out.
  if (*f.cell) text += std::string("cell-size: ") + f.cell + "\n";
  if (f.line_stated)
    text += "ascent: " + std::to_string(f.ascent) + "\ndescent: " + std::to_string(f.descent) + "\n";
  text += "shift-up: " + std::to_string(f.font_shift) + "\nleft-bearing: " +
          std::to_string(f.font_bearing) + "\n";
  for (const MetricGlyph& g : f.glyphs) {
    char label[16];
    std::snprintf(label, sizeof label, "u+%04x:\n", g.code);
    text += std::string("\n") + label;
    for (const std::string& row : g.rows) text += "    " + row + "\n";
    const int width = static_cast<int>(g.rows[0].size());
    // Only what the font-wide value does not cover is written, so that the two add up to the
    // glyph's own metric. A comma with left 0 in a font whose bearing is 1 gets -1. The right
    // bearing is what remains of the advance: 3 less 1 for the left and 1 dot of width leaves 1.
    // The width comes from the first row, so a glyph needs at least one, and all of the same
    // length.
    text += "\n    shift-up: " + std::to_string(g.shift - f.font_shift) + "\n    left-bearing: " +
            std::to_string(g.left - f.font_bearing) + "\n    right-bearing: " +
            std::to_string(g.advance - g.left - width) + "\n";
  }
  return text;
}

// The font as BDF, each glyph's box where its metrics put it.
std::string metric_bdf(const MetricFont& f) {
  // Uses ascent and descent even where the yaff text keeps them back, because BDF has to state
  // them. A case with line_stated false must therefore give the values that its ink reaches, or
  // the two fonts would differ.
  const int height = f.ascent + f.descent;
  std::string text = "STARTFONT 2.1\nFONT -test-metric-medium-r-normal--" + std::to_string(height) +
                     "-80-72-72-p-80-iso10646-1\nSIZE " + std::to_string(height) +
                     " 72 72\nFONTBOUNDINGBOX 16 " + std::to_string(height) + " 0 -" +
                     std::to_string(f.descent) +
                     "\nSTARTPROPERTIES 5\nFAMILY_NAME \"METRIC\"\nCHARSET_REGISTRY \"ISO10646\"\n"
                     "CHARSET_ENCODING \"1\"\nFONT_ASCENT " + std::to_string(f.ascent) +
                     "\nFONT_DESCENT " + std::to_string(f.descent) + "\nENDPROPERTIES\nCHARS " +
                     std::to_string(f.glyphs.size()) + "\n";
  for (const MetricGlyph& g : f.glyphs) {
    const int width = static_cast<int>(g.rows[0].size());
    text += "STARTCHAR c\nENCODING " + std::to_string(g.code) + "\nSWIDTH 1000 0\nDWIDTH " +
            std::to_string(g.advance) + " 0\nBBX " + std::to_string(width) + " " +
            std::to_string(g.rows.size()) + " " + std::to_string(g.left) + " " +
            std::to_string(g.shift) + "\nBITMAP\n";
    for (const std::string& row : g.rows) {
      unsigned bits = 0;
      for (int x = 0; x < width; ++x) bits |= row[x] == '@' ? 0x8000u >> x : 0;
      char hex[8];
      // BDF pads each row to whole bytes. The bits are gathered from the top of 16, so a glyph of
      // up to 8 dots prints the upper byte alone: .@@. gives 6000 and is written as 60. Rows wider
      // than 16 dots would not fit.
      std::snprintf(hex, sizeof hex, width > 8 ? "%04X\n" : "%02X\n", width > 8 ? bits : bits >> 8);
      text += hex;
    }
    text += "ENDCHAR\n";
  }
  return text + "ENDFONT\n";
}

// The warning lines of a run's standard error.
std::string warnings_of(const std::string& err) {
  std::string warnings;
  for (std::size_t at = 0; at < err.size();) {
    std::size_t end = err.find('\n', at);
    // Moves past the line end so that the line is copied with it. A last line without one runs to
    // the end of the text, which also ends the loop.
    end = end == std::string::npos ? err.size() : end + 1;
    // The 22 is the length of the prefix compared, so the two have to change together.
    if (err.compare(at, 22, "vindrel-conv: warning:") == 0) warnings += err.substr(at, end - at);
    at = end;
  }
  return warnings;
}

TEST(ConvYaff, GlyphsOfTheirOwnMetricsStandAsInTheBdfFontOfThem) {
  const MetricGlyph a{0x41, {".@@.", "@..@", "@@@@", "@..@", "...."}, 0, -1, 5};
  const MetricGlyph i{0x69, {"@", "@", "@", "@", "."}, 1, -1, 3};
  const MetricGlyph w{0x57, {"@...@", "@...@", "@.@.@", ".@.@.", "....."}, 0, -1, 6};
  // The cell is as wide as the widest advance and as high as the line. In the third case the line
  // is not stated: the ink goes from 2 rows below the baseline, in 67, to 5 above it, where 27 has
  // 2 rows starting 3 up. That gives the 7 rows which ascent 5 and descent 2 give in the BDF text.
  const struct {
    const char* what;
    MetricFont font;
    int width, height;  // of the FONTX2 cell
    std::uint16_t code;
    std::vector<std::string> rows;  // of its glyph there
  } cases[] = {
      {"proportional, glyphs as tall as the line", {"proportional", 4, 1, true, -1, 0, "", {a, i, w}},
       6, 5, 0x69, {".#....", ".#....", ".#....", ".#....", "......"}},
      {"proportional, cropped to the ink",
       {"proportional", 5, 2, true, -1, 1, "",
        {{0x67, {"@@@", "@.@", "@@@", "..@", "@@@"}, 1, -2, 5},
         {0x2C, {".@", "@."}, 0, -1, 3},
         {0x27, {"@", "@"}, 2, 3, 4}}},
       5, 7, 0x2C, {".....", ".....", ".....", ".....", ".#...", "#....", "....."}},
      {"the line as far as the ink reaches",
       {"proportional", 5, 2, false, 0, 0, "",
        {{0x67, {"@@@", "@.@", "@@@", "..@", "@@@"}, 0, -2, 4}, {0x27, {"@", "@"}, 1, 3, 3}}},
       4, 7, 0x27, {".#..", ".#..", "....", "....", "....", "....", "...."}},
      {"monospace, cropped",
       {"monospace", 3, 1, true, 0, 0, "",
        {{0x2E, {"@"}, 2, 0, 5}, {0x2D, {"@@@"}, 1, 1, 5}, {0x5F, {"@@@@@"}, 0, -1, 5}}},
       5, 4, 0x2D, {".....", ".###.", ".....", "....."}},
      {"multi-cell, a wide glyph in the double-width cell",
       {"multi-cell", 3, 1, true, -1, 0, "3x4",
        {{0x41, {"@@@", "@.@", "@@@", "..."}, 0, -1, 3},
         {0x3042, {"@@@@@", "@...@", "@@@@@", "....."}, 0, -1, 6}}},
       6, 4, 0x82A0, {"#####.", "#...#.", "#####.", "......"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    fixture::write_file(dir / "in.yaff", metric_yaff(c.font));
    fixture::write_file(dir / "in.bdf", metric_bdf(c.font));
    Result r = conv(dir.path(), {"in.yaff", "TEXT.FNT"});
    ASSERT_EQ(0, r.status) << r.err;
    // Saved before the second run, because r is used again for the BDF font.
    const std::string text_warnings = warnings_of(r.err);
    r = conv(dir.path(), {"in.bdf", "BDF.FNT"});
    ASSERT_EQ(0, r.status) << r.err;
    // The text warns of what the BDF font warns of (a glyph the output's
    // space cannot hold), and of nothing more.
    EXPECT_EQ(warnings_of(r.err), text_warnings);
    const std::string text_font = fixture::read_file(dir / "TEXT.FNT");
    EXPECT_TRUE(fixture::same_bytes(fixture::read_file(dir / "BDF.FNT"), text_font));
    Fontx font = read_fontx(text_font);
    EXPECT_EQ(c.width, font.width);
    EXPECT_EQ(c.height, font.height);
    // Equal bytes would also come from two readers that make the same mistake. One glyph a case is
    // checked against rows written by hand.
    EXPECT_EQ(c.rows, font.glyphs[c.code]);
  }
}

TEST(ConvYaff, CodeLabelsOfACharsetGoWhereTheBdfFontOfThemGoes) {
  // One glyph for each code of the encoding; the same font as BDF, of the
  // charset as X11 fonts name it.
  const struct {
    // The yaff text and the X11 font name spell a charset in different ways, so each has its own
    // field: iso8859-1 in one is registry ISO8859 with encoding 1 in the other.
    const char* encoding;
    const char* registry;
    const char* charset_encoding;
    std::vector<std::uint32_t> codes;
    std::vector<std::string> options;
    // The codes expected to be drawn. JIS 2121, 2422 and 3021 become Shift-JIS 8140, 82A0 and
    // 889F. E9 of iso8859-1 is lost under the default encoding, where code page 932 has no é, and
    // kept under unicode.
    std::vector<std::uint16_t> out;  // the FONTX2 font's codes
  } cases[] = {
      {"jisx0208.1983", "JISX0208.1983", "0", {0x2121, 0x2422, 0x3021}, {}, {0x8140, 0x82A0, 0x889F}},
      {"iso8859-1", "ISO8859", "1", {0x41, 0xE9}, {}, {0x41}},
      {"iso8859-1", "ISO8859", "1", {0x41, 0xE9}, {"--encoding", "unicode"}, {0x41, 0xE9}},
      {"koi8-r", "KOI8", "R", {0xF6}, {"--type", "double"}, {0x8447}},  // Ж
      {"jisx0201", "JISX0201.1976", "0", {0x41, 0xB1}, {}, {0x41, 0xB1}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.encoding + (c.options.empty() ? "" : " " + c.options[1]));
    TempDir dir;
    std::string text = std::string("yaff: 1.0\nname: CODES\ncell-size: 8x8\nencoding: ") +
                       c.encoding + "\n";
    std::string bdf = std::string("STARTFONT 2.1\nFONT -test-codes-medium-r-normal--8-80-72-72-c-80-") +
                      c.registry + "-" + c.charset_encoding +
                      "\nSIZE 8 72 72\nFONTBOUNDINGBOX 8 8 0 0\nSTARTPROPERTIES 5\n"
                      "FAMILY_NAME \"CODES\"\nCHARSET_REGISTRY \"" + c.registry +
                      "\"\nCHARSET_ENCODING \"" + c.charset_encoding +
                      "\"\nFONT_ASCENT 8\nFONT_DESCENT 0\nENDPROPERTIES\nCHARS " +
                      std::to_string(c.codes.size()) + "\n";
    for (std::uint32_t code : c.codes) {
      char label[16];
      std::snprintf(label, sizeof label, "0x%x:\n", code);
      text += std::string("\n") + label;
      bdf += "STARTCHAR c\nENCODING " + std::to_string(code) +
             "\nSWIDTH 1000 0\nDWIDTH 8 0\nBBX 8 8 0 0\nBITMAP\n";
      // Even rows show the low byte of the code and odd rows are clear, so 41 is drawn as .@.....@
      // and back. Its low byte must not be zero: the check further down tells a drawn glyph from a
      // blank by its first row.
      for (int y = 0; y < 8; ++y) {  // the code's low byte, a row of it
        std::string row(8, '.');
        for (int x = 0; x < 8; ++x)
          if ((code >> (7 - x)) & 1 && y % 2 == 0) row[x] = '@';
        text += "    " + row + "\n";
        char hex[8];
        // The same row as a BDF byte. Keeping only the low byte matters for the two-byte codes of
        // JIS, which would otherwise print four digits.
        std::snprintf(hex, sizeof hex, "%02X\n", y % 2 == 0 ? code & 0xFF : 0);
        bdf += hex;
      }
      bdf += "ENDCHAR\n";
    }
    fixture::write_file(dir / "in.yaff", text);
    fixture::write_file(dir / "in.bdf", bdf + "ENDFONT\n");
    auto run = [&](const char* input, const char* output) {
      std::vector<std::string> args = c.options;
      args.insert(args.end(), {input, output});
      Result r = conv(dir.path(), args);
      EXPECT_EQ(0, r.status) << r.err;
      return fixture::read_file(dir / output);
    };
    const std::string from_text = run("in.yaff", "TEXT.FNT");
    EXPECT_TRUE(fixture::same_bytes(run("in.bdf", "BDF.FNT"), from_text));
    Fontx font = read_fontx(from_text);
    // A single-byte font has a glyph at every code, most of them blank here, so the ones that came
    // from the input are picked by their ink.
    std::vector<std::uint16_t> drawn;
    for (const auto& [code, rows] : font.glyphs)
      if (rows[0] != "........") drawn.push_back(code);
    EXPECT_EQ(c.out, drawn);
  }

  // A charset whose characters code page 932 lacks: the plan's reason, as
  // for the BDF font.
  TempDir dir;
  // Neither é nor è has a code in code page 932, so nothing is left to put into a double-byte
  // font, and the run is refused instead of writing an empty one.
  fixture::write_file(dir / "in.yaff", "yaff: 1.0\ncell-size: 2x2\nencoding: iso8859-1\n"
                                       "0xe9:\n    @.\n    .@\n0xe8:\n    .@\n    @.\n");
  expect_refused(dir, conv(dir.path(), {"--type", "double", "in.yaff", "OUT.FNT"}),
                 "vindrel-conv: in.yaff: no glyph of the input has a code in this encoding; try "
                 "--encoding raw or unicode\n");
}

TEST(ConvYaff, AFileOfSeveralFontsGivesTheOneAskedFor) {
  // The second directory is for the refused run at the end. By then the first one holds ONE.FNT
  // and TWO.FNT, which expect_refused would report as left over.
  TempDir dir, other;
  const std::string text = "yaff: 1.0\nname: ONE\ncell-size: 2x1\n0x41:\n    @.\n---\n"
                           "yaff: 1.0\nname: TWO\ncell-size: 3x1\n0x41:\n    ..@\n";
  fixture::write_file(dir / "in.yaff", text);
  fixture::write_file(other / "in.yaff", text);
  Result r = conv(dir.path(), {"in.yaff", "ONE.FNT"});
  ASSERT_EQ(0, r.status) << r.err;
  // Reading the first of several fonts is a choice the user may not know was made, so it is told.
  // When --face names the font, as in the run after this, there is nothing to warn of.
  EXPECT_EQ(0u, r.err.find("vindrel-conv: warning: in.yaff: the text holds 2 fonts, apart by "
                           "lines '---': read the first (give --face 1 for the second)\n"))
      << r.err;
  Fontx one = read_fontx(fixture::read_file(dir / "ONE.FNT"));
  EXPECT_EQ("ONE", one.name);
  EXPECT_EQ((std::vector<std::string>{"#."}), one.glyphs[0x41]);
  r = conv(dir.path(), {"--face", "1", "in.yaff", "TWO.FNT"});
  ASSERT_EQ(0, r.status) << r.err;
  EXPECT_EQ(std::string::npos, r.err.find("warning")) << r.err;
  Fontx two = read_fontx(fixture::read_file(dir / "TWO.FNT"));
  EXPECT_EQ("TWO", two.name);
  EXPECT_EQ((std::vector<std::string>{"..#"}), two.glyphs[0x41]);
  // Faces count from 0, so in a text of two fonts number 2 is the first that does not exist.
  expect_refused(other, conv(other.path(), {"--face", "2", "in.yaff", "OUT.FNT"}),
                 "vindrel-conv: in.yaff: no face 2: the file holds 2 faces (give --face 0 to 1)\n");
}

TEST(ConvYaff, TheNameTakesEightBytesWholeCharactersAndNoQuotes) {
  // The four katakana take 3 bytes each, 12 in all. Eight bytes would cut the third in half, so
  // the name ends after two whole characters, at 6 bytes.
  const struct {
    std::string name;
    std::string fontx2;  // the FONTX2 font's name bytes
  } cases[] = {
      {"\"Foo\"", "Foo"},
      {"\xE3\x82\xB4\xE3\x82\xB7\xE3\x83\x83\xE3\x82\xAF", "\xE3\x82\xB4\xE3\x82\xB7"},  // ゴシック
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    fixture::write_file(dir / "in.yaff", "yaff: 1.0\nname: " + c.name + "\ncell-size: 2x1\n0x41:\n    @.\n");
    ASSERT_EQ(0, conv(dir.path(), {"in.yaff", "OUT.FNT"}).status);
    EXPECT_EQ(c.fontx2, read_fontx(fixture::read_file(dir / "OUT.FNT")).name);
  }
}

}  // namespace

namespace {

TEST(ConvYaff, AFontx2NameKeepsItsEightBytesANulInsideToo) {
  // fontx2.name carries any byte of the name: one with a NUL inside reads
  // whole, is written again in hex (its readable name shows the NUL as
  // '?'), and reaches the FONTX2 font's header as it stands, NULs after it.
  TempDir dir;
  fixture::write_file(dir / "in.yaff", "yaff: 1.0\ncell-size: 2x1\nfontx2.name: 41 00 42 43\n"
                                       "0x41:\n    @.\n");
  Result r = conv(dir.path(), {"in.yaff", "again.yaff"});
  ASSERT_EQ(0, r.status) << r.err;
  const std::string text = fixture::read_file(dir / "again.yaff");
  // The readable name and the hex one are written together. The first is for people and has lost
  // the NUL; only the second can give it back, which the next conversion relies on.
  EXPECT_NE(std::string::npos, text.find("\nname: A?BC\n")) << text;
  EXPECT_NE(std::string::npos, text.find("\nfontx2.name: 41 00 42 43\n")) << text;
  r = conv(dir.path(), {"again.yaff", "OUT.FNT"});
  ASSERT_EQ(0, r.status) << r.err;
  // The name follows the 6 bytes of the signature and fills 8. The length is given with the
  // literal, as the string would otherwise stop at its first NUL.
  EXPECT_EQ(std::string("A\0BC\0\0\0\0", 8), fixture::read_file(dir / "OUT.FNT").substr(6, 8));
  // And from a FONTX2 font to yaff and back, from a file and gzipped.
  fixture::write_file(dir / "NUL.FNT",
                      fixture::font_bytes(Font{.name = std::string("A\0BC", 4)}, 3));
  const std::string font = fixture::read_file(dir / "NUL.FNT");
  // Checks the input before using it: if the fixture had cut the name at the NUL, the comparisons
  // after this would pass without having tested one.
  ASSERT_EQ(std::string("A\0BC\0\0\0\0", 8), font.substr(6, 8));
  ASSERT_EQ(0, conv(dir.path(), {"NUL.FNT", "nul.yaff"}).status);
  EXPECT_NE(std::string::npos,
            fixture::read_file(dir / "nul.yaff").find("\nfontx2.name: 41 00 42 43\n"));
  ASSERT_EQ(0, conv(dir.path(), {"nul.yaff", "BACK.FNT"}).status);
  EXPECT_TRUE(fixture::same_bytes(font, fixture::read_file(dir / "BACK.FNT")));
  fixture::write_file(dir / "NUL.FNT.gz", gzip(font));
  // Here the font goes from gzip straight to FONTX2 with no text between, so it is the reading of
  // a compressed input that must not end the name at the NUL.
  ASSERT_EQ(0, conv(dir.path(), {"NUL.FNT.gz", "GZ.FNT"}).status);
  EXPECT_TRUE(fixture::same_bytes(font, fixture::read_file(dir / "GZ.FNT")));
}

}  // namespace
