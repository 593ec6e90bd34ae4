// Hexadecimal digits in dots, 3 x 5 and 5 x 7, of our own.
#include "conv/model/conv_digits.h"

#include <initializer_list>

namespace {

// Draws hexadecimal digits from two constant tables of dots and works out where a code's digits go
// in a cell. get_digit_layout() picks a size from DIGIT_SIZES and the block's position, and
// get_digit_dot() answers for single dots of a digit of such a size. Neither keeps any state
// between calls.
[[maybe_unused]] const char HEADER_KEYWORD[] = "$Header: src/conv/model/conv_digits.cpp 1.1 $";
[[maybe_unused]] const char REVISION_KEYWORD[] = "$Revision: 1.1 $";

// B and D are drawn as b and d, so that no digit can be taken for 8 or 0.
const char* const DIGITS_3X5[16][5] = {
    {"###", "#.#", "#.#", "#.#", "###"}, {".#.", "##.", ".#.", ".#.", "###"},  // 0 1
    {"###", "..#", "###", "#..", "###"}, {"###", "..#", ".##", "..#", "###"},  // 2 3
    {"#.#", "#.#", "###", "..#", "..#"}, {"###", "#..", "###", "..#", "###"},  // 4 5
    {"###", "#..", "###", "#.#", "###"}, {"###", "..#", "..#", ".#.", ".#."},  // 6 7
    {"###", "#.#", "###", "#.#", "###"}, {"###", "#.#", "###", "..#", "###"},  // 8 9
    {".#.", "#.#", "###", "#.#", "#.#"}, {"#..", "#..", "###", "#.#", "###"},  // A b
    {"###", "#..", "#..", "#..", "###"}, {"..#", "..#", "###", "#.#", "###"},  // C d
    {"###", "#..", "###", "#..", "###"}, {"###", "#..", "###", "#..", "#.."},  // E F
};

// Indexed by digit, then row from the top, then column from the left.
const char* const DIGITS_5X7[16][7] = {
    {".###.", "#...#", "#..##", "#.#.#", "##..#", "#...#", ".###."},  // 0
    {"..#..", ".##..", "..#..", "..#..", "..#..", "..#..", ".###."},  // 1
    {".###.", "#...#", "....#", "...#.", "..#..", ".#...", "#####"},  // 2
    {"#####", "...#.", "..#..", "...#.", "....#", "#...#", ".###."},  // 3
    {"...#.", "..##.", ".#.#.", "#..#.", "#####", "...#.", "...#."},  // 4
    {"#####", "#....", "####.", "....#", "....#", "#...#", ".###."},  // 5
    {"..##.", ".#...", "#....", "####.", "#...#", "#...#", ".###."},  // 6
    {"#####", "....#", "...#.", "..#..", ".#...", ".#...", ".#..."},  // 7
    {".###.", "#...#", "#...#", ".###.", "#...#", "#...#", ".###."},  // 8
    {".###.", "#...#", "#...#", ".####", "....#", "...#.", ".##.."},  // 9
    {".###.", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"},  // A
    {"#....", "#....", "####.", "#...#", "#...#", "#...#", "####."},  // b
    {".####", "#....", "#....", "#....", "#....", "#....", ".####"},  // C
    {"....#", "....#", ".####", "#...#", "#...#", "#...#", ".####"},  // d
    {"#####", "#....", "#....", "####.", "#....", "#....", "#####"},  // E
    {"#####", "#....", "#....", "####.", "#....", "#....", "#...."},  // F
};

}  // namespace

bool get_digit_dot(const DigitSize& size, int digit, int x, int y) {
  // Must come before the table reads, which check no index themselves.
  if (digit < 0 || digit > 15 || x < 0 || y < 0 || x >= size.width || y >= size.height)
    return false;
  // A table is chosen by an exact match of the size, so a new entry in DIGIT_SIZES needs a branch
  // here too, or its digits come out blank.
  if (size.width == 5 && size.height == 7) return DIGITS_5X7[digit][y][x] == '#';
  if (size.width == 3 && size.height == 5) return DIGITS_3X5[digit][y][x] == '#';
  return false;
}

// Example: four digits in 16 x 16 leave a room of 14. At 5 x 7 one row is 23 wide and two rows are
// 15 high, so neither fits; at 3 x 5 one row is 15 x 5, placed at left 0, top 5.
bool get_digit_layout(int width, int height, int digits, DigitLayout& layout) {
  const int room = height - 2;  // inside the rows of the corner dots
  for (int shown : {digits, 2}) {
    if (shown > digits) continue;
    for (const DigitSize& size : DIGIT_SIZES)
      for (int rows : {1, 2}) {
        // Two rows need four digits, so a pair is never stacked.
        if (shown % rows != 0 || (rows == 2 && shown < 4)) continue;
        const int per_row = shown / rows;
        const int block_width = per_row * size.width + per_row - 1;
        const int block_height = rows * size.height + rows - 1;
        if (block_width > width || block_height > room) continue;
        // The divisions round down, so an odd spare dot falls to the right or below; the 1 steps
        // over the top row.
        layout = {size, shown, per_row, rows, (width - block_width) / 2,
                  1 + (room - block_height) / 2};
        return true;
      }
  }
  return false;
}
