// Each tool when its job needs more memory than the process may have.
#include <gtest/gtest.h>

#include "run_tool.h"

namespace {

using namespace run_tool;

#ifndef VINDREL_WINE

// Not under AddressSanitizer, whose shadow memory no address space limit
// leaves room for.
#if !defined(__SANITIZE_ADDRESS__)

TEST(OutOfMemory, EachToolSaysSoAndLeavesNoOutput) {
  // Jobs that need far more than an address space of 16 MiB (64 MiB for a
  // text of no end): a font of 1024 glyphs of 255 x 255 dots is 8 MiB, the
  // test font of that cell 56 MiB.
  TempDir dir;
  const Font big{.name = "BIG", .x_size = 255, .y_size = 255, .type = 1,
                 .areas = {{0x1000, 0x13FF}}};
  const Font half{.name = "HALF", .x_size = 8, .y_size = 16};
  fixture::write_file(dir / "BIG.FNT", fixture::font_bytes(big, 4));
  fixture::write_file(dir / "HALF.FNT", fixture::cell_font_bytes(half, 1));
  const std::vector<std::string> before = names_in(dir.path());
  struct Case {
    const char* what;
    const char* tool;
    std::vector<std::string> args;
    long limit;
  } cases[] = {

      {"a FONTX2 font", "vindrel-conv", {"BIG.FNT", "OUT.FNT"}, 16L << 20},
      {"a BDF font", "vindrel-conv", {"--encoding", "raw", "BIG.FNT", "OUT.bdf"}, 16L << 20},
      {"yaff text", "vindrel-conv", {"BIG.FNT", "OUT.yaff"}, 16L << 20},
      {"a glyph sheet", "vindrel-conv", {"BIG.FNT", "OUT.png"}, 16L << 20},
      {"C source and its header", "vindrel-conv", {"--header", "BIG.FNT", "OUT.c"}, 16L << 20},
      {"the test font", "vindrel-conv", {"--test-font", "255x255", "OUT.FNT"}, 16L << 20},

  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Launch how;
    how.argv0 = c.tool;
    how.program = std::string(c.tool) == "vindrel-show" ? VINDREL_SHOW_PATH : VINDREL_CONV_PATH;
    how.memory_limit = c.limit;
    Child child = start_in(dir.path(), c.args, how);
    int signal = 0;
    Result r = finish(child, &signal);
    EXPECT_EQ(0, signal) << "ended by signal " << signal << "\n" << r.err;
    EXPECT_EQ(1, r.status);
    EXPECT_TRUE(r.err.starts_with(std::string(c.tool) + ": ")) << r.err;
    EXPECT_TRUE(r.err.ends_with("out of memory\n")) << r.err;
    EXPECT_EQ(1, std::count(r.err.begin(), r.err.end(), '\n')) << r.err;
    EXPECT_EQ(before, names_in(dir.path()));
  }
}

TEST(OutOfMemory, TheMergeAndTheMapNeedNoMoreThanAGlyph) {
  // Two fonts of 8 MiB each merged whole, and the map of one, in an address
  // space of 12 MiB: neither reads a font whole.
  const Font font{.name = "HUGE", .x_size = 32, .y_size = 32, .type = 1,
                  .areas = {{0x0100, 0xFFFF}}};
  Fonts f(font, font);
  const long limit = 12L << 20;
  Launch merge;
  merge.memory_limit = limit;
  Child child = start_in(f.dir.path(), {"1.FNT", "2.FNT", "0100-FFFF"}, merge);
  Result r = finish(child);
  EXPECT_EQ(0, r.status) << r.out << r.err;
  EXPECT_TRUE(fixture::same_bytes(f.merged(0x0100, 0xFFFF, {{0x0100, 0xFFFF}}), f.second()));
  EXPECT_EQ((std::vector<std::string>{"1.FNT", "2.FNT"}), names_in(f.dir.path()));

  Launch map;
  map.argv0 = "vindrel-conv";
  map.program = VINDREL_CONV_PATH;
  map.memory_limit = limit;
  child = start_in(f.dir.path(), {"--map", "1.FNT", "OUT.map"}, map);
  r = finish(child);
  EXPECT_EQ(0, r.status) << r.err;
  EXPECT_TRUE(fs::exists(f.dir / "OUT.map"));
}

#endif  // !defined(__SANITIZE_ADDRESS__)

#endif  // VINDREL_WINE

}  // namespace
