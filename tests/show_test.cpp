// vindrel-show on fixture fonts: its header lines, glyph art and reports.
#include <gtest/gtest.h>

#include "run_tool.h"

namespace {

using namespace run_tool;

// Report numbers of vindrel_show.cpp, as in the tool's output.
constexpr int SHOW_OPEN = 55;
constexpr int SHOW_HEADER = 57;
// Bad area tables and files that end inside the table share this number, so only the message tells
// those two refusals apart.
constexpr int SHOW_TABLE = 60;
constexpr int SHOW_CODE = 79;
constexpr int SHOW_GLYPH = 84;

Result show(const fs::path& dir, const std::vector<std::string>& args) {
  return run_in(dir, args, "vindrel-show", VINDREL_SHOW_PATH);
}

// The number is padded to five digits: SHOW_CODE gives "vindrel-show Rev.1.1 : 00079 : " before
// the message. The caller supplies the closing newline.
std::string show_report(int line, const std::string& message) {
  char number[16];
  std::snprintf(number, sizeof number, "%05d", line);
  return "vindrel-show Rev.1.1 : " + std::string(number) + " : " + message;
}

// 12 x 3 glyphs, rows of two bytes; 8141 is drawn, the others are blank.
const Font ART{.name = "ART", .x_size = 12, .y_size = 3, .type = 1,
               .areas = {{0x8140, 0x8142}, {0x8150, 0x814F}}};

// Each row fills the high 12 bits of its two bytes: 80 10 is 1000 0000 0001, drawn "#..........#",
// and the low four bits of the second byte are padding.
std::string art_glyph(std::uint16_t code) {
  if (code != 0x8141) return std::string(6, '\0');
  return std::string("\x80\x10" "\x55\x50" "\xFF\xF0", 6);
}

// The second area ends one below its start, so it counts 814F - 8150 + 1 = 0 glyphs; it is still
// listed and counted among the areas.
const char ART_HEADER[] =
    "Font name : ART\n"
    "Size      : 12 x 3 dots, 6 bytes a glyph\n"
    "Type      : double-byte\n"
    "Areas     : 2\n"
    "  8140-8142      3 glyphs\n"
    "  8150-814f      0 glyphs\n";

const char USAGE[] =
    "Usage : vindrel-show fontfile [code[-code]]\n"
    "        vindrel-show --check fontfile... | --check --pair half full\n";

struct ShowFont {
  // The members are built before this body runs, so `dir` exists although it is declared further
  // down.
  ShowFont() { fixture::write_file(dir / "ART.FNT", fixture::font_bytes(ART, art_glyph)); }
  Result run(const std::vector<std::string>& args) { return show(dir.path(), args); }
  TempDir dir;
};

TEST(Show, HeaderAndAreas) {
  ShowFont font;
  Result r = font.run({"ART.FNT"});
  EXPECT_EQ(0, r.status);
  EXPECT_EQ(ART_HEADER, r.out);
  EXPECT_EQ("", r.err);
}

TEST(Show, GlyphArt) {
  ShowFont font;
  Result r = font.run({"ART.FNT", "8141-8142"});
  EXPECT_EQ(0, r.status);
  EXPECT_EQ(std::string(ART_HEADER) +
                "\n8141\n"
                "#..........#\n"
                ".#.#.#.#.#.#\n"
                "############\n"
                "\n8142\n"
                "............\n"
                "............\n"
                "............\n",
            r.out);
}

TEST(Show, SingleByteCodes) {
  TempDir dir;
  Font half{.name = "HALF", .x_size = 4, .y_size = 2};
  // Four dots take the high half of a byte: F0 draws "####" and 90, 1001 in binary, draws "#..#".
  fixture::write_file(dir / "H.FNT", fixture::font_bytes(half, [](std::uint16_t code) {
    return code == 0x41 ? std::string("\xF0\x90", 2) : std::string(2, '\0');
  }));
  Result r = show(dir.path(), {"H.FNT", "41"});
  EXPECT_EQ(0, r.status);
  EXPECT_EQ("Font name : HALF\n"
            "Size      : 4 x 2 dots, 2 bytes a glyph\n"
            "Type      : single-byte\n"
            "\n41\n####\n#..#\n",
            r.out);
}

TEST(Show, Refusals) {
  ShowFont font;
  // The header is printed before the code is looked at, so each refusal follows it on standard
  // output. 8143 is one past the first area; 8140-8150 runs across the gap and is reported by its
  // first code, although 8140 itself exists.
  struct { std::vector<std::string> args; std::string after_header; } cases[] = {
      {{"ART.FNT", "8143"}, show_report(SHOW_CODE, "Code is not exist in Font file.[8143]\n")},
      {{"ART.FNT", "8140-8150"}, show_report(SHOW_CODE, "Code is not exist in Font file.[8140]\n")},
      {{"ART.FNT", "8140-81XY"}, show_report(SHOW_CODE, "Code format error !! [8140]\n")},
      {{"ART.FNT", "41"}, show_report(SHOW_CODE, "Code format error !! [41]\n")},
  };
  for (auto& c : cases) {
    Result r = font.run(c.args);
    EXPECT_EQ(1, r.status) << c.args[1];
    EXPECT_EQ(ART_HEADER + c.after_header, r.out) << c.args[1];
  }
}

TEST(Show, BadFiles) {
  ShowFont font;
  std::string bytes = fixture::font_bytes(ART, art_glyph);
  fixture::write_file(font.dir / "NOT.FNT", "FONTX1" + bytes.substr(6));
  // Twenty bytes hold the 17-byte header, the area count and just two bytes of the table, so the
  // read fails in the table and not in the header.
  fixture::write_file(font.dir / "SHORT.FNT", bytes.substr(0, 20));
  // The missing byte belongs to 8142, the last glyph stored, so the header and table still read
  // well and only drawing that glyph fails.
  fixture::write_file(font.dir / "CUT.FNT", bytes.substr(0, bytes.size() - 1));
  Font broken = ART;
  // An end one below the start passes as an empty area, as in ART; this one lies 16 below its
  // start and is refused.
  broken.areas = {{0x8140, 0x8142}, {0x8150, 0x8140}};
  fixture::write_file(font.dir / "BROKEN.FNT", fixture::header_bytes(broken) +
                                                   fixture::table_bytes(broken.areas));
  // Faults found up to the table leave no header in the output; the cut glyph is met later, so its
  // report follows the header, with no "8142" title between them.
  struct { std::vector<std::string> args; std::string out; } cases[] = {
      {{}, USAGE},
      {{"A", "B", "C"}, USAGE},
      {{"NONE.FNT"}, show_report(SHOW_OPEN, "Font file[NONE.FNT] open error !!\n")},
      {{"NOT.FNT"}, show_report(SHOW_HEADER, "Font_id is not 'FONTX2' in font file[NOT.FNT].\n")},
      {{"SHORT.FNT"}, show_report(SHOW_TABLE, "Font file[SHORT.FNT] read error !!\n")},
      {{"BROKEN.FNT"},
       show_report(SHOW_TABLE, "Code area is broken in font file[BROKEN.FNT].\n")},
      {{"CUT.FNT", "8142"}, std::string(ART_HEADER) +
                                show_report(SHOW_GLYPH, "Font file[CUT.FNT] read error !!\n")},
  };
  for (auto& c : cases) {
    Result r = font.run(c.args);
    // The label is the expected output because the first case has no arguments to name it by.
    EXPECT_EQ(1, r.status) << c.out;
    EXPECT_EQ(c.out, r.out);
  }
}

}  // namespace
