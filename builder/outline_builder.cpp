// TrueType fonts from a description; the layout is in outline_builder.h.
#include "outline_builder.h"

#include <algorithm>
#include <map>

namespace builder {

namespace {

// Serializes a font description into the bytes of a TrueType file, held in memory as a string.
// ttf_bytes fills a map from tag to table bytes, then writes the directory and the padded tables
// in one pass over that map. The two integer writers append to whatever string they are given, so
// the order of the calls is the binary layout. Glyph numbers follow from position: the glyph at
// index i is number i + 1, and the loca, hmtx and cmap loops all rely on that same order.
[[maybe_unused]] const char HEADER_KEYWORD[] = "$Header: builder/outline_builder.cpp 1.1 $";
[[maybe_unused]] const char REVISION_KEYWORD[] = "$Revision: 1.1 $";

// Keeps the low 16 bits, so a negative value comes out as two's complement: -200 is written as FF
// 38.
void u16(std::string& out, int value) {
  out += static_cast<char>((value >> 8) & 0xFF);
  out += static_cast<char>(value & 0xFF);
}

void u32(std::string& out, std::uint32_t value) {
  u16(out, static_cast<int>(value >> 16));
  u16(out, static_cast<int>(value & 0xFFFF));
}

// Takes the table by value, so the padding to whole 32-bit words touches only this copy and the
// caller still records the unpadded length. The sum wraps modulo 2^32.
std::uint32_t checksum(std::string table) {
  while (table.size() % 4 != 0) table += '\0';
  std::uint32_t sum = 0;
  for (std::size_t i = 0; i < table.size(); i += 4)
    sum += static_cast<std::uint32_t>(static_cast<unsigned char>(table[i])) << 24 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(table[i + 1])) << 16 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(table[i + 2])) << 8 |
           static_cast<unsigned char>(table[i + 3]);
  return sum;
}

std::string glyph_bytes(const OutlineGlyph& glyph) {
  std::string out;
  // No bytes at all means no outline: the glyph's two loca offsets come out equal.
  if (glyph.boxes.empty()) return out;
  // Each box must have x0 <= x1 and y0 <= y1, since only x0 and y0 are tried for the minimum and
  // x1 and y1 for the maximum.
  int x_min = glyph.boxes[0].x0, y_min = glyph.boxes[0].y0, x_max = x_min, y_max = y_min;
  for (const Box& b : glyph.boxes) {
    x_min = std::min(x_min, b.x0), y_min = std::min(y_min, b.y0);
    x_max = std::max(x_max, b.x1), y_max = std::max(y_max, b.y1);
  }
  u16(out, static_cast<int>(glyph.boxes.size()));
  for (int v : {x_min, y_min, x_max, y_max}) u16(out, v);
  // The index of each contour's last point: 3 for the first box, 7 for the second.
  for (std::size_t i = 0; i < glyph.boxes.size(); ++i) u16(out, static_cast<int>(4 * i + 3));
  u16(out, 0);  // no instructions
  out += std::string(4 * glyph.boxes.size(), '\x01');  // on-curve, long x and y
  // Clockwise, the way TrueType fills: up the left side, along the top,
  // down the right side.
  std::vector<std::pair<int, int>> points;
  for (const Box& b : glyph.boxes)
    for (auto p : {std::pair{b.x0, b.y0}, std::pair{b.x0, b.y1}, std::pair{b.x1, b.y1},
                   std::pair{b.x1, b.y0}})
      points.push_back(p);
  int last = 0;
  // Coordinates are stored as differences from the previous point, and `last` carries over from
  // one box to the next. A lone box from (100, 0) to (300, 700) gives x 100, 0, 200, 0 and then y
  // 0, 700, 0, -700.
  for (const auto& p : points) u16(out, p.first - last), last = p.first;
  last = 0;
  for (const auto& p : points) u16(out, p.second - last), last = p.second;
  while (out.size() % 4 != 0) out += '\0';
  return out;
}

}  // namespace

std::string ttf_bytes(const OutlineFont& font) {
  const int glyphs = static_cast<int>(font.glyphs.size()) + 1;  // and .notdef
  std::map<std::string, std::string> tables;
  int max_points = 4, max_contours = 1, advance_max = 0;
  for (const OutlineGlyph& g : font.glyphs) {
    max_points = std::max(max_points, static_cast<int>(4 * g.boxes.size()));
    max_contours = std::max(max_contours, static_cast<int>(g.boxes.size()));
    advance_max = std::max(advance_max, g.advance);
  }

  // References into a std::map stay valid as more tables are inserted, so both can be filled side
  // by side.
  std::string& glyf = tables["glyf"];
  std::string& loca = tables["loca"];
  u32(loca, 0);
  u32(loca, 0);  // .notdef is empty
  for (const OutlineGlyph& g : font.glyphs) {
    glyf += glyph_bytes(g);
    // The end of this glyph is the start of the next, which leaves loca with one entry more than
    // there are glyphs.
    u32(loca, static_cast<std::uint32_t>(glyf.size()));
  }

  std::string& head = tables["head"];
  u32(head, 0x00010000);
  u32(head, 0x00010000);
  u32(head, 0);  // checksum adjustment
  u32(head, 0x5F0F3CF5);
  u16(head, 0x000B);
  u16(head, font.units_per_em);
  head += std::string(16, '\0');  // created, modified
  for (int v : {0, font.descender, advance_max, font.ascender}) u16(head, v);
  u16(head, 0);   // style
  u16(head, 8);   // smallest readable size
  u16(head, 2);   // direction hint
  u16(head, 1);   // long loca offsets
  u16(head, 0);

  std::string& hhea = tables["hhea"];
  u32(hhea, 0x00010000);
  for (int v : {font.ascender, font.descender, 0, advance_max, 0, 0, advance_max, 1, 0, 0})
    u16(hhea, v);
  hhea += std::string(8, '\0');
  u16(hhea, 0);
  // As many metric pairs as glyphs, so hmtx must hold an advance and a bearing for .notdef and for
  // each glyph after it.
  u16(hhea, glyphs);

  std::string& hmtx = tables["hmtx"];
  u16(hmtx, font.units_per_em / 2);
  u16(hmtx, 0);
  for (const OutlineGlyph& g : font.glyphs) {
    u16(hmtx, g.advance);
    u16(hmtx, g.boxes.empty() ? 0 : g.boxes[0].x0);
  }

  std::string& maxp = tables["maxp"];
  u32(maxp, 0x00010000);
  for (int v : {glyphs, max_points, max_contours, 0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0}) u16(maxp, v);

  // One segment a code, each mapping its code to its glyph by a delta, and
  // the closing segment at FFFF.
  std::string& cmap = tables["cmap"];
  const int segments = static_cast<int>(font.glyphs.size()) + 1;
  u16(cmap, 0);
  u16(cmap, 1);
  u16(cmap, 3);
  u16(cmap, 1);
  u32(cmap, 12);
  std::string sub;
  u16(sub, 4);
  // 14 bytes of header, 2 of padding and four 16-bit arrays with an entry a segment.
  u16(sub, 16 + 8 * segments);
  u16(sub, 0);
  int range = 1, selector = 0;
  while (range * 2 <= segments) range *= 2, ++selector;
  // Binary search hints from the largest power of two within the segment count: 3 segments give 6,
  // 4, 1, 2.
  for (int v : {2 * segments, 2 * range, selector, 2 * segments - 2 * range}) u16(sub, v);
  for (const OutlineGlyph& g : font.glyphs) u16(sub, g.code);
  u16(sub, 0xFFFF);
  u16(sub, 0);
  // Start codes equal the end codes above, so a segment covers a single code. The glyphs must
  // ascend by code for the search to work.
  for (const OutlineGlyph& g : font.glyphs) u16(sub, g.code);
  u16(sub, 0xFFFF);
  // The delta is added modulo 65536: code 0x41 as the first glyph gets 0xFFC0, and 0x41 + 0xFFC0
  // wraps to glyph 1.
  for (int i = 0; i < static_cast<int>(font.glyphs.size()); ++i)
    u16(sub, (i + 1 - font.glyphs[i].code) & 0xFFFF);
  // Sends FFFF to glyph 0, as FFFF + 1 wraps to 0.
  u16(sub, 1);
  for (int i = 0; i < segments; ++i) u16(sub, 0);
  cmap += sub;

  if (font.typo_ascender != 0 || font.typo_descender != 0) {
    std::string& os2 = tables["OS/2"];
    u16(os2, 4);
    u16(os2, advance_max);
    u16(os2, 400);
    u16(os2, 5);
    u16(os2, 0);
    os2 += std::string(22 + 10 + 16, '\0');  // sub- and superscripts, strikeout, class, panose, ranges
    os2 += "TEST";
    u16(os2, 0x40);  // regular
    // First and last code are read off the ends of the list, which again needs ascending order.
    u16(os2, font.glyphs.empty() ? 0 : font.glyphs.front().code);
    u16(os2, font.glyphs.empty() ? 0 : font.glyphs.back().code);
    for (int v : {font.typo_ascender, font.typo_descender, 0, font.win_ascent, font.win_descent})
      u16(os2, v);
    u32(os2, 1);
    u32(os2, 0);
    for (int v : {0, 0, 0, 32, 1}) u16(os2, v);
  }

  std::string out;
  const int count = static_cast<int>(tables.size());
  int range_tables = 1, selector_tables = 0;
  while (range_tables * 2 <= count) range_tables *= 2, ++selector_tables;
  u32(out, 0x00010000);
  for (int v : {count, 16 * range_tables, selector_tables, 16 * count - 16 * range_tables})
    u16(out, v);
  // Table data starts right after the directory: with 7 tables at 12 + 112 = 124, with OS/2 as the
  // eighth at 140.
  std::uint32_t offset = 12 + 16 * static_cast<std::uint32_t>(count);
  std::string data;
  for (const auto& [tag, table] : tables) {  // std::map: ordered by tag
    out += tag;
    u32(out, checksum(table));
    // Taken before the table is appended. The padding after each table keeps these offsets
    // multiples of 4.
    u32(out, offset + static_cast<std::uint32_t>(data.size()));
    u32(out, static_cast<std::uint32_t>(table.size()));
    data += table;
    while (data.size() % 4 != 0) data += '\0';
  }
  return out + data;
}

}  // namespace builder
