/*
 * Checks that sort_area orders a table by start code alone, keeps areas with equal starts in their
 * old order, and moves each glyph_index entry along with its area.
 */
#include "vindrel.h"

#include <gtest/gtest.h>

#include <vector>

#include "fixture.h"

namespace {

TEST(SortArea, StableAndMovesGlyphIndex) {
  AreaTable table{};
  const CodeRange areas[] = {
      {0x889F, 0x88FC}, {0x8140, 0x817E}, {0x8140, 0x8141}, {0x0000, 0x0000}};
  table.area_count = 4;
  for (int i = 0; i < 4; ++i) {
    table.areas[i] = areas[i];
    // The entry's values encode the old position, so the sorted table shows which area each entry
    // came from.
    table.glyph_index[i] = {static_cast<std::uint16_t>(i * 100),
                            static_cast<std::uint16_t>(i)};
  }
  sort_area(table);
  const int order[] = {3, 1, 2, 0};  // the two 8140 areas keep their order
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(areas[order[i]].start_code, table.areas[i].start_code) << i;
    EXPECT_EQ(areas[order[i]].end_code, table.areas[i].end_code) << i;
    EXPECT_EQ(order[i] * 100, table.glyph_index[i].first_glyph) << i;
    EXPECT_EQ(order[i], table.glyph_index[i].glyph_count) << i;
  }
}

TEST(SortArea, SmallTablesUnchanged) {
  AreaTable table{};
  sort_area(table);
  EXPECT_EQ(0, table.area_count);
  table.area_count = 1;
  // A reversed area shows that sorting leaves a record's contents alone.
  table.areas[0] = {0x9000, 0x8000};
  sort_area(table);
  EXPECT_EQ(0x9000, table.areas[0].start_code);
}

}  // namespace
