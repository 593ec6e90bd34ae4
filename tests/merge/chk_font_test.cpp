/*
 * Checks the steps that turn the code argument of a merge into a CodeRange, from single digits and
 * area lookup up to the whole argument for a given font header. Each check reports through a
 * FontError, with ERR_NONE for success. The text checks also cut the caller's buffer in place, so
 * the table-driven tests compare three things: the result, the range, and the text that is left
 * for a report to quote.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "font.h"

namespace {

TEST(ChkHex, DigitsOfEitherCase) {
  EXPECT_EQ(ERR_NONE, chk_hex("0123456789abcdefABCDEF"));
  // Empty text holds no wrong digit and passes, so the length has to be checked elsewhere:
  // chk_code_text refuses "" even when asked for 0 digits.
  EXPECT_EQ(ERR_NONE, chk_hex(""));
  for (const char* text : {"4G", "0x41", "81 40", "-1", "g", "\xA1", "8140-"})
    EXPECT_EQ(ERR_CODE_FORMAT, chk_hex(text)) << text;
}

TEST(ChkCodeExist, AnyAreaInclusive) {
  AreaTable table{};
  table.area_count = 2;
  table.areas[0] = {0x8140, 0x817E};
  // The gap at 0x817F makes the lookup test each area, not just the lowest and highest code.
  table.areas[1] = {0x8180, 0x81AC};
  for (std::uint16_t code : {0x8140, 0x817E, 0x8180, 0x81AC, 0x8150})
    EXPECT_EQ(ERR_NONE, chk_code_exist(code, table)) << code;
  for (std::uint16_t code : {0x813F, 0x817F, 0x81AD, 0x0000, 0xFFFF})
    EXPECT_EQ(ERR_CODE_MISSING, chk_code_exist(code, table)) << code;
}

TEST(ChkCodeText, ItemsOfTheGivenDigits) {
  // No area check here: any code of the right length is a code.
  struct {
    // Hex digits in each code: with 4, the text must be 4 characters long, or 9 with a hyphen at
    // index 4.
    std::size_t digits;
    const char* text;
    FontError result;
    CodeRange range;     // checked on success
    // A hyphen in the right place becomes the terminator before the digits are checked, so
    // "81G0-8150" fails but leaves "81G0". "8140-" has the wrong length and stays whole.
    const char* quoted;  // the text as it is left
  } cases[] = {
      {4, "0000", ERR_NONE, {0x0000, 0x0000}, "0000"},
      {4, "fFfF", ERR_NONE, {0xFFFF, 0xFFFF}, "fFfF"},
      {4, "889F-8140", ERR_NONE, {0x889F, 0x8140}, "889F"},
      {2, "00-ff", ERR_NONE, {0x00, 0xFF}, "00"},
      {1, "7-A", ERR_NONE, {0x7, 0xA}, "7"},
      {2, "8140", ERR_CODE_FORMAT, {}, "8140"},
      {4, "41-5A", ERR_CODE_FORMAT, {}, "41-5A"},
      {4, "8140-", ERR_CODE_FORMAT, {}, "8140-"},
      {4, "-8140", ERR_CODE_FORMAT, {}, "-8140"},
      {4, "81G0-8150", ERR_CODE_FORMAT, {}, "81G0"},  // cut before the check
      {4, "8140-815G", ERR_CODE_FORMAT, {}, "8140"},
      {5, "81400", ERR_CODE_FORMAT, {}, "81400"},  // more than 16 bits
      {0, "", ERR_CODE_FORMAT, {}, ""},
      {0, "-", ERR_CODE_FORMAT, {}, "-"},
  };
  for (const auto& c : cases) {
    // The check writes into its text, so it gets a mutable copy; the + 1 takes the terminating NUL
    // along.
    std::vector<char> text(c.text, c.text + std::string(c.text).size() + 1);
    CodeRange range{};
    EXPECT_EQ(c.result, chk_code_text(text.data(), c.digits, range)) << c.text;
    EXPECT_STREQ(c.quoted, text.data()) << c.text;
    if (c.result == ERR_NONE) {
      EXPECT_EQ(c.range.start_code, range.start_code) << c.text;
      EXPECT_EQ(c.range.end_code, range.end_code) << c.text;
    }
  }
}

struct CodeCase {
  // Type 0 takes codes of 2 digits, type 1 codes of 4.
  int font_type;
  const char* text;
  FontError result;
  CodeRange range;     // checked on success
  const char* quoted;  // the text as the report then quotes it
};

TEST(ChkMergeCode, Forms) {
  // Type 0 codes pass though no area here holds 0x41, so the table matters for type 1 only. A
  // backward range such as 84BE-8140 passes with its ends unswapped, although 84BE lies in no
  // area.
  AreaTable table{};
  table.area_count = 3;
  table.areas[0] = {0x8180, 0x81AC};
  // Lower than the area before it: the lookup must not rely on sorted areas.
  table.areas[1] = {0x8140, 0x817E};
  // Ends at the top of 16 bits, where a 16-bit counter stepping past 0xFFFF would wrap to 0 and
  // never leave the range.
  table.areas[2] = {0xFFFE, 0xFFFF};
  const CodeCase cases[] = {
      {0, "41", ERR_NONE, {0x41, 0x41}, "41"},
      {0, "41-5a", ERR_NONE, {0x41, 0x5A}, "41"},
      {0, "5A-41", ERR_NONE, {0x5A, 0x41}, "5A"},
      {0, "ff", ERR_NONE, {0xFF, 0xFF}, "ff"},
      {0, "4G", ERR_CODE_FORMAT, {}, "4G"},
      {0, "0041", ERR_CODE_FORMAT, {}, "0041"},
      {0, "41-5G", ERR_CODE_FORMAT, {}, "41"},
      {0, "4G-5A", ERR_CODE_FORMAT, {}, "4G"},
      {0, "41+5A", ERR_CODE_FORMAT, {}, "41+5A"},
      {0, "4", ERR_CODE_FORMAT, {}, "4"},
      {0, "", ERR_CODE_FORMAT, {}, ""},
      {1, "8140", ERR_NONE, {0x8140, 0x8140}, "8140"},
      {1, "8140-817e", ERR_NONE, {0x8140, 0x817E}, "8140"},
      {1, "8140-81ac", ERR_CODE_MISSING, {}, "8140"},  // 817F lies in no area
      {1, "817F", ERR_CODE_MISSING, {}, "817F"},
      {1, "84BE-8140", ERR_NONE, {0x84BE, 0x8140}, "84BE"},
      {1, "FFFE-FFFF", ERR_NONE, {0xFFFE, 0xFFFF}, "FFFE"},
      {1, "0x41", ERR_CODE_FORMAT, {}, "0x41"},
      {1, "81 40", ERR_CODE_FORMAT, {}, "81 40"},
      {1, "41", ERR_CODE_FORMAT, {}, "41"},
      {1, "8140-81XY", ERR_CODE_FORMAT, {}, "8140"},
      {1, "8140_817E", ERR_CODE_FORMAT, {}, "8140_817E"},
      {1, "8140-817E-", ERR_CODE_FORMAT, {}, "8140-817E-"},
      {1, "", ERR_CODE_FORMAT, {}, ""},
  };
  for (const CodeCase& c : cases) {
    FontHeader header{};
    header.font_type = static_cast<std::uint8_t>(c.font_type);
    std::vector<char> text(c.text, c.text + std::string(c.text).size() + 1);
    CodeRange range{};
    EXPECT_EQ(c.result, chk_merge_code(header, table, text.data(), range))
        << c.text;
    EXPECT_STREQ(c.quoted, text.data()) << c.text;
    if (c.result == ERR_NONE) {
      EXPECT_EQ(c.range.start_code, range.start_code) << c.text;
      EXPECT_EQ(c.range.end_code, range.end_code) << c.text;
    }
  }
}

TEST(ChkMergeCode, EmptyFirstTableHoldsNoCode) {
  // Zeroed, so area_count is 0 and a well-formed code is reported as missing, not as a format
  // error.
  AreaTable table{};
  FontHeader header{};
  header.font_type = 1;
  char text[] = "8140";
  CodeRange range{};
  EXPECT_EQ(ERR_CODE_MISSING, chk_merge_code(header, table, text, range));
}

}  // namespace
