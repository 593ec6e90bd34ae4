// Writes the fixtures of the vfontx tests as C: fonts from the project's
// builder with the glyphs their codes must give, fonts and maps that every
// reader must refuse, and maps written from their layout in vfontx.h. It also
// writes the pair the text tests draw with as FONTX2 files, for vindrel-conv
// to make their map.
//
//   make_fixtures FOLDER    # FOLDER/fixtures.c, HALF12.FNT and JIS12.FNT
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "font_builder.h"

namespace {

// Builds good and broken fonts and maps in memory, turns each into C arrays plus a row of a table,
// and writes the joined text as one source file at the end. A font goes from its description
// through the builder to bytes, while case_codes, holds and the seeded glyph pattern give the
// answers a reader has to reach. Maps come from map_bytes, and much of the broken input is whole
// input cut short or patched. Arrays are appended to the output before the table that points at
// them.
[[maybe_unused]] const char HEADER_KEYWORD[] = "$Header: firmware/tests/make_fixtures.cpp 1.1 $";
[[maybe_unused]] const char REVISION_KEYWORD[] = "$Revision: 1.1 $";

namespace fs = std::filesystem;
using builder::Area;
using builder::Font;

// A C array of `bytes` named `name`, of at least one element.
std::string c_array(const std::string& name, const std::string& bytes) {
  std::string out = "static const unsigned char " + name + "[] = {";
  // C has no empty array initialiser, so empty input gives one zero byte. The table row carries
  // the real length, 0, separately.
  if (bytes.empty()) out += "0";
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    // The longest piece, a line break, two spaces and 0xNN, takes 7 characters and the terminator,
    // which fills the 8 exactly.
    char hex[8];
    // Without the cast a negative char would be sign-extended and print as more than two digits.
    std::snprintf(hex, sizeof hex, "%s0x%02x", i % 16 == 0 ? "\n  " : "",
                  static_cast<unsigned char>(bytes[i]));
    out += hex;
    if (i + 1 < bytes.size()) out += ",";
  }
  return out + "\n};\n";
}

// Nothing is escaped, so a text must hold no double quote, backslash or line break.
std::string quoted(const std::string& text) { return "\"" + text + "\""; }

// The seed goes both to the builder that writes the font and to the pattern that predicts its
// glyphs, so the two agree. An empty file name means that the font goes into the C source alone.
struct GoodFont {
  std::string what;
  Font font;
  int seed;
  std::vector<std::uint16_t> extra_cases;  // codes to check besides the edges
  std::string file;                        // also written as this FONTX2 file
};

// The codes whose glyphs are checked: the edges of the code space, and the
// first and last code of each area, the codes just outside it and its middle.
std::vector<std::uint16_t> case_codes(const GoodFont& g) {
  // The set drops codes that several areas share and keeps the rest ascending. It holds 32 bits so
  // that the neighbours of an edge are computed without wrapping at 16.
  std::set<std::uint32_t> codes = {0x0000, 0xFFFF};
  if (g.font.type == 0) {
    for (std::uint32_t code : {0x01u, 0x7Fu, 0x80u, 0xFEu, 0xFFu, 0x100u, 0x1FFu, 0x8140u})
      codes.insert(code);
  } else {
    for (auto [start, end] : g.font.areas) {
      codes.insert(start);
      codes.insert(end);
      codes.insert((start + end) / 2u);
      // An area from 0000 or up to FFFF has no neighbour on that side; end + 1 would be 0x10000,
      // which becomes a second code 0 when narrowed on return.
      if (start > 0) codes.insert(start - 1u);
      if (end < 0xFFFF) codes.insert(end + 1u);
    }
  }
  for (std::uint16_t code : g.extra_cases) codes.insert(code);
  return {codes.begin(), codes.end()};
}

// Both ends of an area are inclusive, so an empty one such as 8300-82FF holds no code. Overlapping
// areas need no care, as one match is enough.
bool holds(const Font& font, std::uint32_t code) {
  if (font.type == 0) return code <= 0xFF;
  return std::any_of(font.areas.begin(), font.areas.end(),
                     [&](const Area& a) { return a.first <= code && code <= a.second; });
}

struct Bad {
  std::string what;
  std::string bytes;
  std::string expected;
};

using Entries = std::vector<std::pair<std::uint32_t, std::uint16_t>>;

// A map of the layout vfontx.h gives, of the entries (code points
// ascending), its page count, id and version as given (a page count of 0:
// the pages the entries need).
std::string map_bytes(const Entries& entries, std::uint32_t pages = 0,
                      const std::string& id = "FXMP", int version = 2) {
  std::string out = id;
  // Appends the low bytes of the value, lowest first: 0x82A0 in 2 bytes becomes A0 82.
  auto put = [](std::string& to, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) to += static_cast<char>(value >> (8 * i) & 0xFF);
  };
  // Relies on the last entry having the highest code point: 0xFF5E lies in page 0xFF, so 0x100
  // pages are needed.
  std::uint32_t needed = entries.empty() ? 0 : (entries.back().first >> 8) + 1;
  if (pages == 0) pages = needed;
  put(out, static_cast<std::uint32_t>(version), 2);
  put(out, pages, 2);
  put(out, static_cast<std::uint32_t>(entries.size()), 4);
  put(out, 0, 4);
  std::string table, records;
  // Page offsets count from the start of the map, so the page table's size must be known before
  // the first record is placed. With 0x100 pages the records start at 16 + 1024 = 1040.
  const std::uint32_t records_at = 16 + 4 * pages;
  for (std::uint32_t page = 0; page < needed; ++page) {
    std::string bitmap(32, '\0'), codes;
    for (auto [code_point, code] : entries)
      if (code_point >> 8 == page) {
        // Code point 0x3042 has the low byte 0x42, which sets bit 2 of byte 8. The codes follow in
        // the same ascending order, so the number of set bits before a character's own is the
        // index of its code.
        bitmap[(code_point & 0xFF) / 8] |= static_cast<char>(1 << (code_point % 8));
        put(codes, code, 2);
      }
    if (codes.empty()) {
      // A page without characters takes no record. Its offset of 0 cannot be mistaken for a
      // record's, since records start at 16 or later.
      put(table, 0, 4);
      continue;
    }
    // The offset has to be taken before the record is appended. A page with one character takes 32
    // + 2 bytes, so after a first record at 1040 the next one is at 1074.
    put(table, records_at + static_cast<std::uint32_t>(records.size()), 4);
    records += bitmap + codes;
  }
  // Pages asked for beyond those the entries need become zero offsets, like pages without
  // characters.
  table.resize(4 * pages, '\0');
  return out + table + records;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_fixtures FOLDER\n");
    return 2;
  }
  fs::path folder = argv[1];
  // The folder must exist before the loop below, which already writes the FONTX2 files into it. An
  // existing folder is accepted.
  fs::create_directories(folder);

  // The area count is a single byte, so 255 is the most a font can have. The areas run from
  // 0040-0041 to FE40-FE41, one for each high byte but FF.
  std::vector<Area> many;  // 255 areas of two codes, one a lead byte
  for (int i = 0; i < 255; ++i)
    many.emplace_back(static_cast<std::uint16_t>(i << 8 | 0x40),
                      static_cast<std::uint16_t>(i << 8 | 0x41));
  // The text tests' characters: 温, 度, ℃, the default □ and the ideographic space.
  const std::vector<std::uint16_t> text_codes = {0x89B7, 0x9378, 0x818E, 0x81A0, 0x8140};
  std::vector<std::uint16_t> printable;
  for (std::uint16_t code = 0x20; code <= 0x7E; ++code) printable.push_back(code);
  // The order matters: fixtures.h promises an 8 x 16 font first, and the text pair is taken by the
  // indexes 1 and 2 below. New fonts belong after these three.
  const std::vector<GoodFont> good = {
      {"single-byte 8 x 16", Font{.name = "HALF16"}, 1, {}, ""},
      {"single-byte 6 x 12, the text's half-width font", Font{.name = "HALF12", .x_size = 6, .y_size = 12},
       2, printable, "HALF12.FNT"},
      {"JIS X 0208 in 12 x 12 dots, 88 areas, the text's full-width font",
       Font{.name = "JIS12", .x_size = 12, .y_size = 12, .type = 1,
            .areas = builder::runs_of(builder::jis_x0208_codes())},
       3, text_codes, "JIS12.FNT"},
      {"double-byte 24 x 24",
       Font{.name = "FULL24", .x_size = 24, .y_size = 24, .type = 1,
            .areas = {{0x8140, 0x817E}, {0x8180, 0x81AC}, {0x889F, 0x88FC}, {0x9FFC, 0xA000}}},
       4, {}, ""},
      {"double-byte 5 x 7 from 0000 to FFFF",
       Font{.name = "ENDS", .x_size = 5, .y_size = 7, .type = 1,
            .areas = {{0x0000, 0x0003}, {0x00FF, 0x0101}, {0x8140, 0x8140}, {0xFFFC, 0xFFFF}}},
       5, {}, ""},
      {"double-byte 64 x 64", Font{.name = "BIG", .x_size = 64, .y_size = 64, .type = 1,
                                   .areas = {{0x2121, 0x2122}}},
       6, {}, ""},
      {"single-byte 1 x 1", Font{.name = "DOT", .x_size = 1, .y_size = 1}, 7, {}, ""},
      {"double-byte 1 x 1, every code in one area",
       Font{.name = "EVERY", .x_size = 1, .y_size = 1, .type = 1, .areas = {{0x0000, 0xFFFF}}}, 8,
       {0x1234, 0x8000}, ""},
      {"double-byte 16 x 16, 255 areas",
       Font{.name = "MANY", .x_size = 16, .y_size = 16, .type = 1, .areas = many}, 9, {}, ""},
      {"double-byte without areas", Font{.name = "NONE", .type = 1}, 10, {}, ""},
      // A merge of 8170-81B0 into 8140-817E, 817F-81AC, 8200-82FF grows the
      // first area over the second; each copy of a code holds its glyph.
      {"double-byte 16 x 16 as a merge across touching areas leaves it, an empty area too",
       Font{.name = "MERGED", .x_size = 16, .y_size = 16, .type = 1,
            .areas = {{0x8140, 0x81B0}, {0x817F, 0x81AC}, {0x8200, 0x82FF}, {0x8300, 0x82FF},
                      {0x8340, 0x8341}}},
       11, {0x81AD, 0x81AE}, ""},
      {"double-byte 8 x 8, an area reaching over two",
       Font{.name = "REACH", .x_size = 8, .y_size = 8, .type = 1,
            .areas = {{0x0100, 0x0100}, {0x0200, 0x0400}, {0x0210, 0x0220}, {0x0300, 0x0301},
                      {0x0300, 0x0310}, {0x0500, 0x0500}}},
       12, {0x0221, 0x0302, 0x0311, 0x0401}, ""},
  };

  std::string c = "/* Written by make_fixtures: the fixtures of the vfontx tests. */\n"
                  "#include \"fixtures.h\"\n\n#include \"vfontx.h\"\n\n";
  // The rows gather in a string of their own, because the arrays they name must be defined before
  // the table in the C source.
  std::string table = "const struct fx_font fx_fonts[] = {\n";
  for (std::size_t f = 0; f < good.size(); ++f) {
    const GoodFont& g = good[f];
    std::string bytes = builder::font_bytes(g.font, g.seed);
    if (!g.file.empty()) builder::write_file(folder / g.file, bytes);
    std::string n = std::to_string(f);
    c += c_array("font_" + n, bytes);
    // The leading 0 keeps the array from being empty for a font without areas. The row points one
    // element past it, at the first start.
    std::string areas = "static const uint16_t areas_" + n + "[] = {0";
    for (auto [start, end] : g.font.areas)
      areas += ", " + std::to_string(start) + ", " + std::to_string(end);
    c += areas + "};\n";
    builder::Glyph glyph = builder::pattern(g.seed, builder::glyph_size(g.font));
    // Glyphs of the codes the font holds, end to end. Each case records the length so far as its
    // offset, so it must be written before its glyph is appended. In the 8 x 16 font codes 0, 1
    // and 0x7F get 0, 16 and 32; 0x100 is absent and its offset, 96, goes unused.
    std::string expect;
    std::string cases = "static const struct fx_glyph_case cases_" + n + "[] = {\n";
    std::vector<std::uint16_t> codes = case_codes(g);
    for (std::uint16_t code : codes) {
      bool present = holds(g.font, code);
      cases += "  {" + std::to_string(code) + ", " + (present ? "1" : "0") + ", " +
               std::to_string(expect.size()) + "},\n";
      if (present) expect += glyph(code);
    }
    c += cases + "};\n" + c_array("expect_" + n, expect);
    // The values are positional, so their order has to follow the fields of struct fx_font.
    table += "  {" + quoted(g.what) + ", font_" + n + ", " + std::to_string(bytes.size()) + "ul, " +
             std::to_string(g.font.x_size) + ", " + std::to_string(g.font.y_size) + ", " +
             std::to_string(g.font.type) + ", " + std::to_string(g.font.areas.size()) +
             ", areas_" + n + " + 1, cases_" + n + ", " + std::to_string(codes.size()) +
             ", expect_" + n + "},\n";
  }
  c += table + "};\nconst unsigned fx_font_count = " + std::to_string(good.size()) + ";\n" +
       "const struct fx_font *const fx_text_half = &fx_fonts[1];\n" +
       "const struct fx_font *const fx_text_full = &fx_fonts[2];\n\n";

  // Fonts that every reader must refuse, and some next to them it must take.
  const std::string single = builder::font_bytes(Font{.name = "BAD", .y_size = 8}, 1);
  // Two areas put the end of the table at 18 + 2 * 4 = 26. The cases below that cut or patch the
  // table count on this.
  const Font double_font{.name = "BAD", .y_size = 8, .type = 1,
                         .areas = {{0x8140, 0x8142}, {0x8150, 0x8150}}};
  const std::string full = builder::font_bytes(double_font, 1);
  // Works on a copy, so the whole font stays intact for the next case. The offsets used are 14 for
  // the width, 15 for the height, 16 for the code type and 17 for the area count.
  auto with_byte = [](std::string bytes, std::size_t at, char value) {
    bytes[at] = value;
    return bytes;
  };
  auto double_of = [](const std::vector<Area>& areas) {
    return builder::font_bytes(Font{.name = "BAD", .y_size = 8, .type = 1, .areas = areas}, 1);
  };
  // The table claims 65536 glyphs of 512 bytes, 33554432 in all, and 100 bytes follow it. The size
  // check has to hold for a product far beyond 16 bits.
  std::string every_code = builder::header_bytes(Font{.x_size = 64, .y_size = 64, .type = 1}) +
                           builder::table_bytes({{0x0000, 0xFFFF}}) + std::string(100, '\x55');
  std::string many_font = builder::font_bytes(
      Font{.name = "MANY", .x_size = 1, .y_size = 1, .type = 1, .areas = many}, 1);
  // Many refusals stand beside the nearest input to take, which pins the limit from both sides: a
  // width of 64 opens and 65 does not, and an area starting one above its end is empty while two
  // above is an error. The cuts fall one byte short where they can, such as 16 bytes of a 17-byte
  // header.
  const std::vector<Bad> bad_fonts = {
      {"nothing", "", "VFX_ERR_SHORT"},
      {"a header cut short", single.substr(0, 16), "VFX_ERR_SHORT"},
      {"another id", "FONTX1" + single.substr(6), "VFX_ERR_MAGIC"},
      {"the id in lower case", "fontx2" + single.substr(6), "VFX_ERR_MAGIC"},
      {"code type 2", with_byte(single, 16, 2), "VFX_ERR_TYPE"},
      {"code type 255", with_byte(full, 16, '\xff'), "VFX_ERR_TYPE"},
      {"width 0", with_byte(single, 14, 0), "VFX_ERR_SIZE"},
      {"height 0", with_byte(single, 15, 0), "VFX_ERR_SIZE"},
      {"width 65", with_byte(single, 14, 65), "VFX_ERR_SIZE"},
      {"height 65", with_byte(full, 15, 65), "VFX_ERR_SIZE"},
      {"width 64 and height 1, whole",
       builder::font_bytes(Font{.x_size = 64, .y_size = 1}, 1), "VFX_OK"},
      {"width 64 and height 1, a byte short",
       builder::font_bytes(Font{.x_size = 64, .y_size = 1}, 1).substr(0, 17 + 8 * 256 - 1),
       "VFX_ERR_SHORT"},
      {"single-byte glyphs a byte short", single.substr(0, single.size() - 1), "VFX_ERR_SHORT"},
      {"single-byte glyphs of no data", single.substr(0, 17), "VFX_ERR_SHORT"},
      {"single-byte, bytes after the glyphs", single + "xy", "VFX_OK"},
      {"double-byte without its count", full.substr(0, 17), "VFX_ERR_SHORT"},
      {"a table cut in a record", full.substr(0, 18 + 4 + 2), "VFX_ERR_SHORT"},
      {"a count above the records held", with_byte(full.substr(0, 18 + 8), 17, 3),
       "VFX_ERR_SHORT"},
      {"an area starting above its end", builder::with_area(full, 0, {0x8142, 0x8140}),
       "VFX_ERR_AREA"},
      {"an empty area, starting one above its end", builder::with_area(full, 1, {0x8151, 0x8150}),
       "VFX_OK"},
      {"an empty area before the first", double_of({{0x9000, 0x8FFF}, {0x8140, 0x8142}}),
       "VFX_OK"},
      {"an area starting two above its end", builder::with_area(full, 1, {0x8152, 0x8150}),
       "VFX_ERR_AREA"},
      {"areas out of order", double_of({{0x8150, 0x8150}, {0x8140, 0x8142}}), "VFX_ERR_AREA"},
      {"areas out of order past an empty one",
       double_of({{0x8150, 0x8150}, {0x9000, 0x8FFF}, {0x8140, 0x8142}}), "VFX_ERR_AREA"},
      {"overlapping areas, the starts ascending", double_of({{0x8140, 0x8145}, {0x8145, 0x8150}}),
       "VFX_OK"},
      {"the same area twice", double_of({{0x8140, 0x8145}, {0x8140, 0x8145}}), "VFX_OK"},
      {"an area after one ending at FFFF", double_of({{0xFFF0, 0xFFFF}, {0x0000, 0x0001}}),
       "VFX_ERR_AREA"},
      {"touching areas", double_of({{0x8140, 0x8142}, {0x8143, 0x8150}}), "VFX_OK"},
      {"double-byte glyphs a byte short", full.substr(0, full.size() - 1), "VFX_ERR_SHORT"},
      {"double-byte, bytes after the glyphs", full + "xy", "VFX_OK"},
      {"no areas", builder::font_bytes(Font{.type = 1}, 1), "VFX_OK"},
      {"every code in 64 x 64 dots in 100 bytes", every_code, "VFX_ERR_SHORT"},
      {"255 areas, whole", many_font, "VFX_OK"},
      {"255 areas, the table cut in its last record", many_font.substr(0, 18 + 4 * 254 + 3),
       "VFX_ERR_SHORT"},
  };
  std::string bad_table = "const struct fx_bad fx_bad_fonts[] = {\n";
  for (std::size_t i = 0; i < bad_fonts.size(); ++i) {
    std::string name = "bad_font_" + std::to_string(i);
    c += c_array(name, bad_fonts[i].bytes);
    bad_table += "  {" + quoted(bad_fonts[i].what) + ", " + name + ", " +
                 std::to_string(bad_fonts[i].bytes.size()) + "ul, " + bad_fonts[i].expected + "},\n";
  }
  c += bad_table + "};\nconst unsigned fx_bad_font_count = " + std::to_string(bad_fonts.size()) +
       ";\n\n";

  // Maps as vfontx.h lays them out.
  Entries sparse;
  // The counter is wider than 16 bits so that it can pass 0xFFFF and end the loop. It gives 16
  // characters in each of 256 pages; the codes are cut to 16 bits, so 0xFFF0 maps to 0xFF93.
  for (std::uint32_t cp = 0; cp <= 0xFFFF; cp += 16)
    sparse.emplace_back(cp, static_cast<std::uint16_t>(cp * 7 + 3));
  Entries every;  // a whole page, then its neighbour's ends
  for (std::uint32_t cp = 0x3000; cp <= 0x30FF; ++cp)
    every.emplace_back(cp, static_cast<std::uint16_t>(cp ^ 0x5555));
  // These set the first bit of the next page's bitmap and its last, bit 7 of byte 31, beside a
  // page whose bits are all set.
  every.emplace_back(0x3100, 1);
  every.emplace_back(0x31FF, 2);
  struct GoodMap {
    std::string what;
    Entries entries;
  };
  // The empty map has to stay first, as fixtures.h states, and entries must ascend for map_bytes.
  // The entry 0000 to 0000 tells a character mapped to code 0 from one not mapped. 0x10FFFF makes
  // the longest table here, 0x1100 pages.
  const std::vector<GoodMap> maps = {
      {"empty", {}},
      {"three characters", {{0x0041, 0x0041}, {0x3042, 0x82A0}, {0xFF5E, 0x8160}}},
      {"the ends of the code points",
       {{0x0000, 0x0000}, {0x00A5, 0x005C}, {0xFFFF, 0x1234}, {0x10000, 0x2000},
        {0x20B9F, 0x9000}, {0x10FFFF, 0xFFFF}}},
      {"characters above FFFF only", {{0x1F600, 0x81A0}}},
      {"4096 characters, every 16th", sparse},
      {"every character of a page", every},
  };
  std::string map_table = "const struct fx_map fx_maps[] = {\n";
  for (std::size_t i = 0; i < maps.size(); ++i) {
    std::string n = std::to_string(i);
    c += c_array("map_" + n, map_bytes(maps[i].entries));
    // As with the areas, a dummy first element keeps the empty map's array valid, and the row
    // points past it.
    std::string entries = "static const struct fx_map_entry entries_" + n + "[] = {{0, 0}";
    for (auto [code_point, code] : maps[i].entries)
      entries += ", {" + std::to_string(code_point) + "ul, " + std::to_string(code) + "}";
    c += entries + "};\n";
    map_table += "  {" + quoted(maps[i].what) + ", map_" + n + ", " +
                 std::to_string(map_bytes(maps[i].entries).size()) + "ul, entries_" + n +
                 " + 1, " + std::to_string(maps[i].entries.size()) + "},\n";
  }
  c += map_table + "};\nconst unsigned fx_map_count = " + std::to_string(maps.size()) + ";\n\n";

  const Entries three = {{0x0041, 0x0041}, {0x3042, 0x82A0}, {0xFF5E, 0x8160}};
  // It is 1142 bytes long: the head, 0x100 page offsets and three records of 34 bytes. The cut at
  // 16 + 4 * 0xFF + 3 thus ends one byte before the page table does.
  const std::string whole = map_bytes(three);
  const std::vector<Bad> bad_maps = {
      {"nothing", "", "VFX_ERR_SHORT"},
      {"a head cut short", whole.substr(0, 15), "VFX_ERR_SHORT"},
      {"another id", map_bytes(three, 0, "FXMQ"), "VFX_ERR_MAGIC"},
      {"a font's id", "FONTX2" + whole.substr(6), "VFX_ERR_MAGIC"},
      {"version 0", map_bytes(three, 0, "FXMP", 0), "VFX_ERR_VERSION"},
      {"version 1, the old layout", map_bytes(three, 0, "FXMP", 1), "VFX_ERR_VERSION"},
      {"version 3", map_bytes(three, 0, "FXMP", 3), "VFX_ERR_VERSION"},
      {"the page table past the end", whole.substr(0, 16 + 4 * 0xFF + 3), "VFX_ERR_SHORT"},
      {"the most pages in a head alone", map_bytes({}, 0xFFFF).substr(0, 16), "VFX_ERR_SHORT"},
      {"no page table", map_bytes({}), "VFX_OK"},
      {"bytes after the records", whole + "xyz", "VFX_OK"},
  };
  // The font rows are already in the output, so the string is started afresh for the maps.
  bad_table = "const struct fx_bad fx_bad_maps[] = {\n";
  for (std::size_t i = 0; i < bad_maps.size(); ++i) {
    std::string name = "bad_map_" + std::to_string(i);
    c += c_array(name, bad_maps[i].bytes);
    bad_table += "  {" + quoted(bad_maps[i].what) + ", " + name + ", " +
                 std::to_string(bad_maps[i].bytes.size()) + "ul, " + bad_maps[i].expected + "},\n";
  }
  c += bad_table + "};\nconst unsigned fx_bad_map_count = " + std::to_string(bad_maps.size()) +
       ";\n";
  builder::write_file(folder / "fixtures.c", c);
  return 0;
}
