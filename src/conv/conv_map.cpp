// The map of a font or a pair: its codes read through the same input as a
// conversion's, their characters by code page 932, its bytes and its C
// source, put in place as every output is.
#include "conv_map.h"

#include <algorithm>
#include <memory>

#include "conv_codes.h"
#include "conv_csource.h"
#include "conv_output.h"
#include "conv_source.h"
#include "font.h"

namespace {

[[maybe_unused]] const char HEADER_KEYWORD[] = "$Header: src/conv/conv_map.cpp 1.1 $";
[[maybe_unused]] const char REVISION_KEYWORD[] = "$Revision: 1.1 $";

// A text that can stand inside a C comment on one line.
std::string in_comment(const std::string& text) {
  std::string out = one_line(text);
  for (std::size_t at; (at = out.find("*/")) != std::string::npos;) out.replace(at, 2, "*\\/");
  return out;
}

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
  described = "\"" + in_comment(info.family) + "\" (" +
              (info.fontx2_type == FONT_TYPE_DOUBLE ? "double-byte" : "single-byte") + ")";
  return true;
}

void put_le(std::string& out, std::uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out += static_cast<char>(value >> (8 * i) & 0xFF);
}

std::string with_attribute(const std::string& attribute) {
  return attribute.empty() ? "" : attribute + " ";
}

// The comment that heads the C files.
std::string map_comment(const ConvMap& map, const std::string& symbol, std::size_t size) {
  return "/* " + symbol + ": the map from Unicode to the codes of the FONTX2 " + map.fonts +
         ":\n * " + std::to_string(map.entries.size()) + " characters by code page 932, " +
         std::to_string(size) +
         " bytes.\n * fontx.h lays it out; fontx_map_open_memory() opens it. Made by vindrel-conv. */\n";
}

// The declarations of the array and its length, of C linkage in C++ too.
std::string declarations(const std::string& symbol, const std::string& attribute) {
  return "#ifdef __cplusplus\nextern \"C\" {\n#endif\n\n"
         "extern " + with_attribute(attribute) + "const unsigned char " + symbol + "[];\n" +
         "extern const unsigned long " + symbol + "_len;\n\n" +
         "#ifdef __cplusplus\n}\n#endif\n";
}

std::string map_header(const ConvMap& map, const std::string& symbol,
                       const std::string& attribute, std::size_t size) {
  std::string guard;
  for (char c : symbol) guard += static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
  guard += "_H_";
  return map_comment(map, symbol, size) + "#ifndef " + guard + "\n#define " + guard + "\n\n" +
         declarations(symbol, attribute) + "\n#endif  /* " + guard + " */\n";
}

std::string map_source(const ConvMap& map, const std::string& bytes, const std::string& symbol,
                       const std::string& attribute, const std::string& include) {
  std::string out = map_comment(map, symbol, bytes.size());
  if (include.empty())
    out += "\n" + declarations(symbol, attribute);
  else
    out += "#include \"" + include + "\"\n";
  out += "\n" + with_attribute(attribute) + "const unsigned char " + symbol + "[] = {\n";
  static const char HEX[] = "0123456789abcdef";
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    auto b = static_cast<unsigned char>(bytes[i]);
    out += i % 12 == 0 ? "  0x" : " 0x";
    out += HEX[b >> 4];
    out += HEX[b & 0xF];
    if (i + 1 < bytes.size()) out += ",";
    if (i % 12 == 11 || i + 1 == bytes.size()) out += "\n";
  }
  return out + "};\nconst unsigned long " + symbol + "_len = " + std::to_string(bytes.size()) +
         ";\n";
}

bool put_text(std::FILE* file, const std::string& text) {
  return std::fwrite(text.data(), 1, text.size(), file) == text.size();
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
    return put_conv_output(options.output, [&](std::FILE* f) { return put_text(f, bytes); },
                           written, error);
  std::string symbol = options.symbol.empty() ? c_symbol_of(options.output) : options.symbol;
  std::string header = map_header(map, symbol, options.attribute, bytes.size());
  if (options.format == OutputFormat::C_HEADER)
    return put_conv_output(options.output, [&](std::FILE* f) { return put_text(f, header); },
                           written, error);
  std::string include;
  if (options.header) {
    std::string header_path = options.output;
    header_path.back() = 'h';
    std::size_t slash = header_path.find_last_of("/\\");
    include = header_path.substr(slash == std::string::npos ? 0 : slash + 1);
    long long header_bytes = 0;
    if (!put_conv_output(header_path, [&](std::FILE* f) { return put_text(f, header); },
                         header_bytes, error))
      return false;
  }
  std::string source = map_source(map, bytes, symbol, options.attribute, include);
  return put_conv_output(options.output, [&](std::FILE* f) { return put_text(f, source); },
                         written, error);
}
