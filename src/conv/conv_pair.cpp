// The pair joined and the look-alikes added, for the fonts of display
// libraries.
#include "conv/conv_pair.h"

#include <algorithm>
#include <cstdint>

#include "conv/model/charset.h"
#include "text/lookalikes.h"

namespace {

[[maybe_unused]] const char HEADER_KEYWORD[] = "$Header: src/conv/conv_pair.cpp 1.1 $";
[[maybe_unused]] const char REVISION_KEYWORD[] = "$Revision: 1.1 $";

// Copies the glyph `index` of `from` into `to`, its rows moved down by
// `down` (the difference of the fonts' ascents), its columns as they are.
void copy_glyph(const ConvFont& from, std::size_t index, int down, ConvFont& to) {
  // The two cells can differ in bytes per row, so dots are moved one by one; copying whole rows
  // would shift the glyph once the widths differ.
  const int from_row_bytes = row_bytes_of(from.header.x_size);
  const int to_row_bytes = row_bytes_of(to.header.x_size);
  const unsigned char* glyph = from.glyphs.data() + index * from.header.glyph_size;
  // Starts blank, so the rows and columns the smaller cell does not reach stay empty.
  std::vector<unsigned char> bytes(to.header.glyph_size, 0);
  for (int y = 0; y < from.header.y_size; ++y)
    for (int x = 0; x < from.header.x_size; ++x)
      if (get_glyph_dot(glyph, from_row_bytes, x, y))
        set_glyph_dot(bytes.data(), to_row_bytes, x, y + down);
  add_conv_glyph(to, from.codes[index], bytes, from.advances[index], from.pens[index]);
}

}  // namespace

// Both fonts must hold their codes in ascending order, since the merge compares only the next code
// of each. On refusal `joined` is left untouched.
bool join_conv_fonts(const ConvFont& half, const ConvFont& full, ConvFont& joined,
                     std::string& error) {
  // Ascent and descent are maximized apart, so the line can be taller than either font: 14 of 16
  // rows above the baseline and 13 of 17 give 14 + 4 = 18 rows, the second font's glyphs moving
  // down by 1.
  const int ascent = std::max(half.ascent, full.ascent);
  const int descent =
      std::max(half.header.y_size - half.ascent, full.header.y_size - full.ascent);
  if (ascent + descent > 255) {
    error = "the pair's line on one baseline would be " + std::to_string(ascent + descent) +
            " dots tall: a font holds at most 255";
    return false;
  }
  const int width = std::max(half.header.x_size, full.header.x_size);
  // The name's bytes up to its first NUL.
  const std::string name(half.header.font_name, sizeof half.header.font_name);
  joined = new_conv_font(width, ascent + descent, full.header.font_type == FONT_TYPE_DOUBLE,
                         name.c_str());
  joined.ascent = ascent;
  joined.charset_registry = half.charset_registry;
  joined.charset_encoding = half.charset_encoding;
  // Both in code order, the half-width font's glyph where both have a code.
  std::size_t h = 0, f = 0;
  while (h < half.codes.size() || f < full.codes.size()) {
    // Testing `f` for the end first keeps full.codes[f] in bounds. Codes {41, 42} and {42, 8140}
    // give 41 and 42 from `half`, then 8140 from `full`.
    const bool from_half =
        f == full.codes.size() || (h < half.codes.size() && half.codes[h] <= full.codes[f]);
    if (from_half) {
      // Steps past the full-width glyph of the same code, which the next round would otherwise add
      // as a duplicate.
      if (f < full.codes.size() && full.codes[f] == half.codes[h]) ++f;
      copy_glyph(half, h++, ascent - half.ascent, joined);
    } else {
      copy_glyph(full, f++, ascent - full.ascent, joined);
    }
  }
  return true;
}

bool is_cp932_source(const SourceInfo& info) {
  switch (get_source_charset(info).kind) {
    case CharsetKind::SHIFT_JIS:
    case CharsetKind::JIS_X0208:
    case CharsetKind::JIS_X0213:
    case CharsetKind::JIS_X0201:
      return true;
    default:
      return false;
  }
}

// An empty list stays empty, so it still means every code. The result may be unsorted and overlap,
// which merged() in conv_plan.cpp accepts.
void add_lookalike_codes(std::vector<CodeRange>& codes) {
  // Collected apart, because growing `codes` inside the loop over it would invalidate its
  // iterators.
  std::vector<CodeRange> added;
  for (const Lookalike& pair : LOOKALIKES)
    for (const CodeRange& range : codes)
      if (pair.jis >= range.start_code && pair.jis <= range.end_code) {
        const auto code = static_cast<std::uint16_t>(pair.cp932);
        added.push_back({code, code});
        break;
      }
  codes.insert(codes.end(), added.begin(), added.end());
}

// Needs font.codes in ascending order for its binary searches, and leaves them so.
int add_lookalike_glyphs(ConvFont& font) {
  std::vector<std::pair<std::uint32_t, std::size_t>> added;  // JIS side, glyph of cp932's
  for (const Lookalike& pair : LOOKALIKES) {
    auto at = std::lower_bound(font.codes.begin(), font.codes.end(), pair.cp932);
    if (at == font.codes.end() || *at != pair.cp932 ||
        std::binary_search(font.codes.begin(), font.codes.end(), pair.jis))
      continue;
    added.emplace_back(pair.jis, static_cast<std::size_t>(at - font.codes.begin()));
  }
  if (added.empty()) return 0;
  // The font again, in code order with the added ones.
  const ConvFont old = font;
  // The glyphs are read back from `old`, as these arrays are refilled from empty.
  font.codes.clear();
  font.glyphs.clear();
  font.advances.clear();
  font.pens.clear();
  std::vector<std::pair<std::uint32_t, std::size_t>> order;
  for (std::size_t i = 0; i < old.codes.size(); ++i) order.emplace_back(old.codes[i], i);
  order.insert(order.end(), added.begin(), added.end());
  // Sorts by code; the index still points into `old`. If 301C is added for FF5E at index 1, the
  // order is (41, 0), (301C, 1), (FF5E, 1), and both draw glyph 1.
  std::sort(order.begin(), order.end());
  const std::size_t size = old.header.glyph_size;
  for (const auto& [code, index] : order) {
    const auto* glyph = old.glyphs.data() + index * size;
    add_conv_glyph(font, code, std::vector<unsigned char>(glyph, glyph + size),
                   old.advances[index], old.pens[index]);
  }
  return static_cast<int>(added.size());
}
