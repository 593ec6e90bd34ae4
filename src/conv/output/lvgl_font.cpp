// LVGL's character maps and limits.
#include "conv/output/lvgl_font.h"

#include <deque>
#include <limits>

namespace {

[[maybe_unused]] const char HEADER_KEYWORD[] = "$Header: src/conv/output/lvgl_font.cpp 1.1 $";
[[maybe_unused]] const char REVISION_KEYWORD[] = "$Revision: 1.1 $";

constexpr std::uint32_t RANGE_SPAN = 256;    // a FORMAT0 map spans fewer codes
constexpr std::uint32_t LIST_SPAN = 65535;   // a SPARSE map: range_length has 16 bits
constexpr long long MAP_BYTES = 16;          // a map's own bytes, as LVGL's converter counts

// The cheapest maps of the codes up to each one: the cost, and the first
// code and form of the last map.
struct Step {
  long long cost = std::numeric_limits<long long>::max();
  std::size_t start = 0;
  LvglCmapType type = LvglCmapType::SPARSE_TINY;
};

LvglCmap make_cmap(const std::vector<std::uint32_t>& codes, std::size_t first, std::size_t last,
                   LvglCmapType type) {
  LvglCmap cmap;
  cmap.range_start = codes[first];
  cmap.range_length = codes[last] - codes[first] + 1;
  cmap.glyph_id_start = static_cast<std::uint32_t>(first + 1);
  cmap.type = type;
  if (type == LvglCmapType::SPARSE_TINY)
    for (std::size_t i = first; i <= last; ++i)
      cmap.unicode_list.push_back(static_cast<std::uint16_t>(codes[i] - codes[first]));
  if (type == LvglCmapType::FORMAT0_FULL) {
    cmap.glyph_id_ofs.assign(cmap.range_length, 0);
    for (std::size_t i = first; i <= last; ++i)
      cmap.glyph_id_ofs[codes[i] - codes[first]] = static_cast<std::uint8_t>(i - first);
  }
  return cmap;
}

}  // namespace

std::uint32_t LvglCmap::list_length() const {
  switch (type) {
    case LvglCmapType::FORMAT0_FULL:
      return static_cast<std::uint32_t>(glyph_id_ofs.size());
    case LvglCmapType::SPARSE_TINY:
    case LvglCmapType::SPARSE_FULL:
      return static_cast<std::uint32_t>(unicode_list.size());
    default:
      return 0;
  }
}

std::vector<LvglCmap> plan_lvgl_cmaps(const std::vector<std::uint32_t>& codes) {
  const std::size_t n = codes.size();
  std::vector<Step> best(n);
  auto before = [&](std::size_t j) { return j == 0 ? 0 : best[j - 1].cost; };
  // A list from j to i costs before(j) + 16 + 2 (i - j + 1): the j of the
  // least before(j) - 2 j among those within the span, kept in a queue of
  // rising keys (the earlier first where two are equal).
  std::deque<std::size_t> lists;
  std::size_t list_from = 0;
  for (std::size_t i = 0; i < n; ++i) {
    auto key = [&](std::size_t j) { return before(j) - 2 * static_cast<long long>(j); };
    while (!lists.empty() && key(lists.back()) > key(i)) lists.pop_back();
    lists.push_back(i);
    while (codes[i] - codes[list_from] >= LIST_SPAN) ++list_from;
    while (lists.front() < list_from) lists.pop_front();
    const std::size_t j = lists.front();
    best[i] = {before(j) + MAP_BYTES + 2 * static_cast<long long>(i - j + 1), j,
               LvglCmapType::SPARSE_TINY};
    for (std::size_t k = i + 1; k-- > 0 && codes[i] - codes[k] < RANGE_SPAN;) {
      const long long full = before(k) + MAP_BYTES + (codes[i] - codes[k] + 1);
      if (full < best[i].cost) best[i] = {full, k, LvglCmapType::FORMAT0_FULL};
      if (codes[i] - codes[k] == i - k && before(k) + MAP_BYTES < best[i].cost)
        best[i] = {before(k) + MAP_BYTES, k, LvglCmapType::FORMAT0_TINY};
    }
  }
  std::vector<LvglCmap> cmaps;
  for (std::size_t end = n; end > 0;) {
    const Step& step = best[end - 1];
    cmaps.push_back(make_cmap(codes, step.start, end - 1, step.type));
    end = step.start;
  }
  return {cmaps.rbegin(), cmaps.rend()};
}

bool chk_lvgl_limits(const DisplayFont& font, const std::vector<LvglCmap>& cmaps,
                     std::string& error) {
  if (font.glyphs.size() > 65535) {
    error = std::to_string(font.glyphs.size()) +
            " glyphs: LVGL's glyph ids have 16 bits (at most 65535 glyphs); --codes or --text "
            "can make a subset";
    return false;
  }
  if (cmaps.size() > 511) {
    error = std::to_string(cmaps.size()) +
            " character maps: LVGL holds at most 511 (cmap_num has 9 bits); --codes or --text "
            "can make a subset";
    return false;
  }
  return true;
}

int get_lvgl_underline_position(const DisplayFont& font) {
  return font.line_height > font.ascent ? -1 : 0;
}

bool is_monospaced(const DisplayFont& font) {
  for (const DisplayGlyph& glyph : font.glyphs)
    if (glyph.advance != font.glyphs.front().advance) return false;
  return true;
}
