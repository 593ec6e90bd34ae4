// Writes the fixture fonts of the page's browser tests into a folder, with
// the project's font builder (never the tool's own code):
//
//   half.fnt   single-byte 8 x 16, a pattern in every glyph
//   half2.fnt  single-byte 8 x 16, another pattern
//   full.fnt   double-byte 16 x 16, three areas: 8140-817E, 8180-81AC, 889F-88FC
//   full2.fnt  double-byte 16 x 16 of other glyphs, 8140-84BE
//   wide.fnt   double-byte 16 x 16, every code of 8140-88FC
//   jis.fnt    double-byte 16 x 16 of every JIS X 0208 character
//   rows94.fnt double-byte 16 x 16, every cell of JIS rows 1-94, assigned or not
//   odd.fnt    double-byte 12 x 10, 8140-8150: rows of two bytes with pad bits
//   broken.fnt a double-byte font whose table stops short
//   notes.txt  a text file, not a font
#include <cstdio>
#include <filesystem>
#include <cstdint>
#include <string>
#include <vector>

#include "font_builder.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_fixtures FOLDER\n");
    return 2;
  }
  const std::filesystem::path folder = argv[1];
  try {
    std::filesystem::create_directories(folder);
    builder::write_file(folder / "half.fnt", builder::font_bytes({.name = "HALF"}, 1));
    builder::write_file(folder / "half2.fnt", builder::font_bytes({.name = "HALF2"}, 2));
    const builder::Font full{.name = "FULL", .x_size = 16, .y_size = 16, .type = 1,
                             .areas = {{0x8140, 0x817E}, {0x8180, 0x81AC}, {0x889F, 0x88FC}}};
    builder::write_file(folder / "full.fnt", builder::font_bytes(full, 3));
    const builder::Font full2{.name = "FULL2", .x_size = 16, .y_size = 16, .type = 1,
                              .areas = {{0x8140, 0x84BE}}};
    builder::write_file(folder / "full2.fnt", builder::font_bytes(full2, 4));
    const builder::Font wide{.name = "WIDE", .x_size = 16, .y_size = 16, .type = 1,
                             .areas = {{0x8140, 0x88FC}}};
    builder::write_file(folder / "wide.fnt", builder::font_bytes(wide, 7));
    const builder::Font jis{.name = "JIS16", .x_size = 16, .y_size = 16, .type = 1,
                            .areas = builder::runs_of(builder::jis_x0208_codes())};
    builder::write_file(folder / "jis.fnt", builder::font_bytes(jis, 5));
    std::vector<std::uint16_t> cells;
    for (int row = 1; row <= 94; ++row)
      for (int cell = 1; cell <= 94; ++cell) {
        // Two rows a lead byte: 81-9F, then E0-EF.
        const int lead = (row + 1) / 2 + (row <= 62 ? 0x80 : 0xC0);
        const int trail = row % 2 == 1 ? cell + 0x3F + (cell >= 64 ? 1 : 0) : cell + 0x9E;
        cells.push_back(static_cast<std::uint16_t>(lead << 8 | trail));
      }
    const builder::Font rows94{.name = "ROWS94", .x_size = 16, .y_size = 16, .type = 1,
                               .areas = builder::runs_of(cells)};
    builder::write_file(folder / "rows94.fnt", builder::font_bytes(rows94, 8));
    const builder::Font odd{.name = "ODD", .x_size = 12, .y_size = 10, .type = 1,
                            .areas = {{0x8140, 0x8150}}};
    builder::write_file(folder / "odd.fnt", builder::font_bytes(odd, 6));
    builder::write_file(folder / "broken.fnt", builder::font_bytes(full, 3).substr(0, 22));
    builder::write_file(folder / "notes.txt", "Shopping: bread, milk, 16 x 16 fonts.\n");
  } catch (const std::exception& e) {
    std::fprintf(stderr, "make_fixtures: %s\n", e.what());
    return 1;
  }
  return 0;
}
