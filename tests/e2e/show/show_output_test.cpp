// vindrel-show when its standard output is lost.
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

#endif  // VINDREL_WINE

}  // namespace
