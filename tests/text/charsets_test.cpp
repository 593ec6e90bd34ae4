// Code page 932 and the charsets fonts name, as the system's converter
// maps them (text/charsets.h).
#include <gtest/gtest.h>

#include <string>

#include "text/charsets.h"

namespace {

TEST(DecodeCp932, OneCharacterOfOneOrTwoBytes) {
  // What the system's tables give, the user-defined area's private-use
  // characters included; bytes of no character, or of more than one, give
  // none and leave the result as it was.
  struct { const char* bytes; std::size_t length; bool mapped; std::uint32_t code_point; } cases[] = {
      {"A", 1, true, 0x41},          {"\xB1", 1, true, 0xFF71},
      {"\x82\xA0", 2, true, 0x3042}, {"\x81\x60", 2, true, 0xFF5E},
      {"\xF0\x40", 2, true, 0xE000}, {"\x85\x40", 2, false, 0},
      {"\x82", 1, false, 0},         {"AB", 2, false, 0},
  };
  for (const auto& c : cases) {
    std::uint32_t code_point = 0xDEAD;
    EXPECT_EQ(c.mapped, decode_cp932(c.bytes, c.length, code_point)) << c.bytes;
    EXPECT_EQ(c.mapped ? c.code_point : 0xDEAD, code_point) << c.bytes;
  }
}

TEST(DecodeCharset, OneCharacterOfANamedCharset) {
  // The charsets of X11's fonts that iconv knows; a Shift_JIS-2004 code of
  // two characters (a kana and its combining mark) is none.
  struct {
    const char* charset;
    const char* bytes;
    std::size_t length;
    bool mapped;
    std::uint32_t code_point;
  } cases[] = {
      {"ISO-8859-2", "\xA1", 1, true, 0x104},    {"ISO-8859-5", "\xB0", 1, true, 0x410},
      {"KOI8-R", "\xC1", 1, true, 0x430},        {"CP1251", "\xC0", 1, true, 0x410},
      {"CP932", "\x82\xA0", 2, true, 0x3042},    {"SHIFT_JISX0213", "\x82\xF5", 2, false, 0},
      {"SHIFT_JISX0213", "\x82\xA9", 2, true, 0x304B},
      {"ISO-8859-3", "\xA5", 1, false, 0},        {"NO-SUCH-CHARSET", "A", 1, false, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.charset) + " " + c.bytes);
    std::uint32_t code_point = 0xDEAD;
    EXPECT_EQ(c.mapped, decode_charset(c.charset, c.bytes, c.length, code_point));
    EXPECT_EQ(c.mapped ? c.code_point : 0xDEAD, code_point);
  }
  EXPECT_TRUE(has_charset("KOI8-R"));
  EXPECT_FALSE(has_charset("NO-SUCH-CHARSET"));
  EXPECT_FALSE(has_charset("JISX0212.1990-0"));
}

}  // namespace
