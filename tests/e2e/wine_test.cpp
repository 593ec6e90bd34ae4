// The Windows build against the Linux build: the same inputs give the same
// merged font, byte for byte.
#include <gtest/gtest.h>

#include "conv_tool.h"

namespace {

using namespace run_tool;

struct Inputs {
  const char* what;
  Font f1, f2;
  const char* code;
};

TEST(SameAsLinux, MergedFonts) {
  Font half2 = SINGLE;
  half2.name = "HALF2";
  Font unsorted{.name = "UNSORTED", .x_size = 16, .type = 1,
                .areas = {{0x889F, 0x88FC}, {0x8180, 0x81AC}, {0x8140, 0x817E}}};
  Font big{.name = "BIG", .x_size = 32, .y_size = 32, .type = 1, .areas = {{0x0000, 0x3FFF}}};
  const Inputs cases[] = {
      {"single-byte range", SINGLE, half2, "41-5A"},
      {"join two areas", WIDE, DOUBLE, "817F"},
      {"unsorted, open an area", WIDE, unsorted, "81FA-81FC"},
      {"32 x 32, 16384 glyphs", big, big, "1000-10FF"},
  };
  for (const Inputs& c : cases) {
    Fonts windows(c.f1, c.f2), linux(c.f1, c.f2);
    Result w = windows.run(c.code);
    Result l = run_in(linux.dir.path(), {"1.FNT", "2.FNT", c.code}, "vindrel",
                      VINDREL_LINUX_PATH);
    EXPECT_EQ(0, w.status) << c.what;
    EXPECT_EQ(0, l.status) << c.what;
    EXPECT_EQ(l.out, w.out) << c.what;
    EXPECT_TRUE(fixture::same_bytes(linux.second(), windows.second())) << c.what;
    EXPECT_NE(linux.before, linux.second()) << c.what;
  }
}

TEST(SameAsLinux, ConvertedFonts) {
  // A PCF, a BDF and yaff text (written by the Linux build from the PCF and
  // the TrueType font) and a TrueType font: the Windows build's FONTX2
  // fonts, yaff text, sheets and C files are the Linux build's, byte for
  // byte: Debian's FreeType, libpng and zlib and code page 932 on both sides.
  if (!conv_tool::have(conv_tool::SPLEEN_PCF) || !conv_tool::have(conv_tool::IPA_GOTHIC))
    GTEST_SKIP() << "fonts-spleen and fonts-ipafont-gothic are not installed";
  TempDir dir;
  fs::copy_file(conv_tool::SPLEEN_PCF, dir / "spleen.pcf.gz");
  fs::copy_file(conv_tool::IPA_GOTHIC, dir / "ipag.ttf");
  Result bdf = run_in(dir.path(), {"spleen.pcf.gz", "spleen.bdf"}, "vindrel-conv",
                      VINDREL_CONV_LINUX_PATH);
  ASSERT_EQ(0, bdf.status) << bdf.err;
  Result yaff = run_in(dir.path(), {"--size", "16", "--codes", "8140-84BE", "ipag.ttf", "ipag.yaff"},
                       "vindrel-conv", VINDREL_CONV_LINUX_PATH);
  ASSERT_EQ(0, yaff.status) << yaff.err;
  // The last word of each case is its output: FONTX2, yaff, a sheet, C source.
  const std::vector<std::vector<std::string>> cases = {
      {"--type", "single", "spleen.pcf.gz", "OUT.FNT"},
      {"--type", "single", "spleen.bdf", "OUT.FNT"},
      {"spleen.bdf", "OUT.FNT"},
      {"--size", "16", "ipag.ttf", "OUT.FNT"},
      {"--size", "24", "--encoding", "unicode", "--codes", "0020-007E,3000-30FF", "ipag.ttf",
       "OUT.FNT"},
      {"--size", "16", "--codes", "8140-84BE", "ipag.ttf", "sheet.png"},
      {"--size", "16", "--codes", "8140-84BE", "ipag.ttf", "font.yaff"},
      {"--type", "single", "spleen.pcf.gz", "font.yaff"},
      {"ipag.yaff", "OUT.FNT"},
      {"--type", "single", "--scale", "2", "spleen.pcf.gz", "sheet.png"},
      {"--header", "--attribute", "PROGMEM", "--size", "12", "--codes", "82A0-82F1", "ipag.ttf",
       "font.c"},
  };
  for (const std::vector<std::string>& args : cases) {
    std::string what = args[args.size() - 2] + " to " + args.back();
    TempDir windows_dir, linux_dir;
    for (const char* name : {"spleen.pcf.gz", "spleen.bdf", "ipag.ttf", "ipag.yaff"}) {
      fs::copy_file(dir / name, windows_dir / name);
      fs::copy_file(dir / name, linux_dir / name);
    }
    Result w = run_in(windows_dir.path(), args, "vindrel-conv", VINDREL_CONV_PATH);
    Result l = run_in(linux_dir.path(), args, "vindrel-conv", VINDREL_CONV_LINUX_PATH);
    EXPECT_EQ(0, w.status) << what << ": " << w.err;
    EXPECT_EQ(0, l.status) << what << ": " << l.err;
    EXPECT_EQ(l.err, unix_line_ends(w.err)) << what;
    std::vector<std::string> outputs = {args.back()};
    if (args[0] == "--header") outputs.push_back("font.h");
    for (const std::string& output : outputs)
      EXPECT_TRUE(fixture::same_bytes(fixture::read_file(linux_dir / output),
                                      fixture::read_file(windows_dir / output)))
          << what << ": " << output;
  }
}

TEST(Conv, ReplacesAnExistingOutput) {
  // The old output stays open, locked, until the new one takes its name.
  TempDir dir;
  fixture::write_file(dir / "IN.FNT", fixture::font_bytes(Font{.name = "FIRST"}, 1));
  fixture::write_file(dir / "OUT.FNT", "old output");
  Result r = run_in(dir.path(), {"IN.FNT", "OUT.FNT"}, "vindrel-conv", VINDREL_CONV_PATH);
  EXPECT_EQ(0, r.status) << r.err;
  EXPECT_TRUE(fixture::same_bytes(fixture::font_bytes(Font{.name = "FIRST"}, 1),
                                  fixture::read_file(dir / "OUT.FNT")));
}

}  // namespace
