// vindrel-conv run as a user would, on fonts of Debian's packages (which
// .ci/run installs) checked against Debian's own converters, and on fonts
// from the builder.
#include <gtest/gtest.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include <iconv.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <map>
#include <set>

#include "bdf_reader.h"
#include "conv_tool.h"

namespace {

using namespace run_tool;
using namespace conv_tool;

// Runs a shell command in `dir`; true when it ended 0.
bool shell(const fs::path& dir, const std::string& command) {
  return std::system(("cd '" + dir.string() + "' && " + command).c_str()) == 0;
}

// `n` in groups of three digits, as a warning counts codes: "36,912".
std::string three_digit_groups(int n) {
  std::string text = std::to_string(n);
  for (int i = static_cast<int>(text.size()) - 3; i > 0; i -= 3) text.insert(i, ",");
  return text;
}

// The Unicode code point of a Shift-JIS code, by glibc's code page 932.
long cp932_to_unicode(std::uint16_t code) {
  static iconv_t converter = iconv_open("UTF-32LE", "CP932");
  char in_bytes[2] = {static_cast<char>(code >> 8), static_cast<char>(code & 0xFF)};
  char* in = code > 0xFF ? in_bytes : in_bytes + 1;
  std::size_t in_left = code > 0xFF ? 2 : 1;
  unsigned char out[4];
  char* out_at = reinterpret_cast<char*>(out);
  std::size_t out_left = 4;
  iconv(converter, nullptr, nullptr, nullptr, nullptr);
  if (iconv(converter, &in, &in_left, &out_at, &out_left) == static_cast<std::size_t>(-1)) return -1;
  return out[0] | out[1] << 8 | out[2] << 16;
}

TEST(Conv, SpleenFromPcfAndBdfEqualsThePcf) {
  if (!have(SPLEEN_PCF) || !have_command("pcf2bdf"))
    GTEST_SKIP() << "fonts-spleen and pcf2bdf are not installed";
  TempDir dir;
  ASSERT_TRUE(shell(dir.path(), std::string("zcat ") + SPLEEN_PCF + " > spleen.pcf"));
  ASSERT_TRUE(shell(dir.path(), "pcf2bdf -o spleen.bdf spleen.pcf"));
  bdf::Font reference = bdf::parse(fixture::read_file(dir / "spleen.bdf"));
  ASSERT_EQ(16, reference.ascent + reference.descent);
  for (std::string input : {std::string(SPLEEN_PCF), std::string("spleen.bdf")}) {
    SCOPED_TRACE(input);
    Result r = conv(dir.path(), {"--type", "single", "--encoding", "unicode", input, "out.fnt"});
    ASSERT_EQ(0, r.status) << r.err;
    Fontx out = read_fontx(fixture::read_file(dir / "out.fnt"));
    EXPECT_EQ(8, out.width);
    EXPECT_EQ(16, out.height);
    EXPECT_EQ(0, out.type);
    EXPECT_EQ("Spleen", out.name);
    int compared = 0;
    for (int code = 0; code < 256; ++code) {
      auto found = reference.chars.find(code);
      std::vector<std::string> expected =
          found == reference.chars.end()
              ? std::vector<std::string>(16, std::string(8, '.'))
              : bdf::in_cell(found->second, 8, 16, reference.ascent);
      compared += found != reference.chars.end();
      EXPECT_EQ(expected, out.glyphs[static_cast<std::uint16_t>(code)]) << "code " << code;
    }
    EXPECT_GT(compared, 180);
    EXPECT_NE(std::string::npos, r.err.find(": out.fnt: 256 glyphs, "));
  }
}

// Where FreeType itself puts the ink of a character rendered at 16 pixels
// as otf2bdf renders it: the top of its ink above the baseline, and its left
// edge right of the pen. (otf2bdf's own offsets are a row off for some
// glyphs: it trims blank rows of a bitmap without moving the offset.)
struct InkPlace {
  int top = 0, left = 0;
  bool blank = true;
};

std::map<long, InkPlace> freetype_ink_places(const char* path, const std::vector<long>& chars) {
  std::map<long, InkPlace> places;
  FT_Library library;
  FT_Face face;
  if (FT_Init_FreeType(&library) != 0) return places;
  if (FT_New_Face(library, path, 0, &face) == 0 && FT_Set_Pixel_Sizes(face, 0, 16) == 0) {
    for (long c : chars) {
      if (FT_Load_Char(face, static_cast<FT_ULong>(c), FT_LOAD_RENDER | FT_LOAD_MONOCHROME) != 0)
        continue;
      const FT_Bitmap& b = face->glyph->bitmap;
      std::vector<std::string> rows;
      for (unsigned y = 0; y < b.rows; ++y) {
        std::string row;
        for (unsigned x = 0; x < b.width; ++x)
          row += b.buffer[y * b.pitch + x / 8] & (0x80 >> (x % 8)) ? '#' : '.';
        rows.push_back(row);
      }
      InkPlace place;
      int left = 0, top = 0;
      place.blank = ink(rows, left, top).empty();
      place.top = face->glyph->bitmap_top - top;
      place.left = face->glyph->bitmap_left + left;
      places[c] = place;
    }
    FT_Done_Face(face);
  }
  FT_Done_FreeType(library);
  return places;
}

TEST(Conv, IpaGothicInkEqualsOtf2bdfOnOneBaseline) {
  if (!have(IPA_GOTHIC) || !have_command("otf2bdf"))
    GTEST_SKIP() << "fonts-ipafont-gothic and otf2bdf are not installed";
  TempDir dir;
  // otf2bdf ends with status 8 even when it has written the whole font.
  shell(dir.path(), std::string("otf2bdf -p 16 -r 72 -o ref.bdf ") + IPA_GOTHIC);
  ASSERT_TRUE(fs::exists(dir / "ref.bdf"));
  bdf::Font reference = bdf::parse(fixture::read_file(dir / "ref.bdf"));
  // The JIS X 0208 set: rows 1 to 8, level 1 and level 2 kanji.
  Result r = conv(dir.path(), {"--size", "16", "--codes", "8140-84BE,889F-9872,989F-EAA4",
                               IPA_GOTHIC, "jis.fnt"});
  ASSERT_EQ(0, r.status) << r.err;
  Fontx out = read_fontx(fixture::read_file(dir / "jis.fnt"));
  EXPECT_EQ(1, out.type);
  EXPECT_EQ(6879u, out.glyphs.size());  // every character of JIS X 0208
  std::vector<long> chars;
  for (const auto& entry : out.glyphs) chars.push_back(cp932_to_unicode(entry.first));
  std::map<long, InkPlace> places = freetype_ink_places(IPA_GOTHIC, chars);
  std::map<int, int> baselines, shifts;
  int equal = 0, clipped = 0;
  for (const auto& [code, rows] : out.glyphs) {
    long code_point = cp932_to_unicode(code);
    ASSERT_GE(code_point, 0) << std::hex << code;
    auto found = reference.chars.find(code_point);
    ASSERT_NE(reference.chars.end(), found) << std::hex << code;
    int left = 0, top = 0, ref_left = 0, ref_top = 0;
    std::vector<std::string> ours = ink(rows, left, top);
    std::vector<std::string> theirs = ink(found->second.rows, ref_left, ref_top);
    const InkPlace& place = places[code_point];
    // Ink that reaches above row 0 or below row 15 of the cell is clipped.
    int bottom = place.top - static_cast<int>(theirs.size());
    if (!theirs.empty() && (place.top > 14 || bottom < -2)) {
      ++clipped;
      continue;
    }
    EXPECT_EQ(theirs, ours) << std::hex << code;
    equal += theirs == ours;
    if (theirs.empty()) continue;
    ++baselines[top + place.top];     // the baseline's row in the cell
    ++shifts[left - place.left];      // full-width glyphs keep their bearing
  }
  EXPECT_GT(equal, 6870);
  EXPECT_LE(clipped, 2);
  EXPECT_NE(std::string::npos, r.err.find(", " + std::to_string(clipped) + " clipped"));
  // IPA Gothic's ascender, 1802 of 2048 units, is 14.08 rows at 16 pixels.
  EXPECT_EQ((std::map<int, int>{{14, baselines[14]}}), baselines) << "one baseline";
  EXPECT_EQ((std::map<int, int>{{0, shifts[0]}}), shifts);
}

TEST(Conv, Fontx2ToBdfAndBack) {
  // Shaped like the DOS/V fonts: every half row of a lead byte an area,
  // 817F and the like left out.
  Font full{.name = "ZENKAKU", .x_size = 16, .y_size = 16, .type = 1};
  for (int lead : {0x81, 0x82, 0x88, 0x89})
    for (auto [lo, hi] : {Area{0x40, 0x7E}, Area{0x80, 0xFC}})
      full.areas.emplace_back(static_cast<std::uint16_t>(lead << 8 | lo),
                              static_cast<std::uint16_t>(lead << 8 | hi));
  Font half{.name = "HANKAKU", .x_size = 8, .y_size = 16};
  // Codes below 100 make a single-byte font unless asked otherwise.
  Font odd{.name = "ODD", .x_size = 12, .y_size = 10, .type = 1, .areas = {{0x0020, 0x007E}}};
  for (const Font& font : {full, half, odd}) {
    SCOPED_TRACE(font.name);
    TempDir dir;
    // The bits past the last dot of a row are no dots, and a conversion
    // leaves them clear: so are they here.
    auto glyph = fixture::pattern(5, fixture::glyph_size(font));
    std::size_t row_bytes = fixture::row_bytes(font.x_size);
    unsigned char last = static_cast<unsigned char>((0xFF00 >> ((font.x_size - 1) % 8 + 1)) & 0xFF);
    std::string bytes = fixture::font_bytes(font, [&](std::uint16_t code) {
      std::string g = glyph(code);
      for (std::size_t at = row_bytes - 1; at < g.size(); at += row_bytes)
        g[at] = static_cast<char>(g[at] & last);
      return g;
    });
    fixture::write_file(dir / "IN.FNT", bytes);
    Result r = conv(dir.path(), {"--encoding", "raw", "IN.FNT", "font.bdf"});
    ASSERT_EQ(0, r.status) << r.err;
    bdf::Font middle = bdf::parse(fixture::read_file(dir / "font.bdf"));
    EXPECT_EQ(font.name, middle.family);
    std::size_t glyphs = font.type == 0 ? 256 : 0;
    for (auto [start, end] : font.areas) glyphs += end - start + 1u;
    EXPECT_EQ(glyphs, middle.chars.size());
    r = conv(dir.path(), {"--encoding", "raw", "--type", font.type == 1 ? "double" : "single",
                          "font.bdf", "BACK.FNT"});
    ASSERT_EQ(0, r.status) << r.err;
    EXPECT_TRUE(fixture::same_bytes(bytes, fixture::read_file(dir / "BACK.FNT")));
  }
}

TEST(Conv, CodesKeepsExactlyTheCodesAsked) {
  TempDir dir;
  Font font{.name = "SRC", .x_size = 16, .y_size = 16, .type = 1,
            .areas = {{0x8140, 0x817E}, {0x8180, 0x81AC}, {0x889F, 0x88FC}}};
  fixture::write_file(dir / "SRC.FNT", fixture::font_bytes(font, 3));
  // 817F, 81AD-81B0 and 824F are not in the font; of them only 824F names a
  // character, so only it counts as missing.
  Result r = conv(dir.path(),
                  {"--codes", "8141-8143,817E-8181,81AC-81B0,824F,88FC", "SRC.FNT", "OUT.FNT"});
  ASSERT_EQ(0, r.status) << r.err;
  Font expected = font;
  expected.areas = {{0x8141, 0x8143}, {0x817E, 0x817E}, {0x8180, 0x8181}, {0x81AC, 0x81AC},
                    {0x88FC, 0x88FC}};
  EXPECT_TRUE(fixture::same_bytes(fixture::font_bytes(expected, 3),
                                  fixture::read_file(dir / "OUT.FNT")));
  EXPECT_EQ("vindrel-conv: OUT.FNT: 8 glyphs, 0 blank, 5 areas, 294 bytes, 1 codes missing, 0 clipped\n",
            r.err);
  EXPECT_EQ("", r.out);
}

TEST(Conv, UnicodeOutputNamesTheGlyphsLeftOut) {
  // Every cell of JIS X 0208's 94 rows as Shift-JIS codes, defined or not,
  // to Unicode BDF: the codes of no character, and those of a character a
  // lower code has (row 13 repeats symbols of row 2), are left out and
  // counted, as glibc's code page 932 tells them; --encoding raw keeps all.
  TempDir dir;
  Font font{.name = "JIS94", .x_size = 16, .y_size = 16, .type = 1};
  std::vector<std::uint16_t> codes;
  for (int lead = 0x81; lead <= 0xEF; lead = lead == 0x9F ? 0xE0 : lead + 1)
    for (auto [first, last] : {std::pair{0x40, 0x7E}, std::pair{0x80, 0xFC}}) {
      font.areas.push_back({static_cast<std::uint16_t>(lead << 8 | first),
                            static_cast<std::uint16_t>(lead << 8 | last)});
      for (int trail = first; trail <= last; ++trail)
        codes.push_back(static_cast<std::uint16_t>(lead << 8 | trail));
    }
  ASSERT_EQ(94u * 94u, codes.size());
  int no_character = 0, second_code = 0;
  std::set<long> seen;
  for (std::uint16_t code : codes) {
    long code_point = cp932_to_unicode(code);
    if (code_point < 0)
      ++no_character;
    else if (!seen.insert(code_point).second)
      ++second_code;
  }
  fixture::write_file(dir / "JIS94.FNT", fixture::font_bytes(font, 5));
  Result r = conv(dir.path(), {"JIS94.FNT", "OUT.bdf"});
  ASSERT_EQ(0, r.status) << r.err;
  const std::size_t kept = seen.size();
  EXPECT_EQ(kept, bdf::parse(fixture::read_file(dir / "OUT.bdf")).chars.size());
  const std::string left_out = std::to_string(no_character + second_code) + " glyphs left out\n";
  EXPECT_EQ("vindrel-conv: warning: " + std::to_string(no_character) +
                " glyphs left out: their codes name no character: 81AD-81B7, 81C0-81C7, "
                "81CF-81D9, ... (" +
                three_digit_groups(no_character - 30) +
                " more); --encoding raw keeps the input's codes\n"
                "vindrel-conv: warning: " +
                std::to_string(second_code) +
                " glyphs left out: each shares its code in this encoding with a glyph of a lower "
                "code, which is kept: 8790-8792, 8795-8797, 879A-879C, ... (" +
                std::to_string(second_code - 9) +
                " more); --encoding raw keeps the input's codes\n"
                "vindrel-conv: OUT.bdf: " +
                std::to_string(kept) + " glyphs, 0 blank, 0 areas, " +
                std::to_string(fs::file_size(dir / "OUT.bdf")) +
                " bytes, 0 codes missing, 0 clipped, " + left_out,
            r.err);
  EXPECT_GT(no_character, 1000);
  EXPECT_GT(second_code, 9);
  // --verbose lists every code, on the same lines.
  r = conv(dir.path(), {"--verbose", "JIS94.FNT", "OUT.bdf"});
  ASSERT_EQ(0, r.status) << r.err;
  EXPECT_EQ(3, std::count(r.err.begin(), r.err.end(), '\n')) << r.err;
  EXPECT_EQ(std::string::npos, r.err.find("more)")) << r.err;
  EXPECT_NE(std::string::npos, r.err.find(": 8790-8792, 8795-8797, 879A-879C, ")) << r.err;
  EXPECT_NE(std::string::npos, r.err.find(", 879A-879C, EEF9; --encoding raw")) << r.err;

  r = conv(dir.path(), {"--encoding", "raw", "JIS94.FNT", "RAW.bdf"});
  ASSERT_EQ(0, r.status) << r.err;
  EXPECT_EQ(codes.size(), bdf::parse(fixture::read_file(dir / "RAW.bdf")).chars.size());
  EXPECT_EQ(std::string::npos, r.err.find("left out")) << r.err;
}

// A BDF font of 8 x 8 cells holding the given codes, each glyph a bar as
// wide as the code's lowest three bits plus one.
std::string bdf_of(const std::vector<std::uint16_t>& codes) {
  std::string out = "STARTFONT 2.1\nFONT -test-gaps-medium-r-normal--8-80-72-72-c-80-iso10646-1\n"
                    "SIZE 8 72 72\nFONTBOUNDINGBOX 8 8 0 -1\nSTARTPROPERTIES 4\n"
                    "FAMILY_NAME \"GAPS\"\nCHARSET_REGISTRY \"ISO10646\"\nCHARSET_ENCODING \"1\"\n"
                    "FONT_ASCENT 7\nENDPROPERTIES\n";
  out += "CHARS " + std::to_string(codes.size()) + "\n";
  for (std::uint16_t code : codes) {
    char bar[8];
    std::snprintf(bar, sizeof bar, "%02X", (0xFF00 >> ((code & 7) + 1)) & 0xFF);
    out += "STARTCHAR c" + std::to_string(code) + "\nENCODING " + std::to_string(code) +
           "\nSWIDTH 1000 0\nDWIDTH 8 0\nBBX 8 1 0 0\nBITMAP\n" + bar + "\nENDCHAR\n";
  }
  return out + "ENDFONT\n";
}

TEST(Conv, AreasPast255AreJoinedAtTheClosestGaps) {
  // 257 codes standing alone, every gap 2 codes wide but two of 1: those two
  // are joined, with a blank glyph in each, to fit 255 areas.
  TempDir dir;
  std::vector<std::uint16_t> codes;
  std::uint16_t code = 0x2000;
  for (int i = 0; i < 257; ++i) {
    codes.push_back(code);
    code = static_cast<std::uint16_t>(code + (i == 10 || i == 200 ? 2 : 3));
  }
  fixture::write_file(dir / "gaps.bdf", bdf_of(codes));
  Result r = conv(dir.path(), {"--encoding", "unicode", "gaps.bdf", "OUT.FNT"});
  ASSERT_EQ(0, r.status) << r.err;
  Font expected{.name = "GAPS", .x_size = 8, .y_size = 8, .type = 1};
  for (int i = 0; i < 257; ++i) {
    if (i == 11 || i == 201)
      expected.areas.back().second = codes[i];
    else
      expected.areas.emplace_back(codes[i], codes[i]);
  }
  ASSERT_EQ(255u, expected.areas.size());
  std::set<std::uint16_t> held(codes.begin(), codes.end());
  EXPECT_TRUE(fixture::same_bytes(
      fixture::font_bytes(expected, [&](std::uint16_t c) {
        std::string glyph(8, '\0');
        // The bar stands on the baseline, row 7 of the cell (ascent 7).
        if (held.count(c)) glyph[6] = static_cast<char>((0xFF00 >> ((c & 7) + 1)) & 0xFF);
        return glyph;
      }),
      fixture::read_file(dir / "OUT.FNT")));
  EXPECT_NE(std::string::npos, r.err.find("259 glyphs, 2 blank, 255 areas")) << r.err;
}

TEST(Conv, BdfGlyphWithABoxButNoBitmapIsBlank) {
  // FreeType reads such a glyph as a box with no bitmap behind it.
  TempDir dir;
  std::string bdf = bdf_of({0x41, 0x42});
  std::size_t at = bdf.find("BITMAP\n", bdf.find("ENCODING 66"));
  bdf.erase(at, bdf.find("ENDCHAR", at) - at);
  fixture::write_file(dir / "nobitmap.bdf", bdf);
  Result r = conv(dir.path(), {"--encoding", "unicode", "nobitmap.bdf", "OUT.FNT"});
  ASSERT_EQ(0, r.status) << r.err;
  Fontx out = read_fontx(fixture::read_file(dir / "OUT.FNT"));
  int left = 0, top = 0;
  EXPECT_FALSE(ink(out.glyphs[0x41], left, top).empty());
  EXPECT_TRUE(ink(out.glyphs[0x42], left, top).empty());
}

TEST(Conv, OutlineFontsOfAnotherSize) {
  // Misaki gothic is drawn on an 8 x 8 grid: at 8 dots its outlines give the
  // designed dots, all within the cell.
  if (!have(MISAKI)) GTEST_SKIP() << "fonts-misaki is not installed";
  TempDir dir;
  Result r = conv(dir.path(), {"--size", "8", "--codes", "82A0-82A2", MISAKI, "M.FNT"});
  ASSERT_EQ(0, r.status) << r.err;
  EXPECT_NE(std::string::npos, r.err.find("3 glyphs, 0 blank, 1 areas, 46 bytes, 0 codes missing, 0 clipped"))
      << r.err;
  Fontx out = read_fontx(fixture::read_file(dir / "M.FNT"));
  int left = 0, top = 0;
  EXPECT_FALSE(ink(out.glyphs[0x82A0], left, top).empty());
}

TEST(Conv, StandardOutputHoldsTheSameFont) {
  TempDir dir;
  Font font{.name = "STD", .x_size = 8, .y_size = 8};
  fixture::write_file(dir / "IN.FNT", fixture::font_bytes(font, 6));
  Result to_file = conv(dir.path(), {"IN.FNT", "OUT.FNT"});
  Result to_stdout = conv(dir.path(), {"IN.FNT", "-"});
  EXPECT_EQ(0, to_file.status);
  EXPECT_EQ(0, to_stdout.status);
  EXPECT_TRUE(fixture::same_bytes(fixture::read_file(dir / "OUT.FNT"), to_stdout.out));
  EXPECT_TRUE(fixture::same_bytes(fixture::font_bytes(font, 6), to_stdout.out));
}

TEST(Conv, HelpAndVersion) {
  TempDir dir;
  Result help = conv(dir.path(), {"--help"});
  EXPECT_EQ(0, help.status);
  EXPECT_EQ(0u, help.out.find("Usage : vindrel-conv [options] INPUT OUTPUT\n"
                              "        vindrel-conv --format lvgl|lvgl-bin|gfx [options] HALF "
                              "FULL OUTPUT\n"));
  Result version = conv(dir.path(), {"--version"});
  EXPECT_EQ(0, version.status);
  EXPECT_EQ("vindrel-conv Rev.1.1\n", version.out);
}

TEST(Conv, BadInputAndOutput) {
  // One line on standard error, status 1, nothing left beside the output,
  // and an existing output untouched.
  struct Case {
    const char* what;
    std::vector<std::string> args;
    std::string error;
  };
  const Case cases[] = {
      {"missing input", {"NONE.ttf", "OUT.FNT"},
       "vindrel-conv: NONE.ttf: cannot open: No such file or directory\n"},
      {"empty input", {"EMPTY.ttf", "OUT.FNT"}, "vindrel-conv: EMPTY.ttf: empty file\n"},
      {"random bytes", {"RANDOM.bin", "OUT.FNT"}, "vindrel-conv: RANDOM.bin: unknown file format\n"},
      {"text FreeType refuses", {"TEXT.bdf", "OUT.FNT"},
       "vindrel-conv: TEXT.bdf: broken file\n"},
      {"truncated TrueType", {"CUT.ttf", "OUT.FNT"},
       have(IPA_GOTHIC) ? "vindrel-conv: CUT.ttf: unknown file format\n"
                        : "vindrel-conv: CUT.ttf: invalid stream operation\n"},
      {"truncated FONTX2", {"CUT.FNT", "OUT.FNT"},
       "vindrel-conv: CUT.FNT: FONTX2 header or code area table is cut short\n"},
      {"FONTX2 glyphs cut", {"SHORT.FNT", "OUT.FNT"},
       "vindrel-conv: SHORT.FNT: the glyph data ends before the glyph of a code\n"},
      {"a folder", {"FOLDER", "OUT.FNT"}, "vindrel-conv: FOLDER: not a regular file\n"},
      {"outline without a size", {"ipag.ttf", "OUT.FNT"},
       "vindrel-conv: ipag.ttf: an outline font needs --size WxH\n"},
      {"read-only folder", {"IN.FNT", "ro/OUT.FNT"},
       "vindrel-conv: ro/OUT.FNT: cannot create a file beside it: Permission denied\n"},
      {"sheet in a read-only folder", {"IN.FNT", "ro/OUT.png"},
       "vindrel-conv: ro/OUT.png: cannot create a file beside it: Permission denied\n"},
      {"C source in a read-only folder", {"--header", "IN.FNT", "ro/OUT.c"},
       "vindrel-conv: ro/OUT.h: cannot create a file beside it: Permission denied\n"},
      {"sheet of a broken font", {"CUT.FNT", "OUT.png"},
       "vindrel-conv: CUT.FNT: FONTX2 header or code area table is cut short\n"},
      {"bad option", {"--type", "triple", "IN.FNT", "OUT.FNT"},
       "vindrel-conv: bad --type 'triple': give single or double\n"},
  };
  AsNobody nobody;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.args[0] == "ipag.ttf" && !have(IPA_GOTHIC)) continue;
    TempDir dir;
    Font font{.name = "IN", .type = 1, .areas = {{0x8140, 0x8150}}};
    std::string good = fixture::font_bytes(font, 1);
    fixture::write_file(dir / "IN.FNT", good);
    fixture::write_file(dir / "EMPTY.ttf", "");
    fixture::write_file(dir / "RANDOM.bin", std::string(4096, '\x5A'));
    fixture::write_file(dir / "TEXT.bdf", "STARTFONT 2.1\nthis is no font\n");
    fixture::write_file(dir / "CUT.FNT", good.substr(0, 20));
    fixture::write_file(dir / "SHORT.FNT", good.substr(0, good.size() - 1));
    if (have(IPA_GOTHIC)) {
      std::string ttf = fixture::read_file(IPA_GOTHIC);
      fixture::write_file(dir / "CUT.ttf", ttf.substr(0, 1000));
      fs::copy_file(IPA_GOTHIC, dir / "ipag.ttf");
    } else {
      fixture::write_file(dir / "CUT.ttf", std::string("\0\1\0\0", 4));
    }
    fs::create_directory(dir / "FOLDER");
    fs::create_directory(dir / "ro");
    const char* outputs[] = {"OUT.FNT", "OUT.png", "ro/OUT.FNT", "ro/OUT.png", "ro/OUT.c", "ro/OUT.h"};
    for (const char* output : outputs) fixture::write_file(dir / output, "old output");
    Launch how = conv_launch();
    fs::permissions(dir / "ro", fs::perms(0555));
    if (as_root()) {  // root writes anywhere: run as another user
      how = nobody.launch(how);
      give_to_nobody(dir.path(), {"ro"});
      ASSERT_FALSE(HasFatalFailure());
    }
    Child child = start_in(dir.path(), c.args, how);
    Result r = finish(child);
    EXPECT_EQ(1, r.status);
    EXPECT_EQ(c.error, r.err);
    EXPECT_EQ("", r.out);
    for (const char* output : outputs) EXPECT_EQ("old output", fixture::read_file(dir / output));
    for (const char* folder : {".", "ro"})
      for (auto& entry : fs::directory_iterator(dir / folder))
        EXPECT_EQ(std::string::npos, entry.path().filename().string().find("$t$"))
            << entry.path();
  }
}


// A code recoded by glibc's iconv from charset `from` to `to`: its
// `length` bytes (high byte first) in, the bytes out as one number, high
// byte first; -1 when iconv has no conversion.
long recode(const char* from, const char* to, std::uint32_t code, std::size_t length) {
  iconv_t converter = iconv_open(to, from);
  if (converter == reinterpret_cast<iconv_t>(-1)) return -1;
  char in_bytes[2] = {static_cast<char>(code >> 8), static_cast<char>(code & 0xFF)};
  char* in = length == 2 ? in_bytes : in_bytes + 1;
  unsigned char out[8];
  char* out_at = reinterpret_cast<char*>(out);
  std::size_t out_left = sizeof out;
  std::size_t result = iconv(converter, &in, &length, &out_at, &out_left);
  iconv_close(converter);
  if (result == static_cast<std::size_t>(-1) || length != 0) return -1;
  long value = 0;
  for (std::size_t i = 0; i < sizeof out - out_left; ++i) value = value << 8 | out[i];
  return value;
}

bool blank(const std::vector<std::string>& rows) {
  for (const std::string& row : rows)
    if (row.find('#') != std::string::npos) return false;
  return true;
}

// The glyphs of a converted font by code, full cells of '#' and '.': a
// FONTX2 font's every code, a BDF font's characters.
std::map<long, std::vector<std::string>> glyphs_of(const fs::path& output, int& width,
                                                   int& height) {
  std::map<long, std::vector<std::string>> glyphs;
  std::string bytes = fixture::read_file(output);
  if (output.extension() == ".bdf") {
    bdf::Font font = bdf::parse(bytes);
    width = font.bbx_width;
    height = font.bbx_height;
    for (const auto& [code, c] : font.chars)
      glyphs[code] = bdf::in_cell(c, width, height, font.ascent);
  } else {
    Fontx font = read_fontx(bytes);
    width = font.width;
    height = font.height;
    for (const auto& [code, rows] : font.glyphs) glyphs[code] = rows;
  }
  return glyphs;
}

TEST(Conv, X11FontsOfOtherCharsetsLandOnTheirCodes) {
  // Debian's JIS, JIS X 0201, Latin-2 and KOI8-R fonts converted with the
  // default encoding or --encoding unicode: each glyph of the PCF, as
  // pcf2bdf reads it, lands dot for dot on the codes glibc's tables give its
  // code, and every other code of the output is blank.
  if (!have_command("pcf2bdf")) GTEST_SKIP() << "pcf2bdf is not installed";
  using Codes = std::vector<long>;
  auto jis = [](long code) {  // as EUC-JP bytes to Shift-JIS
    long sjis = recode("EUC-JP", "SHIFT_JIS", static_cast<std::uint32_t>(code | 0x8080), 2);
    return sjis > 0xFF ? Codes{sjis} : Codes{};
  };
  auto jis_x0201 = [](long code) {
    return code <= 0x7F || (code >= 0xA1 && code <= 0xDF) ? Codes{code} : Codes{};
  };
  auto latin2 = [](long code) {
    long code_point = recode("ISO-8859-2", "UTF-32BE", static_cast<std::uint32_t>(code), 1);
    return code_point >= 0 ? Codes{code_point} : Codes{};
  };
  // Every double-byte code of a character in code page 932.
  std::map<long, Codes> cp932_codes;
  for (std::uint32_t code = 0x8140; code <= 0xFCFC; ++code)
    if (long code_point = cp932_to_unicode(static_cast<std::uint16_t>(code)); code_point >= 0)
      cp932_codes[code_point].push_back(static_cast<long>(code));
  auto koi8r = [&](long code) {
    long code_point = recode("KOI8-R", "UTF-32BE", static_cast<std::uint32_t>(code), 1);
    return cp932_codes.count(code_point) ? cp932_codes[code_point] : Codes{};
  };
  struct Case {
    const char* font;
    std::vector<std::string> args;
    const char* output;
    std::function<Codes(long)> codes;
    std::vector<std::pair<long, long>> known;  // the font's code, the output's
    std::size_t at_least;                      // glyphs that land
  };
  const std::vector<std::pair<long, long>> kana = {{0x2422, 0x82A0}, {0x3021, 0x889F}};
  const Case cases[] = {
      {K14, {}, "OUT.FNT", jis, kana, 6877},
      {JISKAN16, {}, "OUT.FNT", jis, kana, 6877},
      {J90_16, {}, "OUT.FNT", jis, {{0x3021, 0x889F}, {0x7426, 0xEAA4}}, 6879},
      {J78_16, {}, "OUT.FNT", jis, kana, 6802},
      {KANA_7X14, {"--type", "single"}, "OUT.FNT", jis_x0201, {{0x41, 0x41}, {0xB1, 0xB1}}, 190},
      {KANA_8X16, {"--type", "single"}, "OUT.FNT", jis_x0201, {{0xDF, 0xDF}}, 189},
      {KANA_A18, {"--type", "single"}, "OUT.FNT", jis_x0201, {{0xB1, 0xB1}}, 158},
      {LATIN2_7X14, {"--encoding", "unicode"}, "out.bdf", latin2, {{0xA1, 0x104}, {0xB3, 0x142}},
       223},
      // A half-width font is single-byte unless asked: code page 932 holds
      // Cyrillic in double-byte codes.
      {KOI8R_6X13, {"--type", "double"}, "OUT.FNT", koi8r, {{0xC1, 0x8470}, {0xE1, 0x8440}}, 80},
  };
  int tried = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.font);
    if (!have(c.font)) continue;
    ++tried;
    TempDir dir;
    ASSERT_TRUE(shell(dir.path(),
                      std::string("zcat ") + c.font + " > in.pcf && pcf2bdf -o ref.bdf in.pcf"));
    bdf::Font reference = bdf::parse(fixture::read_file(dir / "ref.bdf"));
    std::vector<std::string> args = c.args;
    args.insert(args.end(), {c.font, c.output});
    Result r = conv(dir.path(), args);
    ASSERT_EQ(0, r.status) << r.err;
    int width = 0, height = 0;
    std::map<long, std::vector<std::string>> glyphs = glyphs_of(dir / c.output, width, height);
    auto drawn = [&](long code) {
      return bdf::in_cell(reference.chars[code], width, height, reference.ascent);
    };
    for (auto [code, out] : c.known) {
      EXPECT_FALSE(blank(drawn(code))) << std::hex << code;
      EXPECT_EQ(drawn(code), glyphs[out]) << std::hex << code << " at " << out;
    }
    std::map<long, long> expected;  // the output's code, the font's
    for (const auto& entry : reference.chars)
      for (long out : c.codes(entry.first)) expected.emplace(out, entry.first);
    EXPECT_GE(expected.size(), c.at_least);
    int wrong = 0;
    for (const auto& [out, code] : expected)
      if (drawn(code) != glyphs[out] && wrong++ == 0)
        ADD_FAILURE() << "the glyph of " << std::hex << code << " is not at " << out;
    for (const auto& [out, rows] : glyphs)
      if (!expected.count(out) && !blank(rows) && wrong++ == 0)
        ADD_FAILURE() << "a glyph at " << std::hex << out;
    EXPECT_EQ(0, wrong);
  }
  if (tried == 0) GTEST_SKIP() << "xfonts-base and xfonts-intl-japanese are not installed";
}

TEST(Conv, X11FontOfAJisCharsetWithoutARuleIsRefused) {
  if (!have(JKSP16)) GTEST_SKIP() << "xfonts-intl-japanese is not installed";
  TempDir dir;
  Result r = conv(dir.path(), {JKSP16, "OUT.FNT"});
  EXPECT_EQ(1, r.status);
  EXPECT_EQ(std::string("vindrel-conv: ") + JKSP16 +
                ": the input's codes are not Unicode; give --encoding raw to keep them\n",
            r.err);
  EXPECT_FALSE(fs::exists(dir / "OUT.FNT"));
}

// A BDF font of 8 x 8 cells in the charset `registry`-`encoding` holding
// `codes`; each glyph shows its code: a full first row, then the code's
// high and low bytes as rows of dots.
std::string coded_bdf(const std::string& registry, const std::string& encoding,
                      const std::vector<std::uint32_t>& codes) {
  std::string out = "STARTFONT 2.1\nFONT -test-coded-medium-r-normal--8-80-72-72-c-80-" + registry +
                    "-" + encoding +
                    "\nSIZE 8 72 72\nFONTBOUNDINGBOX 8 8 0 -1\nSTARTPROPERTIES 5\n"
                    "FAMILY_NAME \"CODED\"\nCHARSET_REGISTRY \"" + registry +
                    "\"\nCHARSET_ENCODING \"" + encoding +
                    "\"\nFONT_ASCENT 7\nFONT_DESCENT 1\nENDPROPERTIES\n";
  out += "CHARS " + std::to_string(codes.size()) + "\n";
  for (std::uint32_t code : codes) {
    char rows[32];
    std::snprintf(rows, sizeof rows, "FF\n%02X\n%02X\n", (code >> 8) & 0xFF, code & 0xFF);
    out += "STARTCHAR c" + std::to_string(code) + "\nENCODING " + std::to_string(code) +
           "\nSWIDTH 1000 0\nDWIDTH 8 0\nBBX 8 8 0 -1\nBITMAP\n" + rows + "00\n00\n00\n00\n00\n" +
           "ENDCHAR\n";
  }
  return out + "ENDFONT\n";
}

// The code a glyph of coded_bdf() shows.
long shown_code(const std::vector<std::string>& rows) {
  if (rows.size() < 3 || rows[0] != "########") return -1;
  long code = 0;
  for (int r = 1; r <= 2; ++r)
    for (char dot : rows[r]) code = code << 1 | (dot == '#');
  return code;
}

TEST(Conv, CharsetsOfBdfAndPcfInputs) {
  // Which input code's glyph each output code gets, as BDF written here
  // and as PCF (through bdftopcf, which FreeType reads apart from BDF).
  struct Case {
    const char* what;
    const char *registry, *encoding;
    std::vector<std::uint32_t> codes;
    std::vector<std::string> args;
    const char* output;
    std::map<long, long> glyphs;  // the output's code, the input's
  };
  const Case cases[] = {
      {"JIS X 0208 to Shift-JIS", "JISX0208.1983", "0",
       {0x2121, 0x2422, 0x3021, 0x4F53, 0x5021, 0x7426, 0x7F21}, {}, "OUT.FNT",
       {{0x8140, 0x2121}, {0x82A0, 0x2422}, {0x889F, 0x3021}, {0x9872, 0x4F53},
        {0x989F, 0x5021}, {0xEAA4, 0x7426}}},
      {"JIS X 0208 to Unicode: code page 932's characters", "JISX0208.1990", "0",
       {0x2141, 0x2422}, {"--encoding", "unicode"}, "out.bdf",
       {{0x3042, 0x2422}, {0xFF5E, 0x2141}}},
      {"JIS C 6226", "JISC6226.1978", "0", {0x3021}, {}, "OUT.FNT", {{0x889F, 0x3021}}},
      {"JIS X 0213 plane 1 past JIS X 0208's rows", "JISX0213.2004", "1",
       {0x2121, 0x2D21, 0x7921}, {}, "OUT.FNT",
       {{0x8140, 0x2121}, {0x8740, 0x2D21}, {0xED40, 0x7921}}},
      {"JIS X 0213 to Unicode: Shift_JIS-2004 where code page 932 differs", "JISX0213.2004",
       "1", {0x2121, 0x7921}, {"--encoding", "unicode"}, "out.bdf",
       {{0x3000, 0x2121}, {0x7843, 0x7921}}},
      {"JIS X 0201: ASCII and katakana as they stand", "JISX0201.1976", "0",
       {0x41, 0x5C, 0xA0, 0xB1, 0xDF}, {"--type", "single"}, "OUT.FNT",
       {{0x41, 0x41}, {0x5C, 0x5C}, {0xB1, 0xB1}, {0xDF, 0xDF}}},
      {"code page 932 as it stands, the user-defined area too", "MICROSOFT", "CP932",
       {0x8140, 0x82A0, 0xF040, 0xF9FC}, {}, "OUT.FNT",
       {{0x8140, 0x8140}, {0x82A0, 0x82A0}, {0xF040, 0xF040}, {0xF9FC, 0xF9FC}}},
      {"code page 932 to Unicode", "MICROSOFT", "CP932", {0x8140, 0x82A0, 0xF040, 0xF9FC},
       {"--encoding", "unicode"}, "out.bdf",
       {{0x3000, 0x8140}, {0x3042, 0x82A0}, {0xE000, 0xF040}, {0xE757, 0xF9FC}}},
      {"Unicode's private use to the user-defined area", "ISO10646", "1", {0xE000, 0xE757},
       {}, "OUT.FNT", {{0xF040, 0xE000}, {0xF9FC, 0xE757}}},
      {"ISO 8859-5 to Shift-JIS", "ISO8859", "5", {0x41, 0xB0, 0xD0}, {}, "OUT.FNT",
       {{0x8440, 0xB0}, {0x8470, 0xD0}}},
      {"KOI8-R to Unicode", "KOI8", "R", {0xC1, 0xE1}, {"--encoding", "unicode"}, "out.bdf",
       {{0x410, 0xE1}, {0x430, 0xC1}}},
  };
  const bool pcf = have_command("bdftopcf");
  for (const Case& c : cases)
    for (const char* input : {"in.bdf", "in.pcf"}) {
      SCOPED_TRACE(std::string(c.what) + ", " + input);
      if (input[3] == 'p' && !pcf) continue;
      TempDir dir;
      fixture::write_file(dir / "in.bdf", coded_bdf(c.registry, c.encoding, c.codes));
      if (input[3] == 'p') {
        ASSERT_TRUE(shell(dir.path(), "bdftopcf -o in.pcf in.bdf"));
      }
      std::vector<std::string> args = c.args;
      args.insert(args.end(), {input, c.output});
      Result r = conv(dir.path(), args);
      ASSERT_EQ(0, r.status) << r.err;
      int width = 0, height = 0;
      std::map<long, long> glyphs;
      for (const auto& [code, rows] : glyphs_of(dir / c.output, width, height))
        if (!blank(rows)) glyphs[code] = shown_code(rows);
      EXPECT_EQ(c.glyphs, glyphs);
    }
  if (!pcf) GTEST_SKIP() << "bdftopcf is not installed: BDF only";
}

TEST(Conv, ItsOwnCodePage932BdfReadsBackAsShiftJis) {
  // A FONTX2 font to BDF in Shift-JIS, and back with the default encoding:
  // the same bytes, the user-defined area and the single-byte codes too.
  Font full{.name = "ZENKAKU", .x_size = 16, .y_size = 16, .type = 1,
            .areas = {{0x8140, 0x817E}, {0x8180, 0x81AC}, {0x889F, 0x88FC}, {0xF040, 0xF07E}}};
  Font half{.name = "HANKAKU", .x_size = 8, .y_size = 16};
  for (const Font& font : {full, half}) {
    SCOPED_TRACE(font.name);
    TempDir dir;
    std::string bytes = fixture::font_bytes(font, 7);
    fixture::write_file(dir / "IN.FNT", bytes);
    Result r = conv(dir.path(), {"--encoding", "sjis", "IN.FNT", "font.bdf"});
    ASSERT_EQ(0, r.status) << r.err;
    bdf::Font middle = bdf::parse(fixture::read_file(dir / "font.bdf"));
    EXPECT_EQ("MICROSOFT", middle.registry);
    EXPECT_EQ("CP932", middle.encoding);
    r = conv(dir.path(), {"--type", font.type == 1 ? "double" : "single", "font.bdf", "BACK.FNT"});
    ASSERT_EQ(0, r.status) << r.err;
    EXPECT_TRUE(fixture::same_bytes(bytes, fixture::read_file(dir / "BACK.FNT")));
  }
}

}  // namespace
