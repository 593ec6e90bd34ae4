// What a glyph sheet is, for the writer that draws it and the reader that
// reads it back: the keyword of its text chunk, the size of its labels'
// digits and the greys of its colours.
#ifndef VINDREL_CONV_MODEL_SHEET_FORMAT_H_
#define VINDREL_CONV_MODEL_SHEET_FORMAT_H_

#include <algorithm>

#include "conv/model/conv_digits.h"

// Version keywords of this header.
inline constexpr char SHEET_FORMAT_H_HEADER_KEYWORD[] = "$Header: src/conv/model/sheet_format.h 1.1 $";
inline constexpr char SHEET_FORMAT_H_REVISION_KEYWORD[] = "$Revision: 1.1 $";

/// The keyword of the sheet's one text chunk, which holds what the picture
/// cannot show of the font: "name=HEX width=W height=H type=T scale=S
/// columns=C encoding=sjis|unicode|raw areas=SSSS-EEEE,... codes=...", the
/// name's bytes in hexadecimal digits, the areas' codes in four (none for a
/// single-byte font), the runs of the codes shown alike (only in a sheet
/// not of whole rows), every number else in decimal.
inline constexpr char SHEET_TEXT_KEYWORD[] = "vindrel-conv";

/// The digits of the rows' labels.
inline constexpr DigitSize SHEET_LABEL_DIGITS = DIGIT_SIZES[0];

/// The size of a dot of a row's label, in pixels, for cells `cell_height`
/// pixels tall: as large as leaves a dot of room above and below the label
/// in the cell, 1 to 4.
inline int get_sheet_label_scale(int cell_height) {
  return std::clamp(cell_height / (SHEET_LABEL_DIGITS.height + 2), 1, 4);
}

/// The greys of the sheet's colours, 0 black to 255 white: the ground, the
/// glyphs' ink, the lines between cells, and the cells of codes the font
/// lacks.
inline constexpr unsigned char SHEET_GROUND_GREY = 255, SHEET_INK_GREY = 0,
                               SHEET_LINE_GREY = 160, SHEET_LACKING_GREY = 224;

#endif  // VINDREL_CONV_MODEL_SHEET_FORMAT_H_
