#include <gtest/gtest.h>
#include <iconv.h>

#include <algorithm>

#include "conv/model/conv_codes.h"
#include "font_builder.h"
#include "text/cp932.h"

namespace {

TEST(Cp932, ShiftJisAndUnicodePairs) {
  // Code page 932's own choices for 815F, 8160 and 817C are the full-width
  // forms, where JIS X 0208 tables give U+005C, U+301C and U+2212. The
  // user-defined area F040-F9FC is U+E000-U+E757 in order, 188 a lead byte,
  // trail 7F skipped.
  struct { std::uint16_t code; std::uint32_t code_point; } pairs[] = {
      {0x8140, 0x3000}, {0x82A0, 0x3042}, {0x889F, 0x4E9C}, {0xB1, 0xFF71},
      {0x815F, 0xFF3C}, {0x8160, 0xFF5E}, {0x817C, 0xFF0D}, {0x41, 0x41},
      {0x5C, 0x5C},     {0x7E, 0x7E},     {0xA1, 0xFF61},   {0xDF, 0xFF9F},
      {0x8790, 0x2252}, {0x81E0, 0x2252}, {0xEAA4, 0x7199}, {0x00, 0x00},
      {0xF040, 0xE000}, {0xF07E, 0xE03E}, {0xF080, 0xE03F}, {0xF0FC, 0xE0BB},
      {0xF140, 0xE0BC}, {0xF9FC, 0xE757}, {0xFA40, 0x2170},
  };
  for (auto p : pairs) {
    std::uint32_t code_point = 0;
    EXPECT_TRUE(get_cp932_char(p.code, code_point)) << std::hex << p.code;
    EXPECT_EQ(p.code_point, code_point) << std::hex << p.code;
  }
}

TEST(Cp932, CodesThatNameNoCharacter) {
  // Single-byte codes outside ASCII and the half-width katakana, invalid
  // lead or trail bytes (also on the user-defined area's leads), and
  // unassigned codes.
  for (std::uint16_t code : {0x80, 0xA0, 0xE0, 0xFF, 0x817F, 0x8100, 0x81FD, 0x8540,
                             0x81AD, 0xA040, 0xF07F, 0xF0FD, 0xF93F, 0xFD40}) {
    std::uint32_t code_point = 0;
    EXPECT_FALSE(get_cp932_char(code, code_point)) << std::hex << code;
  }
}

TEST(Cp932, Tables) {
  const auto& single = get_cp932_table(false);
  const auto& full = get_cp932_table(true);
  EXPECT_EQ(128u + 63u, single.size());  // ASCII and A1-DF
  // JIS X 0208's 6879 characters, NEC's row 13 and the IBM extensions, and
  // the 1880 codes of the user-defined area, whose characters follow their
  // codes' order.
  EXPECT_GT(full.size(), 7000u + 1880u);
  EXPECT_EQ(0x8140, full.front().code);
  for (std::size_t i = 1; i < full.size(); ++i) ASSERT_LT(full[i - 1].code, full[i].code);
  std::vector<CodeChar> user;
  for (const CodeChar& c : full)
    if (c.code_point >= 0xE000 && c.code_point <= 0xF8FF) user.push_back(c);
  ASSERT_EQ(1880u, user.size());
  EXPECT_EQ(0xF040, user.front().code);
  EXPECT_EQ(0xF9FC, user.back().code);
  for (std::size_t i = 0; i < user.size(); ++i) ASSERT_EQ(0xE000 + i, user[i].code_point);
}

TEST(Cp932, UserAreaRuleGoesBothWays) {
  // Every code of the area, in code order, is the next character from
  // U+E000 on, and that character's code is the code again.
  std::uint32_t expected = 0xE000;
  for (std::uint32_t code = 0xF000; code <= 0xF9FF; ++code) {
    std::uint32_t code_point = 0;
    if (!get_user_area_char(static_cast<std::uint16_t>(code), code_point)) {
      EXPECT_FALSE(is_sjis_trail(static_cast<unsigned char>(code & 0xFF))) << std::hex << code;
      continue;
    }
    ASSERT_EQ(expected, code_point) << std::hex << code;
    ++expected;
    std::uint16_t back = 0;
    ASSERT_TRUE(get_user_area_code(code_point, back)) << std::hex << code_point;
    ASSERT_EQ(code, back) << std::hex << code_point;
  }
  EXPECT_EQ(0xE758u, expected);
  std::uint32_t code_point = 0;
  for (std::uint16_t code : {0xEFFC, 0xFA40, 0x41})
    EXPECT_FALSE(get_user_area_char(code, code_point)) << std::hex << code;
  std::uint16_t code = 0;
  for (std::uint32_t outside : {0xDFFFu, 0xE758u, 0xF8FFu})
    EXPECT_FALSE(get_user_area_code(outside, code)) << std::hex << outside;
}

// The codes of `ranges`, and how many of them code page 932 maps.
struct SetCount {
  std::size_t cells = 0, characters = 0;
};

SetCount count_set(const std::vector<CodeRange>& ranges) {
  SetCount count;
  for (const CodeRange& r : ranges)
    for (std::uint32_t code = r.start_code; code <= r.end_code; ++code) {
      ++count.cells;
      std::uint32_t code_point;
      if (get_cp932_char(static_cast<std::uint16_t>(code), code_point)) ++count.characters;
    }
  return count;
}

TEST(CodeSets, TheirRangesAndSizes) {
  // JIS X 0208: rows 1-8 hold its 524 symbols (of 752 cells), level 1 its
  // 2965 kanji (rows 16-47, to 47-51), level 2 its 3390 (rows 48-84, to
  // 84-06); the user-defined area 10 lead bytes of 188 cells, all mapped.
  // (JisSetsAreJisX0208 checks the runs of jis-symbols and jis.)
  struct {
    const char* name;
    CodeRange first, last;
    std::size_t ranges, cells, characters;
  } cases[] = {
      {"ascii", {0x20, 0x7E}, {0x20, 0x7E}, 1, 95, 95},
      {"kana", {0xA1, 0xDF}, {0xA1, 0xDF}, 1, 63, 63},
      {"jis-symbols", {0x8140, 0x817E}, {0x849F, 0x84BE}, 0, 524, 524},
      {"jis1", {0x889F, 0x88FC}, {0x9840, 0x9872}, 2 * 16, 2965, 2965},
      {"jis2", {0x989F, 0x98FC}, {0xEA80, 0xEAA4}, 2 * 19 - 1, 3390, 3390},
      {"jis", {0x8140, 0x817E}, {0xEA80, 0xEAA4}, 0, 6879, 6879},
      {"user", {0xF040, 0xF07E}, {0xF980, 0xF9FC}, 20, 1880, 1880},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<CodeRange> ranges;
    ASSERT_TRUE(get_code_set(c.name, ranges));
    if (c.ranges != 0) {
      ASSERT_EQ(c.ranges, ranges.size());
    }
    EXPECT_EQ(c.first.start_code, ranges.front().start_code);
    EXPECT_EQ(c.first.end_code, ranges.front().end_code);
    EXPECT_EQ(c.last.start_code, ranges.back().start_code);
    EXPECT_EQ(c.last.end_code, ranges.back().end_code);
    for (std::size_t i = 1; i < ranges.size(); ++i)
      EXPECT_LT(ranges[i - 1].end_code + 1, ranges[i].start_code) << "runs apart, ascending";
    SetCount count = count_set(ranges);
    EXPECT_EQ(c.cells, count.cells);
    if (c.characters != 0) {
      EXPECT_EQ(c.characters, count.characters);
    }
  }

  // jis holds the symbols and both levels; cp932 is everything code page
  // 932 maps but the control codes and the user-defined area.
  std::vector<CodeRange> jis, parts;
  get_code_set("jis", jis);
  for (const char* part : {"jis-symbols", "jis1", "jis2"}) get_code_set(part, parts);
  auto holds = [](const std::vector<CodeRange>& ranges, std::uint32_t code) {
    for (const CodeRange& r : ranges)
      if (code >= r.start_code && code <= r.end_code) return true;
    return false;
  };
  for (const CodeRange& r : parts)
    for (std::uint32_t code = r.start_code; code <= r.end_code; ++code)
      ASSERT_TRUE(holds(jis, code)) << std::hex << code;
  EXPECT_EQ(524u + 2965 + 3390, count_set(parts).characters);
  EXPECT_EQ(count_set(parts).cells, count_set(jis).cells)
      << "jis is its parts, which do not overlap";

  std::vector<CodeRange> cp932;
  ASSERT_TRUE(get_code_set("CP932", cp932));
  std::size_t mapped = 0;
  for (bool double_byte : {false, true})
    for (const CodeChar& c : get_cp932_table(double_byte)) {
      bool user = c.code >= 0xF040 && c.code <= 0xF9FC;
      if (c.code < 0x20 || c.code == 0x7F || user) {
        EXPECT_FALSE(holds(cp932, c.code)) << std::hex << c.code;
      } else {
        EXPECT_TRUE(holds(cp932, c.code)) << std::hex << c.code;
        ++mapped;
      }
    }
  EXPECT_EQ(mapped, count_set(cp932).characters);
  EXPECT_GT(mapped, 95u + 63 + 6879 + 83 + 360) << "JIS X 0208, NEC's row 13, the IBM extensions";

  std::vector<CodeRange> none;
  EXPECT_FALSE(get_code_set("kanji", none));
  EXPECT_FALSE(get_code_set("", none));
  EXPECT_TRUE(none.empty());
}

// The codes of `ranges`, each once, ascending.
std::vector<std::uint16_t> codes_of(const std::vector<CodeRange>& ranges) {
  std::vector<std::uint16_t> codes;
  for (const CodeRange& r : ranges)
    for (std::uint32_t code = r.start_code; code <= r.end_code; ++code)
      codes.push_back(static_cast<std::uint16_t>(code));
  std::sort(codes.begin(), codes.end());
  codes.erase(std::unique(codes.begin(), codes.end()), codes.end());
  return codes;
}

TEST(CodeSets, JisSetsAreJisX0208) {
  // jis is JIS X 0208's 6879 characters exactly, as the font builder lists
  // its cells, without NEC's row 13 or rows 89-92; jis-symbols its rows
  // 1-8, the 524 of them; in the runs of consecutive codes.
  const std::vector<std::uint16_t> all = builder::jis_x0208_codes();
  ASSERT_EQ(6879u, all.size());
  std::vector<std::uint16_t> symbols;
  for (std::uint16_t code : all)
    if (code < 0x8540) symbols.push_back(code);
  ASSERT_EQ(524u, symbols.size());
  struct {
    const char* name;
    const std::vector<std::uint16_t>& codes;
  } cases[] = {{"jis", all}, {"JIS", all}, {"jis-symbols", symbols}};
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<CodeRange> ranges;
    ASSERT_TRUE(get_code_set(c.name, ranges));
    EXPECT_EQ(c.codes, codes_of(ranges));
    const std::vector<builder::Area> runs = builder::runs_of(c.codes);
    ASSERT_EQ(runs.size(), ranges.size());
    for (std::size_t i = 0; i < runs.size(); ++i) {
      EXPECT_EQ(runs[i].first, ranges[i].start_code) << i;
      EXPECT_EQ(runs[i].second, ranges[i].end_code) << i;
    }
  }
}

// Whether iconv's CP932 gives the Shift-JIS code `code` one character.
bool iconv_maps(std::uint16_t code) {
  static iconv_t cd = iconv_open("UTF-32LE", "CP932");
  if (cd == reinterpret_cast<iconv_t>(-1)) return false;
  char in[2] = {static_cast<char>(code >> 8), static_cast<char>(code & 0xFF)};
  char* from = in;
  std::size_t left = 2;
  char out[8];
  char* to = out;
  std::size_t room = sizeof out;
  iconv(cd, nullptr, nullptr, nullptr, nullptr);
  return iconv(cd, &from, &left, &to, &room) != static_cast<std::size_t>(-1) && left == 0 &&
         room == 4;
}

TEST(CodeSets, Cp932Extensions) {
  // nec13 and ibm are the codes of their ranges that code page 932 gives a
  // character, as iconv tells it here: NEC's row 13 has 83, IBM's
  // extensions with NEC's selection of them 388 + 374.
  struct {
    const char* name;
    std::vector<CodeRange> spans;
  } cases[] = {
      {"nec13", {{0x8740, 0x879C}}},
      {"ibm", {{0xED40, 0xEEFC}, {0xFA40, 0xFC4B}}},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::uint16_t> expected;
    for (const CodeRange& span : c.spans)
      for (std::uint32_t code = span.start_code; code <= span.end_code; ++code)
        if (is_sjis_trail(static_cast<unsigned char>(code & 0xFF)) &&
            iconv_maps(static_cast<std::uint16_t>(code)))
          expected.push_back(static_cast<std::uint16_t>(code));
    ASSERT_GT(expected.size(), 80u) << "iconv has CP932";
    std::vector<CodeRange> ranges;
    ASSERT_TRUE(get_code_set(c.name, ranges));
    EXPECT_EQ(expected, codes_of(ranges));
    for (std::size_t i = 1; i < ranges.size(); ++i)
      EXPECT_LT(ranges[i - 1].end_code + 1, ranges[i].start_code) << "runs apart, ascending";
  }
  std::vector<CodeRange> nec13, ibm;
  get_code_set("nec13", nec13);
  get_code_set("ibm", ibm);
  EXPECT_EQ(83u, codes_of(nec13).size());
  EXPECT_EQ(388u + 374u, codes_of(ibm).size());
}

TEST(JisToSjis, RowsAndCells) {
  // Two rows a lead byte: the odd row on trails 40-9E (7F skipped), the
  // even one on 9F-FC; rows 63-94 continue at lead E0.
  struct { std::uint32_t jis; std::uint16_t sjis; } pairs[] = {
      {0x2121, 0x8140}, {0x215F, 0x817E}, {0x2160, 0x8180}, {0x217E, 0x819E},
      {0x2221, 0x819F}, {0x227E, 0x81FC}, {0x2422, 0x82A0}, {0x3021, 0x889F},
      {0x4F53, 0x9872}, {0x5021, 0x989F}, {0x5E7E, 0x9FFC}, {0x5F21, 0xE040},
      {0x7426, 0xEAA4}, {0x7E7E, 0xEFFC},
  };
  for (auto p : pairs) {
    std::uint16_t sjis = 0;
    EXPECT_TRUE(jis_to_sjis(p.jis, sjis)) << std::hex << p.jis;
    EXPECT_EQ(p.sjis, sjis) << std::hex << p.jis;
  }
  // Row or cell 20 or 7F, a single byte, a code past 16 bits.
  for (std::uint32_t jis : {0x2120u, 0x217Fu, 0x2021u, 0x7F21u, 0x41u, 0x12121u}) {
    std::uint16_t sjis = 0;
    EXPECT_FALSE(jis_to_sjis(jis, sjis)) << std::hex << jis;
  }
}

struct AreasCase {
  const char* what;
  std::vector<std::uint16_t> codes;
  int limit;
  std::vector<CodeRange> areas;
};

TEST(MakeCodeAreas, Cases) {
  const AreasCase cases[] = {
      {"nothing", {}, 255, {}},
      {"one run", {0x8140, 0x8141, 0x8142}, 255, {{0x8140, 0x8142}}},
      {"a gap splits", {0x8140, 0x8141, 0x8143}, 255, {{0x8140, 0x8141}, {0x8143, 0x8143}}},
      {"817F never held", {0x817E, 0x8180}, 255, {{0x817E, 0x817E}, {0x8180, 0x8180}}},
      {"both ends of the space", {0x0000, 0xFFFF}, 255, {{0x0000, 0x0000}, {0xFFFF, 0xFFFF}}},
      {"the smallest gap joins first", {0x10, 0x13, 0x15, 0x20}, 2,
       {{0x10, 0x15}, {0x20, 0x20}}},
      {"ties join the lowest first", {0x10, 0x12, 0x14}, 2, {{0x10, 0x12}, {0x14, 0x14}}},
      {"down to one", {0x10, 0x20, 0x40}, 1, {{0x10, 0x40}}},
  };
  for (const AreasCase& c : cases) {
    std::vector<CodeRange> areas = make_code_areas(c.codes, c.limit);
    ASSERT_EQ(c.areas.size(), areas.size()) << c.what;
    for (std::size_t i = 0; i < areas.size(); ++i) {
      EXPECT_EQ(c.areas[i].start_code, areas[i].start_code) << c.what << " " << i;
      EXPECT_EQ(c.areas[i].end_code, areas[i].end_code) << c.what << " " << i;
    }
  }
}

TEST(MakeCodeAreas, ManyRunsFitIn255) {
  // Every other code of 0x1000-0x13FF: 512 runs with gaps of 1, joined to
  // 255 areas that still hold every code, in order and without overlap.
  std::vector<std::uint16_t> codes;
  for (std::uint16_t code = 0x1000; code < 0x1400; code += 2) codes.push_back(code);
  std::vector<CodeRange> areas = make_code_areas(codes);
  ASSERT_EQ(255u, areas.size());
  EXPECT_EQ(0x1000, areas.front().start_code);
  EXPECT_EQ(0x13FE, areas.back().end_code);
  for (std::size_t i = 1; i < areas.size(); ++i)
    EXPECT_LT(areas[i - 1].end_code + 1, areas[i].start_code);
  std::size_t held = 0;
  for (std::uint16_t code : codes)
    for (const CodeRange& area : areas) held += area.start_code <= code && code <= area.end_code;
  EXPECT_EQ(codes.size(), held);
}

}  // namespace
