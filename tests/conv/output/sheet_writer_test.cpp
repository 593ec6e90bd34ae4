// The rows of a glyph sheet: which codes each holds, in what order.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "conv/output/sheet_writer.h"

namespace {

// A font of 2 x 2 dots holding glyphs at `codes` (ascending), each glyph's
// first byte the low byte of its code; double-byte with the given areas.
ConvFont font_of(const std::vector<std::uint32_t>& codes, const std::vector<CodeRange>& areas) {
  ConvFont font = new_conv_font(2, 2, !areas.empty(), "SHEET");
  for (std::uint32_t code : codes)
    add_conv_glyph(font, code, {static_cast<unsigned char>(code), 0}, 2, 0);
  font.areas = areas;
  return font;
}

// A sheet as text, a row a line: its first code, then for each cell '.' not
// shown, '-' shown without a glyph, '#' shown with its own glyph, '?' with
// another.
std::vector<std::string> rows_of(const SheetFont& sheet) {
  std::vector<std::string> rows;
  for (const SheetRow& row : sheet.rows) {
    char first[8];
    std::snprintf(first, sizeof first, "%04X ", row.first_code);
    std::string text = first;
    for (std::size_t c = 0; c < row.cells.size(); ++c) {
      const SheetCell& cell = row.cells[c];
      auto code = static_cast<unsigned char>(row.first_code + c);
      text += !cell.shown ? '.' : cell.glyph == nullptr ? '-' : cell.glyph[0] == code ? '#' : '?';
    }
    rows.push_back(text);
  }
  return rows;
}

TEST(MakeSheet, RowsOfTheShownCodesInOrderEachOnce) {
  // The codes shown may come in any order and more than once; each row
  // comes once, in code order, with its shown cells; codes past FFFF are
  // not drawn, nor are the cells of the last row past it.
  const ConvFont font = font_of({0x41, 0x42, 0x8140, 0xFFFF}, {});
  struct Case {
    const char* what;
    std::vector<std::uint32_t> shown;
    int columns;
    std::vector<std::string> rows;
  };
  const Case cases[] = {
      {"in order", {0x40, 0x41, 0x42}, 4, {"0040 -##."}},
      {"out of order and twice", {0x8141, 0x42, 0x8140, 0x42, 0x41, 0x8141}, 4,
       {"0040 .##.", "8140 #-.."}},
      {"a row past another", {0x45, 0x41}, 4, {"0040 .#..", "0044 .-.."}},
      {"the last code, and past it", {0x10000, 0xFFFF, 0x12345}, 16, {"FFF0 ...............#"}},
      {"a last row cut at FFFF", {0xFFFF, 0xFFFE}, 7, {"FFFE -#....."}},
      {"none", {}, 16, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(c.rows, rows_of(make_sheet(font, c.columns, false, c.shown)));
  }
}

TEST(MakeSheet, WholeRowsOfTheFontsCodes) {
  // Without codes to show, every row that holds a code of the font's FONTX2
  // form, whole: all 256 of a single-byte font, the areas of a double-byte
  // one, the codes it lacks there shaded.
  EXPECT_EQ(16u, make_sheet(font_of({0x41}, {}), 16, true, {}).rows.size());
  const ConvFont font = font_of({0x8140, 0x8142, 0xFFFF}, {{0x8140, 0x8142}, {0xFFFE, 0xFFFF}});
  EXPECT_EQ((std::vector<std::string>{"8140 #-#-", "FFFC ---#"}),
            rows_of(make_sheet(font, 4, true, {})));
  // Rows of 5 codes start at multiples of 5; the last holds FFFF alone.
  EXPECT_EQ((std::vector<std::string>{"813D ---#-", "8142 #----", "FFFA -----", "FFFF #...."}),
            rows_of(make_sheet(font, 5, true, {})));
}

}  // namespace
