// vindrel-conv on gzipped inputs: every reader reads the bytes a gzipped
// file inflates to, and a gzipped input converts to exactly what the plain
// one does; what the inflated bytes break is told as the plain file's is.
#include <gtest/gtest.h>
#include "conv_tool.h"

namespace {

using namespace run_tool;
using namespace conv_tool;

[[maybe_unused]] const char HEADER_KEYWORD[] = "$Header: tests/e2e/conv/gzip_input_test.cpp 1.1 $";
[[maybe_unused]] const char REVISION_KEYWORD[] = "$Revision: 1.1 $";

// `text` without its line "yaff: ...".
std::string without_signature(const std::string& text) {
  // EXPECT rather than ASSERT, as gtest's ASSERT macros need a function returning void. After a
  // miss the code goes on with npos: the first substr is then the whole text.
  std::size_t at = text.find("yaff: ");
  EXPECT_NE(std::string::npos, at);
  // The cut runs from the signature through its newline: with "yaff: 1.0\n" at the start, `at` is
  // 0, the newline is at 9 and the text resumes at 10.
  return text.substr(0, at) + text.substr(text.find('\n', at) + 1);
}

// Each case is converted from plain and from gzipped bytes into the same output name, and both the
// output files and the standard error texts are compared.
TEST(ConvGzippedInput, GzippedInputsConvertToThePlainOnesBytes) {
  TempDir dir;
  // Three areas of 63, 125 and 94 codes, 282 in all. The first two stop around 0x817F, which is no
  // Shift-JIS trail byte, so the reader has to handle a gap within one lead byte.
  const Font full{.name = "ZENKAKU",
                  .x_size = 16,
                  .y_size = 16,
                  .type = 1,
                  .areas = {{0x8140, 0x817E}, {0x8180, 0x81FC}, {0x889F, 0x88FC}}};
  const Font half{.name = "HANKAKU", .x_size = 8, .y_size = 16};
  const std::string full_bytes = fixture::font_bytes(full, 3);
  const std::string half_bytes = fixture::font_bytes(half, 4);
  fixture::write_file(dir / "ZENKAKU.FNT", full_bytes);
  // The yaff inputs below are the converter's own output from this font, so a failure here ends
  // the test before any case is built on them.
  Result r = conv(dir.path(), {"ZENKAKU.FNT", "made.yaff"});
  ASSERT_EQ(0, r.status) << r.err;
  const std::string yaff = fixture::read_file(dir / "made.yaff");
  const std::string bare = without_signature(yaff);
  struct Case {
    const char* what;
    const char* plain;    // the plain input's name
    // The last case has no .gz in this name, so the gzip layer must be recognised from the bytes,
    // not from the name.
    const char* gzipped;  // the gzipped one's
    std::string bytes;
  } cases[] = {
      {"FONTX2, double-byte", "FONT.FNT", "gz/FONT.FNT.gz", full_bytes},
      {"FONTX2, single-byte", "HALF.FNT", "gz/HALF.FNT.gz", half_bytes},
      {"yaff with its signature", "glyphs.yaff", "gz/glyphs.yaff.gz", yaff},
      {"yaff without its signature, claimed by its name under .gz", "bare.yaff", "gz/bare.yaff.gz",
       bare},
      {"the name in any case", "BARE.YAFF", "gz/BARE.YAFF.GZ", bare},
      {"yaff with its signature under another name", "glyphs.txt", "gz/glyphs", yaff},
  };
  fs::create_directory(dir / "gz");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fixture::write_file(dir / c.plain, c.bytes);
    fixture::write_file(dir / c.gzipped, gzip(c.bytes));
    // One binary and one text output format, so each case makes four runs.
    for (const char* output : {"OUT.FNT", "OUT.bdf"}) {
      r = conv(dir.path(), {c.plain, output});
      ASSERT_EQ(0, r.status) << r.err;
      // Read into memory now, because the gzipped run below writes to the same output name.
      const std::string plain = fixture::read_file(dir / output);
      const std::string plain_report = r.err;
      r = conv(dir.path(), {c.gzipped, output});
      ASSERT_EQ(0, r.status) << r.err;
      EXPECT_TRUE(fixture::same_bytes(plain, fixture::read_file(dir / output))) << output;
      // This equality also requires that a successful run's report does not depend on the input's
      // name, since the two names differ.
      EXPECT_EQ(plain_report, r.err);
    }
  }
}

TEST(ConvGzippedInput, WhatInflatedBytesBreakIsToldAsForThePlainFile) {
  TempDir dir;
  const Font font{.name = "IN", .type = 1, .areas = {{0x8140, 0x8150}}};
  // The offsets patched below: width at 14, height at 15, code type at 16, area count at 17, then
  // the area's start at 18 and end at 20, low byte first, and glyphs from 22. So a cut at 20 keeps
  // the start without its end, and the bytes 51 81 40 81 make an area from 0x8151 down to 0x8140.
  const std::string good = fixture::font_bytes(font, 1);
  // The short row "@" is the fifth line, after the signature, the cell size, the label and "@@";
  // hence the ":5" in the expected error, which counts lines of the inflated text.
  const std::string bad_yaff = "yaff: 1.0\ncell-size: 2x1\n0x41:\n    @@\n    @\n";
  const std::string bare_yaff = "cell-size: 2x1\n0x41:\n    @.\n";
  struct Case {
    const char* name;
    std::string bytes;
    std::string error;  // after "vindrel-conv: NAME"
  } cases[] = {
      {"CUT.FNT", good.substr(0, 20), ": FONTX2 header or code area table is cut short"},
      {"TYPE.FNT", good.substr(0, 16) + '\x02' + good.substr(17),
       ": FONTX2 code type is neither 0 nor 1"},
      {"AREA.FNT", good.substr(0, 18) + "\x51\x81\x40\x81" + good.substr(22),
       ": a FONTX2 code area starts above its end"},
      {"SHORT.FNT", good.substr(0, good.size() - 1),
       ": the glyph data ends before the glyph of a code"},
      {"NODOTS.FNT", good.substr(0, 14) + std::string("\0\x10\x01", 3) + good.substr(17),
       ": FONTX2 glyphs of no dots"},
      {"BAD.yaff", bad_yaff, ":5: a row of 1 dot after rows of 2"},
      {"bare", bare_yaff, ": unknown file format"},  // no signature, and no name to claim it
      {"EMPTY", "", ": empty file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string gz_name = std::string(c.name) + ".gz";
    fixture::write_file(dir / c.name, c.bytes);
    fixture::write_file(dir / gz_name, gzip(c.bytes));
    // The gzipped name only adds .gz, so "bare.gz" still has no yaff name beneath it to claim it.
    for (const std::string& input : {std::string(c.name), gz_name}) {
      Result r = conv(dir.path(), {input, "OUT.FNT"});
      EXPECT_EQ(1, r.status);
      // The whole of standard error is compared: the input is named as it was given, .gz included,
      // and nothing else may be printed.
      EXPECT_EQ("vindrel-conv: " + input + c.error + "\n", r.err);
      // Every run in this test is expected to fail, so an OUT.FNT found here was left by a failing
      // run.
      EXPECT_FALSE(fs::exists(dir / "OUT.FNT"));
    }
  }
}

TEST(ConvGzippedInput, LayersMembersAndCompressionsNotRead) {
  // Every layer of gzip is inflated before a reader sees the bytes, every
  // member in turn as gzip -dc reads them; what follows the last member
  // and the compressions no library here reads are refused by name.
  TempDir dir;
  // It has no signature, so the reader must be chosen by the name left under the .gz suffixes. The
  // two-member case splits it at 20, between "0x41" and its colon, so neither member is the whole
  // font and only their joined bytes convert correctly.
  const std::string yaff = "cell-size: 2x1\n\n0x41:\n    @.\n\n0x42:\n    .@\n";
  fixture::write_file(dir / "plain.yaff", yaff);
  Result r = conv(dir.path(), {"plain.yaff", "OUT.bdf"});
  ASSERT_EQ(0, r.status) << r.err;
  const std::string plain = fixture::read_file(dir / "OUT.bdf");
  const std::string once = gzip(yaff);
  std::string five = yaff;
  // Five layers are one past the limit of 4 that the error names; the cases that convert go up to
  // three.
  for (int i = 0; i < 5; ++i) five = gzip(five);
  struct Case {
    const char* what;
    const char* name;
    std::string bytes;
    // Held without the leading ": ", unlike the previous test's errors, because the check below
    // adds it.
    std::string error;  // "": converts as plain.yaff does
  } cases[] = {
      {"gzip in gzip, named by its layers", "in.yaff.gz.gz", gzip(once), ""},
      {"gzip in gzip in gzip", "in.yaff.gz.gz.gz", gzip(gzip(once)), ""},
      {"two members", "two.yaff.gz", gzip(yaff.substr(0, 20)) + gzip(yaff.substr(20)), ""},
      {"garbage after the member", "junk.yaff.gz", once + "junk",
       "bytes after the end of the gzip stream that start no gzip member; remove them"},
      {"zeros after the member", "zeros.yaff.gz", once + std::string(512, '\0'),
       "bytes after the end of the gzip stream that start no gzip member; remove them"},
      {"a member cut short", "cut.yaff.gz", once + once.substr(0, once.size() / 2),
       "a broken gzip stream: it is cut short"},
      {"five layers", "five.yaff", five, "gzipped in more than 4 layers"},
      {"compress", "in.yaff.Z", std::string("\x1f\x9d\x90", 3) + yaff,
       "compress (.Z) is not read: unpack it with uncompress or gzip -d first"},
      {"compress in gzip", "in.yaff.Z.gz", gzip(std::string("\x1f\x9d\x90", 3) + yaff),
       "compress (.Z) is not read: unpack it with uncompress or gzip -d first"},
      {"bzip2", "in.yaff.bz2", "BZh91AY&SY" + yaff,
       "bzip2 (.bz2) is not read: unpack it with bunzip2 first"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fixture::write_file(dir / c.name, c.bytes);
    r = conv(dir.path(), {c.name, "OUT.bdf"});
    if (c.error.empty()) {
      EXPECT_EQ(0, r.status) << r.err;
      // OUT.bdf exists from the plain run on, so after a failed run the comparison could pass on
      // an old file; it is made only when this run succeeded.
      if (r.status == 0)
        EXPECT_TRUE(fixture::same_bytes(plain, fixture::read_file(dir / "OUT.bdf")));
    } else {
      EXPECT_EQ(1, r.status);
      EXPECT_EQ("vindrel-conv: " + std::string(c.name) + ": " + c.error + "\n", r.err);
    }
  }
}

}  // namespace
