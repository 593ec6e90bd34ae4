// vindrel-conv --map: maps from Unicode to the codes of builder fonts, their
// bytes read here against the characters iconv gives the codes, and their
// C source compiled with a lookup and run.
#include <gtest/gtest.h>
#include <iconv.h>

#include <algorithm>
#include <cstdint>
#include <tuple>
#include <utility>
#include <vector>

#include "conv_tool.h"

namespace {

using namespace run_tool;
using namespace conv_tool;
using builder::Font;

[[maybe_unused]] const char HEADER_KEYWORD[] = "$Header: tests/e2e/conv/map_test.cpp 1.1 $";
[[maybe_unused]] const char REVISION_KEYWORD[] = "$Revision: 1.1 $";

using Entries = std::vector<std::pair<std::uint32_t, std::uint16_t>>;

// The character iconv's CP932 gives a Shift-JIS code, or 0 for none.
std::uint32_t cp932_char(std::uint16_t code) {
  static iconv_t cd = iconv_open("UTF-32LE", "CP932");
  if (cd == reinterpret_cast<iconv_t>(-1)) return 0;
  char in[2] = {static_cast<char>(code >> 8), static_cast<char>(code & 0xFF)};
  char* from = code < 0x100 ? in + 1 : in;
  std::size_t left = code < 0x100 ? 1 : 2;
  unsigned char out[8];
  char* to = reinterpret_cast<char*>(out);
  std::size_t room = sizeof out;
  iconv(cd, nullptr, nullptr, nullptr, nullptr);
  if (iconv(cd, &from, &left, &to, &room) == static_cast<std::size_t>(-1) || room != 4) return 0;
  return out[0] | out[1] << 8 | out[2] << 16 | static_cast<std::uint32_t>(out[3]) << 24;
}

// The seven codes whose character code page 932 gives (the second) and
// the character JIS-minded tables give (the first) look alike: a map holds
// both at the code.
const std::pair<std::uint32_t, std::uint32_t> LOOKALIKE_PAIRS[] = {
    {0x2014, 0x2015}, {0x301C, 0xFF5E}, {0x2016, 0x2225}, {0x2212, 0xFF0D},
    {0x00A2, 0xFFE0}, {0x00A3, 0xFFE1}, {0x00AC, 0xFFE2},
};

// `entries` with the JIS side of each look-alike pair whose code page 932
// side it holds, at the same code; sorted by code point.
Entries with_lookalikes(Entries entries) {
  const Entries held = entries;
  for (auto [jis, cp932] : LOOKALIKE_PAIRS)
    for (auto [code_point, code] : held)
      if (code_point == cp932) entries.emplace_back(jis, code);
  std::sort(entries.begin(), entries.end());
  return entries;
}

// The bytes of a map of `entries` (each code point once): the head, a
// table of 4 bytes a page up to the last page held, then for each page
// held its bitmap of 32 bytes and its 16-bit codes.
std::size_t map_size(const Entries& entries) {
  std::vector<std::uint32_t> pages;
  for (auto [code_point, code] : entries) pages.push_back(code_point / 256);
  std::sort(pages.begin(), pages.end());
  const std::size_t table = pages.empty() ? 0 : pages.back() + 1;
  pages.erase(std::unique(pages.begin(), pages.end()), pages.end());
  return 16 + 4 * table + 32 * pages.size() + 2 * entries.size();
}

// Reads the map `bytes` into `entries` (by code point), checking its whole
// layout: the head, a page table that ends at the last page held, and the
// records of the pages held back to back after it in page order, each a
// bitmap and one code for each bit set, to the last byte.
::testing::AssertionResult read_map(const std::string& bytes, Entries& entries) {
  auto u8 = [&](std::size_t at) { return static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at])); };
  auto u16 = [&](std::size_t at) { return u8(at) | u8(at + 1) << 8; };
  auto u32 = [&](std::size_t at) { return u16(at) | u16(at + 2) << 16; };
  entries.clear();
  if (bytes.size() < 16 || bytes.compare(0, 4, "FXMP") != 0 || u16(4) != 2 || u32(12) != 0)
    return ::testing::AssertionFailure() << "not a map of version 2";
  const std::uint32_t pages = u16(6), count = u32(8);
  std::size_t at = 16 + 4 * static_cast<std::size_t>(pages);
  if (pages > 0x1100 || bytes.size() < at) return ::testing::AssertionFailure() << pages << " pages";
  for (std::uint32_t page = 0; page < pages; ++page) {
    const std::uint32_t offset = u32(16 + 4 * page);
    if (offset == 0) {
      if (page + 1 == pages) return ::testing::AssertionFailure() << "the last page is empty";
      continue;
    }
    if (offset != at || at + 32 > bytes.size())
      return ::testing::AssertionFailure() << "page " << page << " at " << offset << ", not " << at;
    std::size_t code_at = at + 32;
    for (std::uint32_t bit = 0; bit < 256; ++bit) {
      if ((u8(at + bit / 8) >> (bit % 8) & 1) == 0) continue;
      if (code_at + 2 > bytes.size()) return ::testing::AssertionFailure() << "cut short";
      entries.emplace_back(page * 256 + bit, static_cast<std::uint16_t>(u16(code_at)));
      code_at += 2;
    }
    if (code_at == at + 32) return ::testing::AssertionFailure() << "page " << page << " holds none";
    at = code_at;
  }
  if (at != bytes.size()) return ::testing::AssertionFailure() << "bytes after the last page";
  if (count != entries.size())
    return ::testing::AssertionFailure() << count << " characters, not " << entries.size();
  return ::testing::AssertionSuccess();
}

// The code the map `entries` gives `code_point`, or -1.
long code_of(const Entries& entries, std::uint32_t code_point) {
  for (auto [cp, code] : entries)
    if (cp == code_point) return code;
  return -1;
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
  for (std::uint16_t code = 0; code <= 0xFF; ++code)
    if (code <= 0x7F || (code >= 0xA1 && code <= 0xDF)) expected.emplace_back(cp932_char(code), code);
  for (std::uint16_t code : builder::jis_x0208_codes()) {
    ASSERT_NE(0u, cp932_char(code)) << std::hex << code;
    expected.emplace_back(cp932_char(code), code);
  }
  ASSERT_EQ(191u + 6879u, expected.size());
  expected = with_lookalikes(expected);
  ASSERT_EQ(191u + 6879u + 7u, expected.size());
  Result r = conv(dir.path(), {"--map", "HALF.FNT", "FULL.FNT", "TEXT.map"});
  ASSERT_EQ(0, r.status) << r.err;
  EXPECT_EQ("vindrel-conv: TEXT.map: 7077 characters, a map of " +
                std::to_string(map_size(expected)) +
                " bytes, 65 codes of no character, 0 of a character mapped already, 0 blank left "
                "out\n",
            r.err);
  const std::string bytes = fixture::read_file(dir / "TEXT.map");
  Entries got;
  ASSERT_TRUE(read_map(bytes, got));
  EXPECT_EQ(map_size(expected), bytes.size());
  EXPECT_EQ(expected, got);
  // Both characters of each look-alike pair, at the code that holds it.
  for (auto [code, jis, cp932] : {std::tuple{0x815C, 0x2014, 0x2015}, {0x8160, 0x301C, 0xFF5E},
                                  {0x8161, 0x2016, 0x2225}, {0x817C, 0x2212, 0xFF0D},
                                  {0x8191, 0xA2, 0xFFE0}, {0x8192, 0xA3, 0xFFE1},
                                  {0x81CA, 0xAC, 0xFFE2}}) {
    EXPECT_EQ(code, code_of(got, static_cast<std::uint32_t>(jis))) << std::hex << jis;
    EXPECT_EQ(code, code_of(got, static_cast<std::uint32_t>(cp932))) << std::hex << cp932;
  }
  // The same on standard output.
  r = conv(dir.path(), {"--map", "HALF.FNT", "FULL.FNT", "-"});
  ASSERT_EQ(0, r.status) << r.err;
  EXPECT_TRUE(fixture::same_bytes(bytes, r.out));
}

TEST(ConvMap, EachCharacterOnceAtItsLowestCode) {
  // ¬ stands at 81CA, at EEF9 (NEC's choice of IBM's) and FA54 (IBM's); ≒
  // at 81E0 and 8790 (NEC's row 13); 87FF is none. The user area is U+E000
  // on. In a pair, the full-width font's codes below 100 are left out: they
  // are the half-width font's (65 of whose codes are no character).
  TempDir dir;
  Font full{.name = "DUP", .x_size = 16, .y_size = 16, .type = 1,
            .areas = {{0x0041, 0x0042}, {0x81CA, 0x81CA}, {0x81E0, 0x81E0}, {0x8790, 0x8790},
                      {0x87FF, 0x87FF}, {0xEEF9, 0xEEF9}, {0xF040, 0xF040}, {0xF9FC, 0xF9FC},
                      {0xFA54, 0xFA54}}};
  Font half{.name = "HALF", .x_size = 8, .y_size = 16};
  fixture::write_file(dir / "DUP.FNT", fixture::font_bytes(full, 3));
  fixture::write_file(dir / "HALF.FNT", fixture::font_bytes(half, 1));
  // ¬'s look-alike U+00AC goes with it to 81CA, the lowest.
  Result r = conv(dir.path(), {"--map", "DUP.FNT", "DUP.map"});
  ASSERT_EQ(0, r.status) << r.err;
  const Entries dup = {{0x41, 0x0041},   {0x42, 0x0042},   {0xAC, 0x81CA},  {0x2252, 0x81E0},
                       {0xE000, 0xF040}, {0xE757, 0xF9FC}, {0xFFE2, 0x81CA}};
  EXPECT_EQ("vindrel-conv: DUP.map: 7 characters, a map of " + std::to_string(map_size(dup)) +
                " bytes, 1 codes of no character, 3 of a character mapped already, 0 blank left out\n",
            r.err);
  Entries got;
  ASSERT_TRUE(read_map(fixture::read_file(dir / "DUP.map"), got));
  EXPECT_EQ(dup, got);

  r = conv(dir.path(), {"--map", "HALF.FNT", "DUP.FNT", "PAIR.map"});
  ASSERT_EQ(0, r.status) << r.err;
  EXPECT_NE(std::string::npos, r.err.find(" 68 codes of no character, 3 of a character mapped"));
  Entries pair = {{0xAC, 0x81CA}, {0xFFE2, 0x81CA}, {0x2252, 0x81E0}, {0xE000, 0xF040},
                  {0xE757, 0xF9FC}};
  for (std::uint16_t code = 0; code <= 0xFF; ++code)
    if (code <= 0x7F || (code >= 0xA1 && code <= 0xDF)) pair.emplace_back(cp932_char(code), code);
  std::sort(pair.begin(), pair.end());
  ASSERT_TRUE(read_map(fixture::read_file(dir / "PAIR.map"), got));
  EXPECT_EQ(pair, got);

  // A map of no character is its head alone.
  Font none{.name = "NONE", .x_size = 16, .y_size = 16, .type = 1, .areas = {{0x87FF, 0x87FF}}};
  fixture::write_file(dir / "NONE.FNT", fixture::font_bytes(none, 3));
  r = conv(dir.path(), {"--map", "NONE.FNT", "NONE.map"});
  ASSERT_EQ(0, r.status) << r.err;
  const std::string empty = fixture::read_file(dir / "NONE.map");
  EXPECT_EQ(16u, empty.size());
  ASSERT_TRUE(read_map(empty, got));
  EXPECT_TRUE(got.empty());
}

TEST(ConvMap, BlankGlyphsOfASingleByteFontAreLeftOut) {
  // A half-width font cut as --codes ascii --text makes one: ASCII's
  // printable characters and ｱｲｳ drawn, every other code blank, the space
  // too. Its blank codes but the space's are left out of the map, so that
  // firmware draws its stand-in for them; --keep-blank keeps them. A
  // double-byte font's codes are its areas': its blank glyphs (the
  // ideographic space at 8140, and one at 82A1) are kept, alone or in a
  // pair. The summary counts the blank codes of a character.
  TempDir dir;
  Font half{.name = "CUT", .x_size = 8, .y_size = 16};
  Font full{.name = "FULL", .x_size = 16, .y_size = 16, .type = 1,
            .areas = {{0x8140, 0x8142}, {0x82A0, 0x82A2}}};
  auto drawn_half = [](std::uint16_t code) {
    return (code >= 0x21 && code <= 0x7E) || (code >= 0xB1 && code <= 0xB3);
  };
  auto with_blanks = [](const Font& font, int seed, auto drawn) {
    const builder::Glyph pattern = builder::pattern(seed, builder::glyph_size(font));
    const std::size_t size = builder::glyph_size(font);
    return fixture::font_bytes(font, [=](std::uint16_t code) {
      return drawn(code) ? pattern(code) : std::string(size, '\0');
    });
  };
  fixture::write_file(dir / "HALF.FNT", with_blanks(half, 1, drawn_half));
  fixture::write_file(dir / "FULL.FNT", with_blanks(full, 2, [](std::uint16_t code) {
                        return code != 0x8140 && code != 0x82A1;
                      }));
  Entries half_drawn, half_all, full_all;
  for (std::uint16_t code = 0; code <= 0xFF; ++code) {
    if (code > 0x7F && (code < 0xA1 || code > 0xDF)) continue;  // no character
    half_all.emplace_back(cp932_char(code), code);
    if (drawn_half(code) || code == 0x20) half_drawn.emplace_back(cp932_char(code), code);
  }
  ASSERT_EQ(191u, half_all.size());
  ASSERT_EQ(95u + 3u, half_drawn.size());
  for (auto [start, end] : full.areas)
    for (std::uint32_t code = start; code <= end; ++code)
      full_all.emplace_back(cp932_char(static_cast<std::uint16_t>(code)), code);
  auto joined = [](Entries a, const Entries& b) {
    a.insert(a.end(), b.begin(), b.end());
    std::sort(a.begin(), a.end());
    return a;
  };
  struct Case {
    const char* what;
    std::vector<std::string> args;
    Entries entries;
    std::string counts;  // the summary's fields after the map's size
  };
  const Case cases[] = {
      {"a cut half-width font: its blank codes left out, the space kept",
       {"--map", "HALF.FNT", "x.map"}, joined(half_drawn, {}),
       "65 codes of no character, 0 of a character mapped already, 93 blank left out"},
      {"--keep-blank keeps them", {"--map", "--keep-blank", "HALF.FNT", "x.map"},
       joined(half_all, {}),
       "65 codes of no character, 0 of a character mapped already, 93 blank kept"},
      {"a pair: the half-width font's left out, the full-width font's kept",
       {"--map", "HALF.FNT", "FULL.FNT", "x.map"}, joined(half_drawn, full_all),
       "65 codes of no character, 0 of a character mapped already, 93 blank left out"},
      {"a pair with --keep-blank", {"--map", "HALF.FNT", "FULL.FNT", "--keep-blank", "x.map"},
       joined(half_all, full_all),
       "65 codes of no character, 0 of a character mapped already, 93 blank kept"},
      {"a full-width font alone keeps its blank glyphs", {"--map", "FULL.FNT", "x.map"},
       joined(full_all, {}),
       "0 codes of no character, 0 of a character mapped already, 0 blank left out"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Result r = conv(dir.path(), c.args);
    ASSERT_EQ(0, r.status) << r.err;
    EXPECT_EQ("vindrel-conv: x.map: " + std::to_string(c.entries.size()) +
                  " characters, a map of " + std::to_string(map_size(c.entries)) + " bytes, " +
                  c.counts + "\n",
              r.err);
    Entries got;
    ASSERT_TRUE(read_map(fixture::read_file(dir / "x.map"), got));
    EXPECT_EQ(c.entries, got);
  }
  // The C source holds the same map.
  Result r = conv(dir.path(), {"--map", "HALF.FNT", "x.c"});
  ASSERT_EQ(0, r.status) << r.err;
  EXPECT_NE(std::string::npos, fixture::read_file(dir / "x.c").find(
                                   " * 98 characters by code page 932, " +
                                   std::to_string(map_size(half_drawn)) + " bytes.\n"));
}

// A lookup in a map's bytes, in C, as firmware makes it: the page's entry,
// its bitmap, the code; the bits below the character's counted for the
// code's place.
const char C_LOOKUP[] =
    "static int map_code(const unsigned char *m, unsigned long cp, unsigned *code) {\n"
    "  unsigned long pages = m[6] | (unsigned long)m[7] << 8, at, bit, i, n = 0;\n"
    "  if (m[0] != 'F' || m[1] != 'X' || m[2] != 'M' || m[3] != 'P' || m[4] != 2 || m[5] != 0)\n"
    "    return -1;\n"
    "  if (cp / 256 >= pages) return 1;\n"
    "  at = 16 + 4 * (cp / 256);\n"
    "  at = m[at] | (unsigned long)m[at + 1] << 8 | (unsigned long)m[at + 2] << 16 |\n"
    "       (unsigned long)m[at + 3] << 24;\n"
    "  bit = cp % 256;\n"
    "  if (at == 0 || !(m[at + bit / 8] >> (bit % 8) & 1)) return 1;\n"
    "  for (i = 0; i < bit; ++i) n += m[at + i / 8] >> (i % 8) & 1;\n"
    "  at += 32 + 2 * n;\n"
    "  *code = m[at] | (unsigned)m[at + 1] << 8;\n"
    "  return 0;\n"
    "}\n";

TEST(ConvMap, CSourceThatFirmwareReads) {
  // The .c, alone or with its .h, compiled as C99 with every warning an
  // error, and as C++, holds the map: a lookup in its array finds what the
  // map holds, the half-width font's 191 characters, 63 + 82 + 94 of the
  // full-width font's and the JIS sides of its four look-alikes (815C,
  // 8160, 8161, 817C), and its length is the map's.
  if (!have_command("cc") || !have_command("c++")) GTEST_SKIP() << "no C or C++ compiler here";
  TempDir dir;
  Font half{.name = "H*/", .x_size = 8, .y_size = 16};
  Font full{.name = "FULL", .x_size = 16, .y_size = 16, .type = 1,
            .areas = {{0x8140, 0x817E}, {0x82A0, 0x82F1}, {0x889F, 0x88FC}}};
  fixture::write_file(dir / "HALF.FNT", fixture::font_bytes(half, 1));
  fixture::write_file(dir / "FULL.FNT", fixture::font_bytes(full, 2));
  ASSERT_EQ(0, conv(dir.path(), {"--map", "HALF.FNT", "FULL.FNT", "pair.map"}).status);
  ASSERT_EQ(0, conv(dir.path(), {"--map", "FULL.FNT", "full.map"}).status);
  Entries pair, alone;
  const std::string pair_bytes = fixture::read_file(dir / "pair.map");
  ASSERT_TRUE(read_map(pair_bytes, pair));
  ASSERT_TRUE(read_map(fixture::read_file(dir / "full.map"), alone));
  EXPECT_EQ(191u + 63 + 82 + 94 + 4, pair.size());
  EXPECT_EQ(63u + 82 + 94 + 4, alone.size());
  fixture::write_file(dir / "find.c",
                      "#include <stdint.h>\n#include <stdio.h>\n"
                      "extern const unsigned char SYMBOL[];\nextern const uint32_t SYMBOL_len;\n" +
                      std::string(C_LOOKUP) +
                      "int main(void) {\n"
                      "  static const unsigned long cps[] = {0x41, 0xFF71, 0x3000, 0x3042, 0x4E9C,\n"
                      "                                      0x3093, 0x301C, 0xFF5E, 0x20AC, 0x1F600};\n"
                      "  unsigned i;\n"
                      "  printf(\"%lu\\n\", (unsigned long)SYMBOL_len);\n"
                      "  for (i = 0; i < sizeof cps / sizeof cps[0]; ++i) {\n"
                      "    unsigned code = 0;\n"
                      "    int r = map_code(SYMBOL, cps[i], &code);\n"
                      "    printf(\"%d %04X\\n\", r, code);\n  }\n  return 0;\n}\n");
  const std::string expected = std::to_string(pair_bytes.size()) +
                               "\n0 0041\n0 00B1\n0 8140\n0 82A0\n0 889F\n0 82F1\n0 8160\n"
                               "0 8160\n1 0000\n1 0000\n";
  const std::string strict_c = "cc -std=c99 -Wall -Wextra -pedantic -Werror ";
  struct Case {
    const char* what;
    std::vector<std::string> options;
    std::string output, symbol;
  };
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
    EXPECT_EQ(0u, source.find("/* " + c.symbol + ": the map from Unicode to the codes of the "
                              "FONTX2 fonts\n * \"H*\\x2F\" (single-byte) and \"FULL\" (double-byte):\n"
                              " * " + std::to_string(pair.size()) + " characters by code page 932, " +
                              std::to_string(pair_bytes.size()) + " bytes.\n"))
        << source.substr(0, 300);
    EXPECT_NE(std::string::npos, source.find("const uint32_t " + c.symbol + "_len = " +
                                             std::to_string(pair_bytes.size()) + ";\n"));
    std::string program = fixture::read_file(dir / "find.c");
    for (std::size_t at; (at = program.find("SYMBOL")) != std::string::npos;)
      program.replace(at, 6, c.symbol);
    fixture::write_file(dir / "main.c", program);
    ASSERT_EQ(0, std::system(("cd '" + dir.path().string() + "' && " + strict_c + "'" + c.output +
                              "' main.c -o find && c++ -x c++ -Wall "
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
  EXPECT_NE(std::string::npos, header.find("#ifndef FULL_MAP_H_\n#define FULL_MAP_H_\n"));
  EXPECT_NE(std::string::npos, header.find("extern PROGMEM const unsigned char full_map[];\n"));
  EXPECT_NE(std::string::npos,
            header.find("the FONTX2 font\n * \"FULL\" (double-byte):\n * " +
                        std::to_string(alone.size()) + " characters by code page 932, " +
                        std::to_string(map_size(alone)) + " bytes.\n"));
}

TEST(ConvMap, Refused) {
  TempDir dir;
  fixture::write_file(dir / "HALF.FNT", fixture::font_bytes(Font{.name = "HALF"}, 1));
  fixture::write_file(dir / "FULL.FNT",
                      fixture::font_bytes(Font{.name = "FULL", .x_size = 16, .y_size = 16,
                                               .type = 1, .areas = {{0x8140, 0x8150}}},
                                          2));
  fixture::write_file(dir / "font.bdf", "STARTFONT 2.1\nFONT x\nSIZE 8 75 75\n"
                                        "FONTBOUNDINGBOX 8 8 0 0\nCHARS 0\nENDFONT\n");
  const std::string half = fixture::font_bytes(Font{.name = "SHORT"}, 1);
  fixture::write_file(dir / "SHORT.FNT", half.substr(0, half.size() - 1));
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
      // A single-byte font's glyphs are read for the blank ones.
      {{"--map", "SHORT.FNT", "x.map"},
       "vindrel-conv: SHORT.FNT: the glyph data ends before the glyph of a code\n"},
  };
  for (const Case& c : cases) {
    Result r = conv(dir.path(), c.args);
    EXPECT_EQ(1, r.status);
    EXPECT_EQ(c.error, r.err);
    EXPECT_FALSE(fs::exists(dir / "x.map"));
  }
}

}  // namespace
