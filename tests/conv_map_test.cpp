// vindrel-conv --map: maps from Unicode to the codes of builder fonts, their
// bytes against a map written here from the characters iconv gives the
// codes, and their C source compiled with the firmware library and run.
#include <gtest/gtest.h>
#include <iconv.h>

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

#include "conv_tool.h"

namespace {

using namespace run_tool;
using namespace conv_tool;
using builder::Font;

[[maybe_unused]] const char HEADER_KEYWORD[] = "$Header: tests/conv_map_test.cpp 1.1 $";
[[maybe_unused]] const char REVISION_KEYWORD[] = "$Revision: 1.1 $";

using Entries = std::vector<std::pair<std::uint32_t, std::uint16_t>>;

// The character iconv's CP932 gives a Shift-JIS code, or 0 for none.
std::uint32_t cp932_char(std::uint16_t code) {
  // Opened at the first call and reused by the later ones. If iconv has no such converter, every
  // code gives 0.
  static iconv_t cd = iconv_open("UTF-32LE", "CP932");
  if (cd == reinterpret_cast<iconv_t>(-1)) return 0;
  // High byte first, as Shift-JIS text has it. A code below 100 is the second byte alone: for 0x41
  // the input starts at in + 1 and is 1 byte long.
  char in[2] = {static_cast<char>(code >> 8), static_cast<char>(code & 0xFF)};
  char* from = code < 0x100 ? in + 1 : in;
  std::size_t left = code < 0x100 ? 1 : 2;
  unsigned char out[8];
  char* to = reinterpret_cast<char*>(out);
  std::size_t room = sizeof out;
  // Puts the converter back in its initial state, so that a code refused earlier cannot affect
  // this one.
  iconv(cd, nullptr, nullptr, nullptr, nullptr);
  // One UTF-32 character fills 4 of the 8 bytes and leaves 4. Any other remainder means the code
  // gave no character or more than one, and counts as none.
  if (iconv(cd, &from, &left, &to, &room) == static_cast<std::size_t>(-1) || room != 4) return 0;
  // Built from the lowest byte up, whatever the byte order of the machine. The top byte is widened
  // first, as shifting it as an int could run into the sign bit. Code 0 gives 0 as well, the same
  // as no character.
  return out[0] | out[1] << 8 | out[2] << 16 | static_cast<std::uint32_t>(out[3]) << 24;
}

// A map as firmware/vfontx.h lays it out, of `entries` in any order.
std::string map_bytes(Entries entries) {
  // By code point, which also puts all characters past FFFF after the others, as the two counts in
  // the header need. The list is a copy, so the caller's order stays.
  std::sort(entries.begin(), entries.end());
  std::string out = "FXMP";
  // Appends the low `bytes` bytes of a value, lowest first: put(0x8140, 2) adds 40, then 81.
  auto put = [&](std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out += static_cast<char>(value >> (8 * i) & 0xFF);
  };
  auto wide = std::count_if(entries.begin(), entries.end(), [](auto& e) { return e.first > 0xFFFF; });
  put(1, 2);
  put(0, 2);
  put(static_cast<std::uint32_t>(entries.size() - wide), 4);
  put(static_cast<std::uint32_t>(wide), 4);
  for (auto [code_point, code] : entries) {
    // An entry takes 4 bytes up to FFFF and 6 beyond, after a header of 16. The sizes in the
    // tool's messages follow from this: 7070 characters make 16 + 7070 * 4 = 28296 bytes.
    put(code_point, code_point > 0xFFFF ? 4 : 2);
    put(code, 2);
  }
  return out;
}

TEST(ConvMap, PairOfJisX0208AndHalfWidthCharacters) {
  // Code page 932's characters of the half-width font (ASCII, the katakana)
  // and of JIS X 0208, as iconv gives them, each at its code.
  TempDir dir;
  Font half{.name = "HALF", .x_size = 8, .y_size = 16};
  Font full{.name = "FULL", .x_size = 16, .y_size = 16, .type = 1,
            .areas = builder::runs_of(builder::jis_x0208_codes())};
  fixture::write_file(dir / "HALF.FNT", fixture::font_bytes(half, 1));
  fixture::write_file(dir / "FULL.FNT", fixture::font_bytes(full, 2));
  Entries expected;
  // 128 codes up to 7F and 63 from A1 to DF are the 191 characters; the other 65 of the 256 are
  // the codes of no character in the message below.
  for (std::uint16_t code = 0; code <= 0xFF; ++code)
    if (code <= 0x7F || (code >= 0xA1 && code <= 0xDF)) expected.emplace_back(cp932_char(code), code);
  for (std::uint16_t code : builder::jis_x0208_codes()) {
    // A code that iconv does not know would otherwise enter the expected map as U+0000.
    ASSERT_NE(0u, cp932_char(code)) << std::hex << code;
    expected.emplace_back(cp932_char(code), code);
  }
  ASSERT_EQ(191u + 6879u, expected.size());
  Result r = conv(dir.path(), {"--map", "HALF.FNT", "FULL.FNT", "TEXT.map"});
  ASSERT_EQ(0, r.status) << r.err;
  EXPECT_EQ("vindrel-conv: TEXT.map: 7070 characters, a map of 28296 bytes, 65 codes of no "
            "character, 0 of a character mapped already\n",
            r.err);
  EXPECT_TRUE(fixture::same_bytes(map_bytes(expected), fixture::read_file(dir / "TEXT.map")));
  // The same on standard output.
  r = conv(dir.path(), {"--map", "HALF.FNT", "FULL.FNT", "-"});
  ASSERT_EQ(0, r.status) << r.err;
  // With - as the output the map itself is on standard output and has to match byte for byte, so
  // no message may be mixed into it.
  EXPECT_TRUE(fixture::same_bytes(map_bytes(expected), r.out));
}

TEST(ConvMap, EachCharacterOnceAtItsLowestCode) {
  // ¬ stands at 81CA, at EEF9 (NEC's choice of IBM's) and FA54 (IBM's); ≒
  // at 81E0 and 8790 (NEC's row 13); 87FF is none. The user area is U+E000
  // on. In a pair, the full-width font's codes below 100 are left out: they
  // are the half-width font's (65 of whose codes are no character).
  TempDir dir;
  // Ten codes in all: six give a character first, 8790, EEF9 and FA54 repeat one, and 87FF has
  // none, which are the counts in the message.
  Font full{.name = "DUP", .x_size = 16, .y_size = 16, .type = 1,
            .areas = {{0x0041, 0x0042}, {0x81CA, 0x81CA}, {0x81E0, 0x81E0}, {0x8790, 0x8790},
                      {0x87FF, 0x87FF}, {0xEEF9, 0xEEF9}, {0xF040, 0xF040}, {0xF9FC, 0xF9FC},
                      {0xFA54, 0xFA54}}};
  Font half{.name = "HALF", .x_size = 8, .y_size = 16};
  fixture::write_file(dir / "DUP.FNT", fixture::font_bytes(full, 3));
  fixture::write_file(dir / "HALF.FNT", fixture::font_bytes(half, 1));
  Result r = conv(dir.path(), {"--map", "DUP.FNT", "DUP.map"});
  ASSERT_EQ(0, r.status) << r.err;
  EXPECT_EQ("vindrel-conv: DUP.map: 6 characters, a map of 40 bytes, 1 codes of no character, "
            "3 of a character mapped already\n",
            r.err);
  // The user area runs in step with its codes: F040 is its first, U+E000, and F9FC its 1880th,
  // U+E757. Six entries make 16 + 6 * 4 = 40 bytes.
  EXPECT_TRUE(fixture::same_bytes(
      map_bytes({{0x41, 0x0041}, {0x42, 0x0042}, {0xFFE2, 0x81CA}, {0x2252, 0x81E0},
                 {0xE000, 0xF040}, {0xE757, 0xF9FC}}),
      fixture::read_file(dir / "DUP.map")));

  r = conv(dir.path(), {"--map", "HALF.FNT", "DUP.FNT", "PAIR.map"});
  ASSERT_EQ(0, r.status) << r.err;
  // 68 is the 65 of the half-width font, 87FF, and the codes 41 and 42 of the full-width font,
  // which a pair leaves out. The space in front keeps a longer number that ends in 68 from
  // matching.
  EXPECT_NE(std::string::npos, r.err.find(" 68 codes of no character, 3 of a character mapped"));
  Entries pair = {{0xFFE2, 0x81CA}, {0x2252, 0x81E0}, {0xE000, 0xF040}, {0xE757, 0xF9FC}};
  for (std::uint16_t code = 0; code <= 0xFF; ++code)
    if (code <= 0x7F || (code >= 0xA1 && code <= 0xDF)) pair.emplace_back(cp932_char(code), code);
  EXPECT_TRUE(fixture::same_bytes(map_bytes(pair), fixture::read_file(dir / "PAIR.map")));
}

TEST(ConvMap, CSourceThatTheFirmwareLibraryReads) {
  // The .c, alone or with its .h, compiled as C99 with every warning an
  // error and with the library, and as C++, finds what the map holds: the
  // half-width font's 191 characters, and 63 + 82 + 94 of the full-width.
  if (!have_command("cc") || !have_command("c++")) GTEST_SKIP() << "no C or C++ compiler here";
  TempDir dir;
  // Printed as it is, this name would end the comment at the head of the C source; the slash is
  // expected there as \x2F.
  Font half{.name = "H*/", .x_size = 8, .y_size = 16};
  Font full{.name = "FULL", .x_size = 16, .y_size = 16, .type = 1,
            .areas = {{0x8140, 0x817E}, {0x82A0, 0x82F1}, {0x889F, 0x88FC}}};
  fixture::write_file(dir / "HALF.FNT", fixture::font_bytes(half, 1));
  fixture::write_file(dir / "FULL.FNT", fixture::font_bytes(full, 2));
  // A template: SYMBOL stands for the array's name and is replaced for each case below. The
  // program prints the result and the code for each character it looks up.
  fixture::write_file(dir / "find.c",
                      "#include <stdio.h>\n#include \"vfontx.h\"\n"
                      "extern const unsigned char SYMBOL[];\nextern const unsigned long SYMBOL_len;\n"
                      "int main(void) {\n"
                      "  static const unsigned long cps[] = {0x41, 0xFF71, 0x3000, 0x3042, 0x4E9C,\n"
                      "                                      0x3093, 0x20AC, 0x1F600};\n"
                      "  vfx_map map;\n  unsigned i;\n"
                      "  if (vfx_map_open_memory(&map, SYMBOL, SYMBOL_len) != VFX_OK) return 1;\n"
                      "  for (i = 0; i < sizeof cps / sizeof cps[0]; ++i) {\n"
                      "    uint16_t code = 0;\n"
                      "    int r = vfx_map_code(&map, cps[i], &code);\n"
                      "    printf(\"%d %04X\\n\", r, (unsigned)code);\n  }\n  return 0;\n}\n");
  // One line for each character asked for. The last two, U+20AC and U+1F600, are not in the map:
  // the result is 1 and the code stays at the 0 it was set to.
  const std::string expected = "0 0041\n0 00B1\n0 8140\n0 82A0\n0 889F\n0 82F1\n1 0000\n1 0000\n";
  const std::string library = std::string(FONTX_SOURCE_DIR);
  const std::string strict_c = "cc -std=c99 -Wall -Wextra -pedantic -Werror -I" + library + " ";
  struct Case {
    const char* what;
    std::vector<std::string> options;
    std::string output, symbol;
  };
  // Without --symbol the name comes from the output file, with the hyphen of text-map.c turned
  // into an underscore, as C allows none in a name.
  const Case cases[] = {
      {"declarations in the .c", {}, "text-map.c", "text_map"},
      {"its .h", {"--header", "--symbol", "kanji_map"}, "both.c", "kanji_map"},
      {"an attribute", {"--attribute", "__attribute__((aligned(4)))"}, "aligned.c", "aligned"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::string> args = {"--map"};
    args.insert(args.end(), c.options.begin(), c.options.end());
    args.insert(args.end(), {"HALF.FNT", "FULL.FNT", c.output});
    Result r = conv(dir.path(), args);
    ASSERT_EQ(0, r.status) << r.err;
    std::string source = fixture::read_file(dir / c.output);
    // A position of 0 means the source begins with this comment. Its numbers are 191 + 239 = 430
    // characters and 16 + 430 * 4 = 1736 bytes.
    EXPECT_EQ(0u, source.find("/* " + c.symbol + ": the map from Unicode to the codes of the "
                              "FONTX2 fonts\n * \"H*\\x2F\" (single-byte) and \"FULL\" (double-byte):\n"
                              " * 430 characters by code page 932, 1736 bytes.\n"))
        << source.substr(0, 300);
    EXPECT_NE(std::string::npos, source.find("const unsigned long " + c.symbol + "_len = 1736;\n"));
    std::string program = fixture::read_file(dir / "find.c");
    // Ends because no symbol in the table contains "SYMBOL" itself. The template is read anew for
    // each case, so the replaced names do not carry over.
    for (std::size_t at; (at = program.find("SYMBOL")) != std::string::npos;)
      program.replace(at, 6, c.symbol);
    fixture::write_file(dir / "main.c", program);
    // The steps are joined by &&, so a failure in any of them gives a status other than 0. The C
    // build links the map, the program and the library; the C++ one just compiles the map, which
    // shows that its declarations hold in both languages.
    ASSERT_EQ(0, std::system(("cd '" + dir.path().string() + "' && " + strict_c + "'" + c.output +
                              "' main.c " + library + "/vfontx.c -o find && c++ -x c++ -Wall "
                              "-Wextra -pedantic -Werror -c '" + c.output + "' -o as_cxx.o")
                                 .c_str()));
    const std::string find = (dir / "find").string();
    Result found = run_in(dir.path(), {}, "find", find.c_str());
    EXPECT_EQ(0, found.status);
    EXPECT_EQ(expected, found.out);
  }
  // A .h alone is the declarations.
  Result r = conv(dir.path(), {"--map", "--attribute", "PROGMEM", "FULL.FNT", "full_map.h"});
  ASSERT_EQ(0, r.status) << r.err;
  std::string header = fixture::read_file(dir / "full_map.h");
  // The guard is the file's name in capitals. This header is checked as text and not compiled, so
  // PROGMEM needs no definition here.
  EXPECT_NE(std::string::npos, header.find("#ifndef FULL_MAP_H_\n#define FULL_MAP_H_\n"));
  EXPECT_NE(std::string::npos, header.find("extern PROGMEM const unsigned char full_map[];\n"));
  EXPECT_NE(std::string::npos, header.find("the FONTX2 font\n * \"FULL\" (double-byte):\n"
                                           " * 239 characters by code page 932, 972 bytes.\n"));
}

TEST(ConvMap, Refused) {
  TempDir dir;
  fixture::write_file(dir / "HALF.FNT", fixture::font_bytes(Font{.name = "HALF"}, 1));
  fixture::write_file(dir / "FULL.FNT",
                      fixture::font_bytes(Font{.name = "FULL", .x_size = 16, .y_size = 16,
                                               .type = 1, .areas = {{0x8140, 0x8150}}},
                                          2));
  // A BDF font without glyphs will do, as the refusal is about the format and not about what the
  // font holds.
  fixture::write_file(dir / "font.bdf", "STARTFONT 2.1\nFONT x\nSIZE 8 75 75\n"
                                        "FONTBOUNDINGBOX 8 8 0 0\nCHARS 0\nENDFONT\n");
  // The messages are compared whole. The first two rows show that the order of a pair matters: the
  // single-byte font comes first, the double-byte one second.
  struct Case {
    std::vector<std::string> args;
    std::string error;
  } cases[] = {
      {{"--map", "FULL.FNT", "HALF.FNT", "x.map"},
       "vindrel-conv: FULL.FNT: the half-width font of a pair is a single-byte font\n"},
      {{"--map", "HALF.FNT", "HALF.FNT", "x.map"},
       "vindrel-conv: HALF.FNT: the full-width font of a pair is a double-byte font\n"},
      {{"--map", "font.bdf", "x.map"},
       "vindrel-conv: font.bdf: not a FONTX2 font: a map is made of the FONTX2 font it is for\n"},
      {{"--map", "NONE.FNT", "x.map"}, "vindrel-conv: NONE.FNT: cannot open: No such file or directory\n"},
      {{"--map", "--size", "16", "FULL.FNT", "x.map"}, "vindrel-conv: --size does not go with --map\n"},
      {{"--map", "FULL.FNT", "x.fnt"}, "vindrel-conv: x.fnt: unknown map format (give .map, .c, .h or -)\n"},
      {{"FULL.FNT", "x.map"}, "vindrel-conv: x.map: a map goes with --map\n"},
  };
  for (const Case& c : cases) {
    Result r = conv(dir.path(), c.args);
    EXPECT_EQ(1, r.status);
    EXPECT_EQ(c.error, r.err);
    // A refused run must leave no output behind. The rows share one directory, so a map left by
    // one row would fail the later ones too.
    EXPECT_FALSE(fs::exists(dir / "x.map"));
  }
}

}  // namespace
