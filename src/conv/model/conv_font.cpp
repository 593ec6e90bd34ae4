// A converted font in memory, and its FONTX2 bytes through the core's own
// encoder.
#include "conv/model/conv_font.h"

#include <algorithm>
#include <cstdio>

#include "conv/model/conv_codes.h"

namespace {

// Builds a converted font in memory and turns it into FONTX2 bytes. new_conv_font() fills the
// header, add_conv_glyph() appends glyphs in ascending code order, and set_conv_areas() then
// derives a double-byte font's areas from the codes, so it has to run after the last glyph and
// before the size is asked for or the font written. The size and the writer cover the same codes,
// those of the areas or 00-FF for a single-byte font.
[[maybe_unused]] const char HEADER_KEYWORD[] = "$Header: src/conv/model/conv_font.cpp 1.1 $";
[[maybe_unused]] const char REVISION_KEYWORD[] = "$Revision: 1.1 $";

// The areas of `codes` (ascending) made from `stored`, as set_conv_areas()
// tells; false when they would be more than 255.
bool edit_areas(const std::vector<CodeRange>& stored, const std::vector<std::uint16_t>& codes,
                std::vector<CodeRange>& areas) {
  std::vector<bool> held(0x10000, false), covered(0x10000, false);
  for (std::uint16_t code : codes) held[code] = true;
  std::size_t stored_codes = 0;
  bool only_held = true;
  for (const CodeRange& area : stored)
    for (std::uint32_t code = area.start_code; code <= area.end_code; ++code) {
      // Adds 1 only the first time a code is met, so overlapping areas do not count it twice.
      stored_codes += !covered[code];
      covered[code] = true;
      only_held = only_held && held[code];
    }
  // No foreign code and an equal count mean the same set of codes, so the stored areas stay as
  // they are, their order included. This relies on `codes` having no repeats.
  if (only_held && stored_codes == codes.size()) {
    areas = stored;
    return true;
  }
  // The runs of held codes within the stored areas, each code once.
  std::vector<CodeRange> runs;
  // From here `covered` marks the codes already placed in a run.
  std::fill(covered.begin(), covered.end(), false);
  for (const CodeRange& area : stored) {
    bool open = false;
    for (std::uint32_t code = area.start_code; code <= area.end_code; ++code) {
      bool take = held[code] && !covered[code];
      // A stored area 8140-8150 whose code 8145 is not held gives the runs 8140-8144 and
      // 8146-8150.
      if (take && open) runs.back().end_code = static_cast<std::uint16_t>(code);
      if (take && !open)
        runs.push_back({static_cast<std::uint16_t>(code), static_cast<std::uint16_t>(code)});
      covered[code] = covered[code] || take;
      open = take;
    }
  }
  // Checked before the copy into the table's fixed array and its one-byte count.
  if (runs.size() > MAX_AREAS) return false;
  // The stored areas may come in any order; the runs share no code, so their start codes order
  // them fully.
  std::sort(runs.begin(), runs.end(),
            [](const CodeRange& a, const CodeRange& b) { return a.start_code < b.start_code; });
  AreaTable table{};
  table.area_count = static_cast<std::uint8_t>(runs.size());
  std::copy(runs.begin(), runs.end(), table.areas);
  // Held codes outside all the stored areas go in one by one. A failure leaves `areas` untouched,
  // and set_conv_areas() makes new ones instead.
  for (std::uint16_t code : codes)
    if (!covered[code] && add_code(code, table) != ERR_NONE) return false;
  areas.assign(table.areas, table.areas + table.area_count);
  return true;
}

}  // namespace

ConvFont new_conv_font(int width, int height, bool double_byte, const std::string& name) {
  ConvFont font;
  std::snprintf(font.header.font_id, sizeof font.header.font_id, "FONTX2");
  name.copy(font.header.font_name, 8);  // its bytes, a NUL too; NULs pad it
  // The casts keep the low 8 bits, so 256 would become 0: both sizes must be at most 255.
  font.header.x_size = static_cast<std::uint8_t>(width);
  font.header.y_size = static_cast<std::uint8_t>(height);
  font.header.font_type = double_byte ? FONT_TYPE_DOUBLE : FONT_TYPE_SINGLE;
  font.header.glyph_size = glyph_size_of(font.header.x_size, font.header.y_size);
  return font;
}

// Codes, advances and pens share one index, and the glyphs lie packed in the same order. Codes
// must arrive ascending for the binary search in get_conv_glyph(), and `bytes` must hold at least
// glyph_size bytes; more are ignored.
void add_conv_glyph(ConvFont& font, std::uint32_t code, const std::vector<unsigned char>& bytes,
                    int advance, int pen) {
  font.codes.push_back(code);
  font.advances.push_back(advance);
  font.pens.push_back(pen);
  font.glyphs.insert(font.glyphs.end(), bytes.begin(), bytes.begin() + font.header.glyph_size);
}

void set_conv_areas(ConvFont& font, const std::vector<CodeRange>& stored) {
  font.areas.clear();
  if (font.header.font_type != FONT_TYPE_DOUBLE) return;
  std::vector<std::uint16_t> codes;
  // Only the low 16 bits survive, so a double-byte font's codes must not exceed FFFF.
  for (std::uint32_t code : font.codes) codes.push_back(static_cast<std::uint16_t>(code));
  if (!stored.empty() && edit_areas(stored, codes, font.areas)) return;
  // Joined areas can take in codes the font lacks; they are written as blank glyphs.
  font.areas = make_code_areas(codes);
}

// The pointer leads into font.glyphs, so adding another glyph can invalidate it. A code without a
// glyph gives nullptr.
const unsigned char* get_conv_glyph(const ConvFont& font, std::uint32_t code) {
  auto found = std::lower_bound(font.codes.begin(), font.codes.end(), code);
  if (found == font.codes.end() || *found != code) return nullptr;
  return font.glyphs.data() + (found - font.codes.begin()) * std::size_t{font.header.glyph_size};
}

std::vector<std::uint32_t> get_fontx2_codes(const ConvFont& font) {
  std::vector<std::uint32_t> codes;
  if (font.header.font_type != FONT_TYPE_DOUBLE) {
    for (std::uint32_t code = 0; code <= 0xFF; ++code) codes.push_back(code);
    return codes;
  }
  // The 32-bit counter lets an area ending at FFFF finish; a 16-bit one would wrap to 0 and loop
  // forever.
  for (const CodeRange& area : font.areas)
    for (std::uint32_t code = area.start_code; code <= area.end_code; ++code) codes.push_back(code);
  return codes;
}

long long get_fontx2_size(const ConvFont& font) {
  return font_file_size(font.header, static_cast<int>(font.areas.size()),
                        static_cast<long long>(get_fontx2_codes(font).size()));
}

void put_conv_fontx2(std::string& dst, const ConvFont& font) {
  // This callback cannot fail, so the result needs no check.
  put_conv_fontx2_parts(font, [&dst](const unsigned char* bytes, std::size_t size) {
    dst.append(reinterpret_cast<const char*>(bytes), size);
    return true;
  });
}

// Calls `put` once for the header and area table together, then once for each glyph, and stops at
// the first false. The bytes may be local to this call, so `put` must use or copy them before it
// returns.
bool put_conv_fontx2_parts(const ConvFont& font,
                           const std::function<bool(const unsigned char*, std::size_t)>& put) {
  std::string head;
  put_font_header(head, font.header);
  if (font.header.font_type == FONT_TYPE_DOUBLE) {
    AreaTable table{};
    table.area_count = static_cast<std::uint8_t>(font.areas.size());
    std::copy(font.areas.begin(), font.areas.end(), table.areas);
    put_font_table(head, table);
  }
  if (!put(reinterpret_cast<const unsigned char*>(head.data()), head.size())) return false;
  const std::size_t size = font.header.glyph_size;
  const std::vector<unsigned char> blank(size, 0);
  auto put_glyph = [&](std::uint32_t code) {
    const unsigned char* glyph = get_conv_glyph(font, code);
    return put(glyph == nullptr ? blank.data() : glyph, size);
  };
  // A single-byte font has no area table, so all 256 glyphs go out and a glyph's place alone tells
  // its code.
  if (font.header.font_type != FONT_TYPE_DOUBLE) {
    for (std::uint32_t code = 0; code <= 0xFF; ++code)
      if (!put_glyph(code)) return false;
    return true;
  }
  for (const CodeRange& area : font.areas)
    for (std::uint32_t code = area.start_code; code <= area.end_code; ++code)
      if (!put_glyph(code)) return false;
  return true;
}
