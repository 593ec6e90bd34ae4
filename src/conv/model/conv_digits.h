// Hexadecimal digits drawn in dots, and where a code's digits go in a cell:
// the glyphs of the test font (input/test_font_reader.cpp); the 5 x 7
// digits also label the rows of a glyph sheet (output/sheet_writer.cpp).
#ifndef VINDREL_CONV_MODEL_CONV_DIGITS_H_
#define VINDREL_CONV_MODEL_CONV_DIGITS_H_

#include <cstdint>

// Version keywords of this header.
inline constexpr char CONV_DIGITS_H_HEADER_KEYWORD[] = "$Header: src/conv/model/conv_digits.h 1.1 $";
inline constexpr char CONV_DIGITS_H_REVISION_KEYWORD[] = "$Revision: 1.1 $";

/// The size of the digits of one digit font, in dots.
struct DigitSize {
  int width = 0, height = 0;
};

/// The digit fonts, the largest first.
inline constexpr DigitSize DIGIT_SIZES[] = {{5, 7}, {3, 5}};

/// Whether dot `x`, `y` (from the top left) of the hexadecimal digit
/// `digit` (0-15) is set in the digit font of `size`, one of DIGIT_SIZES.
bool get_digit_dot(const DigitSize& size, int digit, int x, int y);

/// Where the digits of a code go in a cell: `digits` of them (the last ones
/// of the code), `per_row` a row in `rows` rows, one dot apart, a row's
/// digits in code order, the block's top left dot at `left`, `top`.
struct DigitLayout {
  DigitSize size;
  int digits = 0, per_row = 0, rows = 0, left = 0, top = 0;
};

/// The layout of `digits` (2 or 4) digits in a cell of `width` x `height`
/// dots, inside its top and bottom rows (they hold the corner dots): the
/// largest digit font that fits them on one row, else four on two rows of
/// two, else the last two digits alone; the block centred. Returns false
/// when not even two 3 x 5 digits fit.
bool get_digit_layout(int width, int height, int digits, DigitLayout& layout);

/// The minimum cell of a test font, in dots each way.
constexpr int MIN_TEST_CELL = 8;

#endif  // VINDREL_CONV_MODEL_CONV_DIGITS_H_
