// The map of a font or a pair: its codes read through the same input as a
// conversion's, their characters by code page 932, its bytes and its C
// source, put in place as every output is.
#include "conv/conv_map.h"

#include <algorithm>
#include <memory>

#include "conv/conv_codes.h"
#include "conv/output/csource_writer.h"
#include "conv/output/output.h"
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

// The comment that heads the C files.
std::string map_comment(const ConvMap& map, const std::string& symbol, std::size_t size) {
  return "/* " + symbol + ": the map from Unicode to the codes of the FONTX2 " + map.fonts +
         ":\n * " + std::to_string(map.entries.size()) + " characters by code page 932, " +
         std::to_string(size) +
         " bytes.\n * fontx.h lays it out; fontx_map_open_memory() opens it. Made by vindrel-conv. */\n";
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

bool put_map_output(const ConvOptions& options, const ConvMap& map, long long& written,
                    std::string& error) {
  const std::string bytes = encode_conv_map(map.entries);
  if (options.format == OutputFormat::MAP)
    return put_conv_output(
        options.output,
        [&](std::FILE* f) { return std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size(); },
        written, error);
  CArray array;
  array.size = static_cast<long long>(bytes.size());
  array.comment = [&](const std::string& symbol) { return map_comment(map, symbol, bytes.size()); };
  array.bytes = [&](const std::function<bool(const unsigned char*, std::size_t)>& put) {
    return put(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
  };
  return put_c_array_files(options, array, written, error);
}
