// The claims of the PC Screen Font and unifont .hex readers on an input's
// first bytes and name, and the plan's reading of codes through the
// characters an input lists itself (a PC Screen Font's Unicode table).
#include <gtest/gtest.h>

#include <string>

#include "conv/conv_plan.h"
#include "conv/input/readers.h"

namespace {

[[maybe_unused]] const char HEADER_KEYWORD[] = "$Header: tests/conv/input/psf_reader_test.cpp 1.1 $";
[[maybe_unused]] const char REVISION_KEYWORD[] = "$Revision: 1.1 $";

TEST(ConsoleReaders, PsfIsClaimedByEitherMagic) {
  struct Case {
    std::string head;
    bool claimed;
  };
  const Case cases[] = {
      {std::string("\x36\x04\x02\x10", 4), true},
      {std::string("\x36\x04", 2), true},  // cut short: read, and refused as such
      {std::string("\x72\xB5\x4A\x86\0\0\0\0", 8), true},
      {std::string("\x72\xB5\x4A", 3), false},
      {std::string("\x36", 1), false},
      {std::string("\x04\x36", 2), false},
      {std::string("\x86\x4A\xB5\x72", 4), false},
  };
  for (const Case& c : cases) EXPECT_EQ(c.claimed, claims_psf(c.head, "font.psf")) << c.head;
}

TEST(ConsoleReaders, HexIsClaimedByItsFirstGlyphLineOrUnderItsName) {
  const std::string half = "0041:" + std::string(32, '0');
  const std::string full = "4E9C:" + std::string(64, 'F');
  struct Case {
    std::string head;
    const char* name;
    bool claimed;
  };
  const Case cases[] = {
      {half + "\n", "glyphs.txt", true},
      {full + "\n", "glyphs", true},
      {half, "glyphs.txt", true},  // the only line, unended
      {"# unifont\n\n\t \n" + half + "\r\n", "glyphs.txt", true},
      {half + "  \n", "glyphs.txt", true},
      {"10FFFD:" + std::string(64, 'a') + "\n", "glyphs.txt", true},
      {"0041:" + std::string(48, '0') + "\n", "glyphs.txt", false},
      {"0041:" + std::string(48, '0') + "\n", "glyphs.hex", true},
      {"041:" + std::string(32, '0') + "\n", "GLYPHS.HEX", true},
      {"0041:" + std::string(31, '0') + "G\n", "glyphs.txt", false},
      {"1234567:" + std::string(32, '0') + "\n", "glyphs.txt", false},
      {":100000000C9434000C9446000C9446000C9446006A\n", "firmware.hex", false},  // Intel HEX
      {"STARTFONT 2.1\n", "font.hex", false},
      {"# only a comment\n", "font.hex", false},
      {"", "font.hex", false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(c.claimed, claims_hex(c.head, c.name)) << c.name << ": " << c.head;
}

// A PC Screen Font's info: glyph indices, characters from its table.
SourceInfo listed(std::vector<SourceChar> characters) {
  SourceInfo info;
  info.width = 8;
  info.height = 16;
  info.unicode = false;
  info.characters = std::move(characters);
  return info;
}

TEST(ConsoleReaders, ThePlanReadsListedCharactersTheFirstGlyphWinning) {
  // Glyph 0 is 'A' and U+3042, glyph 1 'A' again and 'B', glyph 2 nothing.
  const SourceInfo info = listed({{0, 0x41}, {0, 0x3042}, {1, 0x41}, {1, 0x42}});
  const std::vector<std::uint32_t> glyphs = {0, 1, 2};
  struct Case {
    const char* what;
    Encoding encoding;
    CodeType type;
    std::vector<std::pair<std::uint32_t, std::uint32_t>> codes;  // output, glyph
  };
  const Case cases[] = {
      {"Shift-JIS, single-byte", Encoding::SJIS, CodeType::DEFAULT, {{0x41, 0}, {0x42, 1}}},
      {"Shift-JIS, double-byte", Encoding::SJIS, CodeType::DOUBLE, {{0x82A0, 0}}},
      {"Unicode", Encoding::UNICODE, CodeType::DOUBLE, {{0x41, 0}, {0x42, 1}, {0x3042, 0}}},
      {"raw: the indices", Encoding::RAW, CodeType::DEFAULT, {{0, 0}, {1, 1}, {2, 2}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PlanAsk ask;
    ask.encoding = c.encoding;
    ask.encoding_given = true;
    ask.type = c.type;
    CodePlan plan;
    std::string error;
    ASSERT_TRUE(plan_codes(ask, info, glyphs, plan, error)) << error;
    std::vector<std::pair<std::uint32_t, std::uint32_t>> codes;
    for (const CodePair& pair : plan.codes) codes.emplace_back(pair.out, pair.in);
    EXPECT_EQ(c.codes, codes);
  }
}

TEST(ConsoleReaders, AGlyphIsLeftOutOnlyWhenNoneOfItsCharactersIsKept) {
  // Glyph 0 is 'A' and U+0391 (Shift-JIS 839F, outside a single-byte
  // font), glyph 1 U+00E9 (no code in code page 932), glyph 2 U+03B1 (83BF),
  // glyph 3 nothing: one glyph kept, one of no code, one out of the space,
  // and glyph 3, whose characters are none, of no code too.
  const SourceInfo info = listed({{0, 0x41}, {0, 0x391}, {1, 0xE9}, {2, 0x3B1}});
  PlanAsk ask;
  ask.type = CodeType::SINGLE;
  CodePlan plan;
  std::string error;
  ASSERT_TRUE(plan_codes(ask, info, {0, 1, 2, 3}, plan, error)) << error;
  ASSERT_EQ(1u, plan.codes.size());
  EXPECT_EQ(0x41u, plan.codes[0].out);
  EXPECT_EQ(2, plan.no_code);
  EXPECT_EQ(1, plan.out_of_space);
}

TEST(ConsoleReaders, WithNoCharactersListedOnlyRawCodesArePlanned) {
  PlanAsk ask;
  CodePlan plan;
  std::string error;
  EXPECT_FALSE(plan_codes(ask, listed({}), {0, 1}, plan, error));
  EXPECT_EQ("the input's codes are not Unicode; give --encoding raw to keep them", error);
  ask.encoding = Encoding::RAW;
  ask.encoding_given = true;
  EXPECT_TRUE(plan_codes(ask, listed({}), {0, 1}, plan, error)) << error;
  EXPECT_EQ(2u, plan.codes.size());
}

}  // namespace
