// The unifont .hex reader's claim on an input's first bytes and name.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "conv/input/readers.h"

namespace {

[[maybe_unused]] const char HEADER_KEYWORD[] = "$Header: tests/conv/input/hex_reader_test.cpp 1.1 $";
[[maybe_unused]] const char REVISION_KEYWORD[] = "$Revision: 1.1 $";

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
    EXPECT_EQ(c.claimed, find_reader("unifont .hex")->claims(c.head, c.name)) << c.name << ": " << c.head;
}

TEST(HexReader, LinesAreNumberedPastTwoToThe31st) {
  // A text of 2^31 lines is a file of 2 GiB, too large to make here: the
  // reader is given the text from a line number far into such a file.
  const std::string good = "0041:" + std::string(32, '0') + "\n";
  struct Case {
    std::int64_t first_line;
    std::string text;
    std::string error;
  };
  const Case cases[] = {
      {(std::int64_t{1} << 31) - 1, "\n\n0041:" + std::string(31, '0') + "\n",
       "line 2147483649: 31 digits of dots: give CODE:DOTS, CODE 4 to 6 hexadecimal digits and "
       "DOTS 32 (8 x 16) or 64 (16 x 16)"},
      {std::int64_t{1} << 32, good + "# comment\n" + good,
       "line 4294967298: code U+0041 again, first given at line 4294967296; give each code once"},
  };
  for (const Case& c : cases) {
    Status error;
    EXPECT_EQ(nullptr, open_hex_text(c.text, c.first_line, error));
    EXPECT_EQ(c.error, error.to_string());
  }
  Status error;
  EXPECT_NE(nullptr, open_hex_text(good, std::int64_t{1} << 40, error)) << error.to_string();
}

}  // namespace
