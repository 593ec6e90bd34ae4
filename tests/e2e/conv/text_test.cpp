// vindrel-conv --text: fonts cut to the characters of a text.
#include <gtest/gtest.h>

#include "conv_tool.h"

namespace {

using namespace run_tool;
using namespace conv_tool;

// UI strings as a firmware project keeps them: a byte-order mark, CR LF
// lines, ASCII, half-width katakana, kanji, and two characters code page
// 932 has no code for (the euro sign, an emoji).
const char UI_TEXT[] =
    "\xEF\xBB\xBF" "Ab \xEF\xBD\xB1\xE6\xBC\xA2\r\n"   // "Ab ｱ漢"
    "\xE2\x82\xAC\xE5\xAD\x97\r\n"                     // "€字"
    "Z\xF0\x9F\x98\x80" "A\xE6\xBC\xA2\r\n";          // "Z😀A漢"

const char UI_MISSING[] =
    "vindrel-conv: ui.txt:2:1: '\xE2\x82\xAC' U+20AC: no code in code page 932\n"
    "vindrel-conv: ui.txt:3:2: '\xF0\x9F\x98\x80' U+1F600: no code in code page 932\n";

struct TextFonts {
  TextFonts() {
    fixture::write_file(dir / "ui.txt", UI_TEXT);
    fixture::write_file(dir / "HALF.FNT", fixture::font_bytes(Font{.name = "HALF"}, 3));
    fixture::write_file(dir / "FULL.FNT",
                        fixture::font_bytes(Font{.name = "FULL", .x_size = 16, .type = 1,
                                                 .areas = {{0x8140, 0x84FC}, {0x889F, 0x9FFC}}},
                                            5));
  }
  TempDir dir;
};

TEST(ConvText, TheCharactersOfATextChooseTheCodes) {
  TextFonts fonts;
  // A character without a code fails the run, which names each one.
  Result r = conv(fonts.dir.path(), {"--text", "ui.txt", "FULL.FNT", "OUT.FNT"});
  EXPECT_EQ(1, r.status);
  EXPECT_EQ(std::string(UI_MISSING) +
                "vindrel-conv: ui.txt: 2 characters have no code in code page 932; "
                "--allow-missing makes the font without them\n",
            r.err);
  EXPECT_FALSE(fs::exists(fonts.dir / "OUT.FNT"));

  // --allow-missing lists them and makes the font of the others: the kanji
  // 8ABF and 8E9A, and ASCII and katakana in the half-width font.
  r = conv(fonts.dir.path(), {"--allow-missing", "--text", "ui.txt", "FULL.FNT", "OUT.FNT"});
  ASSERT_EQ(0, r.status) << r.err;
  EXPECT_EQ(0u, r.err.find(UI_MISSING)) << r.err;
  EXPECT_NE(std::string::npos, r.err.find("OUT.FNT: 2 glyphs, 0 blank, 2 areas")) << r.err;
  Fontx full = read_fontx(fixture::read_file(fonts.dir / "OUT.FNT"));
  EXPECT_EQ((std::vector<Area>{{0x8ABF, 0x8ABF}, {0x8E9A, 0x8E9A}}), full.areas);

  r = conv(fonts.dir.path(), {"--allow-missing", "--text", "ui.txt", "HALF.FNT", "OUT.FNT"});
  ASSERT_EQ(0, r.status) << r.err;
  Fontx half = read_fontx(fixture::read_file(fonts.dir / "OUT.FNT"));
  Fontx input = read_fontx(fixture::read_file(fonts.dir / "HALF.FNT"));
  std::vector<int> drawn;
  for (const auto& [code, rows] : half.glyphs) {
    int left = 0, top = 0;
    if (!ink(rows, left, top).empty()) {
      drawn.push_back(code);
      EXPECT_EQ(input.glyphs[code], rows) << code;
    }
  }
  EXPECT_EQ((std::vector<int>{0x20, 0x41, 0x5A, 0x62, 0xB1}), drawn);
}

TEST(ConvText, LookalikesTakeCodePage932sCode) {
  // A WAVE DASH (U+301C), which code page 932 has no code for, takes the
  // code of its look-alike U+FF5E, 8160, as U+2212 MINUS SIGN takes 817C's:
  // no line, and the font holds those glyphs.
  TextFonts fonts;
  fixture::write_file(fonts.dir / "dash.txt", "\xE3\x80\x9C\xE2\x88\x92\n");
  Result r = conv(fonts.dir.path(), {"--text", "dash.txt", "FULL.FNT", "OUT.FNT"});
  ASSERT_EQ(0, r.status) << r.err;
  EXPECT_EQ(0u, r.err.find("vindrel-conv: OUT.FNT: 2 glyphs, 0 blank, 2 areas, ")) << r.err;
  EXPECT_NE(std::string::npos, r.err.find(" bytes, 0 codes missing, 0 clipped\n")) << r.err;
  Fontx full = read_fontx(fixture::read_file(fonts.dir / "OUT.FNT"));
  EXPECT_EQ((std::vector<Area>{{0x8160, 0x8160}, {0x817C, 0x817C}}), full.areas);
  Fontx input = read_fontx(fixture::read_file(fonts.dir / "FULL.FNT"));
  EXPECT_EQ(input.glyphs[0x8160], full.glyphs[0x8160]);
}

TEST(ConvText, JoinsCodesAndReadsStandardInput) {
  TextFonts fonts;
  Result r = conv(fonts.dir.path(), {"--codes", "8140-8142", "--allow-missing", "--text",
                                     "ui.txt", "FULL.FNT", "OUT.FNT"});
  ASSERT_EQ(0, r.status) << r.err;
  EXPECT_EQ((std::vector<Area>{{0x8140, 0x8142}, {0x8ABF, 0x8ABF}, {0x8E9A, 0x8E9A}}),
            read_fontx(fixture::read_file(fonts.dir / "OUT.FNT")).areas);

  // Unicode codes: every character below U+10000 has one.
  r = conv(fonts.dir.path(), {"--encoding", "unicode", "--allow-missing", "--text", "ui.txt",
                              "FULL.FNT", "OUT.FNT"});
  ASSERT_EQ(0, r.status) << r.err;
  EXPECT_EQ(0u, r.err.find("vindrel-conv: ui.txt:3:2: '\xF0\x9F\x98\x80' U+1F600: no code below "
                           "U+10000\nvindrel-conv: OUT.FNT"))
      << r.err;
  EXPECT_EQ((std::vector<Area>{{0x5B57, 0x5B57}, {0x6F22, 0x6F22}}),
            read_fontx(fixture::read_file(fonts.dir / "OUT.FNT")).areas);

  struct { std::string text, err; } refused[] = {
      {"\xEF\xBB\xBF" "ok\r\n\xE6\xBC", "vindrel-conv: -: not UTF-8 at line 2, column 1\n"},
      {"\xE2\x82\xAC\n",
       "vindrel-conv: -:1:1: '\xE2\x82\xAC' U+20AC: no code in code page 932\n"
       "vindrel-conv: -: no character with a code\n"},
      {"\r\n", "vindrel-conv: -: no character with a code\n"},
  };
  for (auto& c : refused) {
    fixture::write_file(fonts.dir / "in.txt", c.text);
    r = run_tool::run_in(fonts.dir.path(),
                         {"-c", "\"$0\" --allow-missing --text - FULL.FNT OUT2.FNT < in.txt",
                          VINDREL_CONV_PATH},
                         "sh", "/bin/sh");
    EXPECT_EQ(1, r.status) << c.text;
    EXPECT_EQ(c.err, r.err) << c.text;
  }
}

TEST(ConvText, EachPlaceOfACharacterWithoutACodeIsListed) {
  // A character's code is found once however often it stands, yet each of
  // its places is listed, in text order: the euro sign of the basic plane
  // and the emoji beyond it twice each, between characters that have codes
  // (a WAVE DASH taking its look-alike's, a kanji).
  TextFonts fonts;
  fixture::write_file(fonts.dir / "again.txt",
                      "\xE2\x82\xAC" "A\xF0\x9F\x98\x80\n"           // "€A😀"
                      "\xE2\x82\xAC\xF0\x9F\x98\x80\xE3\x80\x9C\xE6\xBC\xA2\n");  // "€😀〜漢"
  const std::string euro = "'\xE2\x82\xAC' U+20AC: ", emoji = "'\xF0\x9F\x98\x80' U+1F600: ";
  const std::string sjis = "no code in code page 932\n", unicode = "no code below U+10000\n";
  struct Case {
    std::vector<std::string> options;
    int status;
    std::string err;  // its start
  } cases[] = {
      {{}, 1,
       "vindrel-conv: again.txt:1:1: " + euro + sjis + "vindrel-conv: again.txt:1:3: " + emoji +
           sjis + "vindrel-conv: again.txt:2:1: " + euro + sjis +
           "vindrel-conv: again.txt:2:2: " + emoji + sjis +
           "vindrel-conv: again.txt: 4 characters have no code in code page 932; "
           "--allow-missing makes the font without them\n"},
      {{"--encoding", "unicode", "--allow-missing"}, 0,
       "vindrel-conv: again.txt:1:3: " + emoji + unicode + "vindrel-conv: again.txt:2:2: " +
           emoji + unicode + "vindrel-conv: OUT.FNT: "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.err);
    std::vector<std::string> args = c.options;
    args.insert(args.end(), {"--text", "again.txt", "FULL.FNT", "OUT.FNT"});
    Result r = conv(fonts.dir.path(), args);
    EXPECT_EQ(c.status, r.status);
    EXPECT_EQ(0u, r.err.find(c.err)) << r.err;
  }
}

}  // namespace

