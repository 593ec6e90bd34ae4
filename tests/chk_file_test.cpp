/*
 * Checks chk_font_pair() against a table of half-width and full-width fonts described in memory,
 * comparing the whole list of problems, wording and order included.
 */
#include "chk_file.h"

#include <gtest/gtest.h>

namespace {

FileCheck font(int x, int y, int type) {
  FileCheck check;
  // The last row of the cases uses a plain FileCheck{} instead, to stand for a font that could not
  // be read.
  check.read = true;
  check.x_size = x;
  check.y_size = y;
  check.font_type = type;
  return check;
}

TEST(ChkFontPair, SameHeightAndTwiceTheWidth) {
  struct { FileCheck half, full; std::vector<std::string> problems; } cases[] = {
      {font(8, 16, 0), font(16, 16, 1), {}},
      {font(12, 24, 0), font(24, 24, 1), {}},
      {font(8, 16, 1), font(16, 16, 0),
       {"the half-width font is not single-byte", "the full-width font is not double-byte"}},
      {font(8, 16, 0), font(16, 15, 1), {"heights differ: 16 and 15 dots"}},
      {font(8, 16, 0), font(15, 16, 1),
       {"the full width, 15 dots, is not twice the half width, 8"}},
      {FileCheck{}, font(16, 16, 1), {}},  // an unreadable font has problems of its own
  };
  for (auto& c : cases) EXPECT_EQ(c.problems, chk_font_pair(c.half, c.full));
}

}  // namespace
