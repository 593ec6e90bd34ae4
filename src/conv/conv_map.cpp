// The map of a font or a pair: its codes read through the same input as a
// conversion's, their characters by code page 932, and its bytes.
#include "conv/conv_map.h"

#include <algorithm>
#include <memory>

#include "conv/conv_codes.h"
#include "conv/output/csource_writer.h"
#include "conv/input/source.h"
#include "font.h"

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
  return true;
}

std::string encode_conv_map(const std::vector<MapEntry>& entries) {
  auto wide = std::find_if(entries.begin(), entries.end(),
                           [](const MapEntry& e) { return e.code_point > 0xFFFF; });
  std::string out = "FXMP";
  put_le(out, 1, 2);
  put_le(out, 0, 2);
  put_le(out, static_cast<std::uint32_t>(wide - entries.begin()), 4);
  put_le(out, static_cast<std::uint32_t>(entries.end() - wide), 4);
  for (auto e = entries.begin(); e != wide; ++e) {
    put_le(out, e->code_point, 2);
    put_le(out, e->code, 2);
  }
  for (auto e = wide; e != entries.end(); ++e) {
    put_le(out, e->code_point, 4);
    put_le(out, e->code, 2);
  }
  return out;
}
