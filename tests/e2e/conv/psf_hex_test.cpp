// vindrel-conv on the Linux console's fonts (PC Screen Font, versions 1 and
// 2) and GNU Unifont's .hex text: fonts the builder writes, with and without
// a Unicode table, cut short or broken at a line, and Debian's own, whose
// glyphs the tests read from the files themselves.
#include <gtest/gtest.h>
#include <iconv.h>
#include <set>

#include "console_builder.h"
#include "conv_tool.h"

namespace {

using namespace run_tool;
using namespace conv_tool;

// Runs vindrel-conv as a child process on small fonts written to a fresh temporary directory, then
// checks its exit status, its exact error text and the glyphs of the file it wrote. Fixture glyphs
// come from a seeded pattern that is generated once for the input file and again for the
// expectation, so both sides must use the same seed and index. Glyphs are compared as rows of '#'
// and '.', which turns a mismatch into a readable picture. For the installed Debian fonts, small
// parsers here read the expected glyphs straight from the font files, independently of the tool.
// Those tests skip when the fonts are absent.
[[maybe_unused]] const char HEADER_KEYWORD[] = "$Header: tests/e2e/conv/psf_hex_test.cpp 1.1 $";
[[maybe_unused]] const char REVISION_KEYWORD[] = "$Revision: 1.1 $";

using Rows = std::vector<std::string>;

// Debian's console-setup-linux and unifont, xfonts-unifont's OpenType twin.
const char LAT15_FIXED16[] = "/usr/share/consolefonts/Lat15-Fixed16.psf.gz";            // PSF1
const char UNI3_TERMINUS20X10[] = "/usr/share/consolefonts/Uni3-Terminus20x10.psf.gz";  // PSF2
const char UNIFONT_JP_HEX[] = "/usr/share/unifont/unifont_jp.hex";
const char UNIFONT_HEX[] = "/usr/share/unifont/unifont.hex";
const char UNIFONT_JP_OTF[] = "/usr/share/fonts/opentype/unifont/unifont_jp.otf";

// The rows of a glyph of `width` x `height` dots stored in rows of whole
// bytes, the leftmost dot in the high bit.
Rows rows_of(std::string_view bytes, int width, int height) {
  // Rounds up to whole bytes: 12 dots give (12 + 7) / 8 = 2 bytes a row, and dot 9 is then bit
  // 0x40 of the second byte. The padding dots at the end of a row are never looked at.
  const std::size_t row_bytes = static_cast<std::size_t>((width + 7) / 8);
  EXPECT_GE(bytes.size(), row_bytes * height);
  Rows rows;
  for (int y = 0; y < height; ++y) {
    std::string row;
    for (int x = 0; x < width; ++x)
      row +=
          static_cast<unsigned char>(bytes[y * row_bytes + x / 8]) & (0x80 >> (x % 8)) ? '#' : '.';
    rows.push_back(row);
  }
  return rows;
}

Rows blank_rows(int width, int height) { return Rows(height, std::string(width, '.')); }

// The whole of a gzipped file, inflated.
std::string gunzip_file(const char* file) {
  // gzopen also reads a file that is not compressed, passing its bytes through unchanged.
  gzFile in = gzopen(file, "rb");
  // EXPECT rather than ASSERT, because gtest's ASSERT macros return without a value and so fit
  // only void functions. The null handle therefore needs its own return below.
  EXPECT_NE(nullptr, in) << file;
  std::string bytes;
  if (in == nullptr) return bytes;
  char block[1 << 16];
  int n;
  while ((n = gzread(in, block, sizeof block)) > 0) bytes.append(block, n);
  // gzread gives 0 at the end of the data and -1 on an error, so the value that ended the loop
  // tells a full read from a broken one.
  EXPECT_EQ(0, n) << file;
  gzclose(in);
  return bytes;
}

// The character of a Shift-JIS code, by the system's code page 932.
std::uint32_t cp932_char(std::uint16_t code) {
  // Opened at the first call and kept for the whole run, since the level 1 test converts thousands
  // of codes. UTF-32LE, with its byte order named, puts no byte order mark before the character.
  static iconv_t converter = iconv_open("UTF-32LE", "CP932");
  // Lead byte first, as Shift-JIS text stores it: 0x889F becomes 88 9F. Both bytes are passed on,
  // so the code has to be a double-byte one.
  char in[2] = {static_cast<char>(code >> 8), static_cast<char>(code & 0xFF)};
  unsigned char out[4] = {};
  // iconv moves the pointers and lowers the counts it is given, so it gets copies and the arrays
  // themselves stay reachable.
  char* in_at = in;
  char* out_at = reinterpret_cast<char*>(out);
  std::size_t in_left = 2, out_left = 4;
  if (iconv(converter, &in_at, &in_left, &out_at, &out_left) == static_cast<std::size_t>(-1))
    return 0;
  // Puts the little-endian bytes together: 0x889F yields 9C 4E 00 00, that is U+4E9C. The array is
  // unsigned so that a byte of 0x80 or more is not sign-extended into the higher ones. A failed
  // conversion has already returned 0.
  return out[0] | out[1] << 8 | out[2] << 16 | static_cast<std::uint32_t>(out[3]) << 24;
}

// The fixture glyphs: the builder's pattern, a glyph a seed and index.
builder::Glyph psf_glyphs(const builder::Psf& psf) {
  // The file and the expected rows both go through here, which keeps them in step. A different
  // seed in just one of them would make every comparison fail.
  return builder::pattern(7, builder::psf_glyph_size(psf));
}

Rows psf_rows(const builder::Psf& psf, int glyph) {
  return rows_of(psf_glyphs(psf)(static_cast<std::uint16_t>(glyph)), psf.width, psf.height);
}

// A table of characters that tells which glyph a code got: glyphs 0-63
// list 7F down to 40; 100 lists '0' only in a sequence; 101 lists 'A'
// again (glyph 3E listed it first); 102 lists '*', then '+' in a sequence;
// 103 lists U+1F600 (four bytes of UTF-8) and '&'; 300, of a 512-glyph
// font, lists U+3042.
std::vector<std::vector<std::uint32_t>> fixture_table(int glyphs) {
  using builder::PSF_SEQUENCE;
  // Glyphs that get no entry below, such as 64 to 99, keep an empty list. The fixed indices need a
  // font of at least 104 glyphs.
  std::vector<std::vector<std::uint32_t>> chars(glyphs);
  // Runs backwards so that index and character differ: 'A' (0x41) belongs to glyph 0x3E, while
  // glyph 0x41 lists nothing. A converter that took indices for codes would be caught.
  for (std::uint32_t g = 0; g < 64; ++g) chars[g] = {0x7F - g};
  // Everything after the marker up to the end of the entry is one combination, so '0' on its own
  // has no glyph and its code is expected blank.
  chars[100] = {PSF_SEQUENCE, 0x30, 0x308};
  chars[101] = {0x41};
  chars[102] = {0x2A, PSF_SEQUENCE, 0x2B, 0x301};
  // '&' stands after the character beyond 16 bits, so it is found only if the reader steps over
  // exactly that character's units.
  chars[103] = {0x1F600, 0x26};
  if (glyphs == 512) chars[300] = {0x3042};
  return chars;
}

builder::Psf fixture_psf(int version, int glyphs, bool table) {
  builder::Psf psf;
  psf.version = version;
  // Version 1 keeps the builder's own dimensions, and the tests read them back from the returned
  // struct. Version 2 glyphs take 10 rows of 2 bytes, the 20 bytes that the cut-file test counts
  // on.
  if (version == 2) {
    psf.width = 12;  // rows of two bytes, four dots of padding
    psf.height = 10;
  }
  psf.glyphs = glyphs;
  psf.table = table;
  if (table) psf.chars = fixture_table(glyphs);
  return psf;
}

std::string psf_file(const builder::Psf& psf) { return builder::psf_bytes(psf, psf_glyphs(psf)); }

TEST(ConvPsf, GlyphsGetTheCodesOfTheirCharactersOrTheirIndices) {
  // No glyph has a negative index, so -1 can mark a code that must be present in the output but
  // with no dot set.
  constexpr int BLANK = -1;
  struct Case {
    const char* what;
    builder::Psf psf;
    std::vector<std::string> options;
    std::vector<std::pair<std::uint16_t, int>> glyphs;  // output code, glyph index or BLANK
  };
  // 0x30 and 0x2B appear only inside sequences, hence blank. 0x2A stands before its entry's
  // sequence and so counts. 0x41 goes to the first of the two glyphs that list it.
  const std::vector<std::pair<std::uint16_t, int>> by_table = {
      {0x7F, 0},   {0x40, 0x3F},  {0x41, 0x3E}, {0x2A, 102},
      {0x26, 103}, {0x30, BLANK}, {0x2B, BLANK}};
  // 0x82A0 is the Shift-JIS code of U+3042, which only the 512-glyph table lists, at glyph 300.
  // The raw cases show the table being passed over: code 0x41 takes glyph 0x41 there and not 0x3E,
  // and 0x12C is simply 300 in hexadecimal.
  const Case cases[] = {
      {"PSF1, 256 glyphs, table", fixture_psf(1, 256, true), {}, by_table},
      {"PSF1, 512 glyphs, table, a double-byte font",
       fixture_psf(1, 512, true),
       {"--type", "double"},
       {{0x82A0, 300}}},
      {"PSF1, 256 glyphs, table, raw",
       fixture_psf(1, 256, true),
       {"--encoding", "raw"},
       {{0x00, 0}, {0x41, 0x41}, {0xFF, 0xFF}}},
      {"PSF1, 512 glyphs, no table, raw",
       fixture_psf(1, 512, false),
       {"--encoding", "raw", "--type", "double"},
       {{0x41, 0x41}, {0x100, 0x100}, {0x1FF, 0x1FF}}},
      {"PSF2, 256 glyphs, table", fixture_psf(2, 256, true), {}, by_table},
      {"PSF2, 512 glyphs, table, a double-byte font",
       fixture_psf(2, 512, true),
       {"--type", "double"},
       {{0x82A0, 300}}},
      {"PSF2, 256 glyphs, no table, raw",
       fixture_psf(2, 256, false),
       {"--encoding", "raw"},
       {{0x00, 0}, {0x41, 0x41}, {0xFF, 0xFF}}},
      {"PSF2, 512 glyphs, table, raw",
       fixture_psf(2, 512, true),
       {"--encoding", "raw", "--type", "double"},
       {{0x1FF, 0x1FF}, {0x12C, 300}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    fixture::write_file(dir / "font.psf", psf_file(c.psf));
    std::vector<std::string> args = c.options;
    args.insert(args.end(), {"font.psf", "OUT.FNT"});
    Result r = conv(dir.path(), args);
    ASSERT_EQ(0, r.status) << r.err;
    Fontx out = read_fontx(fixture::read_file(dir / "OUT.FNT"));
    EXPECT_EQ(c.psf.width, out.width);
    EXPECT_EQ(c.psf.height, out.height);
    for (const auto& [code, glyph] : c.glyphs) {
      SCOPED_TRACE(code);
      // Checked before the lookup further down, because operator[] would quietly add an empty
      // glyph for a missing code.
      ASSERT_EQ(1u, out.glyphs.count(code));
      Rows expected =
          glyph == BLANK ? blank_rows(c.psf.width, c.psf.height) : psf_rows(c.psf, glyph);
      // Guards the test itself: if the pattern gave an empty picture, a glyph lost in conversion
      // would compare equal to it.
      if (glyph != BLANK) {
        ASSERT_NE(blank_rows(c.psf.width, c.psf.height), expected);
      }
      EXPECT_EQ(expected, out.glyphs[code]);
    }
  }
}

TEST(ConvPsf, WithoutATableTheIndicesNeedEncodingRaw) {
  for (int version : {1, 2}) {
    SCOPED_TRACE(version);
    TempDir dir;
    fixture::write_file(dir / "plain.psf", psf_file(fixture_psf(version, 256, false)));
    Result r = conv(dir.path(), {"plain.psf", "OUT.FNT"});
    EXPECT_EQ(1, r.status);
    EXPECT_EQ(
        "vindrel-conv: plain.psf: the input's codes are not Unicode; give --encoding raw to "
        "keep them\n",
        r.err);
    // A refused conversion must leave no output file behind, not even an empty one.
    EXPECT_FALSE(fs::exists(dir / "OUT.FNT"));
  }
}

TEST(ConvPsf, AGzippedFontConvertsAsThePlainOne) {
  for (int version : {1, 2}) {
    SCOPED_TRACE(version);
    TempDir dir;
    // The larger font with a table, so that glyphs and table alike have to come through the
    // inflating path.
    const std::string bytes = psf_file(fixture_psf(version, 512, true));
    fixture::write_file(dir / "font.psf", bytes);
    fixture::write_file(dir / "font.psf.gz", gzip(bytes));
    ASSERT_EQ(0, conv(dir.path(), {"font.psf", "PLAIN.FNT"}).status);
    Result r = conv(dir.path(), {"font.psf.gz", "GZ.FNT"});
    ASSERT_EQ(0, r.status) << r.err;
    // The plain file's output serves as the expectation, so this test says nothing about which
    // glyphs are right, only that compression changes none of them. Both runs must have succeeded
    // first.
    EXPECT_TRUE(fixture::same_bytes(fixture::read_file(dir / "PLAIN.FNT"),
                                    fixture::read_file(dir / "GZ.FNT")));
  }
}

TEST(ConvPsf, ACutOrBrokenFileIsRefusedNamingWhatIsShort) {
  const std::string psf1 = psf_file(fixture_psf(1, 256, false));
  const std::string psf1_table = psf_file(fixture_psf(1, 256, true));
  const std::string psf2 = psf_file(fixture_psf(2, 256, false));
  const std::string psf2_table = psf_file(fixture_psf(2, 256, true));
  // The 32-byte header plus 256 glyphs of 20 bytes end at 5152, which is also the offset of the
  // table's first byte.
  const std::size_t psf2_glyphs_end = 32 + 256 * 20;
  // Takes the bytes by value, so each case breaks its own copy and the intact font stays usable
  // for the next one.
  auto with_byte = [](std::string bytes, std::size_t at, char byte) {
    bytes[at] = byte;
    return bytes;
  };
  struct Case {
    const char* what;
    std::string bytes;
    const char* reason;
  };
  // The numbers in the reasons follow from the fixtures. A PSF1 file has 4 + 256 x 16 = 4100
  // bytes, and one byte less gives 4099. Dropping the table's last byte damages the terminator of
  // the last entry, hence glyph 255. The patched offsets hit the low bytes of little-endian PSF2
  // fields: 4 is the version, 8 the header size and 20 the charsize.
  const Case cases[] = {
      {"PSF1 header", psf1.substr(0, 3), "PSF1 header cut short: it has 4 bytes, the file 3 bytes"},
      {"PSF1 glyphs", psf1.substr(0, psf1.size() - 1),
       "PSF1 glyphs cut short: 256 glyphs of 16 bytes need 4100 bytes, the file has 4099 bytes"},
      {"PSF1 table", psf1_table.substr(0, psf1_table.size() - 1),
       "PSF1 Unicode table cut short: it ends in glyph 255's entry of 256"},
      {"PSF1 of no rows", with_byte(psf1, 3, 0), "PSF1 glyphs of no rows (its charsize is 0)"},
      {"PSF2 header", psf2.substr(0, 31),
       "PSF2 header cut short: it has 32 bytes, the file 31 bytes"},
      {"PSF2 glyphs", psf2.substr(0, psf2_glyphs_end - 20),
       "PSF2 glyphs cut short: 256 glyphs of 20 bytes need 5152 bytes, the file has 5132 bytes"},
      {"PSF2 table", psf2_table.substr(0, psf2_table.size() - 1),
       "PSF2 Unicode table cut short: it ends in glyph 255's entry of 256"},
      {"PSF2 table, not UTF-8", with_byte(psf2_table, psf2_glyphs_end, '\x80'),
       "PSF2 Unicode table: bytes that are not UTF-8 at offset 5152, in glyph 0's entry"},
      {"PSF2 charsize", with_byte(psf2, 20, 19),
       "PSF2 glyphs of 19 bytes (its charsize), but 12 x 10 dots take 20 bytes"},
      {"PSF2 version", with_byte(psf2, 4, 1),
       "PSF2 version 1, not 0: a layout this reader does not know"},
      {"PSF2 header size", with_byte(psf2, 8, 31),
       "PSF2 header size 31 is not from 32 to the file's 5152 bytes"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    fixture::write_file(dir / "font.psf", c.bytes);
    // With raw encoding a font without a table is acceptable, so the damage is the one thing left
    // to refuse.
    Result r = conv(dir.path(), {"--encoding", "raw", "font.psf", "OUT.FNT"});
    EXPECT_EQ(1, r.status);
    EXPECT_EQ(std::string("vindrel-conv: font.psf: ") + c.reason + "\n", r.err);
    EXPECT_FALSE(fs::exists(dir / "OUT.FNT"));
  }
}

TEST(ConvPsf, WhatAFontKeepsIsBoundedByWhatAnOutputHolds) {
  // More glyphs than 16-bit codes give, an entry of more characters than a
  // glyph stands for, a table of more than 262,144: refused with the limit
  // named, before the reader's memory follows the header or the table.
  auto font = [](int version, int glyphs, std::size_t entry, std::size_t each = 0) {
    builder::Psf psf;
    psf.version = version;
    // Glyphs of a single dot take one byte each, which keeps even the file of 70,000 glyphs small.
    if (version == 2) psf.width = psf.height = 1;
    psf.glyphs = glyphs;
    // `entry` is the number of characters for glyph 0 and `each` the number for every other glyph.
    // With both at 0 the font is written without a table.
    psf.table = entry > 0 || each > 0;
    if (psf.table) {
      psf.chars.resize(static_cast<std::size_t>(glyphs));
      // Counts on across all glyphs, so no character is listed twice and the limits are met by
      // distinct ones.
      std::uint32_t next = 0x10000;  // no surrogate among them
      for (std::size_t i = 0; i < entry; ++i) psf.chars[0].push_back(next++);
      for (int g = 1; g < glyphs; ++g)
        for (std::size_t i = 0; i < each; ++i) psf.chars[g].push_back(next++);
    }
    return psf_file(psf);
  };
  struct Case {
    const char* what;
    std::string bytes;
    std::string reason;  // "": converts
  };
  // Two limits are tried from both sides: 65,536 glyphs and 1,024 characters still convert, while
  // 70,000 and 1,025 do not. In the last case glyphs 0 to 435 list 436 x 600 = 261,600 characters,
  // and glyph 436 would bring that to 262,200, past 262,144, although its own 600 are within the
  // limit for one entry.
  const Case cases[] = {
      {"70,000 glyphs", font(2, 70000, 0),
       "PSF2 of 70000 glyphs: at most 65536 are read, as many as 16-bit codes give"},
      {"65,536 glyphs", font(2, 65536, 0), ""},
      {"an entry of 1,025 characters", font(2, 256, 1025),
       "PSF2 Unicode table: glyph 0's entry lists more than 1024 characters, more than any "
       "glyph stands for"},
      {"an entry of 1,024 characters", font(2, 256, 1024), ""},
      {"a PSF1 entry of 1,025 characters", font(1, 256, 1025),
       "PSF1 Unicode table: glyph 0's entry lists more than 1024 characters, more than any "
       "glyph stands for"},
      {"a table of 512 x 600 characters", font(2, 512, 600, 600),
       "PSF2 Unicode table lists more than 262144 characters, at glyph 436's entry"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    fixture::write_file(dir / "font.psf", c.bytes);
    // The double-byte type leaves room for indices above 0xFF, which the font of 65,536 glyphs
    // needs in order to convert.
    Result r = conv(dir.path(), {"--encoding", "raw", "--type", "double", "font.psf", "OUT.FNT"});
    if (c.reason.empty()) {
      EXPECT_EQ(0, r.status) << r.err;
    } else {
      EXPECT_EQ(1, r.status);
      EXPECT_EQ("vindrel-conv: font.psf: " + c.reason + "\n", r.err);
    }
  }
}

// A line of .hex text of the fixture glyph `seed` of `code`.
std::string hex_glyph(std::uint32_t code, bool full, int seed = 5) {
  // The pattern is indexed by 16 bits, so a larger code is masked: 0x10FFFD draws pattern 0xFFFD.
  // A glyph has 32 bytes when full and 16 when half, that is 64 or 32 digits.
  return builder::hex_line(code, builder::pattern(seed, full ? 32 : 16)(code & 0xFFFF));
}

Rows hex_rows(std::uint32_t code, bool full, int seed = 5) {
  // Seed, size and mask must match those of the line writer above, or the expected rows would
  // belong to another glyph.
  return rows_of(builder::pattern(seed, full ? 32 : 16)(code & 0xFFFF), full ? 16 : 8, 16);
}

TEST(ConvHex, HalfAndFullWidthGlyphsBecomeTheirCodesGlyphs) {
  // Half-width only: a single-byte font 8 dots wide. With full-width ones,
  // a double-byte font 16 wide, a half-width glyph centred in the cell as
  // every bitmap font's is.
  const std::string half = "# half-width\n\n" + hex_glyph(0x41, false) + hex_glyph(0x7E, false);
  // The codes are out of order on purpose, with a line holding just a carriage return and a
  // comment between them, none of which may disturb the result.
  std::string mixed = hex_glyph(0x4E9C, true) + "\r\n" + hex_glyph(0x41, false) +
                      hex_glyph(0xA7, false) + "# a comment\n" + hex_glyph(0x3042, true);
  // Lower-case digits and a line ending in a carriage return.
  std::string lower = hex_glyph(0x3044, true);
  // The cast to unsigned char is needed because std::tolower is undefined for negative values
  // other than EOF.
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  // Each written line ends in a newline, which is taken off here and put back with a carriage
  // return before it.
  mixed += lower.substr(0, lower.size() - 1) + "\r\n";
  struct Case {
    const char* what;
    std::string text;
    const char* name;
    int width, type;
    std::vector<std::pair<std::uint16_t, Rows>> glyphs;
  };
  // U+00A7 is 8 dots wide in the input and has the double-byte code 0x8198, so it lands in a
  // 16-dot cell with (16 - 8) / 2 = 4 empty dots on either side.
  Rows section = hex_rows(0xA7, false);
  for (std::string& row : section) row = "...." + row + "....";
  // 0x42 is not in the half-width input, yet the single-byte font is expected to hold it as a
  // blank. The double-byte codes are the Shift-JIS ones of the characters written: 0x889F for
  // U+4E9C, 0x82A0 for U+3042 and 0x82A2 for U+3044.
  const Case cases[] = {
      {"half-width",
       half,
       "half.hex",
       8,
       0,
       {{0x41, hex_rows(0x41, false)}, {0x7E, hex_rows(0x7E, false)}, {0x42, blank_rows(8, 16)}}},
      {"both widths",
       mixed,
       "mixed.hex",
       16,
       1,
       {{0x889F, hex_rows(0x4E9C, true)},
        {0x82A0, hex_rows(0x3042, true)},
        {0x82A2, hex_rows(0x3044, true)},
        {0x8198, section}}},
      {"claimed by its first line under another name",
       half,
       "glyphs.txt",
       8,
       0,
       {{0x41, hex_rows(0x41, false)}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    fixture::write_file(dir / c.name, c.text);
    Result r = conv(dir.path(), {c.name, "OUT.FNT"});
    ASSERT_EQ(0, r.status) << r.err;
    Fontx out = read_fontx(fixture::read_file(dir / "OUT.FNT"));
    EXPECT_EQ(c.width, out.width);
    EXPECT_EQ(16, out.height);
    EXPECT_EQ(c.type, out.type);
    for (const auto& [code, rows] : c.glyphs) {
      SCOPED_TRACE(code);
      ASSERT_EQ(1u, out.glyphs.count(code));
      EXPECT_EQ(rows, out.glyphs[code]);
    }
  }
}

TEST(ConvHex, CodesOfFiveAndSixDigitsAreRead) {
  TempDir dir;
  fixture::write_file(dir / "wide.hex", hex_glyph(0x41, false) + hex_glyph(0x20000, true) +
                                            hex_glyph(0x10FFFD, true));
  // Written as BDF because its ENCODING is a decimal number of any size, while the codes of a
  // FONTX2 font have 16 bits.
  Result r = conv(dir.path(), {"wide.hex", "wide.bdf"});
  ASSERT_EQ(0, r.status) << r.err;
  const std::string bdf = fixture::read_file(dir / "wide.bdf");
  // 0x20000 is 131072 and 0x10FFFD is 1114109. The newline in the searched text keeps a longer
  // number with the same beginning from matching.
  EXPECT_NE(std::string::npos, bdf.find("ENCODING 131072\n"));
  EXPECT_NE(std::string::npos, bdf.find("ENCODING 1114109\n"));
  EXPECT_NE(std::string::npos, bdf.find("CHARS 3\n"));
}

TEST(ConvHex, ABadLineIsToldByItsNumber) {
  const std::string good = hex_glyph(0x41, false);
  // Cuts the newline and the last two of the 32 digits, then ends the line again.
  const std::string digits30 = good.substr(0, good.size() - 3) + "\n";
  struct Case {
    const char* what;
    std::string text;
    const char* name;
    const char* report;  // after "vindrel-conv: "
  };
  const Case cases[] = {
      {"too few digits", digits30, "font.hex",
       "font.hex:1: 30 digits of dots: give CODE:DOTS, CODE 4 to 6 hexadecimal digits and DOTS 32 "
       "(8 x 16) or 64 (16 x 16)"},
      {"a digit that is not one", good + good.substr(0, 10) + "G" + good.substr(11), "font.hex",
       "font.hex:2: a dot digit that is not hexadecimal: 'G'; give CODE:DOTS, CODE 4 to 6 "
       "hexadecimal digits and DOTS 32 (8 x 16) or 64 (16 x 16)"},
      {"a code of three digits", "# comment\n\n" + good.substr(1), "FONT.HEX",
       "FONT.HEX:3: a code of 3 digits: give CODE:DOTS, CODE 4 to 6 hexadecimal digits and DOTS "
       "32 (8 x 16) or 64 (16 x 16)"},
      {"a code above U+10FFFF", "11" + good, "font.hex",
       "font.hex:1: code 110041 is above U+10FFFF, the last code point"},
      {"no glyph line", good + "STARTFONT 2.1\n", "font.hex",
       "font.hex:2: not a glyph line: give CODE:DOTS, CODE 4 to 6 hexadecimal digits and DOTS 32 "
       "(8 x 16) or 64 (16 x 16)"},
      {"a code given twice", good + hex_glyph(0x42, false) + hex_glyph(0x41, true), "font.hex",
       "font.hex:3: code U+0041 again, first given at line 1; give each code once"},
      {"a broken first line under another name", digits30, "glyphs.txt",
       "glyphs.txt: unknown file format"},
      // A bad character is quoted whole, however many bytes it has; a byte
      // that starts none, and a control, as \xHH: the report stays UTF-8.
      {"a digit of two bytes", good + good.substr(0, 10) + "\xC3\xA9" + good.substr(11),
       "font.hex",
       "font.hex:2: a dot digit that is not hexadecimal: '\xC3\xA9'; give CODE:DOTS, CODE 4 to 6 "
       "hexadecimal digits and DOTS 32 (8 x 16) or 64 (16 x 16)"},
      {"a digit of four bytes", good.substr(0, 10) + "\xF0\x9F\x98\x80" + good.substr(11),
       "font.hex",
       "font.hex:1: a dot digit that is not hexadecimal: '\xF0\x9F\x98\x80'; give CODE:DOTS, "
       "CODE 4 to 6 hexadecimal digits and DOTS 32 (8 x 16) or 64 (16 x 16)"},
      {"a byte of no character", good.substr(0, 10) + "\xC3" + good.substr(11), "font.hex",
       "font.hex:1: a dot digit that is not hexadecimal: '\\xC3'; give CODE:DOTS, CODE 4 to 6 "
       "hexadecimal digits and DOTS 32 (8 x 16) or 64 (16 x 16)"},
      {"ESC", good.substr(0, 10) + "\x1B" + good.substr(11), "font.hex",
       "font.hex:1: a dot digit that is not hexadecimal: '\\x1B'; give CODE:DOTS, CODE 4 to 6 "
       "hexadecimal digits and DOTS 32 (8 x 16) or 64 (16 x 16)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    fixture::write_file(dir / c.name, c.text);
    Result r = conv(dir.path(), {c.name, "OUT.FNT"});
    EXPECT_EQ(1, r.status);
    EXPECT_EQ(std::string("vindrel-conv: ") + c.report + "\n", r.err);
    EXPECT_FALSE(fs::exists(dir / "OUT.FNT"));
  }
}

// Debian's fonts.

// The rows of the first glyph a PC Screen Font's table gives `code_point`,
// read from the file's bytes here.
Rows psf_glyph_of(const std::string& bytes, std::uint32_t code_point) {
  // Reads a little-endian 32-bit field, starting from its highest byte: 20 00 00 00 gives 32.
  auto u32 = [&](std::size_t at) {
    std::uint32_t v = 0;
    for (int i = 3; i >= 0; --i) v = v << 8 | static_cast<unsigned char>(bytes[at + i]);
    return v;
  };
  // A file without the PSF1 magic is taken to be PSF2, with no further check.
  const bool psf1 = bytes.compare(0, 2, "\x36\x04") == 0;
  // In PSF1 the lowest bit of the mode byte chooses 512 glyphs over 256. PSF2 stores the count
  // itself at offset 16.
  const std::size_t glyphs = psf1 ? (bytes[2] & 1 ? 512 : 256) : u32(16);
  const int width = psf1 ? 8 : static_cast<int>(u32(28));
  const int height = psf1 ? static_cast<unsigned char>(bytes[3]) : static_cast<int>(u32(24));
  const std::size_t size = psf1 ? height : u32(20);
  const std::size_t start = psf1 ? 4 : u32(8);
  // The Unicode table begins right after the last glyph. It is read with at(), which throws past
  // the end, so a font without a table fails the test instead of reading stray memory.
  std::size_t at = start + glyphs * size;
  for (std::size_t g = 0; g < glyphs; ++g) {
    // Starts afresh for each glyph. Once set, it holds until the entry ends, since whatever
    // follows a marker belongs to sequences and not to single characters.
    bool sequence = false;
    for (;;) {
      std::uint32_t c;
      if (psf1) {
        c = static_cast<unsigned char>(bytes.at(at)) | static_cast<unsigned char>(bytes.at(at + 1))
                                                           << 8;
        at += 2;
        // 0xFFFF closes the entry and 0xFFFE opens a sequence. Neither is a character, so neither
        // may reach the comparison as a match.
        if (c == 0xFFFF) break;
        if (c == 0xFFFE) sequence = true;
      } else {
        // The bytes can be scanned singly because 0xFF and 0xFE never occur in UTF-8, and each
        // byte of a longer character is 0x80 or above. Those bytes become a value that equals no
        // code point.
        const unsigned char b = static_cast<unsigned char>(bytes.at(at++));
        if (b == 0xFF) break;
        if (b == 0xFE) sequence = true;
        c = b < 0x80 ? b : 0xFFFFFFFF;  // only ASCII is looked for here
      }
      // Returning at the first hit gives the earliest glyph that lists the character, the same
      // choice the fixture table expects of the tool.
      if (!sequence && c == code_point)
        return rows_of(bytes.substr(start + g * size, size), width, height);
    }
  }
  // Records the failure without leaving the function, which has to return rows. The caller sees
  // them empty.
  ADD_FAILURE() << "no glyph of U+" << std::hex << code_point;
  return {};
}

TEST(ConvPsfDebian, ConsoleFontsConvertWithTheirGlyphOfA) {
  for (const char* file : {LAT15_FIXED16, UNI3_TERMINUS20X10}) {
    SCOPED_TRACE(file);
    if (!have(file)) GTEST_SKIP() << file << " is not installed (console-setup-linux)";
    const std::string bytes = gunzip_file(file);
    TempDir dir;
    Result r = conv(dir.path(), {file, "OUT.FNT"});
    ASSERT_EQ(0, r.status) << r.err;
    Fontx out = read_fontx(fixture::read_file(dir / "OUT.FNT"));
    EXPECT_EQ(0, out.type);
    const Rows a = psf_glyph_of(bytes, 'A');
    // An empty result must stop the test here: operator[] on a missing code gives empty rows too,
    // and the two would compare equal.
    ASSERT_FALSE(a.empty());
    EXPECT_EQ(a, out.glyphs[0x41]);
    EXPECT_EQ(psf_glyph_of(bytes, 'z'), out.glyphs[0x7A]);
  }
}

// The glyphs of a .hex file, read here: code point, rows.
std::map<std::uint32_t, Rows> read_hex_file(const char* file) {
  std::map<std::uint32_t, Rows> glyphs;
  std::string text = fixture::read_file(file);
  std::size_t at = 0;
  while (at < text.size()) {
    std::size_t end = text.find('\n', at);
    // When the last line has no newline, `end` is npos and the length becomes huge, which substr
    // cuts down to what is left.
    std::string line = text.substr(at, end - at);
    at = end == std::string::npos ? text.size() : end + 1;
    std::size_t colon = line.find(':');
    if (line.empty() || line[0] == '#' || colon == std::string::npos) continue;
    std::string bytes;
    // Takes digits in pairs and stops before a single character left over, so a trailing carriage
    // return is not parsed.
    for (std::size_t i = colon + 1; i + 1 < line.size(); i += 2)
      bytes += static_cast<char>(std::stoi(line.substr(i, 2), nullptr, 16));
    // The byte count alone decides the width: 32 bytes are 16 x 16 dots, and other glyphs are read
    // as 8 x 16. A code that came twice would keep its later glyph.
    glyphs[static_cast<std::uint32_t>(std::stoul(line.substr(0, colon), nullptr, 16))] =
        rows_of(bytes, bytes.size() == 32 ? 16 : 8, 16);
  }
  return glyphs;
}

TEST(ConvHexDebian, UnifontJpMakesAJisLevel1Font) {
  if (!have(UNIFONT_JP_HEX)) GTEST_SKIP() << "unifont is not installed";
  // JIS level 1: the kanji of rows 16 to 47, the last to cell 51.
  std::vector<std::uint16_t> level1;
  for (std::uint16_t code : builder::jis_x0208_codes())
    if (code >= 0x889F && code <= 0x9872) level1.push_back(code);
  // Rows 16 to 46 are full, 31 x 94 = 2914 codes, and row 47 adds 51, for 2965. This proves the
  // range above before anything relies on it.
  ASSERT_EQ(31u * 94 + 51, level1.size());

  TempDir dir;
  Result r = conv(dir.path(), {"--codes", "jis1", UNIFONT_JP_HEX, "JIS1.FNT"});
  ASSERT_EQ(0, r.status) << r.err;
  Fontx out = read_fontx(fixture::read_file(dir / "JIS1.FNT"));
  EXPECT_EQ(16, out.width);
  EXPECT_EQ(16, out.height);
  EXPECT_EQ(1, out.type);
  std::vector<std::uint16_t> codes;
  for (const auto& [code, rows] : out.glyphs) codes.push_back(code);
  // Equal lists mean no code missing, none extra and the same order, so both sides have to be
  // ascending.
  EXPECT_EQ(level1, codes);

  // Each glyph is the .hex file's own for the code's character.
  const std::map<std::uint32_t, Rows> jp = read_hex_file(UNIFONT_JP_HEX);
  int compared = 0;
  for (std::uint16_t code : level1) {
    const std::uint32_t c = cp932_char(code);
    // Also catches a code that could not be converted: it comes back as 0, which the font file is
    // not expected to list. Stopping here keeps at() below from throwing.
    ASSERT_EQ(1u, jp.count(c)) << std::hex << code;
    EXPECT_EQ(jp.at(c), out.glyphs[code]) << std::hex << code;
    ++compared;
  }
  // Makes sure that the loop really compared all the glyphs.
  EXPECT_EQ(2965, compared);
  // unifont.hex draws the kanji otherwise: the glyphs are unifont_jp's.
  if (have(UNIFONT_HEX)) {
    // 0x889F is the code of U+4E9C. Were both files to draw it alike, the comparison above could
    // not tell which of them the glyphs came from.
    const std::map<std::uint32_t, Rows> plain = read_hex_file(UNIFONT_HEX);
    EXPECT_NE(plain.at(0x4E9C), out.glyphs[0x889F]);
  }
  // The same glyphs as the OpenType form of unifont_jp rendered by FreeType.
  if (!have(UNIFONT_JP_OTF)) return;
  // An outline font has no cell size of its own, so the size of the .hex glyphs is asked for.
  r = conv(dir.path(), {"--codes", "jis1", "--size", "16x16", UNIFONT_JP_OTF, "OTF.FNT"});
  ASSERT_EQ(0, r.status) << r.err;
  Fontx otf = read_fontx(fixture::read_file(dir / "OTF.FNT"));
  EXPECT_EQ(otf.areas, out.areas);
  // Compared inside EXPECT_TRUE so that a failure does not print thousands of glyphs, as EXPECT_EQ
  // would.
  EXPECT_TRUE(otf.glyphs == out.glyphs);
}

}  // namespace
