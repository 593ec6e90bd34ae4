// vindrel-show on fixture fonts: its header lines, glyph art and reports.
#include <gtest/gtest.h>

#include <functional>

#include "run_tool.h"

namespace {

using namespace run_tool;

// Report numbers of vindrel_show.cpp, as in the tool's output.
constexpr int SHOW_OPEN = 55;
constexpr int SHOW_HEADER = 57;
// Two refusals share this number, a file that ends inside its area table and an area whose start
// lies above its end, so the message text has to tell them apart.
constexpr int SHOW_TABLE = 60;
// Used both for a code that no single area covers and for an argument that does not parse as a
// code of the font's type.
constexpr int SHOW_CODE = 79;
// This report follows the header lines, because the header and table of such a font read well and
// the failure comes at the glyph itself.
constexpr int SHOW_GLYPH = 84;

// The names in args are relative to dir, and the tool repeats them as given, which is why the
// expected reports hold bare file names.
Result show(const fs::path& dir, const std::vector<std::string>& args) {
  return run_in(dir, args, "vindrel-show", VINDREL_SHOW_PATH);
}

// The number is padded to five digits, so 55 gives "vindrel-show Rev.1.1 : 00055 : " before the
// message. The message brings its own line end.
std::string show_report(int line, const std::string& message) {
  char number[16];
  std::snprintf(number, sizeof number, "%05d", line);
  return "vindrel-show Rev.1.1 : " + std::string(number) + " : " + message;
}

// 12 x 3 glyphs, rows of two bytes; 8141 is drawn, the others are blank.
const Font ART{.name = "ART", .x_size = 12, .y_size = 3, .type = 1,
               .areas = {{0x8140, 0x8142}, {0x8150, 0x814F}}};

std::string art_glyph(std::uint16_t code) {
  if (code != 0x8141) return std::string(6, '\0');
  // Each pair of bytes is one row, first dot in the highest bit: 80 10 sets dots 0 and 11, 55 50
  // every second dot from dot 1, FF F0 all twelve. The low four bits of each second byte stay
  // clear, as they lie past the last dot.
  return std::string("\x80\x10" "\x55\x50" "\xFF\xF0", 6);
}

// An area that ends one below its start counts as empty: 814F - 8150 + 1 = 0 glyphs. This view
// prints area bounds in lower-case hex, while --check prints them in upper case.
const char ART_HEADER[] =
    "Font name : ART\n"
    "Size      : 12 x 3 dots, 6 bytes a glyph\n"
    "Type      : double-byte\n"
    "Areas     : 2\n"
    "  8140-8142      3 glyphs\n"
    "  8150-814f      0 glyphs\n";

const char USAGE[] =
    "Usage : vindrel-show [--yaff] fontfile [code[-code]]\n"
    "        vindrel-show --check fontfile... | --check --pair half full\n";

struct ShowFont {
  // The directory is declared last but is still constructed before this body runs, so the font can
  // be written into it here.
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
  // The range covers one drawn and one blank glyph, so the test also pins that a blank glyph is
  // printed in full, as rows of dots, under its own code.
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

// Uses the same font and range as GlyphArt, so the two expected texts differ in the sign for a set
// dot alone.
TEST(Show, YaffDrawsASetDotAsTheTextDoes) {
  ShowFont font;
  Result r = font.run({"--yaff", "ART.FNT", "8141-8142"});
  EXPECT_EQ(0, r.status);
  EXPECT_EQ(std::string(ART_HEADER) +
                "\n8141\n"
                "@..........@\n"
                ".@.@.@.@.@.@\n"
                "@@@@@@@@@@@@\n"
                "\n8142\n"
                "............\n"
                "............\n"
                "............\n",
            r.out);
  // Everything else as without it: the header alone, the refusals.
  r = font.run({"--yaff", "ART.FNT"});
  EXPECT_EQ(0, r.status);
  EXPECT_EQ(ART_HEADER, r.out);
  // 8143 is one past the last code of the first area, and the empty second area adds none. The
  // header still comes out before the refusal.
  r = font.run({"--yaff", "ART.FNT", "8143"});
  EXPECT_EQ(1, r.status);
  EXPECT_EQ(ART_HEADER + show_report(SHOW_CODE, "Code is not exist in Font file.[8143]\n"), r.out);
  // With no font opened there is no header to print, so the report stands alone.
  r = font.run({"--yaff", "NONE.FNT"});
  EXPECT_EQ(show_report(SHOW_OPEN, "Font file[NONE.FNT] open error !!\n"), r.out);
}

TEST(Show, SingleByteCodes) {
  TempDir dir;
  Font half{.name = "HALF", .x_size = 4, .y_size = 2};
  // One byte holds a row of 4 dots in its high half: F0 draws "####" and 90, which is 1001 0000,
  // draws "#..#". The lengths are given because a blank glyph is made of zero bytes.
  fixture::write_file(dir / "H.FNT", fixture::font_bytes(half, [](std::uint16_t code) {
    return code == 0x41 ? std::string("\xF0\x90", 2) : std::string(2, '\0');
  }));
  // A single-byte font takes its code as two hex digits, and its header has no line for areas.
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
  // 8140-8150 starts at a code the font has but runs past 8142, so the range as a whole is refused
  // and the report names its start. 8140-81XY is likewise reported by its start, although the end
  // is the malformed half. 41 has the two digits of a single-byte code, which this double-byte
  // font does not take.
  struct { std::vector<std::string> args; std::string after_header; } cases[] = {
      {{"ART.FNT", "8143"}, show_report(SHOW_CODE, "Code is not exist in Font file.[8143]\n")},
      {{"ART.FNT", "8140-8150"}, show_report(SHOW_CODE, "Code is not exist in Font file.[8140]\n")},
      {{"ART.FNT", "8140-81XY"}, show_report(SHOW_CODE, "Code format error !! [8140]\n")},
      {{"ART.FNT", "41"}, show_report(SHOW_CODE, "Code format error !! [41]\n")},
  };
  for (auto& c : cases) {
    Result r = font.run(c.args);
    // The code argument labels a failure, so each case here needs at least two arguments.
    EXPECT_EQ(1, r.status) << c.args[1];
    EXPECT_EQ(ART_HEADER + c.after_header, r.out) << c.args[1];
  }
}

TEST(Show, BadFiles) {
  ShowFont font;
  std::string bytes = fixture::font_bytes(ART, art_glyph);
  // Replaces the six bytes of the identifier and keeps the rest, so the identifier is the one
  // thing wrong with the file.
  fixture::write_file(font.dir / "NOT.FNT", "FONTX1" + bytes.substr(6));
  // 20 bytes are the 17 of the header, the area count and half of the first four-byte area, so
  // reading fails in the table.
  fixture::write_file(font.dir / "SHORT.FNT", bytes.substr(0, 20));
  // 8142 is the last stored glyph, since the second area is empty. Without its last byte the
  // header and table still read and the drawing of that glyph fails.
  fixture::write_file(font.dir / "CUT.FNT", bytes.substr(0, bytes.size() - 1));
  Font broken = ART;
  // 8150-8140 ends more than one below its start, which makes it broken, whereas 8150-814F in ART
  // is a valid empty area.
  broken.areas = {{0x8140, 0x8142}, {0x8150, 0x8140}};
  // Only the header and table are written, because the tool is expected to refuse the table before
  // it needs a glyph.
  fixture::write_file(font.dir / "BROKEN.FNT", fixture::header_bytes(broken) +
                                                   fixture::table_bytes(broken.areas));
  struct { std::vector<std::string> args; std::string out; } cases[] = {
      {{}, USAGE},
      {{"A", "B", "C"}, USAGE},
      {{"--yaff"}, USAGE},
      {{"--yaff", "A", "B", "C"}, USAGE},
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
    // Labelled by the expected output, not by an argument as in Refusals, because the first case
    // has no arguments at all.
    EXPECT_EQ(1, r.status) << c.out;
    EXPECT_EQ(c.out, r.out);
  }
}

}  // namespace

namespace {

// A case holds the whole file as bytes, so it can cut the font at any point, add to its end or
// patch a field, which a Font description could not express.
struct CheckCase {
  const char* what;
  std::string bytes;
  std::string lines;  // after "NAME: "; the font passes when the last is "ok"
};

// The lines of a check of the font `name`, each of `lines` after "NAME: ".
std::string named_lines(const std::string& name, const std::string& lines) {
  std::string named;
  // Every line, the last one too, has to end in a line end: the search for it sets both the length
  // copied and where the next line starts. "a\nb\n" for F.FNT becomes "F.FNT: a\nF.FNT: b\n", and
  // empty lines gives an empty string.
  for (std::size_t at = 0, end; at < lines.size(); at = end + 1) {
    end = lines.find('\n', at);
    named += name + ": " + lines.substr(at, end - at + 1);
  }
  return named;
}

// A font whose glyphs are `drawn` at the codes `at` picks and blank at the
// others.
std::string font_drawn(const Font& font, const std::function<bool(std::uint16_t)>& at,
                       const std::string& drawn) {
  // The length of drawn has to be the font's glyph size, as the blank glyphs are made to match it:
  // 6 bytes for 12 x 3 dots, 8 for 8 x 8.
  return fixture::font_bytes(font, [&](std::uint16_t code) {
    return at(code) ? drawn : std::string(drawn.size(), '\0');
  });
}

// 12 x 3 glyphs, rows of two bytes whose low four bits lie past the last dot.
Font narrow(std::vector<Area> areas) {
  return Font{.name = "NARROW", .x_size = 12, .y_size = 3, .type = 1, .areas = std::move(areas)};
}

// 8 x 8 glyphs in the given areas, which may overlap.
Font over(std::vector<Area> areas) {
  return Font{.name = "OVER", .x_size = 8, .y_size = 8, .type = 1, .areas = std::move(areas)};
}

// A font whose stored glyphs all differ, the copies of a code that two
// areas hold too.
std::string font_stored(const Font& font) {
  auto glyph = fixture::pattern(5, fixture::glyph_size(font));
  int stored = 0;
  // The code is ignored and the glyph is picked by its place in the file. With areas 8140-8160 and
  // 8150-8170, code 8150 is stored as glyph 16 and again as glyph 33, so its two copies disagree,
  // which a pattern keyed by code could not give.
  return fixture::font_bytes(font, [&](std::uint16_t) {
    return glyph(static_cast<std::uint16_t>(stored++));
  });
}

// A font of the glyphs of pattern 5 but at the second copy of `code`, whose
// first byte is changed.
std::string font_changed_once(const Font& font, std::uint16_t code) {
  auto glyph = fixture::pattern(5, fixture::glyph_size(font));
  int copies = 0;
  return fixture::font_bytes(font, [&](std::uint16_t at) {
    std::string bytes = glyph(at);
    // The count goes up only when the code matches, as the right side of the && is not evaluated
    // otherwise. The first copy sees 0 and stays, the second sees 1 and has the lowest bit of its
    // first byte flipped, and later ones stay again. A code stored once is left unchanged.
    if (at == code && copies++ == 1) bytes[0] = static_cast<char>(bytes[0] ^ 0x01);
    return bytes;
  });
}

TEST(ShowCheck, EachProblemOfAFont) {
  // Shaped like the DOS/V fonts: every half row of a lead byte an area.
  Font full{.name = "ZENKAKU", .x_size = 16, .y_size = 16, .type = 1};
  // Three lead bytes with two trail ranges each give six areas in rising order, 8140-817E,
  // 8180-81FC, 8240-827E and so on. The case of the short table counts on the six.
  for (int lead : {0x81, 0x82, 0x88})
    for (auto [lo, hi] : {Area{0x40, 0x7E}, Area{0x80, 0xFC}})
      full.areas.emplace_back(static_cast<std::uint16_t>(lead << 8 | lo),
                              static_cast<std::uint16_t>(lead << 8 | hi));
  const std::string good_full = fixture::font_bytes(full, 1);
  const std::string good_half = fixture::font_bytes(Font{.name = "HANKAKU"}, 2);
  // The areas are in order and have gaps between them, so a case can replace the middle one, index
  // 1, and leave its neighbours as they are.
  Font three{.name = "THREE", .x_size = 8, .y_size = 8, .type = 1,
             .areas = {{0x8140, 0x8150}, {0x8160, 0x8170}, {0x8180, 0x8190}}};
  const std::string areas3 = fixture::font_bytes(three, 3);
  std::string type2 = good_half;
  // Byte 16 is the code type, the last of the 17 header bytes.
  type2[16] = 2;
  // A double-byte font of one area, every glyph drawn.
  auto drawn_at = [](Area area) {
    // A glyph here is a single byte with its last dot set. Eight dots fill the byte, so there are
    // no pad bits to report, and every code of the area counts as drawn.
    return font_drawn(Font{.name = "EDGE", .x_size = 8, .y_size = 1, .type = 1, .areas = {area}},
                      [](auto) { return true; }, "\x01");
  };
  // Lengths are built as 17 header bytes, 1 for the area count, 4 for each area, then glyphs. Two
  // areas of 33 codes at 8 bytes make 528 bytes of glyph data: keeping 49 glyphs and 3 bytes
  // leaves 133 missing and cuts the second copy of 8160, so the overlap is a fault. Keeping 50 and
  // 3 leaves 125 missing, but the shared codes are whole and compare equal, so the overlap is a
  // note. Faults come before notes, and "ok" follows if there was no fault.
  const CheckCase cases[] = {
      {"a double-byte font as the DOS/V fonts are", good_full, "ok\n"},
      {"a single-byte font", good_half, "ok\n"},
      {"not FONTX2", "FONTX1" + good_half.substr(6), "not a FONTX2 font\n"},
      {"unknown type", type2, "code type 2 is unknown\n"},
      {"header short", good_half.substr(0, 10), "header cut short: 10 of 17 bytes\n"},
      {"table missing", good_full.substr(0, 17), "code area table missing\n"},
      {"table short", good_full.substr(0, 17 + 1 + 4 * 3 + 2),
       "code area table cut short: 3 of 6 areas\n"},
      {"glyph data short", good_full.substr(0, good_full.size() - 40),
       "glyph data 40 bytes short\n"},
      {"trailing bytes", good_half + "xyz", "3 bytes after the last glyph\n"},
      {"areas out of order", fixture::font_bytes(Font{.name = "ORDER", .x_size = 8, .y_size = 8,
                                                          .type = 1,
                                                          .areas = {{0x8160, 0x8170},
                                                                    {0x8140, 0x8150}}},
                                                     4),
       "areas out of order: 8160-8170 before 8140-8150\n"},
      {"an area above its end", fixture::with_area(areas3, 1, {0x8170, 0x8160}),
       "area 8170-8160 starts above its end\n"},
      {"an empty area is no problem", fixture::font_bytes(
                                              Font{.name = "EMPTY", .x_size = 8, .y_size = 8,
                                                   .type = 1,
                                                   .areas = {{0x8140, 0x8150}, {0x8171, 0x8170}}},
                                              6),
       "ok\n"},
      // Overlapping areas: a fault unless their glyphs agree at every code
      // they share, as a merge across touching areas leaves them.
      {"overlapping areas", font_stored(over({{0x8140, 0x8160}, {0x8150, 0x8170}})),
       "areas 8140-8160 and 8150-8170 overlap at 8150-8160\n"},
      {"overlapping areas whose glyphs differ at the last code they share",
       font_changed_once(over({{0x8140, 0x8160}, {0x8150, 0x8170}}), 0x8160),
       "areas 8140-8160 and 8150-8170 overlap at 8150-8160\n"},
      {"overlapping areas whose glyphs differ at the first code they share",
       font_changed_once(over({{0x8140, 0x8160}, {0x8150, 0x8170}}), 0x8150),
       "areas 8140-8160 and 8150-8170 overlap at 8150-8160\n"},
      {"overlapping areas whose glyphs agree",
       fixture::font_bytes(over({{0x8140, 0x8160}, {0x8150, 0x8170}}), 5),
       "note: areas 8140-8160 and 8150-8170 share 8150-8160, as a merge across touching areas "
       "leaves them; their glyphs agree\nok\n"},
      {"one area twice", fixture::font_bytes(over({{0x8140, 0x8150}, {0x8140, 0x8150}}), 5),
       "note: areas 8140-8150 and 8140-8150 share 8140-8150, as a merge across touching areas "
       "leaves them; their glyphs agree\nok\n"},
      {"overlapping areas out of order, their glyphs agreeing",
       fixture::font_bytes(over({{0x8150, 0x8170}, {0x8140, 0x8160}}), 5),
       "areas out of order: 8150-8170 before 8140-8160\n"
       "areas 8150-8170 and 8140-8160 overlap at 8150-8160\n"},
      {"an empty area between overlapping areas whose glyphs agree",
       fixture::font_bytes(over({{0x8140, 0x8160}, {0x8181, 0x8180}, {0x8150, 0x8170}}), 5),
       "note: areas 8140-8160 and 8150-8170 share 8150-8160, as a merge across touching areas "
       "leaves them; their glyphs agree\nok\n"},
      // Stored: 8140-8160 as glyphs 0 to 32, 8150-8170 as 33 to 65, its
      // copy of 8160 the 50th.
      {"glyph data cut short inside the codes two areas share",
       fixture::font_bytes(over({{0x8140, 0x8160}, {0x8150, 0x8170}}), 5)
           .substr(0, 17 + 1 + 2 * 4 + 49 * 8 + 3),
       "areas 8140-8160 and 8150-8170 overlap at 8150-8160\nglyph data 133 bytes short\n"},
      {"glyph data cut short past the codes two areas share",
       fixture::font_bytes(over({{0x8140, 0x8160}, {0x8150, 0x8170}}), 5)
           .substr(0, 17 + 1 + 2 * 4 + 50 * 8 + 3),
       "glyph data 125 bytes short\n"
       "note: areas 8140-8160 and 8150-8170 share 8150-8160, as a merge across touching areas "
       "leaves them; their glyphs agree\n"},
      {"an area above its end before overlapping areas: their glyphs have no place",
       fixture::with_area(
           fixture::font_bytes(over({{0x8140, 0x8160}, {0x8180, 0x8180}, {0x8150, 0x8170}}), 5),
           1, {0x8181, 0x8170}),
       "area 8181-8170 starts above its end\n"
       "areas 8140-8160 and 8150-8170 overlap at 8150-8160\n"},
      {"overlapping areas of glyphs of no bytes",
       fixture::font_bytes(Font{.name = "FLAT", .x_size = 8, .y_size = 0, .type = 1,
                                .areas = {{0x8140, 0x8160}, {0x8150, 0x8170}}},
                           5),
       "glyphs of no dots (height 0)\nareas 8140-8160 and 8150-8170 overlap at 8150-8160\n"},
      {"width 0", fixture::font_bytes(Font{.name = "THIN", .x_size = 0, .y_size = 8}, 8),
       "glyphs of no dots (width 0)\n"},
      {"height 0", fixture::font_bytes(Font{.name = "FLAT", .x_size = 8, .y_size = 0}, 8),
       "glyphs of no dots (height 0)\n"},
      {"width and height 0", fixture::font_bytes(Font{.name = "NONE", .x_size = 0, .y_size = 0}, 8),
       "glyphs of no dots (width 0, height 0)\n"},

      // Pad bits: the low four bits of a 12-dot row's second byte.
      {"the last dot of a row is no pad bit",
       font_drawn(narrow({{0x8140, 0x8142}}), [](auto) { return true; },
                  std::string("\x00\x10" "\xFF\xF0" "\x80\x10", 6)),
       "ok\n"},
      {"the first pad bit", font_drawn(narrow({{0x8140, 0x8142}}),
                                       [](std::uint16_t code) { return code == 0x8142; },
                                       std::string("\x00\x08" "\x00\x00" "\x00\x00", 6)),
       "pad bits set in 1 glyph: 8142\n"},
      {"the last pad bit, in glyphs of two areas",
       font_drawn(narrow({{0x8140, 0x8142}, {0x8150, 0x8152}}),
                  [](std::uint16_t code) { return code == 0x8141 || code >= 0x8151; },
                  std::string("\xFF\xF0" "\xFF\xF0" "\x00\x01", 6)),
       "pad bits set in 3 glyphs, the first 8141\n"},
      {"pad bits in a single-byte font",
       font_drawn(Font{.name = "HALF4", .x_size = 4, .y_size = 2},
                  [](std::uint16_t code) { return code == 0x41 || code == 0xFF; },
                  std::string("\xF0\x0F", 2)),
       "pad bits set in 2 glyphs, the first 41\n"},
      {"glyph data cut short: the glyphs that are there",
       font_drawn(narrow({{0x8140, 0x8145}}),
                  [](std::uint16_t code) { return code == 0x8141 || code == 0x8145; },
                  std::string("\x00\x01" "\x00\x00" "\x00\x00", 6))
           .substr(0, 17 + 1 + 4 + 5 * 6 + 3),
       "glyph data 3 bytes short\npad bits set in 1 glyph: 8141\n"},
      {"bytes after the last glyph are no glyph",
       font_drawn(narrow({{0x8140, 0x8142}}), [](auto) { return false; }, std::string(6, 'x')) +
           std::string(6, '\xFF'),
       "6 bytes after the last glyph\n"},

      // Codes that Shift-JIS does not have.
      {"a JIS-coded font, its space blank",
       font_drawn(Font{.name = "JIS", .x_size = 16, .y_size = 16, .type = 1,
                       .areas = {{0x2121, 0x217E}, {0x2221, 0x222E}}},
                  [](std::uint16_t code) { return code != 0x2121; }, std::string(32, '\x55')),
       "areas 2121-217E and 1 more: 107 glyphs drawn at codes that are not Shift-JIS\n"},
      // The edges of the lead bytes 81-9F and E0-FC and the trail bytes 40-7E
      // and 80-FC, one area each.
      {"lead byte 80, trail byte 3F", drawn_at({0x80FC, 0x8140}),  // 80FC-80FF, 8100-813F
       "area 80FC-8140: 68 glyphs drawn at codes that are not Shift-JIS\n"},
      {"trail byte 7F", drawn_at({0x817E, 0x8180}),
       "area 817E-8180: 1 glyph drawn at a code that is not Shift-JIS\n"},
      {"lead bytes A0-DF", drawn_at({0x9FFC, 0xE040}),  // 9FFD-9FFF, A000-DFFF, E000-E03F
       "area 9FFC-E040: 16451 glyphs drawn at codes that are not Shift-JIS\n"},
      {"trail bytes FD-FF, lead byte FD", drawn_at({0xFCFC, 0xFD40}),  // FCFD-FCFF, FD00-FD40
       "area FCFC-FD40: 68 glyphs drawn at codes that are not Shift-JIS\n"},
      {"blank glyphs joining runs of Shift-JIS codes",
       font_drawn(Font{.name = "JOINED", .x_size = 8, .y_size = 1, .type = 1,
                       .areas = {{0x8140, 0x8250}}},
                  [](std::uint16_t code) {
                    // The blank codes are exactly those of the area that Shift-JIS lacks: 817F,
                    // then 81FD to 823F, past the last trail byte of lead 81 and before the first
                    // of lead 82. Every drawn glyph therefore sits at a valid code and the area
                    // passes.
                    return code != 0x817F && (code < 0x81FD || code > 0x823F);
                  },
                  "\x80"),
       "ok\n"},
      {"pad bits are no dots", font_drawn(narrow({{0x817E, 0x8180}}),
                                          [](std::uint16_t code) { return code == 0x817F; },
                                          std::string("\x00\x0F" "\x00\x00" "\x00\x00", 6)),
       "pad bits set in 1 glyph: 817F\n"},

      // The merge's limit is a note, no fault.
      {"too large to merge", fixture::font_bytes(Font{.name = "BIG", .x_size = 40, .y_size = 40}, 7),
       "note: 40 x 40 dots: fine for display libraries; vindrel merges at most 32 x 32\nok\n"},
      {"32 x 64, as vindrel-conv writes it",
       fixture::font_bytes(Font{.name = "TALL", .x_size = 32, .y_size = 64, .type = 1,
                                .areas = {{0x8140, 0x817E}}},
                           9),
       "note: 32 x 64 dots: fine for display libraries; vindrel merges at most 32 x 32\nok\n"},
      {"32 x 32 is within the merge's limit",
       fixture::font_bytes(Font{.name = "SQUARE", .x_size = 32, .y_size = 32}, 9), "ok\n"},
      {"a fault beside the merge's limit",
       fixture::font_bytes(Font{.name = "BIG", .x_size = 40, .y_size = 40}, 7) + "xyz",
       "3 bytes after the last glyph\n"
       "note: 40 x 40 dots: fine for display libraries; vindrel merges at most 32 x 32\n"},
  };
  for (const CheckCase& c : cases) {
    SCOPED_TRACE(c.what);
    // A new directory for each case, so that no font of an earlier case can stand in for one that
    // was not written.
    TempDir dir;
    fixture::write_file(dir / "F.FNT", c.bytes);
    Result r = show(dir.path(), {"--check", "F.FNT"});
    EXPECT_EQ(named_lines("F.FNT", c.lines), r.out);
    // Notes may come before "ok", so the last line decides. The line end in front of it keeps a
    // line that merely ends in those letters from counting. A font with a note but no "ok", as the
    // one cut short past the shared codes, has to give status 1.
    bool passes = c.lines == "ok\n" || c.lines.ends_with("\nok\n");
    EXPECT_EQ(passes ? 0 : 1, r.status);
    EXPECT_EQ("", r.err);
  }
}

// A merge of a range across touching areas grows the lower area over the
// upper one's codes, each then written once for each area; the check takes
// the font it leaves.
TEST(ShowCheck, WhatAMergeAcrossTouchingAreasLeaves) {
  // In the last case the range 814F-8165 starts in the first area, which grows from 8140-814F to
  // 8140-8165. It then holds all of the second area and the first six codes of the third. The
  // second and third still do not meet, so there are two notes, each naming the grown area.
  struct Case {
    const char* what;
    std::vector<Area> areas;  // of the second font
    std::uint16_t start, end;  // the range merged
    std::vector<Area> merged;
    const char* lines;  // after "2.FNT: "
  } cases[] = {
      {"a code on either side of the touch", {{0x8140, 0x815F}, {0x8160, 0x817E}}, 0x815F, 0x8160,
       {{0x8140, 0x8160}, {0x8160, 0x817E}},
       "note: areas 8140-8160 and 8160-817E share 8160-8160, as a merge across touching areas "
       "leaves them; their glyphs agree\nok\n"},
      {"a range that swallows the upper area", {{0x8140, 0x815F}, {0x8160, 0x817E}}, 0x8150, 0x817E,
       {{0x8140, 0x817E}, {0x8160, 0x817E}},
       "note: areas 8140-817E and 8160-817E share 8160-817E, as a merge across touching areas "
       "leaves them; their glyphs agree\nok\n"},
      {"three touching areas", {{0x8140, 0x814F}, {0x8150, 0x815F}, {0x8160, 0x816F}},
       0x814F, 0x8165, {{0x8140, 0x8165}, {0x8150, 0x815F}, {0x8160, 0x816F}},
       "note: areas 8140-8165 and 8150-815F share 8150-815F, as a merge across touching areas "
       "leaves them; their glyphs agree\n"
       "note: areas 8140-8165 and 8160-816F share 8160-8165, as a merge across touching areas "
       "leaves them; their glyphs agree\nok\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The second font is the one that is changed and checked, so it gets the areas of the case.
    // The first is the source of the merged glyphs.
    Fonts fonts(WIDE, Font{.name = "TOUCH", .x_size = 16, .type = 1, .areas = c.areas});
    char range[16];
    // Four hex digits on each side, such as "815F-8160", take nine characters and the closing
    // zero.
    std::snprintf(range, sizeof range, "%04X-%04X", c.start, c.end);
    Result merge = fonts.run(range);
    // The check below reads the font this merge writes, so a failed merge ends the test here
    // instead of adding misleading failures.
    ASSERT_EQ(0, merge.status) << merge.out;
    // The merged codes read back at every area that holds them.
    ASSERT_TRUE(fixture::same_bytes(fonts.merged(c.start, c.end, c.merged), fonts.second()));

    // Status 0 matters as much as the text: a font that the merge itself produced must pass the
    // check, with the shared codes told as notes.
    Result r = show(fonts.dir.path(), {"--check", "2.FNT"});
    EXPECT_EQ(named_lines("2.FNT", c.lines), r.out);
    EXPECT_EQ(0, r.status);
    EXPECT_EQ("", r.err);
  }
}

TEST(ShowCheck, SeveralFontsAndPairs) {
  TempDir dir;
  // The height is left to the default of Font. It has to equal the 16 dots of FULL.FNT, or the
  // pair below would not pass.
  fixture::write_file(dir / "HALF.FNT", fixture::font_bytes(Font{.name = "H", .x_size = 8}, 1));
  Font full{.name = "F", .x_size = 16, .y_size = 16, .type = 1, .areas = {{0x8140, 0x817E}}};
  fixture::write_file(dir / "FULL.FNT", fixture::font_bytes(full, 2));
  Font tall = full;
  // Width and height are both changed so that one pair shows all the faults at once: 24 dots
  // against 16 in height, and 14 dots where twice the width of FULL.FNT would be 32.
  tall.x_size = 14;
  tall.y_size = 24;
  // Blank, so that its rows of 14 dots keep their pad bits clear.
  fixture::write_file(dir / "TALL.FNT", fixture::font_bytes(tall, [](std::uint16_t) {
    // 14 dots take two bytes a row, so a glyph is 2 x 24 = 48 bytes.
    return std::string(2 * 24, '\0');
  }));
  fixture::write_file(dir / "BAD.FNT", "junk");

  // The bad font stands in the middle to show that the check goes on to the next one, while the
  // status is 1 for the whole run. Four bytes are reported as a short header, not as a wrong
  // identifier, so the length is looked at first.
  Result r = show(dir.path(), {"--check", "HALF.FNT", "BAD.FNT", "FULL.FNT"});
  EXPECT_EQ(1, r.status);
  EXPECT_EQ("HALF.FNT: ok\nBAD.FNT: header cut short: 4 of 17 bytes\nFULL.FNT: ok\n", r.out);

  r = show(dir.path(), {"--check", "--pair", "HALF.FNT", "FULL.FNT"});
  EXPECT_EQ(0, r.status);
  EXPECT_EQ("HALF.FNT: ok\nFULL.FNT: ok\nHALF.FNT FULL.FNT: a pair\n", r.out);

  // FULL.FNT is given in the half-width place on purpose. Each font passes by itself, and the
  // faults of the pair are listed after both, one line each, with status 1.
  r = show(dir.path(), {"--check", "--pair", "FULL.FNT", "TALL.FNT"});
  EXPECT_EQ(1, r.status);
  EXPECT_EQ("FULL.FNT: ok\nTALL.FNT: ok\n"
            "FULL.FNT TALL.FNT: the half-width font is not single-byte\n"
            "FULL.FNT TALL.FNT: heights differ: 16 and 24 dots\n"
            "FULL.FNT TALL.FNT: the full width, 14 dots, is not twice the half width, 16\n",
            r.out);

  // A pair needs two fonts. The usage line goes to standard output and names the --check forms
  // alone, unlike USAGE.
  r = show(dir.path(), {"--check", "--pair", "HALF.FNT"});
  EXPECT_EQ(1, r.status);
  EXPECT_EQ("Usage : vindrel-show --check fontfile... | --check --pair half full\n", r.out);
}

}  // namespace

namespace {

// --coverage: a half-width font whose Z is blank and a full-width one that
// lacks 字 (8E9A), against UI strings with a byte-order mark and CR LF.
struct CoverFonts {
  CoverFonts() {
    Font half{.name = "HALF", .x_size = 8, .y_size = 16};
    fixture::write_file(dir / "HALF.FNT", fixture::font_bytes(half, [](std::uint16_t code) {
      // Z and the space are both blank, but only Z is to be reported: a blank glyph is right for a
      // space.
      return code == 0x5A || code == 0x20 ? std::string(16, '\0') : std::string(16, '\x18');
    }));
    // Two areas of one code each, the ideographic space at 8140 and the kanji at 8ABF. The failure
    // tests patch the second area by its byte offset, so the order and number of areas matter
    // there.
    Font full{.name = "FULL", .x_size = 16, .y_size = 16, .type = 1,
              .areas = {{0x8140, 0x8140}, {0x8ABF, 0x8ABF}}};
    fixture::write_file(dir / "FULL.FNT", fixture::font_bytes(full, [](std::uint16_t code) {
      // 8140 is blank, as the ideographic space should be, and must still count as drawn.
      return std::string(32, code == 0x8140 ? '\0' : '\x01');
    }));
    // The literal is split after the byte-order mark because a hex escape takes all the hex digits
    // that follow, and the A and b of the text would be read into it. Without the mark and the
    // line ends the text has 4 + 4 + 2 = 10 characters.
    fixture::write_file(dir / "ui.txt",
                        "\xEF\xBB\xBF" "Ab Z\r\n"
                        "\xE3\x80\x80\xE6\xBC\xA2\xE5\xAD\x97\xEF\xBD\xB1\r\n"  // "　漢字ｱ"
                        "\xE2\x82\xAC" "x\r\n");                                  // "€x"
  }
  Result run(const std::vector<std::string>& args) { return show(dir.path(), args); }
  TempDir dir;
};

TEST(ShowCoverage, ListsWhatAPairCannotDraw) {
  CoverFonts fonts;
  // Z is told at column 4, so the byte-order mark takes no column, and the total of 10 leaves out
  // CR and LF. The half-width kana on the second line is looked up in the single-byte font and
  // found.
  Result r = fonts.run({"--coverage", "HALF.FNT", "FULL.FNT", "ui.txt"});
  EXPECT_EQ(1, r.status);
  EXPECT_EQ("ui.txt:1:4: 'Z' U+005A: 5A blank in HALF.FNT\n"
            "ui.txt:2:3: '\xE5\xAD\x97' U+5B57: 8E9A not in FULL.FNT\n"
            "ui.txt:3:1: '\xE2\x82\xAC' U+20AC: no code in code page 932\n"
            "ui.txt: 3 of 10 characters missing\n",
            r.out);
  EXPECT_EQ("", r.err);

  // One font draws what its type holds; a text it covers is one line.
  fixture::write_file(fonts.dir / "kanji.txt", "\xE6\xBC\xA2\xE3\x80\x80\n\xE6\xBC\xA2");
  // The text has no line end after its last character, which must still be counted: two on the
  // first line and one on the second.
  r = fonts.run({"--coverage", "FULL.FNT", "kanji.txt"});
  EXPECT_EQ(0, r.status);
  EXPECT_EQ("kanji.txt: all 3 characters drawn\n", r.out);
  // A character the font lacks is told at every place it stands, among
  // one it draws, which is counted each time too.
  fixture::write_file(fonts.dir / "again.txt",
                      "\xE5\xAD\x97\xE6\xBC\xA2\xE5\xAD\x97\n\xE6\xBC\xA2\xE5\xAD\x97");  // 字漢字 漢字
  // Columns count characters, not bytes: the second missing one on the first line is at column 3,
  // although six bytes come before it.
  r = fonts.run({"--coverage", "FULL.FNT", "again.txt"});
  EXPECT_EQ(1, r.status);
  EXPECT_EQ("again.txt:1:1: '\xE5\xAD\x97' U+5B57: 8E9A not in FULL.FNT\n"
            "again.txt:1:3: '\xE5\xAD\x97' U+5B57: 8E9A not in FULL.FNT\n"
            "again.txt:2:2: '\xE5\xAD\x97' U+5B57: 8E9A not in FULL.FNT\n"
            "again.txt: 3 of 5 characters missing\n",
            r.out);
  // With the double-byte font alone, all that has a single-byte code is missing, the space and the
  // half-width kana too. That makes A, b, space, Z, the kana and x, and with the absent kanji and
  // the euro sign it comes to 8 of 10.
  r = fonts.run({"--coverage", "FULL.FNT", "ui.txt"});
  EXPECT_EQ(1, r.status);
  EXPECT_EQ(0u, r.out.find("ui.txt:1:1: 'A' U+0041: 41 not in FULL.FNT, a double-byte font\n"))
      << r.out;
  EXPECT_NE(std::string::npos, r.out.find("\nui.txt: 8 of 10 characters missing\n")) << r.out;
}

TEST(ShowCoverage, LookalikesDrawEachOther) {
  // U+301C WAVE DASH has no code in code page 932 but looks like U+FF5E at
  // 8160: a font of 8160 draws both, and the line says so without counting
  // it missing. Where the look-alike's glyph is blank (8161) or not there
  // (817C), the line names the look-alike before what its code lacks.
  TempDir dir;
  // The area ends at 8161, so that code can be present but blank while 817C is not in the font at
  // all. The two give different wording in the report.
  Font full{.name = "FULL", .x_size = 16, .y_size = 16, .type = 1, .areas = {{0x8160, 0x8161}}};
  fixture::write_file(dir / "FULL.FNT", fixture::font_bytes(full, [](std::uint16_t code) {
    return std::string(32, code == 0x8161 ? '\0' : '\x01');
  }));
  fixture::write_file(dir / "t.txt",
                      "\xE3\x80\x9C\xEF\xBD\x9E\n"                     // WAVE DASH, FULLWIDTH TILDE
                      "\xE2\x80\x96\xE2\x88\xA5\xE2\x88\x92\n");    // U+2016, U+2225, U+2212
  // U+FF5E has its own drawn glyph at 8160 and gets no line. U+301C gets a line but is not
  // counted, so the three missing are U+2016, U+2225 and U+2212.
  Result r = show(dir.path(), {"--coverage", "FULL.FNT", "t.txt"});
  EXPECT_EQ(1, r.status);
  EXPECT_EQ("t.txt:1:1: '\xE3\x80\x9C' U+301C: drawn as U+FF5E at 8160\n"
            "t.txt:2:1: '\xE2\x80\x96' U+2016: as U+2225, 8161 blank in FULL.FNT\n"
            "t.txt:2:2: '\xE2\x88\xA5' U+2225: 8161 blank in FULL.FNT\n"
            "t.txt:2:3: '\xE2\x88\x92' U+2212: as U+FF0D, 817C not in FULL.FNT\n"
            "t.txt: 3 of 5 characters missing\n",
            r.out);
  fixture::write_file(dir / "wave.txt", "\xE3\x80\x9C\xE3\x80\x9C\n");
  // A text made of look-alikes alone passes with status 0, though a line is printed for each place
  // one stands.
  r = show(dir.path(), {"--coverage", "FULL.FNT", "wave.txt"});
  EXPECT_EQ(0, r.status);
  EXPECT_EQ("wave.txt:1:1: '\xE3\x80\x9C' U+301C: drawn as U+FF5E at 8160\n"
            "wave.txt:1:2: '\xE3\x80\x9C' U+301C: drawn as U+FF5E at 8160\n"
            "wave.txt: all 2 characters drawn\n",
            r.out);
}

TEST(ShowCoverage, WhatLaysATextOutIsNotMissingAndControlsAreEscaped) {
  // Tab, vertical tab, form feed and the line and paragraph separators are
  // drawn by no font and lack nothing, even where the font's glyph of their
  // code is blank; a C1 control and a right-to-left override are told
  // escaped, so that the report shows the text as it stands.
  TempDir dir;
  Font half{.name = "HALF", .x_size = 8, .y_size = 16};
  fixture::write_file(dir / "HALF.FNT", fixture::font_bytes(half, [](std::uint16_t code) {
    // Blank up to 20 covers tab, vertical tab and form feed, which must pass all the same, and
    // also 01, which lays nothing out and so must be reported.
    return std::string(16, code <= 0x20 ? '\0' : '\x18');
  }));
  // The first text counts 11 characters: five letters, two tabs, the vertical tab, the form feed
  // and the two separators, with the line feeds left out. In the second, the doubled backslashes
  // of the expected text stand for one printed backslash, so the report shows the bytes spelled
  // out.
  const struct {
    std::string text, out;
    int status;
  } cases[] = {
      {"a\tb\x0B\x0C" "c\xE2\x80\xA8" "d\xE2\x80\xA9" "e\n\t\n", "t.txt: all 11 characters drawn\n", 0},
      {"d\xC2\x85\xE2\x80\xAE" "e\x01",
       "t.txt:1:2: '\\xC2\\x85' U+0085: no code in code page 932\n"
       "t.txt:1:3: '\\xE2\\x80\\xAE' U+202E: no code in code page 932\n"
       "t.txt:1:5: '\\x01' U+0001: 01 blank in HALF.FNT\n"
       "t.txt: 3 of 5 characters missing\n",
       1},
  };
  for (const auto& c : cases) {
    // The same file is written anew for each case, so the expected lines can all name t.txt.
    fixture::write_file(dir / "t.txt", c.text);
    Result r = show(dir.path(), {"--coverage", "HALF.FNT", "t.txt"});
    EXPECT_EQ(c.status, r.status) << c.out;
    EXPECT_EQ(c.out, r.out);
    EXPECT_EQ("", r.err);
  }
}

TEST(ShowCoverage, FailuresAreOneLineAndStatusOne) {
  CoverFonts fonts;
  fixture::write_file(fonts.dir / "bad.txt", "ok\n\xE6\xBC");
  // Longer than the 17 bytes of a header, so the identifier is what gets refused and not the
  // length.
  fixture::write_file(fonts.dir / "NOT.FNT", "FONTX1 and more bytes than a header");
  // FULL.FNT of code type 2, with its second area above its end, cut inside
  // its table.
  const std::string full = fixture::read_file(fonts.dir / "FULL.FNT");
  // Replaces byte 16, the code type, and keeps every other byte, so the length still fits the
  // table.
  fixture::write_file(fonts.dir / "TYPE.FNT", full.substr(0, 16) + '\x02' + full.substr(17));
  // The second area takes bytes 22 to 25, after the header, the count and the first area. Codes
  // are stored low byte first, so these bytes read 8AC0-8ABE. The end has to be two below the
  // start, as 8AC0-8ABF would be an empty area.
  fixture::write_file(fonts.dir / "AREA.FNT",
                      full.substr(0, 22) + "\xC0\x8A\xBE\x8A" + full.substr(26));
  // Keeps the header, the count and two of the four bytes of the first area.
  fixture::write_file(fonts.dir / "CUT.FNT", full.substr(0, 20));
  // Standard output stays empty for each failure, so no part of a report comes before the error. A
  // wrong number of files is the exception: it prints the usage line there and nothing on standard
  // error.
  struct { std::vector<std::string> args; std::string out, err; } cases[] = {
      {{"--coverage", "HALF.FNT", "FULL.FNT", "bad.txt"}, "",
       "vindrel-show: bad.txt: not UTF-8 at line 2, column 1\n"},
      {{"--coverage", "FULL.FNT", "HALF.FNT", "ui.txt"}, "",
       "vindrel-show: FULL.FNT HALF.FNT: give the single-byte (half-width) font, then the "
       "double-byte one\n"},
      {{"--coverage", "NOT.FNT", "ui.txt"}, "", "vindrel-show: NOT.FNT: not a FONTX2 font\n"},
      {{"--coverage", "TYPE.FNT", "ui.txt"}, "", "vindrel-show: TYPE.FNT: an unknown code type\n"},
      {{"--coverage", "HALF.FNT", "AREA.FNT", "ui.txt"}, "",
       "vindrel-show: AREA.FNT: an area starts above its end\n"},
      {{"--coverage", "HALF.FNT", "CUT.FNT", "ui.txt"}, "", "vindrel-show: CUT.FNT: cut short\n"},
      {{"--coverage", "HALF.FNT", "none.txt"}, "",
       std::string("vindrel-show: none.txt: cannot open: ") +
           (UNDER_WINE ? "File not found" : "No such file or directory") + "\n"},
      {{"--coverage", "ui.txt"}, "Usage : vindrel-show --coverage fontfile [fontfile] textfile\n",
       ""},
  };
  for (auto& c : cases) {
    Result r = fonts.run(c.args);
    EXPECT_EQ(1, r.status) << c.args[1];
    EXPECT_EQ(c.out, r.out) << c.args[1];
    // Under Wine the line ends of standard error are turned into plain line feeds first, so one
    // expected text serves both systems.
    EXPECT_EQ(c.err, UNDER_WINE ? unix_line_ends(r.err) : r.err) << c.args[1];
  }
}

}  // namespace

namespace {

// Windows file names hold no control characters, and Wine passes such an
// argument on as a name it refuses: these are reports of POSIX systems.
#ifndef VINDREL_WINE
TEST(ShowReports, NamesWithControlCharactersStayOnOneLine) {
  // Every report of every mode names a file or an argument with a line end
  // in it as \x0A, so that each report stays one line.
  TempDir dir;
  const std::string half = "a\nb.fnt", text = "t\nx.txt";
  // The doubled backslash gives the four printed characters \x0A, where half and text hold a real
  // line feed.
  const std::string half_out = "a\\x0Ab.fnt", text_out = "t\\x0Ax.txt";
  Font font{.name = "HALF", .x_size = 8, .y_size = 16};
  fixture::write_file(dir / half, fixture::font_bytes(font, [](std::uint16_t code) {
    // Z alone is blank, so the text "AZ" has one character drawn and one missing, which gives the
    // coverage case a line with both the text's name and the font's name in it.
    return std::string(16, code == 0x5A ? '\0' : '\x18');
  }));
  Font full{.name = "FULL", .x_size = 16, .y_size = 16, .type = 1, .areas = {{0x8140, 0x817E}}};
  fixture::write_file(dir / "FULL.FNT", fixture::font_bytes(full, 2));
  fixture::write_file(dir / text, "AZ");
  fixture::write_file(dir / "z.txt", "Z");
  struct Case {
    const char* what;
    std::vector<std::string> args;
    int status;
    std::string out, err;
  };
  // The line end is placed in each position a report can echo: the font, the text, both names of a
  // pair and the code argument. The case for the code also shows that the header is printed before
  // the argument is refused.
  const Case cases[] = {
      {"--check", {"--check", half}, 0, half_out + ": ok\n", ""},
      {"--check of no file", {"--check", "no\nne.fnt"}, 1,
       "no\\x0Ane.fnt: cannot be opened as a file\n", "", },
      {"--check --pair",
       {"--check", "--pair", half, "FULL.FNT"}, 0,
       half_out + ": ok\nFULL.FNT: ok\n" + half_out + " FULL.FNT: a pair\n", ""},
      {"--check --pair of no files",
       {"--check", "--pair", "no\nne.fnt", "FULL\n.FNT"}, 1,
       "no\\x0Ane.fnt: cannot be opened as a file\nFULL\\x0A.FNT: cannot be opened as a file\n"
       "no\\x0Ane.fnt FULL\\x0A.FNT: not checked as a pair: a font cannot be read\n",
       "", },
      {"--coverage, a glyph the font lacks", {"--coverage", half, text}, 1,
       text_out + ":1:2: 'Z' U+005A: 5A blank in " + half_out + "\n" + text_out +
           ": 1 of 2 characters missing\n",
       ""},
      {"--coverage, a font that is no file", {"--coverage", "no\nne.fnt", "z.txt"}, 1, "",
       std::string("vindrel-show: no\\x0Ane.fnt: cannot open: ") +
           "No such file or directory\n",
       },
      {"--coverage, a text that is no file", {"--coverage", half, "no\nne.txt"}, 1, "",
       "vindrel-show: no\\x0Ane.txt: cannot open: No such file or directory\n"},
      {"--coverage, a pair in the wrong order", {"--coverage", "FULL.FNT", half, "z.txt"}, 1, "",
       "vindrel-show: FULL.FNT " + half_out +
           ": give the single-byte (half-width) font, then the double-byte one\n"},
      {"the view of no file", {"no\nne.fnt"}, 1,
       show_report(SHOW_OPEN, "Font file[no\\x0Ane.fnt] open error !!\n"), "", },
      {"the yaff view of no file", {"--yaff", "no\nne.fnt"}, 1,
       show_report(SHOW_OPEN, "Font file[no\\x0Ane.fnt] open error !!\n"), "", },
      {"a code of the view", {half, "4\n1"}, 1,
       "Font name : HALF\n"
       "Size      : 8 x 16 dots, 16 bytes a glyph\n"
       "Type      : single-byte\n" +
           show_report(SHOW_CODE, "Code format error !! [4\\x0A1]\n"),
       ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Result r = show(dir.path(), c.args);
    EXPECT_EQ(c.status, r.status);
    EXPECT_EQ(c.out, r.out);
    // Standard error is compared as it comes, with no change of line ends, since this test is not
    // built for Wine.
    EXPECT_EQ(c.err, r.err);
  }
}
#endif

}  // namespace
