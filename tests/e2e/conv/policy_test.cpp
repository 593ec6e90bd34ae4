// vindrel-conv's choices around the dots, on fonts people have: the cell,
// the baseline, the type, the face of a collection, what BDF output keeps,
// and that finding nothing is a failure. Fixture fonts are BDF text written
// here (and through bdftopcf, as PCF); Debian's fonts show the same on real
// outline fonts.
#include <gtest/gtest.h>

#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstdlib>

#include "bdf_reader.h"
#include "conv_tool.h"
#include "outline_builder.h"

namespace {

using namespace run_tool;
using namespace conv_tool;

const char NOTO_SANS_CJK[] = "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc";
const char DEJAVU_SANS[] = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
// JIS X 0208 in Shift-JIS: rows 1 to 8, level 1 and level 2 kanji.
const char JIS_X_0208[] = "8140-84BE,889F-9872,989F-EAA4";

// A glyph of a BDF fixture: its code, advance, box and rows of '#' and '.'.
struct BdfChar {
  long code;
  int advance;
  int x_offset, y_offset;  // of the box's bottom left corner from the pen
  std::vector<std::string> rows;
};

// A BDF font of the given glyphs; the bounding box is given as a font
// writer may give it, wider than any glyph.
std::string bdf_text(const std::string& family, int ascent, int descent, int box_width,
                     const std::vector<BdfChar>& chars) {
  std::string out = "STARTFONT 2.1\nFONT -test-" + family + "-medium-r-normal--" +
                    std::to_string(ascent + descent) + "-160-75-75-c-80-iso10646-1\n";
  out += "SIZE 16 75 75\nFONTBOUNDINGBOX " + std::to_string(box_width) + " " +
         std::to_string(ascent + descent) + " -2 -" + std::to_string(descent) + "\n";
  out += "STARTPROPERTIES 5\nFAMILY_NAME \"" + family + "\"\nCHARSET_REGISTRY \"ISO10646\"\n" +
         "CHARSET_ENCODING \"1\"\nFONT_ASCENT " + std::to_string(ascent) + "\nFONT_DESCENT " +
         std::to_string(descent) + "\nENDPROPERTIES\nCHARS " + std::to_string(chars.size()) + "\n";
  for (const BdfChar& c : chars) {
    int width = static_cast<int>(c.rows.empty() ? 0 : c.rows[0].size());
    out += "STARTCHAR u" + std::to_string(c.code) + "\nENCODING " + std::to_string(c.code) +
           "\nSWIDTH 500 0\nDWIDTH " + std::to_string(c.advance) + " 0\nBBX " +
           std::to_string(width) + " " + std::to_string(c.rows.size()) + " " +
           std::to_string(c.x_offset) + " " + std::to_string(c.y_offset) + "\nBITMAP\n";
    for (const std::string& row : c.rows) {
      unsigned bits = 0;
      int bytes = (width + 7) / 8;
      for (int x = 0; x < width; ++x)
        if (row[x] == '#') bits |= 1u << (bytes * 8 - 1 - x);
      char hex[16];
      std::snprintf(hex, sizeof hex, "%0*X\n", bytes * 2, bits);
      out += hex;
    }
    out += "ENDCHAR\n";
  }
  return out + "ENDFONT\n";
}

// A bar of `width` dots and `rows` rows standing on the baseline.
BdfChar bar(long code, int advance, int width, int rows, int x_offset = 0, int y_offset = 0) {
  return {code, advance, x_offset, y_offset,
          std::vector<std::string>(static_cast<std::size_t>(rows), std::string(width, '#'))};
}

// The glyph rows a reader of the FONTX2 file finds at `code`.
std::vector<std::string> glyph_at(const fs::path& file, std::uint16_t code) {
  Fontx font = read_fontx(fixture::read_file(file));
  return font.glyphs[code];
}

// Rows of '#' and '.' from a picture in a list of strings, '.' filled.
std::vector<std::string> rows_of(int width, int height,
                                 const std::vector<std::pair<int, std::string>>& lines) {
  std::vector<std::string> rows(static_cast<std::size_t>(height), std::string(width, '.'));
  for (const auto& [y, row] : lines) rows[static_cast<std::size_t>(y)] = row;
  return rows;
}

TEST(ConvCell, OneCellForABitmapFontWhateverItsContainer) {
  // Glyphs 8 dots wide on a line of 12 + 4 rows, a bounding box of 13 (as
  // pcf2bdf writes one that spans every glyph's ink), an italic 'f' whose
  // ink starts 1 dot left of its pen, and a descender.
  TempDir dir;
  fixture::write_file(dir / "font.bdf",
                      bdf_text("CELL", 12, 4, 13,
                               {bar(0x41, 8, 6, 12, 1), bar(0x66, 8, 8, 10, -1, 2),
                                bar(0x67, 8, 4, 6, 2, -4)}));
  ASSERT_TRUE(have_command("bdftopcf")) << "xfonts-utils is not installed";
  ASSERT_EQ(0, std::system(("cd '" + dir.path().string() + "' && bdftopcf -o font.pcf font.bdf").c_str()));
  for (const char* input : {"font.bdf", "font.pcf"}) {
    SCOPED_TRACE(input);
    Result r = conv(dir.path(), {input, "OUT.FNT"});
    ASSERT_EQ(0, r.status) << r.err;
    Fontx out = read_fontx(fixture::read_file(dir / "OUT.FNT"));
    EXPECT_EQ(8, out.width);
    ASSERT_EQ(16, out.height);
    ASSERT_EQ(0, out.type);  // half-width glyphs: a single-byte font
    EXPECT_EQ(rows_of(8, 16, {{0, ".######."}, {1, ".######."}, {2, ".######."}, {3, ".######."},
                              {4, ".######."}, {5, ".######."}, {6, ".######."}, {7, ".######."},
                              {8, ".######."}, {9, ".######."}, {10, ".######."}, {11, ".######."}}),
              out.glyphs[0x41]);
    // The italic's ink, 8 dots from 1 left of the pen, moved right to fit.
    std::vector<std::string> f = out.glyphs[0x66];
    EXPECT_EQ("########", f[0]);
    EXPECT_EQ("########", f[9]);
    EXPECT_EQ("........", f[10]);
    EXPECT_EQ("..####..", out.glyphs[0x67][15]);  // the descender's last row
    EXPECT_EQ(std::string::npos, r.err.find("clipped at")) << r.err;
  }
}

TEST(ConvType, AHalfWidthBitmapFontIsSingleByte) {
  // ASCII and two characters that code page 932 holds as double-byte codes
  // (the degree sign and a box-drawing line): a half-width font all the
  // same, not a double-byte font of two glyphs.
  TempDir dir;
  fixture::write_file(dir / "latin.bdf",
                      bdf_text("LATIN", 12, 4, 8,
                               {bar(0x41, 8, 6, 8), bar(0x7A, 8, 5, 6), bar(0xB0, 8, 3, 3, 0, 8),
                                bar(0x2500, 8, 8, 1, 0, 4)}));
  Result r = conv(dir.path(), {"latin.bdf", "OUT.FNT"});
  ASSERT_EQ(0, r.status) << r.err;
  Fontx out = read_fontx(fixture::read_file(dir / "OUT.FNT"));
  ASSERT_EQ(0, out.type);
  ASSERT_EQ(16, out.height);
  EXPECT_EQ("######..", out.glyphs[0x41][11]);
  EXPECT_NE(std::string::npos, r.err.find(": OUT.FNT: 256 glyphs, 254 blank, 0 areas")) << r.err;
}

TEST(ConvType, TheCharactersDecideWhateverTheWidth) {
  // Fonts of 8 x 16 and 16 x 16 glyphs of either kind of character: Latin
  // letters make a single-byte font, hiragana a double-byte one, whatever
  // their width; a font of many of both is one of a pair, its type by its
  // width, and a line says so.
  auto glyphs = [](long first, int count, int advance) {
    std::vector<BdfChar> chars;
    for (long code = first; code < first + count; ++code)
      chars.push_back(bar(code, advance, advance - 2, 10, 1));
    return chars;
  };
  auto both = [&](int advance) {
    std::vector<BdfChar> chars = glyphs(0x41, 26, advance);
    for (const BdfChar& c : glyphs(0x3041, 20, advance)) chars.push_back(c);
    return chars;
  };
  const std::string pair = "the input has many glyphs of either type, and a FONTX2 font is of one";
  const struct {
    const char* what;
    std::vector<BdfChar> chars;
    int width, type;
    std::string warning;  // a part of the warnings, or empty for none
  } cases[] = {
      {"8x16 Latin", glyphs(0x41, 26, 8), 8, 0, ""},
      {"16x16 Latin", glyphs(0x41, 26, 16), 16, 0, ""},
      {"8x16 hiragana", glyphs(0x3041, 30, 8), 8, 1, ""},
      {"16x16 hiragana", glyphs(0x3041, 30, 16), 16, 1, ""},
      {"16x16 hiragana and a few letters", [&] {
         std::vector<BdfChar> chars = glyphs(0x41, 3, 16);
         for (const BdfChar& c : glyphs(0x3041, 30, 16)) chars.push_back(c);
         return chars;
       }(), 16, 1, "3 glyphs of single-byte codes left out: a double-byte font of Shift-JIS "
                   "codes holds the double-byte ones: U+0041-0043; --type single"},
      {"8x16 of both", both(8), 8, 0,
       "20 glyphs of codes above FF left out: " + pair +
           ": U+3041-3054; --type double makes the full-width font of the pair"},
      {"16x16 of both", both(16), 16, 1,
       "26 glyphs of single-byte codes left out: " + pair +
           ": U+0041-005A; --type single makes the half-width font of the pair"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    fixture::write_file(dir / "font.bdf", bdf_text("TYPE", 12, 4, c.width, c.chars));
    Result r = conv(dir.path(), {"font.bdf", "OUT.FNT"});
    ASSERT_EQ(0, r.status) << r.err;
    Fontx out = read_fontx(fixture::read_file(dir / "OUT.FNT"));
    EXPECT_EQ(c.type, out.type);
    EXPECT_EQ(c.width, out.width);
    if (c.warning.empty())
      EXPECT_EQ(std::string::npos, r.err.find("warning")) << r.err;
    else
      EXPECT_NE(std::string::npos, r.err.find("vindrel-conv: warning: " + c.warning)) << r.err;
    // With --type the type is the one asked for.
    r = conv(dir.path(), {"--type", c.type ? "single" : "double", "font.bdf", "OUT.FNT"});
    if (r.status == 0) EXPECT_EQ(1 - c.type, read_fontx(fixture::read_file(dir / "OUT.FNT")).type);
  }
}

TEST(ConvCell, AnItalicsInkTakesTheCell) {
  // Glyphs 8 dots apart slanting 2 dots left of the pen and 4 right of the
  // advance, past the line's 12 + 4 rows by one: the cell grows to hold
  // every glyph where it stands (14 x 17, the pens 2 dots in), and the
  // summary says why. One such glyph in 200 is moved to fit instead, and
  // the cell is the advance's; --size keeps its cell and counts what it
  // clips.
  auto font = [](int slanted) {
    std::vector<BdfChar> chars;
    for (long code = 0x4E00; code < 0x4E00 + 200; ++code)
      chars.push_back(code < 0x4E00 + slanted ? bar(code, 8, 14, 17, -2, -4) : bar(code, 8, 6, 10));
    return bdf_text("ITALIC", 12, 4, 8, chars);
  };
  TempDir dir;
  fixture::write_file(dir / "italic.bdf", font(50));
  // Unicode codes, a double-byte font of each code as it stands.
  const std::vector<std::string> as_codes = {"--encoding", "unicode", "--type", "double"};
  auto args = [&](std::vector<std::string> more) {
    more.insert(more.begin(), as_codes.begin(), as_codes.end());
    more.insert(more.end(), {"italic.bdf", "OUT.FNT"});
    return more;
  };
  Result r = conv(dir.path(), args({}));
  ASSERT_EQ(0, r.status) << r.err;
  EXPECT_TRUE(r.err.ends_with(", 0 clipped, cell 14 x 17 (8 x 16 would clip 50 glyphs)\n")) << r.err;
  Fontx out = read_fontx(fixture::read_file(dir / "OUT.FNT"));
  ASSERT_EQ(14, out.width);
  ASSERT_EQ(17, out.height);
  // The slanted ink from the cell's left edge; an upright glyph's box, at
  // its pen 2 dots in, on the baseline 13 rows down.
  EXPECT_EQ(std::string(14, '#'), out.glyphs[0x4E00][0]);
  EXPECT_EQ(std::string(14, '#'), out.glyphs[0x4E00][16]);
  EXPECT_EQ("..######......", out.glyphs[0x4EC7][12]);
  EXPECT_EQ(std::string(14, '.'), out.glyphs[0x4EC7][13]);
  EXPECT_EQ(std::string(14, '.'), out.glyphs[0x4EC7][2]);

  fixture::write_file(dir / "italic.bdf", font(1));
  r = conv(dir.path(), args({}));
  ASSERT_EQ(0, r.status) << r.err;
  EXPECT_TRUE(r.err.ends_with(", 1 clipped, cell 8 x 17 (8 x 16 would clip 1 glyph)\n")) << r.err;

  r = conv(dir.path(), args({"--size", "8x16"}));
  ASSERT_EQ(0, r.status) << r.err;
  EXPECT_NE(std::string::npos,
            r.err.find("vindrel-conv: warning: 1 glyph clipped at the cell's edges: U+4E00; "))
      << r.err;
  EXPECT_TRUE(r.err.ends_with(", 1 clipped\n")) << r.err;
}

TEST(ConvNothingFound, IsAFailureInEveryFormat) {
  // Codes that none of the input's glyphs have: one line, status 1, and no
  // output, whatever the output's format.
  TempDir dir;
  fixture::write_file(dir / "latin.bdf",
                      bdf_text("LATIN", 12, 4, 8, {bar(0x41, 8, 6, 8), bar(0x42, 8, 6, 8)}));
  fixture::write_file(dir / "full.fnt",
                      fixture::font_bytes(Font{.name = "FULL", .x_size = 16, .type = 1,
                                               .areas = {{0x8140, 0x817E}}},
                                          1));
  fixture::write_file(dir / "half.fnt", fixture::font_bytes(Font{.name = "HALF"}, 1));
  struct Case {
    const char* what;
    std::vector<std::string> options;
    const char* input;
    const char* error;
  } cases[] = {
      {"kanji asked of a Latin font", {"--codes", "889F-88FC"}, "latin.bdf",
       "the input has no glyph for the codes asked for; --codes or --encoding can ask for others"},
      {"a double-byte code asked of a half-width font", {"--codes", "8140"}, "half.fnt",
       "the input has no glyph for the codes asked for; --codes or --encoding can ask for others"},
      {"single-byte codes asked of a full-width font", {"--codes", "20-7E"}, "full.fnt",
       "the input has no glyph for the codes asked for; --codes or --encoding can ask for others"},
      {"a single-byte font of a full-width font", {"--type", "single", "--encoding", "sjis"},
       "full.fnt", "no glyph of the input has a code in this encoding; try --type double"},
  };
  for (const Case& c : cases)
    for (const char* output : {"OUT.FNT", "OUT.bdf", "OUT.png", "OUT.c"}) {
      SCOPED_TRACE(std::string(c.what) + " to " + output);
      std::vector<std::string> args = c.options;
      args.push_back(c.input);
      args.push_back(output);
      Result r = conv(dir.path(), args);
      EXPECT_EQ(1, r.status);
      EXPECT_EQ("vindrel-conv: " + std::string(c.input) + ": " + c.error + "\n", r.err);
      EXPECT_FALSE(fs::exists(dir / output));
    }
}

TEST(ConvPlacement, ASmallerFontIsCentredInTheCell) {
  // A 16-dot font in a 20-dot cell: the line centred down (both types), the
  // glyph centred across in a double-byte cell, at the left in a
  // single-byte one.
  TempDir dir;
  auto full_ink = [](std::uint16_t) { return std::string(32, '\xFF'); };
  fixture::write_file(dir / "full.fnt",
                      fixture::font_bytes(Font{.name = "FULL", .x_size = 16, .type = 1,
                                               .areas = {{0x8140, 0x8140}}},
                                          full_ink));
  fixture::write_file(dir / "half.fnt", fixture::font_bytes(Font{.name = "HALF"}, full_ink));
  ASSERT_EQ(0, conv(dir.path(), {"--size", "20", "full.fnt", "full20.fnt"}).status);
  ASSERT_EQ(0, conv(dir.path(), {"--size", "8x20", "half.fnt", "half20.fnt"}).status);
  std::vector<std::string> full = glyph_at(dir / "full20.fnt", 0x8140);
  std::vector<std::string> half = glyph_at(dir / "half20.fnt", 0x41);
  ASSERT_EQ(20u, full.size());
  ASSERT_EQ(20u, half.size());
  for (int y = 0; y < 20; ++y) {
    bool inked = y >= 2 && y < 18;
    EXPECT_EQ(inked ? ".." + std::string(16, '#') + ".." : std::string(20, '.'), full[y]) << y;
    EXPECT_EQ(inked ? std::string(8, '#') : std::string(8, '.'), half[y]) << y;
  }
}

TEST(ConvBdf, KeepsWidthsCodesAboveFFFFAndTheBaseline) {
  // Half-width and full-width glyphs and one above U+FFFF, on a line of 12
  // + 4 rows. BDF keeps each glyph's advance and code; FONTX2 cannot hold
  // the code above FFFF and says so.
  TempDir dir;
  fixture::write_file(dir / "mixed.bdf",
                      bdf_text("MIXED", 12, 4, 16,
                               {bar(0x41, 8, 6, 8), bar(0x3042, 16, 14, 14, 1, -2),
                                bar(0x1F600, 16, 12, 12)}));
  Result r = conv(dir.path(), {"mixed.bdf", "OUT.bdf"});
  ASSERT_EQ(0, r.status) << r.err;
  bdf::Font out = bdf::parse(fixture::read_file(dir / "OUT.bdf"));
  EXPECT_EQ(12, out.ascent);
  EXPECT_EQ(4, out.descent);
  ASSERT_EQ(3u, out.chars.size());
  EXPECT_EQ(8, out.chars[0x41].advance);
  EXPECT_EQ(16, out.chars[0x3042].advance);
  EXPECT_EQ(16, out.chars[0x1F600].advance);
  // Each glyph where the input drew it, relative to its pen and baseline.
  for (long code : {0x41L, 0x3042L}) {
    SCOPED_TRACE(code);
    bdf::Font in = bdf::parse(fixture::read_file(dir / "mixed.bdf"));
    int left = 0, top = 0, in_left = 0, in_top = 0;
    std::vector<std::string> ours = ink(bdf::in_cell(out.chars[code], 24, 16, 12), left, top);
    std::vector<std::string> theirs = ink(bdf::in_cell(in.chars[code], 24, 16, 12), in_left, in_top);
    EXPECT_EQ(theirs, ours);
    EXPECT_EQ(in_left, left);
    EXPECT_EQ(in_top, top);
  }
  r = conv(dir.path(), {"--encoding", "unicode", "mixed.bdf", "OUT.FNT"});
  ASSERT_EQ(0, r.status) << r.err;
  EXPECT_NE(std::string::npos,
            r.err.find("vindrel-conv: warning: 1 codes above FFFF left out: FONTX2 codes have 16 "
                       "bits: U+1F600\n"))
      << r.err;

  // An outline font's BDF stands on its baseline: IPA Gothic's line at 16
  // pixels is 14 rows above it and 2 below.
  if (!have(IPA_GOTHIC)) GTEST_SKIP() << "fonts-ipafont-gothic is not installed";
  r = conv(dir.path(), {"--size", "16", "--codes", "3042", IPA_GOTHIC, "ipa.bdf"});
  ASSERT_EQ(0, r.status) << r.err;
  bdf::Font ipa = bdf::parse(fixture::read_file(dir / "ipa.bdf"));
  EXPECT_EQ(14, ipa.ascent);
  EXPECT_EQ(2, ipa.descent);
}

TEST(ConvBdf, AFontFreeTypeCannotReadBackWholeIsRefused) {
  // FreeType's BDF driver reads at most 65,535 glyphs: a font of 0000-FFFF
  // would come back without one while its summary counted none missing.
  TempDir dir;
  std::string hex;
  for (std::uint32_t code = 0; code <= 0xFFFF; ++code) {
    char line[48];
    std::snprintf(line, sizeof line, "%04X:%032X\n", code, code);
    hex += line;
  }
  fixture::write_file(dir / "all.hex", hex);
  fixture::write_file(dir / "less.hex", hex.substr(0, hex.size() - 38));  // less FFFF
  Result r = conv(dir.path(), {"all.hex", "OUT.bdf"});
  EXPECT_EQ(1, r.status);
  EXPECT_EQ("vindrel-conv: OUT.bdf: a BDF font of 65536 glyphs, more than the 65535 FreeType "
            "reads back; leave some out with --codes, or write FONTX2 or yaff\n",
            r.err);
  EXPECT_FALSE(fs::exists(dir / "OUT.bdf"));
  // One fewer is written, and read back whole.
  r = conv(dir.path(), {"less.hex", "OUT.bdf"});
  ASSERT_EQ(0, r.status) << r.err;
  r = conv(dir.path(), {"--encoding", "raw", "--type", "double", "OUT.bdf", "back.fnt"});
  ASSERT_EQ(0, r.status) << r.err;
  EXPECT_NE(std::string::npos, r.err.find("back.fnt: 65535 glyphs, 0 blank, 1 areas")) << r.err;
}

TEST(ConvBdf, NamesAreWrittenAsBdfStrings) {
  // A FONTX2 name holding a quote and a newline: a BDF the converter itself
  // reads back, the quote doubled, the newline made '_'.
  TempDir dir;
  fixture::write_file(dir / "IN.FNT", fixture::font_bytes(Font{.name = "A\"B\nC"}, 4));
  Result r = conv(dir.path(), {"IN.FNT", "OUT.bdf"});
  ASSERT_EQ(0, r.status) << r.err;
  std::string text = fixture::read_file(dir / "OUT.bdf");
  EXPECT_NE(std::string::npos, text.find("\nFAMILY_NAME \"A\"\"B_C\"\n")) << text.substr(0, 600);
  r = conv(dir.path(), {"OUT.bdf", "BACK.FNT"});
  EXPECT_EQ(0, r.status) << r.err;
}

TEST(ConvRoundTrip, HalfWidthFontThroughBdfKeepsItsKatakana) {
  // With the default encodings a single-byte font goes to Unicode BDF and
  // back to Shift-JIS: ASCII and the half-width katakana (A1-DF, U+FF61 to
  // U+FF9F) come back where they were; codes that name no character have no
  // place in a Unicode BDF.
  TempDir dir;
  std::string bytes = fixture::font_bytes(Font{.name = "HANKAKU"}, 7);
  fixture::write_file(dir / "IN.FNT", bytes);
  ASSERT_EQ(0, conv(dir.path(), {"IN.FNT", "font.bdf"}).status);
  Result r = conv(dir.path(), {"font.bdf", "BACK.FNT"});
  ASSERT_EQ(0, r.status) << r.err;
  std::string back = fixture::read_file(dir / "BACK.FNT");
  ASSERT_EQ(bytes.size(), back.size());
  auto glyph = [](const std::string& font, int code) { return font.substr(17 + 16 * code, 16); };
  for (int code = 0; code <= 0xFF; ++code) {
    bool kept = code <= 0x7F || (code >= 0xA1 && code <= 0xDF);
    EXPECT_EQ(kept ? glyph(bytes, code) : std::string(16, '\0'), glyph(back, code)) << code;
  }
}

TEST(ConvBaseline, GlyphsOfOutlineFontsKeepTheirInk) {
  // Outline fonts whose ascender and descender span more than their em (1160
  // and 288 of 1000 in Noto Sans CJK), and kanji at a small size: the line
  // of their typographic metrics fits the cell, the em fills it, and next
  // to no glyph loses ink.
  struct Case {
    const char* font;
    std::vector<std::string> options;
    double most_clipped;  // of the glyphs
    int em;
  } cases[] = {
      {NOTO_SANS_CJK, {"--size", "16", "--codes", JIS_X_0208}, 0.01, 16},
      {IPA_GOTHIC, {"--size", "16", "--codes", JIS_X_0208}, 0.01, 16},
      {IPA_GOTHIC, {"--size", "12", "--codes", JIS_X_0208}, 0.01, 12},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.font);
    if (!have(c.font)) {
      ADD_FAILURE() << c.font << " is not installed (.ci/run installs it)";
      continue;
    }
    TempDir dir;
    std::vector<std::string> args = c.options;
    args.push_back(c.font);
    args.push_back("OUT.FNT");
    Result r = conv(dir.path(), args);
    ASSERT_EQ(0, r.status) << r.err;
    // The summary's end: "..., N clipped, em N\n".
    std::size_t at = r.err.find(" clipped, em ");
    ASSERT_NE(std::string::npos, at) << r.err;
    std::size_t comma = r.err.rfind(", ", at);
    int clipped = std::atoi(r.err.c_str() + comma + 2);
    EXPECT_EQ(c.em, std::atoi(r.err.c_str() + at + 13)) << r.err;
    EXPECT_EQ('\n', r.err.back()) << r.err;
    Fontx out = read_fontx(fixture::read_file(dir / "OUT.FNT"));
    int glyphs = 0;
    for (const auto& [code, rows] : out.glyphs) {
      int left = 0, top = 0;
      glyphs += !ink(rows, left, top).empty();
    }
    EXPECT_GT(glyphs, 20);
    EXPECT_LE(clipped, c.most_clipped * glyphs) << r.err;
    // Clipping is never silent.
    EXPECT_EQ(clipped > 0, r.err.find(" clipped at the cell's edges: ") != std::string::npos &&
                               r.err.find("; --pixel-size or --offset can fit them\n") !=
                                   std::string::npos)
        << r.err;
  }
}

TEST(ConvBaseline, TheLineOfAnOutlineFontFitsTheCell) {
  // Fixture fonts of 1000 units an em. One has the metrics of the common
  // free CJK fonts (ascender 1160, descender 288; typographic 880 and 120)
  // and a glyph filling the ideographic em box; one has no OS/2 table and
  // an ascender of the em, with a descender of 200 and a glyph reaching it.
  // At 16 dots each glyph keeps every row of its ink.
  builder::OutlineFont cjk;
  cjk.ascender = 1160;
  cjk.descender = -288;
  cjk.typo_ascender = 880;
  cjk.typo_descender = -120;
  cjk.glyphs = {{0x3042, 1000, {{0, -120, 1000, 880}}}};
  builder::OutlineFont tall;
  tall.ascender = 1000;
  tall.descender = -200;
  tall.typo_ascender = tall.typo_descender = 0;
  tall.glyphs = {{0x3042, 1000, {{0, -200, 500, 1000}}}};
  struct Case {
    const char* what;
    builder::OutlineFont font;
    int ink_rows;  // of FreeType's rendering at the em the line fits
  } cases[] = {
      {"typographic metrics", cjk, 16},
      {"an ascender of the em", tall, 16},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    fixture::write_file(dir / "font.ttf", builder::ttf_bytes(c.font));
    Result r = conv(dir.path(), {"--size", "16", "font.ttf", "OUT.FNT"});
    ASSERT_EQ(0, r.status) << r.err;
    EXPECT_NE(std::string::npos, r.err.find(", 0 clipped, em ")) << r.err;
    std::vector<std::string> rows = glyph_at(dir / "OUT.FNT", 0x82A0);
    int left = 0, top = 0;
    std::vector<std::string> ours = ink(rows, left, top);
    EXPECT_EQ(c.ink_rows, static_cast<int>(ours.size()));
    EXPECT_EQ(0, top);
  }
}

// A coding font of 1000 units an em whose line spans 1.45 em (`above` the
// baseline, 1450 - `above` below): ASCII capitals, and kana and full-width
// letters of the usual em box (850 above, 100 below), with `tall` kanji
// spanning 1.2 em (900 above, 300 below).
builder::OutlineFont tall_line_font(int tall, int above = 1050) {
  builder::OutlineFont font;
  font.ascender = font.typo_ascender = font.win_ascent = above;
  font.descender = font.typo_descender = above - 1450;
  font.win_descent = 1450 - above;
  auto add = [&](std::uint16_t first, std::uint16_t last, int advance, builder::Box box) {
    for (std::uint32_t code = first; code <= last; ++code)
      font.glyphs.push_back({static_cast<std::uint16_t>(code), advance, {box}});
  };
  add(0x41, 0x5A, 500, {50, -100, 450, 850});
  add(0x3041, 0x3093, 1000, {50, -100, 950, 850});
  add(0x30A1, 0x30F6, 1000, {50, -100, 950, 850});
  const std::uint16_t kanji[] = {0x4E00, 0x4E01, 0x4E03, 0x4E07};
  for (int i = 0; i < tall; ++i) font.glyphs.push_back({kanji[i], 1000, {{100, -300, 900, 900}}});
  add(0xFF21, 0xFF3A, 1000, {50, -100, 950, 850});
  add(0xFF41, 0xFF5A, 1000, {50, -100, 950, 850});
  return font;
}

TEST(ConvEm, AnOutlineFontFillsADoubleByteCell) {
  // 221 kana and letters of the em box, and a few kanji taller than a
  // 16-dot cell at an em of 16. The line (1.45 em) fits the cell at an em
  // of 11; a double-byte font's em fills the cell unless more than 1 in 100
  // of its glyphs would be clipped, the kanji (1.2 em) fitting at an em of
  // 13. The em box's glyphs stand where they fit, whatever the line's split.
  struct Case {
    const char* what;
    int tall;
    int above;  // the line's part above the baseline
    std::vector<std::string> options;
    int em;
    int clipped;
    std::uint16_t code;  // of a glyph of the em box, in the output
    int ink_rows;        // its 950 units at the em: 0.95 em, rounded, all of them
  } cases[] = {
      {"the em fills the cell, 2 kanji of 223 clipped", 2, 1050, {"--size", "16"}, 16, 2, 0x82A0,
       15},
      {"3 kanji of 224 would clip: the largest em that keeps them", 3, 1050, {"--size", "16"}, 13,
       0, 0x82A0, 12},
      {"a line mostly above the baseline", 0, 1250, {"--size", "16"}, 16, 0, 0x82A0, 15},
      {"a single-byte font's line fits the cell", 0, 1050, {"--size", "8x16", "--type", "single"},
       11, 0, 0x41, 10},
      {"--pixel-size wins", 3, 1050, {"--size", "16", "--pixel-size", "16"}, 16, 3, 0x82A0, 15},
      {"--pixel-size wins in a single-byte font", 0, 1050,
       {"--size", "8x16", "--type", "single", "--pixel-size", "14"}, 14, 0, 0x41, 13},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    fixture::write_file(dir / "font.ttf", builder::ttf_bytes(tall_line_font(c.tall, c.above)));
    std::vector<std::string> args = c.options;
    args.push_back("font.ttf");
    args.push_back("OUT.FNT");
    Result r = conv(dir.path(), args);
    ASSERT_EQ(0, r.status) << r.err;
    EXPECT_NE(std::string::npos, r.err.find(" codes missing, " + std::to_string(c.clipped) +
                                            " clipped, em " + std::to_string(c.em)))
        << r.err;
    int left = 0, top = 0;
    std::vector<std::string> ours = ink(glyph_at(dir / "OUT.FNT", c.code), left, top);
    EXPECT_EQ(c.ink_rows, static_cast<int>(ours.size()));
  }
}

TEST(ConvGrid, AnOutlineFontDrawnOnAGridConvertsAtIt) {
  // A font of 1000 units an em whose outlines all lie on eighths of it is
  // a font of 8 x 8 dots: without --size it converts at that size, dot for
  // dot, and says so; one point off the grid makes it an outline font like
  // any other. At an em of another multiple no dot is lost; at 12, rows
  // and columns double or drop, and a warning says so.
  builder::OutlineFont grid;
  grid.ascender = grid.typo_ascender = 875;
  grid.descender = grid.typo_descender = -125;
  grid.win_ascent = 875;
  grid.win_descent = 125;
  grid.glyphs = {{0x3042, 1000, {{0, 0, 1000, 125}, {125, 250, 375, 875}}},
                 {0x3044, 1000, {{750, -125, 875, 750}}}};
  builder::OutlineFont free = grid;
  free.glyphs[1].boxes[0].x0 = 740;
  TempDir dir;
  fixture::write_file(dir / "grid.ttf", builder::ttf_bytes(grid));
  fixture::write_file(dir / "free.ttf", builder::ttf_bytes(free));
  Result r = conv(dir.path(), {"grid.ttf", "OUT.FNT"});
  ASSERT_EQ(0, r.status) << r.err;
  EXPECT_EQ("vindrel-conv: OUT.FNT: 2 glyphs, 0 blank, 2 areas, 42 bytes, 0 codes missing, "
            "0 clipped, em 8, drawn on a grid of 8 dots\n",
            r.err);
  Fontx out = read_fontx(fixture::read_file(dir / "OUT.FNT"));
  ASSERT_EQ(8, out.width);
  ASSERT_EQ(8, out.height);
  EXPECT_EQ(rows_of(8, 8, {{0, ".##....."}, {1, ".##....."}, {2, ".##....."}, {3, ".##....."},
                           {4, ".##....."}, {6, "########"}}),
            out.glyphs[0x82A0]);
  EXPECT_EQ(rows_of(8, 8, {{1, "......#."}, {2, "......#."}, {3, "......#."}, {4, "......#."},
                           {5, "......#."}, {6, "......#."}, {7, "......#."}}),
            out.glyphs[0x82A2]);
  // The same font at 16 dots: each dot two by two, and no warning.
  r = conv(dir.path(), {"--size", "16", "grid.ttf", "OUT16.FNT"});
  ASSERT_EQ(0, r.status) << r.err;
  EXPECT_EQ(std::string::npos, r.err.find("warning")) << r.err;
  EXPECT_EQ("..####..........", glyph_at(dir / "OUT16.FNT", 0x82A0)[3]);
  r = conv(dir.path(), {"--size", "12", "grid.ttf", "OUT12.FNT"});
  ASSERT_EQ(0, r.status) << r.err;
  EXPECT_EQ(0u, r.err.find("vindrel-conv: warning: the font is drawn on a grid of 8 dots, and at "
                           "an em of 12 some of its rows and columns double or drop; an em of a "
                           "multiple of 8 (--size or --pixel-size) keeps every dot\n"))
      << r.err;
  r = conv(dir.path(), {"free.ttf", "OUT.FNT"});
  EXPECT_EQ(1, r.status);
  EXPECT_EQ("vindrel-conv: free.ttf: an outline font needs --size WxH\n", r.err);

  // Debian's misaki fonts are drawn on 8 dots; DejaVu Sans is not; Tahoma
  // holds bitmap strikes, which the refusal names.
  const struct {
    std::string font;
    std::string ends;  // of standard error
  } fonts[] = {
      {MISAKI, ", 0 clipped, em 8, drawn on a grid of 8 dots, 215 glyphs left out\n"},
      {"/usr/share/fonts/truetype/misaki/misaki_mincho.ttf",
       ", 0 clipped, em 8, drawn on a grid of 8 dots, 215 glyphs left out\n"},
      {DEJAVU_SANS, ": an outline font needs --size WxH\n"},
      {"/usr/share/wine/fonts/tahoma.ttf",
       ": an outline font needs --size WxH (it holds bitmap strikes of 8, 9, 10, 11, 12, 13, 15 "
       "and 16 rows)\n"},
  };
  for (const auto& f : fonts) {
    SCOPED_TRACE(f.font);
    ASSERT_TRUE(have(f.font.c_str())) << "fonts-misaki, fonts-dejavu-core or fonts-wine is missing";
    r = conv(dir.path(), {f.font, "OUT.FNT"});
    EXPECT_TRUE(r.err.ends_with(f.ends)) << r.err;
    if (r.status != 0) continue;
    Fontx at_grid = read_fontx(fixture::read_file(dir / "OUT.FNT"));
    EXPECT_EQ(8, at_grid.width);
    EXPECT_EQ(8, at_grid.height);
    ASSERT_EQ(0, conv(dir.path(), {"--size", "8x8", f.font, "OUT8.FNT"}).status);
    EXPECT_EQ(fixture::read_file(dir / "OUT8.FNT"), fixture::read_file(dir / "OUT.FNT"));
  }
}

TEST(ConvLeftOut, GlyphsOfCodesOutsideTheOutputsSpaceAreCounted) {
  // The coding font's 26 capitals and 221 kana and letters: a double-byte
  // Shift-JIS font holds only the latter, a single-byte one only the
  // former; a warning tells why and the summary counts them at its end.
  TempDir dir;
  fixture::write_file(dir / "font.ttf", builder::ttf_bytes(tall_line_font(0)));
  struct Case {
    std::vector<std::string> options;
    std::string warning, summary_end;
  } cases[] = {
      {{"--size", "16"},
       "26 glyphs of single-byte codes left out: a double-byte font of Shift-JIS codes holds the "
       "double-byte ones: U+0041-005A; --type single makes a font of them",
       ", 0 clipped, em 16, 26 glyphs left out\n"},
      {{"--size", "8x16", "--type", "single"},
       "221 glyphs of codes above FF left out: a single-byte font holds 00-FF: U+3041-3093, "
       "U+30A1-30F6, U+FF21-FF3A, ... (26 more); --type double keeps them",
       ", 0 clipped, em 11, 221 glyphs left out\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.options[1]);
    std::vector<std::string> args = c.options;
    args.push_back("font.ttf");
    args.push_back("OUT.FNT");
    Result r = conv(dir.path(), args);
    ASSERT_EQ(0, r.status) << r.err;
    // (The coding font's outlines lie on a grid of 20 dots, which a line
    // before says.)
    EXPECT_NE(std::string::npos,
              r.err.find("vindrel-conv: warning: " + c.warning + "\nvindrel-conv: OUT.FNT: "))
        << r.err;
    EXPECT_TRUE(r.err.ends_with(c.summary_end)) << r.err;
  }
}

TEST(ConvBaseline, DescendersOfALatinFontAreWhole) {
  // DejaVu Sans in an 8 x 16 cell: its rounded ascender (15 rows) cut the
  // tails of g, j, p, q and y; each must keep every row FreeType draws.
  if (!have(DEJAVU_SANS)) GTEST_SKIP() << "fonts-dejavu-core is not installed";
  TempDir dir;
  Result r = conv(dir.path(), {"--size", "8x16", "--type", "single", "--codes", "67,6A,70,71,79",
                               DEJAVU_SANS, "OUT.FNT"});
  ASSERT_EQ(0, r.status) << r.err;
  Fontx out = read_fontx(fixture::read_file(dir / "OUT.FNT"));
  FT_Library library;
  FT_Face face;
  ASSERT_EQ(0, FT_Init_FreeType(&library));
  ASSERT_EQ(0, FT_New_Face(library, DEJAVU_SANS, 0, &face));
  ASSERT_EQ(0, FT_Set_Pixel_Sizes(face, 0, 16));
  for (char c : std::string("gjpqy")) {
    SCOPED_TRACE(c);
    ASSERT_EQ(0, FT_Load_Char(face, static_cast<unsigned char>(c),
                              FT_LOAD_RENDER | FT_LOAD_MONOCHROME));
    int left = 0, top = 0;
    ASSERT_EQ(0, out.type);
    std::vector<std::string> ours = ink(out.glyphs[static_cast<unsigned char>(c)], left, top);
    EXPECT_EQ(static_cast<int>(face->glyph->bitmap.rows), static_cast<int>(ours.size()));
    // Its ink stands where FreeType puts it below the baseline (row 12).
    EXPECT_EQ(12 - face->glyph->bitmap_top, top);
  }
  FT_Done_Face(face);
  FT_Done_FreeType(library);
}

TEST(ConvFace, PicksTheFaceOfACollection) {
  // Noto Sans CJK's collection holds the same characters drawn for Japan
  // (face 0), Korea, China, Taiwan and Hong Kong: 直 differs between them.
  if (!have(NOTO_SANS_CJK)) GTEST_SKIP() << "fonts-noto-cjk is not installed";
  TempDir dir;
  std::vector<std::string> faces;
  for (const char* face : {"0", "2"}) {
    Result r = conv(dir.path(), {"--face", face, "--size", "24", "--codes", "92BC", NOTO_SANS_CJK,
                                 std::string("F") + face + ".FNT"});
    ASSERT_EQ(0, r.status) << r.err;
    faces.push_back(fixture::read_file(dir / (std::string("F") + face + ".FNT")));
  }
  EXPECT_NE(faces[0].substr(22), faces[1].substr(22));
  Result none = conv(dir.path(), {"--face", "99", "--size", "24", NOTO_SANS_CJK, "F.FNT"});
  EXPECT_EQ(1, none.status);
  EXPECT_EQ(0u, none.err.find("vindrel-conv: " + std::string(NOTO_SANS_CJK) +
                              ": no face 99: the file holds "))
      << none.err;
  fixture::write_file(dir / "IN.FNT", fixture::font_bytes(Font{.name = "ONE"}, 1));
  Result fontx2 = conv(dir.path(), {"--face", "1", "IN.FNT", "F.FNT"});
  EXPECT_EQ("vindrel-conv: IN.FNT: no face 1: the file holds 1 face (give --face 0)\n", fontx2.err);
}

}  // namespace
