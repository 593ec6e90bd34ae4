// The one UTF-8 decoder and encoder (text/utf8.h): every rule of the
// decoder at both sides of its bound, and the encoder back.
#include <gtest/gtest.h>

#include <string_view>

#include "escape.h"
#include "text/utf8.h"

namespace {

[[maybe_unused]] const char HEADER_KEYWORD[] = "$Header: tests/text/utf8_test.cpp 1.1 $";
[[maybe_unused]] const char REVISION_KEYWORD[] = "$Revision: 1.1 $";

TEST(Utf8, DecoderTakesTheWellFormedAndRefusesTheRest) {
  // Each rule at the last byte it refuses and the first it takes; a
  // refused sequence is given a byte after it, which the decoder must not
  // take for its end.
  struct Case {
    const char* what;
    std::string bytes;
    std::size_t length;  // 0: refused
    std::uint32_t code_point;
  } cases[] = {
      {"a control", std::string("\x00", 1), 1, 0x00},
      {"the last one-byte character", "\x7F", 1, 0x7F},
      {"a stray continuation byte, the least",
       "\x80"
       "A",
       0, 0},
      {"a stray continuation byte, the greatest",
       "\xBF"
       "A",
       0, 0},
      {"lead C0, an overlong form", "\xC0\x80", 0, 0},
      {"lead C1, an overlong form", "\xC1\xBF", 0, 0},
      {"the first two-byte character", "\xC2\x80", 2, 0x80},
      {"the last two-byte character", "\xDF\xBF", 2, 0x7FF},
      {"a two-byte trail below 80", "\xC2\x7F", 0, 0},
      {"a two-byte trail above BF", "\xC2\xC0", 0, 0},
      {"E0 9F, an overlong form", "\xE0\x9F\xBF", 0, 0},
      {"E0 80, an overlong form", "\xE0\x80\x80", 0, 0},
      {"E0 A0 80, the first three-byte character", "\xE0\xA0\x80", 3, 0x800},
      {"E0 C0, past the trail bytes", "\xE0\xC0\x80", 0, 0},
      {"ED 9F BF, the last before the surrogates", "\xED\x9F\xBF", 3, 0xD7FF},
      {"ED A0 80, the first surrogate", "\xED\xA0\x80", 0, 0},
      {"ED BF BF, the last surrogate", "\xED\xBF\xBF", 0, 0},
      {"EE 80 80, the first after them", "\xEE\x80\x80", 3, 0xE000},
      {"EC BF BF, below them", "\xEC\xBF\xBF", 3, 0xCFFF},
      {"EF BF BF, the last three-byte character", "\xEF\xBF\xBF", 3, 0xFFFF},
      {"a three-byte third byte below 80", "\xE6\xBC\x7F", 0, 0},
      {"a three-byte sequence cut by a character",
       "\xE6\xBC"
       "A",
       0, 0},
      {"F0 8F, an overlong form", "\xF0\x8F\xBF\xBF", 0, 0},
      {"F0 80, an overlong form", "\xF0\x80\x80\x80", 0, 0},
      {"F0 90 80 80, the first four-byte character", "\xF0\x90\x80\x80", 4, 0x10000},
      {"F3 BF BF BF", "\xF3\xBF\xBF\xBF", 4, 0xFFFFF},
      {"F4 8F BF BF, the last character", "\xF4\x8F\xBF\xBF", 4, 0x10FFFF},
      {"F4 90, past U+10FFFF", "\xF4\x90\x80\x80", 0, 0},
      {"F4 BF, past U+10FFFF", "\xF4\xBF\xBF\xBF", 0, 0},
      {"a four-byte fourth byte above BF", "\xF0\x9F\x98\xC0", 0, 0},
      {"a four-byte fourth byte below 80", "\xF0\x9F\x98\x7F", 0, 0},
      {"lead F5", "\xF5\x80\x80\x80", 0, 0},
      {"lead F8", "\xF8\x88\x80\x80\x80", 0, 0},
      {"lead FF", "\xFF", 0, 0},
      {"two bytes cut by the end", "\xC3", 0, 0},
      {"three bytes cut by the end", "\xE6\xBC", 0, 0},
      {"four bytes cut by the end", "\xF0\x9F\x98", 0, 0},
      {"nothing", "", 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::uint32_t code_point = 0xDEADBEEF;
    EXPECT_EQ(c.length, get_utf8_char(c.bytes, code_point));
    EXPECT_EQ(c.length == 0 ? 0xDEADBEEF : c.code_point, code_point);
    // The character ends where its length says: a byte after it is no part of it.
    if (c.length > 0) {
      std::uint32_t again = 0;
      EXPECT_EQ(c.length, get_utf8_char(c.bytes + "\x80", again));
      EXPECT_EQ(c.code_point, again);
    }
    // Cut short by the end of the view, with the rest still in memory past
    // it: refused, the bytes past the view never read.
    for (std::size_t cut = 1; cut < c.length; ++cut) {
      std::uint32_t cut_point = 0xDEADBEEF;
      EXPECT_EQ(0u, get_utf8_char(std::string_view(c.bytes).substr(0, cut), cut_point)) << cut;
      EXPECT_EQ(0xDEADBEEF, cut_point) << cut;
    }
  }
}

TEST(Utf8, EncoderWritesWhatTheDecoderReads) {
  for (std::uint32_t code_point :
       {0x00u, 0x7Fu, 0x80u, 0x7FFu, 0x800u, 0xD7FFu, 0xE000u, 0xFFFFu, 0x10000u, 0x10FFFFu}) {
    std::string bytes;
    put_utf8(bytes, code_point);
    std::uint32_t back = 0;
    EXPECT_EQ(bytes.size(), get_utf8_char(bytes, back)) << std::hex << code_point;
    EXPECT_EQ(code_point, back) << std::hex << code_point;
  }
}

TEST(Utf8, Utf8OfCharacters) {
  EXPECT_EQ("A", utf8_of(0x41));
  EXPECT_EQ("\xC3\xA9", utf8_of(0xE9));
  EXPECT_EQ("\xE6\xBC\xA2", utf8_of(0x6F22));
  EXPECT_EQ("\xF0\x9F\x98\x80", utf8_of(0x1F600));
  EXPECT_EQ("\\x09", utf8_of(0x09));
  EXPECT_EQ("\\x7F", utf8_of(0x7F));
}

TEST(Utf8, ReportsEscapeEveryControlAndEveryMarkOfDirection) {
  // C0, DEL and C1 controls, and the marks, embeddings, overrides and
  // isolates that turn a terminal's text right to left, as \xHH of each of
  // their bytes; C1 as a byte of no UTF-8 character too. Their neighbours,
  // and other bytes of no character, stand as they are.
  const struct {
    std::string text, escaped;
  } cases[] = {
      {"a\nb\tc\x1F", "a\\x0Ab\\x09c\\x1F"},
      {"\x7F" "~", "\\x7F~"},
      {"\xC2\x80\xC2\x85\xC2\x9F\xC2\xA0", "\\xC2\\x80\\xC2\\x85\\xC2\\x9F\xC2\xA0"},
      {"\x80\x85\x9F\xA0\xFF", "\\x80\\x85\\x9F\xA0\xFF"},  // no UTF-8: C1 bytes escaped
      {"ab\xE2\x80\xAE" "cd", "ab\\xE2\\x80\\xAEcd"},    // U+202E
      {"\xE2\x80\xAA\xE2\x80\xAD\xE2\x80\xA9\xE2\x80\xAF",
       "\\xE2\\x80\\xAA\\xE2\\x80\\xAD\xE2\x80\xA9\xE2\x80\xAF"},  // U+202A, U+202D; not 2029, 202F
      {"\xE2\x81\xA6\xE2\x81\xA9\xE2\x81\xA5\xE2\x81\xAA",
       "\\xE2\\x81\\xA6\\xE2\\x81\\xA9\xE2\x81\xA5\xE2\x81\xAA"},  // U+2066, U+2069; not 2065, 206A
      {"\xE2\x80\x8E\xE2\x80\x8F\xE2\x80\x8D", "\\xE2\\x80\\x8E\\xE2\\x80\\x8F\xE2\x80\x8D"},
      {"\xD8\x9C\xD8\x9B", "\\xD8\\x9C\xD8\x9B"},  // U+061C; not U+061B
      {"\xE6\xBC\xA2", "\xE6\xBC\xA2"},
      {"\xE2\x80", "\xE2\\x80"},  // a character cut: its bytes alone
  };
  for (const auto& c : cases) EXPECT_EQ(c.escaped, one_line(c.text)) << c.escaped;
  // A report's quoted character is escaped alike.
  const struct {
    std::uint32_t code_point;
    const char* escaped;
  } chars[] = {
      {0x85, "\\xC2\\x85"}, {0x9F, "\\xC2\\x9F"}, {0x202E, "\\xE2\\x80\\xAE"},
      {0x2067, "\\xE2\\x81\\xA7"}, {0x200F, "\\xE2\\x80\\x8F"}, {0x061C, "\\xD8\\x9C"},
      {0xA0, "\xC2\xA0"}, {0x00, "\\x00"},
  };
  for (const auto& c : chars) EXPECT_EQ(c.escaped, utf8_of(c.code_point)) << c.escaped;
}

}  // namespace
