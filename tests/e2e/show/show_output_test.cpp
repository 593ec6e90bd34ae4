// vindrel-show when its standard output is lost, and each tool when its job
// needs more memory than the process may have.
#include <gtest/gtest.h>

#include "run_tool.h"

namespace {

using namespace run_tool;

#ifndef VINDREL_WINE

// The report number of a font that cannot be opened, as show_test.cpp has it.
constexpr int SHOW_OPEN = 55;

std::string show_report(int line, const std::string& message) {
  char number[16];
  std::snprintf(number, sizeof number, "%05d", line);
  return "vindrel-show Rev.1.1 : " + std::string(number) + " : " + message;
}

// Where the viewer's standard output goes.
enum class Lost {
  FULL_DEVICE,  // /dev/full, on which every write fails for want of space
  CLOSED_PIPE,  // a pipe whose reading end is closed
  CLOSED,       // no standard output at all
};

// Runs vindrel-show in `dir` with its standard output as `lost` says. The
// shell opens /dev/full for it, so that the invocation path is the
// program's own.
Result show_lost(const fs::path& dir, std::vector<std::string> args, Lost lost) {
  Launch how;
  how.argv0 = "vindrel-show";
  how.program = VINDREL_SHOW_PATH;
  if (lost == Lost::FULL_DEVICE) {
    args.insert(args.begin(), {"-c", "exec \"$0\" \"$@\" >/dev/full", VINDREL_SHOW_PATH});
    how.argv0 = "sh";
    how.program = "/bin/sh";
  }
  how.out = lost == Lost::CLOSED_PIPE ? Launch::BROKEN_PIPE
            : lost == Lost::CLOSED    ? Launch::CLOSED
                                      : Launch::CAPTURE;
  Child child = start_in(dir, args, how);
  int signal = 0;
  Result r = finish(child, &signal);
  EXPECT_EQ(0, signal) << "ended by signal " << signal;
  return r;
}

TEST(ShowOutput, OutputThatCannotBeWrittenIsAFailure) {
  TempDir dir;
  const Font half{.name = "HALF", .x_size = 8, .y_size = 16};
  const Font full{.name = "FULL", .x_size = 16, .y_size = 16, .type = 1,
                  .areas = {{0x8140, 0x817E}}};
  const Font wide{.name = "WIDE", .x_size = 16, .y_size = 16, .type = 1,
                  .areas = {{0x8140, 0x9FFC}}};
  fixture::write_file(dir / "HALF.FNT", fixture::cell_font_bytes(half, 1));
  fixture::write_file(dir / "FULL.FNT", fixture::cell_font_bytes(full, 2));
  fixture::write_file(dir / "WIDE.FNT", fixture::cell_font_bytes(wide, 3));
  fixture::write_file(dir / "ui.txt", "AB\n");
  const std::string lost = "vindrel-show: standard output: write error: ";
  const std::string no_space = lost + "No space left on device\n";
  struct Case {
    const char* what;
    std::vector<std::string> args;
    Lost out;
    int status_shown;  // the status when the output is written
    std::string err;
  } cases[] = {
      {"the header", {"FULL.FNT"}, Lost::FULL_DEVICE, 0, no_space},
      {"glyphs", {"FULL.FNT", "8140-817E"}, Lost::FULL_DEVICE, 0, no_space},
      {"glyphs for yaff text", {"--yaff", "HALF.FNT", "41"}, Lost::FULL_DEVICE, 0, no_space},
      {"a failure report",
       {"MISSING.FNT"},
       Lost::FULL_DEVICE,
       1,
       show_report(SHOW_OPEN, "Font file[MISSING.FNT] open error !!\n") + no_space},
      {"the usage lines", {}, Lost::FULL_DEVICE, 1, no_space},
      {"a check", {"--check", "HALF.FNT", "FULL.FNT"}, Lost::FULL_DEVICE, 0, no_space},
      {"a failed check", {"--check", "MISSING.FNT"}, Lost::FULL_DEVICE, 1, no_space},
      {"a pair checked", {"--check", "--pair", "HALF.FNT", "FULL.FNT"}, Lost::FULL_DEVICE, 0,
       no_space},
      {"a coverage", {"--coverage", "HALF.FNT", "FULL.FNT", "ui.txt"}, Lost::FULL_DEVICE, 0,
       no_space},
      {"the coverage's usage line", {"--coverage"}, Lost::FULL_DEVICE, 1, no_space},
      {"a long view into a closed pipe", {"WIDE.FNT", "8140-9FFC"}, Lost::CLOSED_PIPE, 0,
       lost + "Broken pipe\n"},
      {"a check into a closed pipe", {"--check", "HALF.FNT", "FULL.FNT"}, Lost::CLOSED_PIPE, 0,
       lost + "Broken pipe\n"},
      {"the header into no output", {"FULL.FNT"}, Lost::CLOSED, 0, lost + "it is closed\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Result shown = run_in(dir.path(), c.args, "vindrel-show", VINDREL_SHOW_PATH);
    EXPECT_EQ(c.status_shown, shown.status) << shown.out;
    EXPECT_FALSE(shown.out.empty());
    Result r = show_lost(dir.path(), c.args, c.out);
    EXPECT_EQ(1, r.status);
    EXPECT_EQ("", r.out);
    EXPECT_EQ(c.err, r.err);
  }
}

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
