/*
 * Checks how a font file is read: dot addressing and glyph sizes, the 17-byte header, the area
 * table with its derived glyph index, and the lookup of the glyph for a code. The fixture builder
 * supplies most input bytes, while the expected numbers are largely worked out by hand. A stream
 * is read in file order, the header first and then, for a double-byte font, the table, because
 * get_font_table starts at the current position; LoadedFont wraps that order for the glyph
 * lookups. The decode functions do the same on bytes in memory and are held to the stream readers
 * by comparing results and whole structs.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "fixture.h"
#include "font.h"

namespace {

using fixture::font_bytes;
using fixture::open_bytes;

// Owns the stream that open_bytes returns, so it is closed on each way out of a test, including
// the early return of a failed ASSERT.
struct Stream {
  explicit Stream(const std::string& bytes) : file(open_bytes(bytes)) {}
  ~Stream() { std::fclose(file); }
  std::FILE* file;
};

// Reads through a stream of its own that is closed before the result returns; header keeps
// whatever the reader left in it, also after a refusal.
FontError header_of(const std::string& bytes, FontHeader& header) {
  Stream stream(bytes);
  return get_font_header(stream.file, header);
}

// The size is the row's width rounded up to whole bytes, times the height: 9 dots need 2 bytes, so
// 9 x 9 gives 18; 255 dots need 32, so 255 x 255 gives 32 x 255 = 8160.
TEST(GlyphSizeOf, RowsOfWholeBytes) {
  EXPECT_EQ(32, glyph_size_of(16, 16));
  EXPECT_EQ(24, glyph_size_of(12, 12));
  EXPECT_EQ(128, glyph_size_of(32, 32));
  EXPECT_EQ(16, glyph_size_of(8, 16));
  EXPECT_EQ(18, glyph_size_of(9, 9));
  EXPECT_EQ(16, glyph_size_of(0, 16));  // width 0 still takes 1-byte rows
  EXPECT_EQ(0, glyph_size_of(16, 0));
  EXPECT_EQ(8160, glyph_size_of(255, 255));
}

// Dot x lies in byte x / 8 of its row, under the mask 0x80 >> (x % 8). So (11, 0) is byte 1 under
// 0x10, and (7, 1) is byte 2 x 1 + 0 = 2 under 0x01.
TEST(GlyphDots, HighBitIsLeftmost) {
  // 12 x 2 dots, rows of 2 bytes: the set dots are (0, 0), (11, 0) and (7, 1);
  // the 4 bits past column 11 are padding.
  const unsigned char bytes[] = {0x80, 0x10, 0x01, 0x00};
  unsigned char drawn[4] = {};
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 12; ++x) {
      bool set = (x == 0 && y == 0) || (x == 11 && y == 0) || (x == 7 && y == 1);
      EXPECT_EQ(set, get_glyph_dot(bytes, 2, x, y)) << x << "," << y;
      if (set) set_glyph_dot(drawn, 2, x, y);
    }
  // The dots drawn into zeroed memory must give the source bytes back, which also shows that the
  // padding bits stay 0.
  EXPECT_EQ(0, std::memcmp(bytes, drawn, sizeof bytes));
  set_glyph_dot(drawn, 2, 11, 0);  // setting a set dot changes nothing
  EXPECT_EQ(0, std::memcmp(bytes, drawn, sizeof bytes));
}

// The size is the data offset plus glyphs times glyph size. Areas 8140-817E and 8180-81AC give an
// offset of 17 + 1 + 4 x 2 = 26 and 63 + 45 = 108 glyphs of 32 bytes, 3482 bytes in all.
TEST(FontFileSize, WhatTheBuilderWrites) {
  // The data starts after the header and the table, and each code's glyph
  // follows: 256 for a single-byte font, the areas' codes for a double-byte
  // one (an end one below its start holds none).
  struct { fixture::Font font; long long glyphs; } cases[] = {
      {{.x_size = 8, .y_size = 16}, 256},
      {{.x_size = 12, .y_size = 0}, 256},
      {{.x_size = 16, .type = 1}, 0},
      {{.x_size = 16, .type = 1, .areas = {{0x8140, 0x817E}, {0x8180, 0x81AC}}}, 108},
      {{.x_size = 24, .y_size = 24, .type = 1,
        .areas = {{0x8141, 0x8140}, {0x889F, 0x889F}, {0xFFFF, 0xFFFF}}}, 2},
  };
  for (const auto& c : cases) {
    std::string bytes = font_bytes(c.font, 1);
    // Built apart from the whole file, so that the offset is checked against the length of the
    // parts that precede the glyphs: the header alone, or the header and the table.
    std::string before_glyphs = fixture::header_bytes(c.font);
    if (c.font.type == 1) before_glyphs += fixture::table_bytes(c.font.areas);
    FontHeader header;
    ASSERT_EQ(ERR_NONE, header_of(bytes, header));
    int count = static_cast<int>(c.font.areas.size());
    EXPECT_EQ(before_glyphs.size(), font_data_offset(header.font_type, count));
    EXPECT_EQ(static_cast<long long>(bytes.size()), font_file_size(header, count, c.glyphs))
        << bytes.size();
  }
  // A single-byte font has no table, whatever count is given.
  EXPECT_EQ(17u, font_data_offset(FONT_TYPE_SINGLE, 3));
  // The count is stored in one byte, so 255 areas make the longest table: 17 + 1 + 1020 = 1038
  // bytes before the glyphs.
  EXPECT_EQ(18u + 4 * 255, font_data_offset(FONT_TYPE_DOUBLE, 255));
}

TEST(GetFontHeader, LoadsFields) {
  fixture::Font font{.name = "ABC", .x_size = 12, .y_size = 10, .type = 1};
  FontHeader header;
  ASSERT_EQ(ERR_NONE, header_of(fixture::header_bytes(font) + "\0", header));
  EXPECT_STREQ("FONTX2", header.font_id);
  // Nine bytes cover the eight stored ones and the terminator, so stale bytes behind a short name
  // would show.
  EXPECT_EQ(0, std::memcmp(header.font_name, "ABC\0\0\0\0\0\0", 9));
  EXPECT_EQ(12, header.x_size);
  EXPECT_EQ(10, header.y_size);
  EXPECT_EQ(1, header.font_type);
  // Not stored in the file but derived from the two dimensions: 12 dots take 2 bytes, times 10
  // rows.
  EXPECT_EQ(20, header.glyph_size);
}

// The stored name is 8 bytes wide and may fill them without a terminator, so the reader adds one
// as a ninth byte. Whatever follows a zero byte inside the name is dropped and comes out as zeros.
TEST(GetFontHeader, NameStopsAtZeroByte) {
  fixture::Font font{.name = std::string("AB\0CDEF", 7)};
  FontHeader header;
  ASSERT_EQ(ERR_NONE, header_of(fixture::header_bytes(font), header));
  EXPECT_EQ(0, std::memcmp(header.font_name, "AB\0\0\0\0\0\0\0", 9));

  font.name = "ABCDEFGH";
  ASSERT_EQ(ERR_NONE, header_of(fixture::header_bytes(font), header));
  EXPECT_STREQ("ABCDEFGH", header.font_name);

  font.name = "  PAD   ";  // spaces are kept
  ASSERT_EQ(ERR_NONE, header_of(fixture::header_bytes(font), header));
  EXPECT_STREQ("  PAD   ", header.font_name);
}

TEST(GetFontHeader, Refusals) {
  std::string good = fixture::header_bytes(fixture::Font{});
  FontHeader header;
  EXPECT_EQ(ERR_READ, header_of("", header));
  // With a right signature, a cut header is still a read error: 10 bytes end inside the name, and
  // 16 lack just the type byte.
  EXPECT_EQ(ERR_READ, header_of(good.substr(0, 10), header));
  EXPECT_EQ(ERR_READ, header_of(good.substr(0, 16), header));
  EXPECT_EQ(ERR_NOT_FONTX2, header_of("fontx2" + good.substr(6), header));
  EXPECT_EQ(ERR_NOT_FONTX2, header_of("FONTX1" + good.substr(6), header));
  EXPECT_EQ(ERR_NOT_FONTX2,
            header_of(std::string("FONT\0\0", 6) + good.substr(6), header));
  // 0 and 1 are the known types; the loop takes the rest of what the byte can hold.
  for (int type = 2; type <= 0xFF; ++type) {
    fixture::Font font{.type = type};
    EXPECT_EQ(ERR_TYPE_UNKNOWN, header_of(fixture::header_bytes(font), header))
        << "type " << type;
  }
}

// An area's first_glyph is the sum of the counts before it, and a count is end - start + 1:
// 8140-817E holds 63 and 8180-81AC holds 45, so the third area starts at glyph 108.
TEST(GetFontTable, DerivesGlyphIndex) {
  fixture::Font font{.x_size = 16, .type = 1,
                     .areas = {{0x8140, 0x817E}, {0x8180, 0x81AC},
                               {0x889F, 0x88FC}}};
  Stream stream(font_bytes(font, 1));
  FontHeader header;
  AreaTable table;
  // The header has to be read first, as this leaves the stream at the count byte where
  // get_font_table begins.
  ASSERT_EQ(ERR_NONE, get_font_header(stream.file, header));
  ASSERT_EQ(ERR_NONE, get_font_table(stream.file, table));
  ASSERT_EQ(3, table.area_count);
  EXPECT_EQ(0x8180, table.areas[1].start_code);
  EXPECT_EQ(0x81AC, table.areas[1].end_code);
  EXPECT_EQ(0, table.glyph_index[0].first_glyph);
  EXPECT_EQ(63, table.glyph_index[0].glyph_count);
  EXPECT_EQ(63, table.glyph_index[1].first_glyph);
  EXPECT_EQ(45, table.glyph_index[1].glyph_count);
  EXPECT_EQ(108, table.glyph_index[2].first_glyph);
  EXPECT_EQ(94, table.glyph_index[2].glyph_count);
}

// Counts and the running sum are kept in 16 bits. After 0000-FFFF, whose 65536 codes come out as
// 0, area 9000-9FFF starts at glyph 0 again, and its 0x1000 glyphs put the last area at 0x1000.
TEST(GetFontTable, CountsWrapAt16Bits) {
  // An end one below the start holds no glyph. A whole code space wraps the
  // running glyph number back to 0.
  std::string table{"\x04"
                    "\x40\x81\x3F\x81"
                    "\x00\x00\xFF\xFF"
                    "\x00\x90\xFF\x9F"
                    "\x00\x00\x00\x00", 17};
  Stream stream(table);
  AreaTable read;
  ASSERT_EQ(ERR_NONE, get_font_table(stream.file, read));
  EXPECT_EQ(0, read.glyph_index[0].glyph_count);
  EXPECT_EQ(0, read.glyph_index[1].glyph_count);  // 65536 wraps to 0
  EXPECT_EQ(0, read.glyph_index[1].first_glyph);
  EXPECT_EQ(0x1000, read.glyph_index[2].glyph_count);
  EXPECT_EQ(0, read.glyph_index[2].first_glyph);
  EXPECT_EQ(0x1000, read.glyph_index[3].first_glyph);
}

// The 16-bit count alone would not reveal such an area: FFFF-0000 gives 0 - 65535 + 1, which wraps
// to a harmless-looking 2. Start = end + 1 is the accepted empty form, so 8141-8140 passes while
// 8141-813F is refused.
TEST(GetFontTable, BrokenAreas) {
  // An area whose start lies above its end + 1 would count glyphs that no
  // walk of its codes reaches; it is refused wherever it stands.
  struct { const char* what; std::string records; FontError result; } cases[] = {
      {"8150-8140", std::string("\x50\x81\x40\x81", 4), ERR_AREA_BROKEN},
      {"FFFF-0000", std::string("\xFF\xFF\x00\x00", 4), ERR_AREA_BROKEN},
      {"8141-813F", std::string("\x41\x81\x3F\x81", 4), ERR_AREA_BROKEN},
      {"after a good one", std::string("\x40\x81\x7E\x81" "\x00\x90\x00\x80", 8),
       ERR_AREA_BROKEN},
      {"empty 8141-8140", std::string("\x41\x81\x40\x81", 4), ERR_NONE},
      {"empty 0000-FFFF wraps", std::string("\x00\x00\xFF\xFF", 4), ERR_NONE},
  };
  for (const auto& c : cases) {
    // The count byte is derived from the records, 4 bytes each, so that a result cannot come from
    // a table cut short.
    Stream stream(std::string(1, static_cast<char>(c.records.size() / 4)) + c.records);
    AreaTable table;
    EXPECT_EQ(c.result, get_font_table(stream.file, table)) << c.what;
  }
}

// The three inputs lack the count itself, end inside the second of two records, and end one byte
// before the sole record is complete. A count of 0 needs no further bytes and is a whole table.
TEST(GetFontTable, ShortTables) {
  AreaTable table;
  for (const std::string& bytes :
       {std::string(), std::string("\x02\x40\x81\x7E\x81\x80", 6),
        std::string("\x01\x40\x81\x7E", 4)}) {
    Stream stream(bytes);
    EXPECT_EQ(ERR_READ, get_font_table(stream.file, table)) << bytes.size();
  }
  Stream empty(std::string(1, '\0'));
  EXPECT_EQ(ERR_NONE, get_font_table(empty.file, table));
  EXPECT_EQ(0, table.area_count);
}

// The pointer borrows from the string, so it is good only while that string lives and stays
// unchanged.
const unsigned char* data_of(const std::string& bytes) {
  return reinterpret_cast<const unsigned char*>(bytes.data());
}

// Bytes beyond the 17 of the header are ignored, so a caller can pass a whole file. The glyph size
// is 3 bytes a row x 22 rows = 66.
TEST(DecodeFontHeader, FromBuilderBytes) {
  fixture::Font font{.name = "QRSTUVWX", .x_size = 24, .y_size = 22, .type = 1};
  std::string bytes = fixture::header_bytes(font) + "glyphs follow";
  FontHeader header;
  ASSERT_EQ(ERR_NONE, decode_font_header(data_of(bytes), bytes.size(), header));
  EXPECT_STREQ("FONTX2", header.font_id);
  EXPECT_STREQ("QRSTUVWX", header.font_name);
  EXPECT_EQ(24, header.x_size);
  EXPECT_EQ(22, header.y_size);
  EXPECT_EQ(1, header.font_type);
  EXPECT_EQ(66, header.glyph_size);
}

// The areas are deliberately not in code order: the decoder keeps them as stored and numbers
// glyphs in that order, so 889F-88FC takes glyphs 0 to 93 and 8140-817E starts at 94.
TEST(DecodeFontTable, FromBuilderBytes) {
  std::string bytes = fixture::table_bytes({{0x889F, 0x88FC}, {0x8140, 0x817E}}) + "glyphs";
  AreaTable table;
  ASSERT_EQ(ERR_NONE, decode_font_table(data_of(bytes), bytes.size(), table));
  ASSERT_EQ(2, table.area_count);
  EXPECT_EQ(0x889F, table.areas[0].start_code);
  EXPECT_EQ(0x88FC, table.areas[0].end_code);
  EXPECT_EQ(0x8140, table.areas[1].start_code);
  EXPECT_EQ(0x817E, table.areas[1].end_code);
  EXPECT_EQ(0, table.glyph_index[0].first_glyph);
  EXPECT_EQ(94, table.glyph_index[0].glyph_count);
  EXPECT_EQ(94, table.glyph_index[1].first_glyph);
  EXPECT_EQ(63, table.glyph_index[1].glyph_count);

  // Records short of the count: the count read is kept, as the check of a
  // whole file needs it.
  bytes = fixture::table_bytes({{0x8140, 0x817E}, {0x8180, 0x81AC}, {0x889F, 0x88FC}});
  EXPECT_EQ(ERR_READ, decode_font_table(data_of(bytes), bytes.size() - 1, table));
  EXPECT_EQ(3, table.area_count);
}

// The file functions read what the memory functions decode: each case is
// given to both, into descriptions filled alike beforehand, so that what
// either leaves untouched must match too.
TEST(DecodeFontHeader, AgreesWithGetFontHeader) {
  std::string good = fixture::header_bytes(fixture::Font{.name = "AGREE"});
  const std::string cases[] = {
      good,
      good + "more",
      fixture::header_bytes(fixture::Font{.name = std::string("AB\0CD", 5), .type = 1}),
      "",
      good.substr(0, 16),
      "FONTX1" + good.substr(6),
      fixture::header_bytes(fixture::Font{.type = 2}),
      fixture::header_bytes(fixture::Font{.x_size = 255, .y_size = 255, .type = 0xFF}),
  };
  for (const std::string& bytes : cases) {
    FontHeader from_file, from_memory;
    // Both structs get the same fill so that the comparison of whole structs below is meaningful:
    // padding and fields that a refusal leaves alone would otherwise hold unrelated values.
    std::memset(&from_file, 0x5A, sizeof from_file);
    std::memset(&from_memory, 0x5A, sizeof from_memory);
    EXPECT_EQ(header_of(bytes, from_file),
              decode_font_header(data_of(bytes), bytes.size(), from_memory))
        << bytes.size();
    EXPECT_EQ(0, std::memcmp(&from_file, &from_memory, sizeof from_file)) << bytes.size();
  }
}

TEST(DecodeFontTable, AgreesWithGetFontTable) {
  // For the cut and broken tables the point is the state left behind: if a refusal leaves some
  // entries written, both functions must leave the same ones.
  const std::string cases[] = {
      fixture::table_bytes({{0x8140, 0x817E}, {0x8180, 0x81AC}}),
      fixture::table_bytes({{0x8140, 0x817E}}) + "glyph bytes",
      fixture::table_bytes({}),
      "",
      std::string("\x02\x40\x81\x7E\x81\x80", 6),
      std::string("\x02\x40\x81\x7E\x81\x50\x81\x40\x81", 9),  // broken second area
      std::string("\x02\x41\x81\x40\x81\x00\x00\xFF\xFF", 9),  // empty, then all
  };
  for (const std::string& bytes : cases) {
    AreaTable from_file, from_memory;
    std::memset(&from_file, 0x5A, sizeof from_file);
    std::memset(&from_memory, 0x5A, sizeof from_memory);
    Stream stream(bytes);
    EXPECT_EQ(get_font_table(stream.file, from_file),
              decode_font_table(data_of(bytes), bytes.size(), from_memory))
        << bytes.size();
    EXPECT_EQ(0, std::memcmp(&from_file, &from_memory, sizeof from_file)) << bytes.size();
  }
}

// Loads a font's description from bytes and keeps the stream open.
struct LoadedFont {
  // stream is declared before header and table, so it is open, and both descriptions are zeroed,
  // before this body runs. EXPECT is used because ASSERT returns from the function, which a
  // constructor does not allow.
  explicit LoadedFont(const std::string& bytes) : stream(bytes) {
    EXPECT_EQ(ERR_NONE, get_font_header(stream.file, header));
    // A single-byte font goes straight on to its glyphs; reading a table here would take glyph
    // bytes for areas. Its table stays empty.
    if (header.font_type == 1) {
      EXPECT_EQ(ERR_NONE, get_font_table(stream.file, table));
    }
  }
  // Copies glyph_size bytes whatever the result was, so out has a meaning only together with
  // ERR_NONE. The buffer must be at least as large as the font's glyph.
  FontError glyph(std::uint16_t code, std::string& out) {
    unsigned char buffer[1024];
    FontError err = get_font_glyph(stream.file, buffer, code, header, table);
    out.assign(reinterpret_cast<char*>(buffer), header.glyph_size);
    return err;
  }
  Stream stream;
  FontHeader header{};
  AreaTable table{};
};

// An offset is the data start plus glyph number times glyph size. In font two, 8182 is code 2 of
// the area that starts at glyph 63, so glyph 65 lies at 26 + 65 x 32 = 2106. In the overlapping
// font, 8155 is glyph 21 by the first area, at 26 + 21 x 32 = 698; the second area would have
// given glyph 68.
TEST(GetFontGlyph, FindsTheGlyphOfACode) {
  // Each row a font, a code, and what the reader must give: the glyph that
  // starts at the offset worked out here by hand from the layout, or a
  // refusal.
  fixture::Font single{};  // 16 bytes a glyph from offset 17
  // 32 bytes a glyph from offset 17 + 1 + 4 x areas.
  fixture::Font two{.x_size = 16, .type = 1, .areas = {{0x8140, 0x817E}, {0x8180, 0x81AC}}};
  fixture::Font long_area{.x_size = 16, .type = 1, .areas = {{0x8140, 0x8FFF}}};
  fixture::Font overlapping{.x_size = 16, .type = 1,
                            .areas = {{0x8140, 0x817E}, {0x8150, 0x8160}}};
  fixture::Font no_areas{.x_size = 16, .type = 1};
  fixture::Font three{.x_size = 16, .type = 1, .areas = {{0x8140, 0x8142}}};
  std::string cut = font_bytes(three, 1);
  // The three glyphs start at 22, 54 and 86, and the last needs the file to reach 118 bytes; at
  // 117 it alone becomes unreadable.
  cut.pop_back();
  // Area 0 (0000-FFFE) counts 65535 glyphs, so area 1 (0000-FFFF) starts at
  // glyph 65535; its code FFFF, which area 0 lacks, is glyph 65535 + 65535,
  // wrapped to 65534. Each glyph of 8 x 2 dots holds its own number.
  std::string wrapping{"FONTX2ABC\0\0\0\0\0\x08\x02\x01\x02"
                       "\x00\x00\xFE\xFF"
                       "\x00\x00\xFF\xFF", 26};
  // Just 65535 glyphs are stored, numbers 0 to 65534. A reader that did not wrap would look for
  // glyph 131070, far past the end, and fail.
  for (std::uint32_t glyph = 0; glyph < 65535; ++glyph) {
    wrapping += static_cast<char>(glyph & 0xFF);
    wrapping += static_cast<char>(glyph >> 8);
  }
  struct {
    const char* what;
    std::string bytes;
    std::uint16_t code;
    FontError result;
    std::size_t offset;  // of the glyph, when found
  } rows[] = {
      {"single-byte 00", font_bytes(single, 7), 0x00, ERR_NONE, 17},
      {"single-byte 41", font_bytes(single, 7), 0x41, ERR_NONE, 1057},
      {"single-byte FF", font_bytes(single, 7), 0xFF, ERR_NONE, 4097},
      {"single-byte, no range check: 100 lies past the 256 glyphs", font_bytes(single, 7),
       0x100, ERR_READ, 0},
      {"in the second area", font_bytes(two, 3), 0x8182, ERR_NONE, 2106},
      {"between the areas", font_bytes(two, 3), 0x817F, ERR_CODE_MISSING, 0},
      {"below the areas", font_bytes(two, 3), 0x813F, ERR_CODE_MISSING, 0},
      {"above the areas", font_bytes(two, 3), 0x81AD, ERR_CODE_MISSING, 0},
      {"an offset beyond 16 bits", font_bytes(long_area, 5), 0x8940, ERR_NONE, 65558},
      {"a glyph number wrapped at 16 bits", wrapping, 0xFFFF, ERR_NONE, 26 + 2 * 65534},
      {"the first of overlapping areas wins", font_bytes(overlapping, 9), 0x8155, ERR_NONE, 698},
      {"no areas: not 0000", font_bytes(no_areas, 1), 0x0000, ERR_CODE_MISSING, 0},
      {"no areas: not 8140", font_bytes(no_areas, 1), 0x8140, ERR_CODE_MISSING, 0},
      {"no areas: not FFFF", font_bytes(no_areas, 1), 0xFFFF, ERR_CODE_MISSING, 0},
      {"cut one byte short: the first glyph whole", cut, 0x8140, ERR_NONE, 22},
      {"cut one byte short: the second glyph whole", cut, 0x8141, ERR_NONE, 54},
      {"cut one byte short: the last glyph", cut, 0x8142, ERR_READ, 0},
      {"height 0: a glyph of no bytes cannot be read",
       font_bytes(fixture::Font{.x_size = 8, .y_size = 0}, 1) + "padding", 0x41, ERR_READ, 0},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    // Each row gets a fresh stream, so no lookup depends on where an earlier one left the
    // position.
    LoadedFont loaded(row.bytes);
    std::string glyph;
    // A wrong result ends the test here, since the bytes of a glyph that was not found say
    // nothing.
    ASSERT_EQ(row.result, loaded.glyph(row.code, glyph));
    if (row.result == ERR_NONE) {
      EXPECT_EQ(row.bytes.substr(row.offset, loaded.header.glyph_size), glyph);
    }
  }
}

}  // namespace
