// The characters of text files and their codes in code page 932.
#include <gtest/gtest.h>
#include <algorithm>
#include <iconv.h>

#include "text/lookalikes.h"
#include "text/text_codes.h"

namespace {

TEST(Utf8Text, CharactersLinesAndColumns) {
  // A byte-order mark, CR LF, a lone CR and LF end lines; a byte-order mark
  // after the start is a character. One, two, three and four bytes.
  std::vector<TextChar> chars;
  std::string error;
  ASSERT_TRUE(read_utf8_text("\xEF\xBB\xBF" "A\xC3\xA9\r\n\xE6\xBC\xA2\r\r\n\xF0\x9F\x98\x80\n"
                             "\xEF\xBB\xBF\t",
                             chars, error))
      << error;
  struct { std::uint32_t code_point; int line, column; } expected[] = {
      {0x41, 1, 1}, {0xE9, 1, 2}, {0x6F22, 2, 1}, {0x1F600, 4, 1}, {0xFEFF, 5, 1}, {0x09, 5, 2},
  };
  ASSERT_EQ(std::size(expected), chars.size());
  for (std::size_t i = 0; i < chars.size(); ++i) {
    EXPECT_EQ(expected[i].code_point, chars[i].code_point) << i;
    EXPECT_EQ(expected[i].line, chars[i].line) << i;
    EXPECT_EQ(expected[i].column, chars[i].column) << i;
  }
  chars.clear();
  EXPECT_TRUE(read_utf8_text("", chars, error));
  EXPECT_TRUE(read_utf8_text("\xEF\xBB\xBF", chars, error));
  EXPECT_TRUE(chars.empty());
}

TEST(Utf8Text, RefusesWhatIsNotUtf8) {
  struct { const char* bytes; const char* error; } cases[] = {
      {"ab\n\x80", "not UTF-8 at line 2, column 1"},               // a lone trail byte
      {"\xC0\xAF", "not UTF-8 at line 1, column 1"},               // overlong '/'
      {"\xE0\x80\xAF", "not UTF-8 at line 1, column 1"},           // overlong, three bytes
      {"x\xED\xA0\x80", "not UTF-8 at line 1, column 2"},          // a surrogate
      {"\xF4\x90\x80\x80", "not UTF-8 at line 1, column 1"},       // above U+10FFFF
      {"\r\nxy\xE6\xBC", "not UTF-8 at line 2, column 3"},         // cut at the end
      {"\xE6\xBC" "A", "not UTF-8 at line 1, column 1"},           // cut by a character
      {"\xF5\x80\x80\x80", "not UTF-8 at line 1, column 1"},       // no lead byte
      {"\xFF", "not UTF-8 at line 1, column 1"},
  };
  for (auto& c : cases) {
    std::vector<TextChar> chars;
    std::string error;
    EXPECT_FALSE(read_utf8_text(c.bytes, chars, error)) << c.error;
    EXPECT_EQ(c.error, error);
  }
  // A NUL is UTF-8, but no text holds one: a device or a binary file.
  std::vector<TextChar> chars;
  std::string error;
  EXPECT_FALSE(read_utf8_text(std::string_view("ab\n\xC3\xA9\0", 6), chars, error));
  EXPECT_EQ("a NUL byte at line 2, column 2: not a text", error);
}

TEST(Utf8Text, BlocksCutAnywhereReadAsTheWholeText) {
  // The text cut into two blocks at every byte, and into blocks of one
  // byte: a character, a byte-order mark and CR LF cut by a block's end
  // read as in one piece, and so does a bad byte's place.
  const std::string texts[] = {
      "\xEF\xBB\xBF" "A\xC3\xA9\r\n\xE6\xBC\xA2\r\r\n\xF0\x9F\x98\x80\n\xEF\xBB\xBF\t\r",
      "x\r\ny\xE6\xBC",  // cut at the end
      "ab\r\n\xE6\x41",  // cut by a character
      "\xEF\xBB",        // a mark cut short
  };
  auto same = [](const std::vector<TextChar>& a, const std::vector<TextChar>& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
      if (a[i].code_point != b[i].code_point || a[i].line != b[i].line ||
          a[i].column != b[i].column)
        return false;
    return true;
  };
  for (const std::string& text : texts) {
    std::vector<TextChar> whole;
    std::string whole_error;
    const bool whole_ok = read_utf8_text(text, whole, whole_error);
    for (std::size_t cut = 0; cut <= text.size() + 1; ++cut) {
      // cut <= size: two blocks at `cut`; size + 1: blocks of one byte.
      std::vector<std::string_view> blocks;
      if (cut <= text.size()) {
        blocks = {std::string_view(text).substr(0, cut), std::string_view(text).substr(cut)};
      } else {
        for (std::size_t i = 0; i < text.size(); ++i) blocks.push_back(std::string_view(text).substr(i, 1));
        blocks.push_back({});
      }
      TextDecoder decoder;
      std::vector<TextChar> chars;
      std::string error;
      bool ok = true;
      for (std::size_t i = 0; i < blocks.size() && ok; ++i)
        ok = read_utf8_block(decoder, blocks[i], i + 1 == blocks.size(), chars, error);
      SCOPED_TRACE(testing::Message() << "cut " << cut << " of " << text.size());
      EXPECT_EQ(whole_ok, ok);
      EXPECT_EQ(whole_error, error);
      if (ok) {
        EXPECT_TRUE(same(whole, chars));
      }
    }
  }
}

TEST(Utf8Text, LinesAndColumnsPastThirtyOneBits) {
  // A text of more than 2^31 lines is 2 GiB: the decoder is started there,
  // and the places it gives and the reports name the lines as they are.
  TextDecoder decoder;
  decoder.line = (std::int64_t{1} << 31) - 1;
  decoder.column = (std::int64_t{1} << 32) + 7;
  std::vector<TextChar> chars;
  std::string error;
  ASSERT_TRUE(read_utf8_block(decoder, "a\nb", false, chars, error)) << error;
  ASSERT_EQ(2u, chars.size());
  EXPECT_EQ(2147483647, chars[0].line);
  EXPECT_EQ(4294967303, chars[0].column);
  EXPECT_EQ(2147483648, chars[1].line);
  EXPECT_EQ(1, chars[1].column);
  EXPECT_FALSE(read_utf8_block(decoder, "c\xFF", true, chars, error));
  EXPECT_EQ("not UTF-8 at line 2147483648, column 3", error);
  // The list that keeps characters for a report gives them back as added.
  TextCharList list;
  const TextChar kept[] = {{0x41, 1, 1},          {0x1F600, 1, 2},     {0x42, 2147483649, 3},
                           {0x43, 2147483649, 4294967299}, {0x10FFFF, 9000000000, 1}};
  for (const TextChar& c : kept) add_text_char(list, c);
  EXPECT_EQ(std::size(kept), list.count);
  std::size_t i = 0;
  get_text_chars(list, [&](const TextChar& c) {
    ASSERT_LT(i, std::size(kept));
    EXPECT_EQ(kept[i].code_point, c.code_point) << i;
    EXPECT_EQ(kept[i].line, c.line) << i;
    EXPECT_EQ(kept[i].column, c.column) << i;
    ++i;
  });
  EXPECT_EQ(std::size(kept), i);
}

// The text's characters as a plain loop over get_utf8_char() reads them,
// for the decoder's own loop, which reads runs of three-byte characters
// its own way, to agree with.
bool read_slowly(std::string_view text, std::vector<TextChar>& chars, std::string& error) {
  std::int64_t line = 1, column = 1;
  bool at_start = true;
  for (std::size_t at = 0; at < text.size();) {
    const char lead = text[at];
    if (lead == '\r' || lead == '\n') {
      at += lead == '\r' && at + 1 < text.size() && text[at + 1] == '\n' ? 2 : 1;
      ++line;
      column = 1;
      at_start = false;
      continue;
    }
    if (lead == 0) {
      error = "a NUL byte at " + text_place(line, column) + ": not a text";
      return false;
    }
    std::uint32_t code_point = 0;
    const std::size_t length = get_utf8_char(text.substr(at), code_point);
    if (length == 0) {
      error = "not UTF-8 at " + text_place(line, column);
      return false;
    }
    at += length;
    if (!(at_start && code_point == 0xFEFF)) chars.push_back({code_point, line, column++});
    at_start = false;
  }
  return true;
}

TEST(Utf8Text, TheDecodersLoopReadsAsAPlainOne) {
  // Texts of pieces drawn at random: the edges of the three-byte range, the
  // faults next to them (an overlong form, a surrogate, a cut character, a
  // stray continuation byte), other lengths and line ends. The decoder, and
  // the decoder told that two characters are known, give what the plain
  // loop gives, but the known ones, at the same places.
  const char* pieces[] = {"a", "\n", "\r\n", "\r", "\xC3\xA9", "\xE6\xBC\xA2", "\xE3\x81\x82",
                          "\xF0\x9F\x98\x80", "\xE0\xA0\x80", "\xED\x9F\xBF", "\xEE\x80\x80",
                          "\xEF\xBF\xBF", "\xEF\xBB\xBF", "\xED\xA0\x80", "\xE0\x9F\xBF",
                          "\xE6\xBC", "\x80", "\xE6\x41\x82"};
  std::uint32_t seed = 1;
  auto next = [&seed] { return (seed = seed * 1103515245 + 12345) >> 16; };
  for (int round = 0; round < 5000; ++round) {
    std::string text;
    // Mostly well-formed runs, as texts are: a fault one piece in eight.
    for (std::uint32_t n = next() % 24; n > 0; --n) {
      const std::uint32_t pick = next() % 8 == 0 ? next() % std::size(pieces) : next() % 13;
      text += pieces[pick];
    }
    std::vector<TextChar> expected, all, unknown;
    std::string expected_error, error, unknown_error;
    const bool expected_ok = read_slowly(text, expected, expected_error);
    SCOPED_TRACE(testing::Message() << "round " << round);
    EXPECT_EQ(expected_ok, read_utf8_text(text, all, error));
    EXPECT_EQ(expected_error, error);
    auto known = [](std::uint32_t code_point) { return code_point == 0x6F22 || code_point == 'a'; };
    TextDecoder decoder;
    bool stopped = false;
    EXPECT_EQ(expected_ok, decode_utf8_block(
                               decoder, text, true, known,
                               [&](const TextChar& c) {
                                 unknown.push_back(c);
                                 return true;
                               },
                               stopped, unknown_error));
    EXPECT_EQ(expected_error, unknown_error);
    if (!expected_ok) continue;
    auto same = [](const TextChar& a, const TextChar& b) {
      return a.code_point == b.code_point && a.line == b.line && a.column == b.column;
    };
    EXPECT_TRUE(std::equal(expected.begin(), expected.end(), all.begin(), all.end(), same));
    std::erase_if(expected, [&](const TextChar& c) { return known(c.code_point); });
    EXPECT_TRUE(std::equal(expected.begin(), expected.end(), unknown.begin(), unknown.end(), same));
  }
}

TEST(Cp932Code, OfCharacters) {
  // ASCII, the half-width katakana, the JIS rows, NEC's row 13 (the lowest
  // of a character's codes wins, as in the tables: U+2252 is 81E0, not
  // 8790), the IBM extensions, the user-defined area by its arithmetic.
  struct { std::uint32_t code_point; std::uint16_t code; } pairs[] = {
      {0x20, 0x20},     {0x41, 0x41},     {0xFF71, 0xB1},   {0xFF9F, 0xDF},   {0x3000, 0x8140},
      {0x6F22, 0x8ABF}, {0x5B57, 0x8E9A}, {0x7199, 0xEAA4}, {0x2460, 0x8740}, {0x2252, 0x81E0},
      {0x2170, 0xFA40}, {0xE000, 0xF040}, {0xE03E, 0xF07E}, {0xE03F, 0xF080}, {0xE0BB, 0xF0FC},
      {0xE0BC, 0xF140}, {0xE757, 0xF9FC}, {0xFF3C, 0x815F}, {0x00, 0x00},
  };
  for (auto p : pairs) {
    std::uint16_t code = 0;
    EXPECT_TRUE(get_cp932_code(p.code_point, code)) << std::hex << p.code_point;
    EXPECT_EQ(p.code, code) << std::hex << p.code_point;
  }
  // No code: the euro, the yen and the overline (best fits only), emoji,
  // private use past the user-defined area, a letter of no Japanese code.
  for (std::uint32_t code_point : {0x20AC, 0xA5, 0x203E, 0x1F600, 0xE758, 0xF8FF, 0x0410 + 0x100}) {
    std::uint16_t code = 0x1234;
    EXPECT_FALSE(get_cp932_code(code_point, code)) << std::hex << code_point;
  }
}

// The character iconv's CP932 gives the double-byte code `code`, 0 for none.
std::uint32_t iconv_char(std::uint16_t code) {
  static iconv_t cd = iconv_open("UTF-32LE", "CP932");
  if (cd == reinterpret_cast<iconv_t>(-1)) return 0;
  char in[2] = {static_cast<char>(code >> 8), static_cast<char>(code & 0xFF)};
  char* from = in;
  std::size_t left = 2;
  unsigned char out[8];
  char* to = reinterpret_cast<char*>(out);
  std::size_t room = sizeof out;
  iconv(cd, nullptr, nullptr, nullptr, nullptr);
  if (iconv(cd, &from, &left, &to, &room) == static_cast<std::size_t>(-1) || room != 4) return 0;
  return out[0] | out[1] << 8 | out[2] << 16 | static_cast<std::uint32_t>(out[3]) << 24;
}

TEST(Cp932Code, LookalikesDrawEachOther) {
  // Each pair's code page 932 side is what iconv gives its code here; its
  // JIS side has no code of its own and is drawn at that code, both ways
  // of the table.
  struct { std::uint16_t code; std::uint32_t jis, cp932; } pairs[] = {
      {0x815C, 0x2014, 0x2015}, {0x8160, 0x301C, 0xFF5E}, {0x8161, 0x2016, 0x2225},
      {0x817C, 0x2212, 0xFF0D}, {0x8191, 0x00A2, 0xFFE0}, {0x8192, 0x00A3, 0xFFE1},
      {0x81CA, 0x00AC, 0xFFE2},
  };
  for (auto p : pairs) {
    SCOPED_TRACE(p.code);
    EXPECT_EQ(p.cp932, iconv_char(p.code));
    std::uint16_t code = 0;
    EXPECT_FALSE(get_cp932_code(p.jis, code));
    std::uint32_t other = 0, lookalike = 1;
    EXPECT_TRUE(get_cp932_lookalike(p.jis, other));
    EXPECT_EQ(p.cp932, other);
    EXPECT_TRUE(get_jis_lookalike(p.cp932, other));
    EXPECT_EQ(p.jis, other);
    ASSERT_TRUE(get_cp932_draw_code(p.jis, code, lookalike));
    EXPECT_EQ(p.code, code);
    EXPECT_EQ(p.cp932, lookalike);
    ASSERT_TRUE(get_cp932_draw_code(p.cp932, code, lookalike));
    EXPECT_EQ(p.code, code);
    EXPECT_EQ(0u, lookalike);
  }
  EXPECT_EQ(std::size(pairs), std::size(LOOKALIKES));
  // Any other character: its own code, or none.
  std::uint16_t code = 0;
  std::uint32_t other = 0, lookalike = 1;
  EXPECT_TRUE(get_cp932_draw_code(0x3042, code, lookalike));
  EXPECT_EQ(0x82A0, code);
  EXPECT_EQ(0u, lookalike);
  EXPECT_FALSE(get_cp932_draw_code(0x20AC, code, lookalike));
  EXPECT_FALSE(get_cp932_lookalike(0xFF5E, other));
  EXPECT_FALSE(get_jis_lookalike(0x301C, other));
}

}  // namespace
