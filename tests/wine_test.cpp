// The Windows build against the Linux build: the same inputs give the same
// merged font, byte for byte.
#include <gtest/gtest.h>

#include "run_tool.h"

namespace {

using namespace run_tool;

// One pair of fonts and the code argument both builds are run with.
struct Inputs {
  const char* what;
  Font f1, f2;
  const char* code;
};

TEST(SameAsLinux, MergedFonts) {
  Font half2 = SINGLE;
  half2.name = "HALF2";
  // The areas stand in descending order, and 81FA-81FC lies in none of them.
  Font unsorted{.name = "UNSORTED", .x_size = 16, .type = 1,
                .areas = {{0x889F, 0x88FC}, {0x8180, 0x81AC}, {0x8140, 0x817E}}};
  // 0000-3FFF is 16384 codes, at 32 x 32 dots 128 bytes a glyph: 2 MiB of dots.
  Font big{.name = "BIG", .x_size = 32, .y_size = 32, .type = 1, .areas = {{0x0000, 0x3FFF}}};
  const Inputs cases[] = {
      {"single-byte range", SINGLE, half2, "41-5A"},
      {"join two areas", WIDE, DOUBLE, "817F"},
      {"unsorted, open an area", WIDE, unsorted, "81FA-81FC"},
      {"32 x 32, 16384 glyphs", big, big, "1000-10FF"},
  };
  for (const Inputs& c : cases) {
    // Two sets of files from the same fonts, so neither run sees the other's result.
    Fonts windows(c.f1, c.f2), linux(c.f1, c.f2);
    Result w = windows.run(c.code);
    Result l = run_in(linux.dir.path(), {"1.FNT", "2.FNT", c.code}, "vindrel",
                      VINDREL_LINUX_PATH);
    EXPECT_EQ(0, w.status) << c.what;
    EXPECT_EQ(0, l.status) << c.what;
    EXPECT_EQ(l.out, w.out) << c.what;
    EXPECT_TRUE(fixture::same_bytes(linux.second(), windows.second())) << c.what;
    // Two builds that both left the second font untouched would pass the comparison above.
    EXPECT_NE(linux.before, linux.second()) << c.what;
  }
}

}  // namespace
