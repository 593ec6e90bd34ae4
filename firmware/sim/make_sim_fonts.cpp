// Writes the fonts the simulated devices read, from the project's font
// builder: the pair of firmware/tests (HALF12.FNT, 6 x 12, and JIS12.FNT,
// JIS X 0208 in 12 x 12, with the same glyphs), and a pair in 16 dots
// (HALF16.FNT, 8 x 16, and FULL16.FNT, JIS X 0208 in 16 x 16) that the
// examples draw with where IPA Gothic is not installed.
//
//   make_sim_fonts FOLDER
#include <cstdio>
#include <filesystem>

#include "font_builder.h"

namespace {

[[maybe_unused]] const char HEADER_KEYWORD[] = "$Header: firmware/sim/make_sim_fonts.cpp 2.1 $";
[[maybe_unused]] const char REVISION_KEYWORD[] = "$Revision: 2.1 $";

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_sim_fonts FOLDER\n");
    return 2;
  }
  const std::filesystem::path folder = argv[1];
  std::filesystem::create_directories(folder);
  using builder::Font;
  const auto jis = builder::runs_of(builder::jis_x0208_codes());
  builder::write_file(folder / "HALF12.FNT",
                      builder::font_bytes(Font{.name = "HALF12", .x_size = 6, .y_size = 12}, 2));
  builder::write_file(folder / "JIS12.FNT",
                      builder::font_bytes(Font{.name = "JIS12", .x_size = 12, .y_size = 12,
                                               .type = 1, .areas = jis}, 3));
  builder::write_file(folder / "HALF16.FNT", builder::font_bytes(Font{.name = "HALF16"}, 1));
  builder::write_file(folder / "FULL16.FNT",
                      builder::font_bytes(Font{.name = "FULL16", .x_size = 16, .y_size = 16,
                                               .type = 1, .areas = jis}, 5));
  return 0;
}
