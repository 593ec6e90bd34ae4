// A converted font as an LVGL binary font, the file LVGL loads at run time
// (lv_binfont_create() in LVGL 9, lv_font_load() in 8), laid out as LVGL's
// own converter writes it with 1 bit a dot, no compression and no kerning:
// the tables 'head', 'cmap', 'loca' and 'glyf', each its size (4 bytes,
// itself included) and its label first, every number little-endian, each
// table padded to 4 bytes.
#include <algorithm>
#include <string>

#include "conv/output/lvgl_font.h"
#include "conv/output/output.h"
#include "conv/output/writers.h"
#include "font.h"

namespace {

[[maybe_unused]] const char HEADER_KEYWORD[] = "$Header: src/conv/output/lvgl_bin_writer.cpp 1.1 $";
[[maybe_unused]] const char REVISION_KEYWORD[] = "$Revision: 1.1 $";

void put8(std::string& out, unsigned value) { append_le(out, value, 1); }
void put16(std::string& out, unsigned value) { append_le(out, value, 2); }
void put32(std::string& out, std::uint32_t value) { append_le(out, value, 4); }

void pad4(std::string& out) {
  while (out.size() % 4 != 0) put8(out, 0);
}

// A table: its size and label before `body`, padded to 4 bytes.
std::string table(const char* label, const std::string& body) {
  std::string out;
  std::string padded = body;
  while ((padded.size() + 8) % 4 != 0) padded += '\0';
  put32(out, static_cast<std::uint32_t>(padded.size() + 8));
  out += label;
  return out + padded;
}

// Bits of a number, as LVGL's converter counts them.
int unsigned_bits(int value) {
  int bits = 0;
  for (auto v = static_cast<unsigned>(value); v != 0; v >>= 1) ++bits;
  return bits;
}

int signed_bits(int value) {
  return value >= 0 ? unsigned_bits(value) + 1 : unsigned_bits(-value - 1) + 1;
}

// A stream of bits, the first the high bit of its first byte.
struct Bits {
  std::string bytes;
  int used = 0;  // bits of the last byte taken

  void put(unsigned value, int count) {
    for (int bit = count - 1; bit >= 0; --bit) {
      if (used == 0) bytes += '\0';
      if ((value >> bit) & 1) bytes.back() = static_cast<char>(bytes.back() | (0x80 >> used));
      used = (used + 1) % 8;
    }
  }
};

// The widths of a glyph's fields, for the whole font.
struct Fields {
  bool monospaced = false;
  int advance_bits = 0, xy_bits = 0, wh_bits = 0;
  int min_y = 0, max_y = 0;
};

Fields fields_of(const DisplayFont& font) {
  Fields f;
  f.monospaced = is_monospaced(font);
  f.min_y = f.max_y = font.glyphs.front().top - font.glyphs.front().height;
  for (const DisplayGlyph& glyph : font.glyphs) {
    const int ofs_y = glyph.top - glyph.height;
    f.advance_bits = std::max(f.advance_bits, signed_bits(glyph.advance));
    f.xy_bits = std::max({f.xy_bits, signed_bits(glyph.left), signed_bits(ofs_y)});
    f.wh_bits = std::max({f.wh_bits, unsigned_bits(glyph.width), unsigned_bits(glyph.height)});
    f.min_y = std::min(f.min_y, ofs_y);
    f.max_y = std::max(f.max_y, glyph.top);
  }
  if (f.monospaced) f.advance_bits = 0;
  return f;
}

// A glyph of the 'glyf' table: its advance (unless the font is
// monospaced), its box's offsets and size, then its dots, whole bytes.
std::string glyph_bytes(const DisplayGlyph& glyph, const Fields& f) {
  Bits bits;
  if (!f.monospaced) bits.put(static_cast<unsigned>(glyph.advance), f.advance_bits);
  bits.put(static_cast<unsigned>(glyph.left), f.xy_bits);
  bits.put(static_cast<unsigned>(glyph.top - glyph.height), f.xy_bits);
  bits.put(static_cast<unsigned>(glyph.width), f.wh_bits);
  bits.put(static_cast<unsigned>(glyph.height), f.wh_bits);
  const std::size_t dots = static_cast<std::size_t>(glyph.width) * glyph.height;
  for (std::size_t i = 0; i < dots; ++i) bits.put((glyph.bits[i / 8] >> (7 - i % 8)) & 1, 1);
  return bits.bytes;
}

std::string head_table(const DisplayFont& font, const Fields& f, bool long_offsets) {
  const int descent = font.line_height - font.ascent;
  std::string body;
  put32(body, 1);                                     // version
  put16(body, 3);                                     // tables: no 'kern'
  put16(body, static_cast<unsigned>(font.line_height));  // the font's size
  put16(body, static_cast<unsigned>(font.ascent));
  put16(body, static_cast<unsigned>(-descent));
  put16(body, static_cast<unsigned>(font.ascent));    // typographic ascent,
  put16(body, static_cast<unsigned>(-descent));       // descent
  put16(body, 0);                                     // and line gap
  put16(body, static_cast<unsigned>(f.min_y));
  put16(body, static_cast<unsigned>(f.max_y));
  put16(body, f.monospaced ? static_cast<unsigned>(font.glyphs.front().advance) : 0);
  put16(body, 16);                                    // kerning scale 1.0, 12.4 bits
  put8(body, long_offsets ? 1 : 0);                   // 'loca' of 4-byte offsets
  put8(body, font.glyphs.size() + 1 > 256 ? 1 : 0);   // glyph ids of 2 bytes
  put8(body, 0);                                      // advances in whole dots
  put8(body, 1);                                      // bits a dot
  put8(body, static_cast<unsigned>(f.xy_bits));
  put8(body, static_cast<unsigned>(f.wh_bits));
  put8(body, static_cast<unsigned>(f.advance_bits));
  put8(body, 0);                                      // no compression
  put8(body, 0);                                      // no subpixels
  put8(body, 0);
  put16(body, static_cast<unsigned>(get_lvgl_underline_position(font)));
  put16(body, 1);                                     // underline thickness
  return table("head", body);
}

std::string cmap_table(const std::vector<LvglCmap>& cmaps) {
  // The maps' heads (16 bytes each), then their lists, each padded to 4.
  std::string heads, lists;
  const std::size_t lists_at = 12 + 16 * cmaps.size();
  for (const LvglCmap& cmap : cmaps) {
    put32(heads, static_cast<std::uint32_t>(lists_at + lists.size()));
    put32(heads, cmap.range_start);
    put16(heads, cmap.range_length);
    put16(heads, cmap.glyph_id_start);
    put16(heads, cmap.type == LvglCmapType::FORMAT0_TINY ? cmap.range_length : cmap.list_length());
    put8(heads, static_cast<unsigned>(cmap.type));
    put8(heads, 0);
    for (std::uint8_t id : cmap.glyph_id_ofs) put8(lists, id);
    for (std::uint16_t code : cmap.unicode_list) put16(lists, code);
    pad4(lists);
  }
  std::string body;
  put32(body, static_cast<std::uint32_t>(cmaps.size()));
  return table("cmap", body + heads + lists);
}

std::string lvgl_bin(const DisplayFont& font, const std::vector<LvglCmap>& cmaps) {
  const Fields f = fields_of(font);
  // Glyph 0 is none and takes no byte; the offsets are from the start of
  // 'glyf', whose size and label come first.
  std::string glyphs;
  std::vector<std::uint32_t> offsets = {8};
  for (const DisplayGlyph& glyph : font.glyphs) {
    offsets.push_back(static_cast<std::uint32_t>(8 + glyphs.size()));
    glyphs += glyph_bytes(glyph, f);
  }
  const bool long_offsets = 8 + glyphs.size() > 65535;
  std::string loca;
  put32(loca, static_cast<std::uint32_t>(offsets.size()));
  for (std::uint32_t offset : offsets) long_offsets ? put32(loca, offset) : put16(loca, offset);
  return head_table(font, f, long_offsets) + cmap_table(cmaps) + table("loca", loca) +
         table("glyf", glyphs);
}

bool put_lvgl_bin(const OutputJob& job, long long& written, std::string& error) {
  const DisplayFont font = get_display_font(*job.font);
  std::vector<std::uint32_t> codes;
  for (const DisplayGlyph& glyph : font.glyphs) codes.push_back(glyph.code);
  const std::vector<LvglCmap> cmaps = plan_lvgl_cmaps(codes);
  if (!chk_lvgl_limits(font, cmaps, error)) {
    error = job.output + ": " + error;
    return false;
  }
  const std::string bytes = lvgl_bin(font, cmaps);
  return put_conv_output(job.output, [&](std::FILE* f) { return put_text(f, bytes); }, written,
                         error);
}

}  // namespace

// Unicode without --encoding, codes above FFFF and of both widths.
extern const Writer LVGL_BIN_WRITER{"lvgl-bin",
                                    "an LVGL binary font (OUTPUT.bin with --format lvgl-bin)",
                                    {nullptr},
                                    false,
                                    {Encoding::UNICODE, true, true, false},
                                    false,
                                    false,
                                    {},
                                    put_lvgl_bin,
                                    true};
