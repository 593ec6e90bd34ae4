/*
 * Draws small glyphs into cells with put_glyph and compares both the picture and the clipped flag.
 * glyph_of turns rows of text into a glyph, cell_of turns the packed bytes back into such rows, so
 * a case reads as pictures on both sides. Ink lost at an edge must set the flag, while blank dots
 * lost there must not.
 */
#include <gtest/gtest.h>

#include "conv/conv_layout.h"

namespace {

// A glyph from rows of '#' and '.'.
SourceGlyph glyph_of(std::vector<std::string> rows, int left, int top, int advance) {
  SourceGlyph glyph;
  glyph.rows = static_cast<int>(rows.size());
  // Taken from the first row, so the rows of a picture must be equally long.
  glyph.width = rows.empty() ? 0 : static_cast<int>(rows[0].size());
  glyph.left = left;
  glyph.top = top;
  glyph.advance = advance;
  // One entry a dot, row after row from the top, with no padding between rows.
  for (const std::string& row : rows)
    for (char c : row) glyph.dots.push_back(c == '#');
  return glyph;
}

// The cell as rows of '#' and '.'.
std::vector<std::string> cell_of(const std::vector<unsigned char>& bytes, int width, int height) {
  // Rows start on whole bytes: 8 dots take 1 byte, 10 take 2. In the second case x = 9 is read
  // from byte 1 with mask 0x40, as the leftmost dot is the high bit.
  int row_bytes = (width - 1) / 8 + 1;
  std::vector<std::string> rows;
  for (int y = 0; y < height; ++y) {
    std::string row;
    for (int x = 0; x < width; ++x)
      row += bytes[static_cast<std::size_t>(y) * row_bytes + x / 8] & (0x80 >> (x % 8)) ? '#' : '.';
    rows.push_back(row);
  }
  return rows;
}

struct PlaceCase {
  const char* what;
  SourceGlyph glyph;
  Placement placement;
  std::vector<std::string> cell;
  bool clipped;
};

TEST(PutGlyph, Cases) {
  // On baseline 3 its top of 2 puts the ink in rows 1 and 2, and its bearing of 1 in columns 1 and
  // 2. Centred in 8 dots, the advance of 4 starts at column 2, so the ink starts at 3.
  const SourceGlyph bar = glyph_of({"##", "##"}, 1, 2, 4);
  const PlaceCase cases[] = {
      {"on the baseline, at its bearing", bar, {4, 4, 3, false, 0, 0},
       {"....", ".##.", ".##.", "...."}, false},
      {"centred: the advance box across the cell", bar, {8, 3, 2, true, 0, 0},
       {"...##...", "...##...", "........"}, false},
      {"moved by the offset", bar, {4, 4, 3, false, 1, -1},
       {"..##", "..##", "....", "...."}, false},
      {"clipped on the right, not wrapped", bar, {4, 4, 3, false, 2, 0},
       {"....", "...#", "...#", "...."}, true},
      {"clipped above", bar, {4, 4, 1, false, 0, 0},
       {".##.", "....", "....", "...."}, true},
      {"clipped below; ink left of the pen moved right", glyph_of({"##", "##"}, -1, 0, 2),
       {4, 2, 1, false, 0, 0}, {"....", "##.."}, true},
      {"ink past the right edge moved left", glyph_of({"##"}, 3, 1, 4), {4, 1, 1, false, 0, 0},
       {"..##"}, false},
      {"too wide to move: clipped on both sides", glyph_of({"######"}, -1, 1, 4),
       {4, 1, 1, false, 0, 0}, {"####"}, true},
      {"moved, then offset as given", glyph_of({"##"}, -1, 1, 2), {4, 1, 1, false, -1, 0},
       {"#..."}, true},
      {"a descender below the baseline", glyph_of({"#", "#", "#"}, 0, 1, 1), {2, 4, 2, false, 0, 0},
       {"..", "#.", "#.", "#."}, false},
      {"rows wider than a byte", glyph_of({"#........#"}, 0, 1, 10), {10, 1, 1, false, 0, 0},
       {"#........#"}, false},
      {"blank dots past the edges and below are not clipped",
       glyph_of({"#...", "....", "...."}, 0, 1, 1), {2, 1, 1, false, 0, 0}, {"#."}, false},
      {"ink of a row below, past the edge", glyph_of({"#...", "...#"}, 0, 1, 1),
       {2, 1, 1, false, 0, 0}, {"#."}, true},
  };
  for (const PlaceCase& c : cases) {
    std::vector<unsigned char> bytes;
    int pen = 0;
    bool clipped = put_glyph(c.glyph, c.placement, bytes, pen);
    EXPECT_EQ(c.clipped, clipped) << c.what;
    EXPECT_EQ(c.cell, cell_of(bytes, c.placement.cell_width, c.placement.cell_height)) << c.what;
  }
}

}  // namespace
