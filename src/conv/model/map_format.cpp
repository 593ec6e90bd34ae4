// The bytes of a map, laid out as map_format.h says.
#include "conv/model/map_format.h"

#include "font.h"

namespace {

[[maybe_unused]] const char HEADER_KEYWORD[] = "$Header: src/conv/model/map_format.cpp 1.1 $";
[[maybe_unused]] const char REVISION_KEYWORD[] = "$Revision: 1.1 $";

}  // namespace

std::string encode_conv_map(const std::vector<MapEntry>& entries) {
  // The last entry has the highest code point, so its page sizes the table: U+FF5E gives FF + 1,
  // 256 pages.
  const std::uint32_t pages = entries.empty() ? 0 : entries.back().code_point / 256 + 1;
  std::string out = "FXMP";
  append_le(out, MAP_VERSION, 2);
  append_le(out, pages, 2);
  append_le(out, static_cast<std::uint32_t>(entries.size()), 4);
  append_le(out, 0, 4);
  // The page table, its offsets filled in as the records follow it.
  const std::size_t table = out.size();
  out.append(4 * static_cast<std::size_t>(pages), '\0');
  // Each pass takes one page's run of entries; were they not ascending, a page met again would
  // overwrite its first offset.
  for (std::size_t i = 0; i < entries.size();) {
    const std::uint32_t page = entries[i].code_point / 256;
    std::size_t end = i;
    while (end < entries.size() && entries[end].code_point / 256 == page) ++end;
    const auto offset = static_cast<std::uint32_t>(out.size());
    // Pages without entries keep the 0 filled in above, which no record's offset can equal, as the
    // head comes first.
    for (int b = 0; b < 4; ++b) out[table + 4 * page + b] = static_cast<char>(offset >> (8 * b) & 0xFF);
    std::string bitmap(MAP_BITMAP_SIZE, '\0');
    for (std::size_t e = i; e < end; ++e) {
      const std::uint32_t bit = entries[e].code_point % 256;
      // U+3042 has bit 66: byte 8, mask 1 << 2.
      bitmap[bit / 8] = static_cast<char>(bitmap[bit / 8] | 1 << (bit % 8));
    }
    out += bitmap;
    // A code is found by counting the set bits before its own, so a code point given twice would
    // shift every later code of the page.
    for (std::size_t e = i; e < end; ++e) append_le(out, entries[e].code, 2);
    i = end;
  }
  return out;
}
