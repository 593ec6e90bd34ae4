// The map of a font or a pair: its codes read through the same input as a
// conversion's, their characters by code page 932, and its bytes.
#include "conv/conv_map.h"

#include <algorithm>
#include <memory>

#include "conv/conv_codes.h"
#include "conv/output/csource_writer.h"
#include "conv/input/source.h"
#include "font.h"
#include "text/lookalikes.h"

namespace {

[[maybe_unused]] const char HEADER_KEYWORD[] = "$Header: src/conv/conv_map.cpp 1.1 $";
[[maybe_unused]] const char REVISION_KEYWORD[] = "$Revision: 1.1 $";

// The codes of the FONTX2 font at `path`, which must be of `type` unless it
// is -1, and its description for the comment.
bool read_font_codes(const std::string& path, int type, std::vector<std::uint32_t>& codes,
                     std::string& described, std::string& error) {
  std::unique_ptr<Source> source = open_source(path, 0, error);
  if (source == nullptr) {
    error = path + ": " + error;
    return false;
  }
  SourceInfo info = source->info();
  if (!info.fontx2) {
    error = path + ": not a FONTX2 font: a map is made of the FONTX2 font it is for";
    return false;
  }
  if (type == FONT_TYPE_SINGLE && info.fontx2_type != FONT_TYPE_SINGLE) {
    error = path + ": the half-width font of a pair is a single-byte font";
    return false;
  }
  if (type == FONT_TYPE_DOUBLE && info.fontx2_type != FONT_TYPE_DOUBLE) {
    error = path + ": the full-width font of a pair is a double-byte font";
    return false;
  }
  codes = source->codes();
  described = "\"" + c_comment_name(info.family) + "\" (" +
              (info.fontx2_type == FONT_TYPE_DOUBLE ? "double-byte" : "single-byte") + ")";
  return true;
}

void put_le(std::string& out, std::uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out += static_cast<char>(value >> (8 * i) & 0xFF);
}

}  // namespace

bool make_conv_map(const std::string& path, const std::string& full, ConvMap& map,
                   std::string& error) {
  const bool pair = !full.empty();
  std::vector<std::uint32_t> half_codes, full_codes;
  std::string half_described, full_described;
  if (!read_font_codes(path, pair ? FONT_TYPE_SINGLE : -1, half_codes, half_described, error))
    return false;
  if (pair && !read_font_codes(full, FONT_TYPE_DOUBLE, full_codes, full_described, error))
    return false;
  map.fonts = pair ? "fonts\n * " + half_described + " and " + full_described
                   : "font\n * " + half_described;
  // Every code with its character, the lowest code of a character first.
  std::vector<MapEntry> all;
  for (const std::vector<std::uint32_t>* codes : {&half_codes, &full_codes}) {
    for (std::uint32_t code : *codes) {
      std::uint32_t code_point = 0;
      // In a pair, the half-width font has the single-byte codes.
      if ((codes == &full_codes && code < 0x100) ||
          !get_cp932_char(static_cast<std::uint16_t>(code), code_point)) {
        ++map.no_character;
        continue;
      }
      all.push_back({code_point, static_cast<std::uint16_t>(code)});
    }
  }
  std::sort(all.begin(), all.end(), [](const MapEntry& a, const MapEntry& b) {
    return a.code_point != b.code_point ? a.code_point < b.code_point : a.code < b.code;
  });
  map.entries.clear();
  for (const MapEntry& entry : all) {
    if (!map.entries.empty() && map.entries.back().code_point == entry.code_point) {
      ++map.mapped_already;
      continue;
    }
    map.entries.push_back(entry);
  }
  // The JIS side of a look-alike at the code of code page 932's, where the
  // fonts have no code of its own for it.
  auto held = [&](std::uint32_t code_point) {
    return std::binary_search(
        map.entries.begin(), map.entries.end(), MapEntry{code_point, 0},
        [](const MapEntry& a, const MapEntry& b) { return a.code_point < b.code_point; });
  };
  std::vector<MapEntry> lookalikes;
  for (const MapEntry& entry : map.entries) {
    std::uint32_t jis = 0;
    if (get_jis_lookalike(entry.code_point, jis) && !held(jis))
      lookalikes.push_back({jis, entry.code});
  }
  map.entries.insert(map.entries.end(), lookalikes.begin(), lookalikes.end());
  std::sort(map.entries.begin(), map.entries.end(),
            [](const MapEntry& a, const MapEntry& b) { return a.code_point < b.code_point; });
  return true;
}

std::string encode_conv_map(const std::vector<MapEntry>& entries) {
  const std::uint32_t pages = entries.empty() ? 0 : entries.back().code_point / 256 + 1;
  std::string out = "FXMP";
  put_le(out, MAP_VERSION, 2);
  put_le(out, pages, 2);
  put_le(out, static_cast<std::uint32_t>(entries.size()), 4);
  put_le(out, 0, 4);
  // The page table, its offsets filled in as the records follow it.
  const std::size_t table = out.size();
  out.append(4 * static_cast<std::size_t>(pages), '\0');
  for (std::size_t i = 0; i < entries.size();) {
    const std::uint32_t page = entries[i].code_point / 256;
    std::size_t end = i;
    while (end < entries.size() && entries[end].code_point / 256 == page) ++end;
    const auto offset = static_cast<std::uint32_t>(out.size());
    for (int b = 0; b < 4; ++b) out[table + 4 * page + b] = static_cast<char>(offset >> (8 * b) & 0xFF);
    std::string bitmap(MAP_BITMAP_SIZE, '\0');
    for (std::size_t e = i; e < end; ++e) {
      const std::uint32_t bit = entries[e].code_point % 256;
      bitmap[bit / 8] = static_cast<char>(bitmap[bit / 8] | 1 << (bit % 8));
    }
    out += bitmap;
    for (std::size_t e = i; e < end; ++e) put_le(out, entries[e].code, 2);
    i = end;
  }
  return out;
}
