/*
 * Checks how a font is written: the header and table encoders, the insertion of codes into an area
 * table, and the merge that takes glyphs from one of two fonts by code range. Encoded bytes are
 * compared with hand-written strings and sent through the decoders and back. Merge opens and loads
 * both fonts once, and its run method can then be called repeatedly, each time with a new output
 * stream and captured standard output. The merge is judged by two references, expected_glyphs for
 * patterned fonts and merge_one_at_a_time for awkward tables and cut files.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "fixture.h"
#include "font.h"

namespace {

using fixture::Area;
using Areas = std::vector<Area>;

// glyph_index stays zero here, which suits code that works from the areas alone. The count is a
// byte, so at most 255 areas can be passed.
AreaTable table_of(const Areas& areas) {
  AreaTable table{};
  table.area_count = static_cast<std::uint8_t>(areas.size());
  for (std::size_t i = 0; i < areas.size(); ++i)
    table.areas[i] = CodeRange{areas[i].first, areas[i].second};
  return table;
}

// The reverse of table_of, giving vectors that EXPECT_EQ can compare; entries past area_count are
// not looked at.
Areas areas_of(const AreaTable& table) {
  Areas areas;
  for (int i = 0; i < table.area_count; ++i)
    areas.emplace_back(table.areas[i].start_code, table.areas[i].end_code);
  return areas;
}

// A stream whose every write fails at once.
std::FILE* open_full() {
  std::FILE* file = std::fopen("/dev/full", "wb");
  // Without buffering, a write reaches the device at once and fails there. With a buffer it would
  // seem to succeed, and the error would come out no earlier than a flush or fclose, after the
  // function under test had returned.
  if (file != nullptr) std::setvbuf(file, nullptr, _IONBF, 0);
  return file;
}

// The layout is 6 bytes of signature, 8 of name padded with zeros, then width, height and type,
// one byte each. The expected string needs its explicit length because of the zeros inside it.
TEST(WrtFontHeader, WritesSeventeenBytes) {
  FontHeader header{};
  std::strcpy(header.font_id, "FONTX2");
  std::strcpy(header.font_name, "ABC");
  header.x_size = 16;
  header.y_size = 15;
  header.font_type = 1;
  std::FILE* file = fixture::open_bytes("");
  ASSERT_EQ(ERR_NONE, wrt_font_header(file, header));
  EXPECT_EQ(std::string("FONTX2ABC\0\0\0\0\0\x10\x0F\x01", 17),
            fixture::stream_bytes(file));
  std::fclose(file);

  std::FILE* full = open_full();
  ASSERT_NE(nullptr, full);
  EXPECT_EQ(ERR_WRITE, wrt_font_header(full, header));
  std::fclose(full);
}

// An empty table still takes its count byte. Each area adds 4 bytes, start before end and low byte
// first, so 8140-817E becomes 40 81 7E 81.
TEST(WrtFontTable, WritesCountAndLittleEndianRecords) {
  std::FILE* file = fixture::open_bytes("");
  ASSERT_EQ(ERR_NONE, wrt_font_table(file, table_of({})));
  EXPECT_EQ(std::string(1, '\0'), fixture::stream_bytes(file));
  std::fclose(file);

  file = fixture::open_bytes("");
  ASSERT_EQ(ERR_NONE,
            wrt_font_table(file, table_of({{0x8140, 0x817E}, {0x0001, 0xFFFF}})));
  EXPECT_EQ(std::string("\x02\x40\x81\x7E\x81\x01\x00\xFF\xFF", 9),
            fixture::stream_bytes(file));
  std::fclose(file);

  std::FILE* full = open_full();
  ASSERT_NE(nullptr, full);
  EXPECT_EQ(ERR_WRITE, wrt_font_table(full, table_of({{1, 2}})));
  std::fclose(full);
}

// The encoder appends and leaves what the string already holds: 2 + 17 = 19 bytes. A name of 8
// characters fills its field, and the terminator held in memory is not written.
TEST(PutFontHeader, AppendsSeventeenBytes) {
  FontHeader header{};
  std::strcpy(header.font_id, "FONTX2");
  std::strcpy(header.font_name, "ABCDEFGH");
  header.x_size = 8;
  header.y_size = 16;
  header.font_type = 0;
  header.glyph_size = 0xFFFF;  // derived, never stored
  std::string bytes = "xy";
  put_font_header(bytes, header);
  EXPECT_EQ(std::string("xyFONTX2ABCDEFGH\x08\x10\x00", 19), bytes);
}

TEST(PutFontTable, AppendsCountAndLittleEndianRecords) {
  // The second area runs backwards on purpose: the encoder writes areas as they stand, and
  // refusing them is the decoder's part.
  AreaTable table = table_of({{0x8140, 0x817E}, {0xFFFE, 0x0102}});
  table.glyph_index[0] = {0x1234, 0x5678};  // derived, never stored
  std::string bytes = "z";
  put_font_table(bytes, table);
  EXPECT_EQ(std::string("z\x02\x40\x81\x7E\x81\xFE\xFF\x02\x01", 10), bytes);
  bytes.clear();
  put_font_table(bytes, table_of({}));
  EXPECT_EQ(std::string(1, '\0'), bytes);
}

// What the builder writes, decoded and encoded again, is what it wrote; and
// the file writers write what the memory encoders give.
TEST(PutFont, BuilderBytesRoundTrip) {
  const fixture::Font fonts[] = {
      {.name = "HALF", .x_size = 8, .y_size = 16},
      {.name = "FULLWIDE", .x_size = 16, .type = 1,
       .areas = {{0x8140, 0x817E}, {0x8180, 0x81AC}, {0x889F, 0x9872}}},
      {.name = "", .x_size = 32, .y_size = 32, .type = 1},
      {.name = "EDGES", .x_size = 24, .y_size = 24, .type = 1,
       .areas = {{0x0000, 0x0000}, {0x8141, 0x8140}, {0xFFFF, 0xFFFF}}},
  };
  for (const fixture::Font& font : fonts) {
    SCOPED_TRACE(font.name);
    const std::string header_bytes = fixture::header_bytes(font);
    const auto* data = reinterpret_cast<const unsigned char*>(header_bytes.data());
    FontHeader header;
    // Decoding first means that the encoder works from a header as the reader leaves it, with the
    // name terminated and the glyph size derived; neither may leak into the bytes.
    ASSERT_EQ(ERR_NONE, decode_font_header(data, header_bytes.size(), header));
    std::string encoded;
    put_font_header(encoded, header);
    EXPECT_EQ(header_bytes, encoded);
    std::FILE* file = fixture::open_bytes("");
    ASSERT_EQ(ERR_NONE, wrt_font_header(file, header));
    EXPECT_EQ(encoded, fixture::stream_bytes(file));
    std::fclose(file);
    // Type 0 has no table in the file, so there is nothing more to encode.
    if (font.type != 1) continue;

    const std::string table_bytes = fixture::table_bytes(font.areas);
    AreaTable table;
    ASSERT_EQ(ERR_NONE, decode_font_table(reinterpret_cast<const unsigned char*>(table_bytes.data()),
                                          table_bytes.size(), table));
    encoded.clear();
    put_font_table(encoded, table);
    EXPECT_EQ(table_bytes, encoded);
    file = fixture::open_bytes("");
    ASSERT_EQ(ERR_NONE, wrt_font_table(file, table));
    EXPECT_EQ(encoded, fixture::stream_bytes(file));
    std::fclose(file);
  }
}

// One insertion: the areas before it, the codes to add, and the areas expected after it, in order.
struct InsertCase {
  Areas before;
  CodeRange range;
  Areas after;
};

// A new code grows an area it touches, closes the gap when it touches two, and otherwise opens an
// area in code order. 817F between 8140-817E and 8180-81AC touches both, so one area 8140-81AC
// remains.
TEST(AddCode, GrowsJoinsOrOpensAnArea) {
  const InsertCase cases[] = {
      // Join two areas.
      {{{0x8140, 0x817E}, {0x8180, 0x81AC}}, {0x817F, 0x817F}, {{0x8140, 0x81AC}}},
      // Open an area above the last.
      {{{0x8140, 0x817E}}, {0x8180, 0x8180}, {{0x8140, 0x817E}, {0x8180, 0x8180}}},
      // Grow upward, and downward.
      {{{0x8140, 0x817E}}, {0x817F, 0x817F}, {{0x8140, 0x817F}}},
      {{{0x8141, 0x817E}}, {0x8140, 0x8140}, {{0x8140, 0x817E}}},
      // Open an area between two, and below the first.
      {{{0x8140, 0x817E}, {0x889F, 0x88FC}}, {0x8200, 0x8200},
       {{0x8140, 0x817E}, {0x8200, 0x8200}, {0x889F, 0x88FC}}},
      {{{0x8140, 0x817E}}, {0x8100, 0x8100}, {{0x8100, 0x8100}, {0x8140, 0x817E}}},
      // A code already held changes nothing.
      {{{0x8140, 0x817E}}, {0x8150, 0x8150}, {{0x8140, 0x817E}}},
      // Two touching areas: the lower one grows over the upper one's start.
      {{{0x8140, 0x817E}, {0x817F, 0x81AC}}, {0x817F, 0x817F},
       {{0x8140, 0x817F}, {0x817F, 0x81AC}}},
      // The ends of the code space.
      {{{0x0001, 0x0010}}, {0x0000, 0x0000}, {{0x0000, 0x0010}}},
      {{{0xFFF0, 0xFFFE}}, {0xFFFF, 0xFFFF}, {{0xFFF0, 0xFFFF}}},
      {{{0x0000, 0x0000}}, {0xFFFF, 0xFFFF}, {{0x0000, 0x0000}, {0xFFFF, 0xFFFF}}},
      // An empty table gets a first area.
      {{}, {0x8140, 0x8140}, {{0x8140, 0x8140}}},
  };
  for (const InsertCase& c : cases) {
    AreaTable table = table_of(c.before);
    // The cases share their type with the range test; here start and end are equal, and the start
    // is the code to add.
    EXPECT_EQ(ERR_NONE, add_code(c.range.start_code, table));
    EXPECT_EQ(c.after, areas_of(table)) << std::hex << c.range.start_code;
  }
}

// The result must be as if the codes were added one after another. For 8170-8195, the codes up to
// 817E are held already, 817F to 818F fill the gap up to 8190, and the rest are held again,
// leaving 8140-81AC.
TEST(AddCodeRange, AddsEveryCodeOfTheRange) {
  const InsertCase cases[] = {
      {{{0x8140, 0x817E}, {0x889F, 0x88FC}}, {0x8200, 0x8205},
       {{0x8140, 0x817E}, {0x8200, 0x8205}, {0x889F, 0x88FC}}},
      {{{0x8140, 0x817E}, {0x8190, 0x81AC}}, {0x8170, 0x8195}, {{0x8140, 0x81AC}}},
      {{{0x8140, 0x817E}, {0x8186, 0x81AC}}, {0x817F, 0x8185}, {{0x8140, 0x81AC}}},
      // A range inside the areas changes nothing; a reversed one adds nothing.
      {{{0x8140, 0x817E}}, {0x8141, 0x817E}, {{0x8140, 0x817E}}},
      {{{0x8140, 0x817E}}, {0x84BE, 0x8140}, {{0x8140, 0x817E}}},
      // The walk stops at 0xFFFF without wrapping to 0x0000.
      {{{0x8140, 0x817E}}, {0xFFFE, 0xFFFF}, {{0x8140, 0x817E}, {0xFFFE, 0xFFFF}}},
      {{}, {0x0000, 0xFFFF}, {{0x0000, 0xFFFF}}},
      {{}, {0x8140, 0x8142}, {{0x8140, 0x8142}}},
  };
  for (const InsertCase& c : cases) {
    AreaTable table = table_of(c.before);
    EXPECT_EQ(ERR_NONE, add_code_range(c.range, table));
    EXPECT_EQ(c.after, areas_of(table))
        << std::hex << c.range.start_code << "-" << c.range.end_code;
  }
}

TEST(AddCode, RefusesA256thArea) {
  Areas full;
  for (int i = 0; i < MAX_AREAS; ++i) {
    // Areas of two codes, five apart, leave gaps of three codes. The middle one touches no area:
    // between 1000-1001 and 1005-1006, code 1003 would need an area of its own.
    auto start = static_cast<std::uint16_t>(0x1000 + 5 * i);
    full.emplace_back(start, start + 1);
  }
  AreaTable table = table_of(full);
  // Codes that fit an area still go in; new areas are refused.
  EXPECT_EQ(ERR_NONE, add_code(0x1002, table));
  full[0].second = 0x1002;
  EXPECT_EQ(full, areas_of(table));
  // These codes would need an area before all others, between two (1008 lies in the gap 1007-1009)
  // and after the last. A refusal must leave the table as it was.
  for (std::uint16_t code : {0x0000, 0x1008, 0xFFFF}) {
    EXPECT_EQ(ERR_AREA_OVER, add_code(code, table)) << code;
    EXPECT_EQ(full, areas_of(table));
  }
  EXPECT_EQ(ERR_AREA_OVER, add_code_range(CodeRange{0x0000, 0x0000}, table));
}

// Runs the glyph merge into a fresh stream and returns what it wrote.
struct Merge {
  // Both streams are opened in the initializer list, and the headers and tables are zeroed by
  // their own initializers before load fills them.
  Merge(const std::string& font1, const std::string& font2)
      : file1(fixture::open_bytes(font1)), file2(fixture::open_bytes(font2)) {
    load(file1, header1, table1);
    load(file2, header2, table2);
  }
  ~Merge() {
    std::fclose(file1);
    std::fclose(file2);
  }
  // Returning void lets this function use ASSERT, which the constructor could not. The table of a
  // single-byte font stays zeroed.
  static void load(std::FILE* file, FontHeader& header, AreaTable& table) {
    ASSERT_EQ(ERR_NONE, get_font_header(file, header));
    if (header.font_type == 1) {
      ASSERT_EQ(ERR_NONE, get_font_table(file, table));
    }
  }
  // Does not rewind the inputs, so the merge has to find its own positions in them, even after an
  // earlier run stopped halfway. written and printed are replaced, also when the merge fails, so a
  // test can look at partial output.
  FontError run(CodeRange range, const Areas& out_areas, std::string& written,
                std::string& printed, bool progress = false) {
    AreaTable table_out = table_of(out_areas);
    std::FILE* out = fixture::open_bytes("");
    // The capture must be ended by the matching call below before another run starts one, which is
    // why nothing between the two may return early.
    testing::internal::CaptureStdout();
    FontError err = wrt_font_glyphs(file1, file2, out, range, header1, header2,
                                    table1, table2, table_out, progress);
    printed = testing::internal::GetCapturedStdout();
    written = fixture::stream_bytes(out);
    std::fclose(out);
    return err;
  }
  std::FILE* file1;
  std::FILE* file2;
  FontHeader header1{}, header2{};
  AreaTable table1{}, table2{};
};

std::string expected_glyphs(const Areas& areas, CodeRange range,
                            const fixture::Glyph& glyph1,
                            const fixture::Glyph& glyph2) {
  std::string out;
  for (auto [start, end] : areas)
    for (std::uint32_t code = start; code <= end; ++code)
      out += code >= range.start_code && code <= range.end_code
                 ? glyph1(static_cast<std::uint16_t>(code))
                 : glyph2(static_cast<std::uint16_t>(code));
  return out;
}

// The output table is empty and has no effect: a single-byte merge writes all 256 glyphs in code
// order and prints nothing. The last range is reversed, so the first font gives none of them.
TEST(WrtFontGlyphs, SingleByte) {
  fixture::Font font{};
  Merge merge(fixture::font_bytes(font, 1), fixture::font_bytes(font, 2));
  auto glyph1 = fixture::pattern(1, 16), glyph2 = fixture::pattern(2, 16);
  for (CodeRange range : {CodeRange{0x41, 0x5A}, CodeRange{0xFF, 0xFF},
                          CodeRange{0x00, 0x00}, CodeRange{0x5A, 0x41}}) {
    std::string written, printed;
    ASSERT_EQ(ERR_NONE, merge.run(range, {}, written, printed));
    EXPECT_EQ(expected_glyphs({{0x00, 0xFF}}, range, glyph1, glyph2), written);
    EXPECT_EQ("", printed);
  }
}

// The output table decides the codes and their order, while each font's own table decides where a
// glyph is found. The second font stores its areas in another order, and it lacks 817F, which the
// range takes from the first font.
TEST(WrtFontGlyphs, DoubleByteFollowsOutputTable) {
  fixture::Font font1{.x_size = 16, .type = 1,
                      .areas = {{0x8140, 0x81AC}, {0x889F, 0x88FC}}};
  fixture::Font font2{.x_size = 16, .type = 1,
                      .areas = {{0x889F, 0x88FC}, {0x8180, 0x81AC},
                                {0x8140, 0x817E}}};
  Merge merge(fixture::font_bytes(font1, 1), fixture::font_bytes(font2, 2));
  auto glyph1 = fixture::pattern(1, 32), glyph2 = fixture::pattern(2, 32);
  Areas out = {{0x8140, 0x81AC}, {0x889F, 0x88FC}};
  std::string written, printed;
  CodeRange range{0x817F, 0x8181};
  ASSERT_EQ(ERR_NONE, merge.run(range, out, written, printed));
  // 8140-81AC has 109 codes and 889F-88FC has 94, together 203.
  EXPECT_EQ(203u * 32, written.size());
  EXPECT_EQ(expected_glyphs(out, range, glyph1, glyph2), written);
  // One dot for each finished output area, then one line end.
  EXPECT_EQ("..\n", printed);
  // Shown as it goes, for a terminal: the same bytes.
  ASSERT_EQ(ERR_NONE, merge.run(range, out, written, printed, true));
  EXPECT_EQ(expected_glyphs(out, range, glyph1, glyph2), written);
  EXPECT_EQ("..\n", printed);

  // An area whose start lies above its end gets its mark and no glyph.
  ASSERT_EQ(ERR_NONE, merge.run(range, {{0x8150, 0x814F}}, written, printed));
  EXPECT_EQ("", written);
  EXPECT_EQ(".\n", printed);
  ASSERT_EQ(ERR_NONE, merge.run(range, {}, written, printed));
  EXPECT_EQ("", written);
  EXPECT_EQ("\n", printed);
}

// The cut keeps 22 bytes of header and table, 16 whole glyphs for 8140 to 814F, and 5 bytes of the
// next. Output written before the failure stays, so exactly those 16 codes are expected.
TEST(WrtFontGlyphs, StopsAtFirstFailure) {
  fixture::Font font{.x_size = 16, .type = 1, .areas = {{0x8140, 0x817E}}};
  std::string bytes2 = fixture::font_bytes(font, 2);
  // The second font ends inside its glyph for 0x8150.
  Merge merge(fixture::font_bytes(font, 1), bytes2.substr(0, 22 + 32 * 0x10 + 5));
  auto glyph1 = fixture::pattern(1, 32), glyph2 = fixture::pattern(2, 32);
  std::string written, printed;
  EXPECT_EQ(ERR_READ,
            merge.run({0x8140, 0x8141}, {{0x8140, 0x817E}}, written, printed));
  EXPECT_EQ(expected_glyphs({{0x8140, 0x814F}}, {0x8140, 0x8141}, glyph1, glyph2),
            written);
  EXPECT_EQ("", printed);  // no mark and no line end after a failure

  // Still complete when the missing glyphs all come from the first font.
  EXPECT_EQ(ERR_NONE,
            merge.run({0x8150, 0x817E}, {{0x8140, 0x817E}}, written, printed));
  EXPECT_EQ(expected_glyphs({{0x8140, 0x817E}}, {0x8150, 0x817E}, glyph1, glyph2),
            written);
  EXPECT_EQ(".\n", printed);
}

// 817F is the 64th code of the output area and neither table holds it, so the 63 glyphs before it
// are written and the lookup then fails.
TEST(WrtFontGlyphs, CodeNeitherFontHolds) {
  fixture::Font font{.x_size = 16, .type = 1, .areas = {{0x8140, 0x817E}}};
  Merge merge(fixture::font_bytes(font, 1), fixture::font_bytes(font, 2));
  std::string written, printed;
  EXPECT_EQ(ERR_CODE_MISSING,
            merge.run({0x8140, 0x8140}, {{0x8140, 0x817F}}, written, printed));
  EXPECT_EQ(63u * 32, written.size());
}

// The inputs are complete, so the error can come from the output stream alone.
TEST(WrtFontGlyphs, WriteFailure) {
  fixture::Font font{};
  Merge merge(fixture::font_bytes(font, 1), fixture::font_bytes(font, 2));
  std::FILE* full = open_full();
  ASSERT_NE(nullptr, full);
  AreaTable none{};
  EXPECT_EQ(ERR_WRITE, wrt_font_glyphs(merge.file1, merge.file2, full,
                                       {0x41, 0x41}, merge.header1,
                                       merge.header2, merge.table1,
                                       merge.table2, none));
  std::fclose(full);
}

// 255 glyphs remain, and the one lost is FF. The first range needs it from the second font and
// fails there; the second range takes it from the first font and succeeds.
TEST(WrtFontGlyphs, SingleByteSecondFontOneGlyphShort) {
  fixture::Font font{};
  std::string bytes2 = fixture::font_bytes(font, 2);
  Merge merge(fixture::font_bytes(font, 1), bytes2.substr(0, 17 + 255 * 16));
  std::string written, printed;
  EXPECT_EQ(ERR_READ, merge.run({0x41, 0x41}, {}, written, printed));
  EXPECT_EQ(255u * 16, written.size());
  EXPECT_EQ(ERR_NONE, merge.run({0xFF, 0xFF}, {}, written, printed));
}

// The glyph merge as get_font_glyph gives it, a glyph at a time: what the
// merge must write and print, however it moves the glyphs.
FontError merge_one_at_a_time(Merge& merge, CodeRange range, const Areas& out_areas,
                              std::string& written, std::string& printed) {
  // Large enough for the biggest glyph that the header's byte-sized dimensions allow, 32 x 255 =
  // 8160 bytes.
  unsigned char buffer[8192];
  // The range picks the font, with both ends included. A glyph is appended only after a full read,
  // so a failure leaves whole glyphs behind it.
  auto step = [&](std::uint32_t code) {
    bool first = range.start_code <= code && code <= range.end_code;
    FontError err = first ? get_font_glyph(merge.file1, buffer, static_cast<std::uint16_t>(code),
                                           merge.header1, merge.table1)
                          : get_font_glyph(merge.file2, buffer, static_cast<std::uint16_t>(code),
                                           merge.header2, merge.table2);
    if (err == ERR_NONE)
      written.append(reinterpret_cast<const char*>(buffer), merge.header1.glyph_size);
    return err;
  };
  written.clear();
  printed.clear();
  // Single-byte fonts ignore out_areas and print nothing, as the merge does.
  if (merge.header1.font_type != 1) {
    for (std::uint32_t code = 0; code <= 0xFF; ++code)
      if (FontError err = step(code); err != ERR_NONE) return err;
    return ERR_NONE;
  }
  for (auto [start, end] : out_areas) {
    for (std::uint32_t code = start; code <= end; ++code)
      if (FontError err = step(code); err != ERR_NONE) return err;
    // Added after the area's last glyph, so an area that fails gets no mark, and an empty one
    // still does.
    printed += ".";
  }
  printed += "\n";
  return ERR_NONE;
}

// A glyph of its own for every glyph a font stores, in file order: two
// bytes of its number counted in 251s, so that glyph 65536 + k differs from
// glyph k too, then bytes of its place in it, up to `size` bytes.
fixture::Glyph numbered(int seed, std::size_t size = 2) {
  // The counter is shared by copies of the returned function, so numbering goes on even if the
  // builder copies it. The shift sets the seeds 2^20 apart: seed 1 begins with the bytes 149 and
  // 81, seed 2 with 47 and 163.
  auto count = std::make_shared<unsigned>(static_cast<unsigned>(seed) << 20);
  // The code is ignored: two areas holding the same code get different glyphs, which is how a
  // lookup in the wrong area shows.
  return [count, size](std::uint16_t) {
    unsigned n = (*count)++;
    // The pair repeats after 251 x 256 = 64256 glyphs. With 256 in place of 251 it would repeat
    // after 65536, and a glyph number that failed to wrap at 16 bits would look right.
    std::string glyph{static_cast<char>(n % 251), static_cast<char>(n / 251 % 256)};
    for (std::size_t i = 2; i < size; ++i) glyph += static_cast<char>(i);
    return glyph;
  };
}

// Runs wrt_font_glyphs and the glyph-by-glyph reference on the same fonts and expects the same
// result, bytes and marks, failures included. This leaves the merge free to move glyphs in blocks,
// as long as the output and the stopping point do not change.
TEST(WrtFontGlyphs, MovesTheGlyphsThatOneAtATimeWould) {
  // Glyphs of two bytes (16 x 1 dots), each copy a glyph of its own, so that
  // taking another copy of a code, or another glyph, shows in the bytes.
  struct Case {
    const char* what;
    Areas areas1, areas2;
    CodeRange range;
    Areas out;
    std::size_t cut2;  // bytes of the second font kept; 0: all
    std::uint8_t x_size = 16, y_size = 1;
  };
  // 24 x 3 dots, 9 bytes: glyph 29127 lies across the end of the first
  // 256 KiB of glyphs, where the merge writes its first block, and begins
  // at ACROSS in a font of one area.
  constexpr std::size_t ACROSS = 22 + 9 * 29127;
  // In the wrapping case, the two copies of 0000-0FFF take glyphs 0 to 8191, and 1000-FFFF starts
  // at 8192. Code F000 is then glyph 8192 + 57344 = 65536, which wraps to 0, so the codes from
  // there on repeat the first 4096 glyphs. In the last case, two areas move the data 4 bytes on:
  // the cut keeps glyph 29127 whole and 4 bytes of the one after it.
  const Case cases[] = {
      {"the first font's table out of order, an earlier area starting inside a later one",
       {{0x8150, 0x8160}, {0x8140, 0x817E}, {0x8170, 0x8171}}, {{0x8140, 0x817E}},
       {0x8140, 0x817E}, {{0x8140, 0x817E}}, 0},
      {"overlapping areas of the second font, the first holding each code wins",
       {{0x8140, 0x817E}}, {{0x8140, 0x8160}, {0x8150, 0x817E}, {0x8150, 0x8155}},
       {0x8170, 0x8172}, {{0x8140, 0x817E}}, 0},
      {"glyph numbers past 65535 wrap to the first glyphs",
       {{0x0000, 0x0001}}, {{0x0000, 0x0FFF}, {0x0000, 0x0FFF}, {0x1000, 0xFFFF}},
       {0x0001, 0x0000}, {{0x0000, 0x0FFF}, {0x0000, 0x0FFF}, {0x1000, 0xFFFF}}, 0},
      {"the range inside an area, and an empty output area",
       {{0x8140, 0x81FC}}, {{0x8140, 0x817E}, {0x8180, 0x81FC}}, {0x8150, 0x8185},
       {{0x8140, 0x817E}, {0x8200, 0x81FF}, {0x8180, 0x81FC}}, 0},
      {"the second font cut inside a glyph past the range",
       {{0x8140, 0x81FC}}, {{0x8140, 0x81FC}}, {0x8150, 0x8160}, {{0x8140, 0x81FC}},
       18 + 4 + 2 * 0x70 + 1},
      {"a code neither font holds",
       {{0x8140, 0x817E}}, {{0x8140, 0x817E}}, {0x8150, 0x8151}, {{0x8140, 0x8180}}, 0},
      {"glyphs of several blocks, the range across a block's end, areas across the next",
       {{0x0000, 0xFFFF}}, {{0x0000, 0x6FFF}, {0x7000, 0x7001}, {0x7002, 0xFFFF}},
       {0x7100, 0x7200}, {{0x0000, 0x6FFF}, {0x7000, 0x7001}, {0x7002, 0xFFFF}}, 0, 24, 3},
      {"the second font cut inside the glyph across a block's end",
       {{0x0000, 0xFFFF}}, {{0x0000, 0xFFFF}}, {0xFFFF, 0xFFFF}, {{0x0000, 0xFFFF}},
       ACROSS + 5, 24, 3},
      {"the second font cut at the end of the glyph across a block's end",
       {{0x0000, 0xFFFF}}, {{0x0000, 0x70FF}, {0x7100, 0xFFFF}}, {0xFFFF, 0xFFFF},
       {{0x0000, 0x70FF}, {0x7100, 0xFFFF}}, ACROSS + 4 + 9 + 4, 24, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fixture::Font font1{.x_size = c.x_size, .y_size = c.y_size, .type = 1, .areas = c.areas1};
    fixture::Font font2{.x_size = c.x_size, .y_size = c.y_size, .type = 1, .areas = c.areas2};
    const std::size_t size = fixture::glyph_size(font1);
    std::string bytes2 = fixture::font_bytes(font2, numbered(2, size));
    // A cut of 18 + 4 + 2 x 0x70 + 1 leaves one of the two bytes of code 81B0, which lies past the
    // range and so must come from this font.
    if (c.cut2 != 0) bytes2.resize(c.cut2);
    Merge merge(fixture::font_bytes(font1, numbered(1, size)), bytes2);
    std::string written, printed, expected, expected_printed;
    // The reference reads through the same two streams first and leaves them at some other
    // position, which the merge must cope with.
    FontError expected_err = merge_one_at_a_time(merge, c.range, c.out, expected, expected_printed);
    EXPECT_EQ(expected_err, merge.run(c.range, c.out, written, printed));
    EXPECT_EQ(expected, written);
    EXPECT_EQ(expected_printed, printed);
  }
  // Single-byte fonts, the second one a glyph short, and glyphs of no bytes.
  for (int height : {16, 0}) {
    fixture::Font font{.y_size = height};
    std::string bytes2 = fixture::font_bytes(font, 2);
    // At height 16 this drops the 16-byte glyph of FF. At height 0 there are no glyph bytes to
    // drop, and reading a glyph of no bytes is an error, so both sides must fail at the first
    // code.
    Merge merge(fixture::font_bytes(font, 1), bytes2.substr(0, bytes2.size() - 16 * (height > 0)));
    for (CodeRange range : {CodeRange{0x41, 0x5A}, CodeRange{0xFF, 0xFF}, CodeRange{0x5A, 0x41}}) {
      std::string written, printed, expected, expected_printed;
      FontError expected_err = merge_one_at_a_time(merge, range, {}, expected, expected_printed);
      EXPECT_EQ(expected_err, merge.run(range, {}, written, printed)) << height;
      EXPECT_EQ(expected, written) << height;
    }
  }
}

}  // namespace
