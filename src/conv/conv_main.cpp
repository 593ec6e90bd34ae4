// vindrel-conv [options] INPUT OUTPUT: makes a FONTX2 font, or a BDF font,
// from a FONTX2, BDF, PCF, TrueType, OpenType or Windows FNT font.
//
// A failure is one line on standard error, "vindrel-conv: " and the reason,
// with exit status 1; a completed run ends with a one-line summary there.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>

#include "common.h"
#include "conv.h"
#include "platform.h"

namespace {

const char REVISION_KEYWORD[] = "$Revision: 1.1 $";
[[maybe_unused]] const char HEADER_KEYWORD[] = "$Header: src/conv/conv_main.cpp 1.1 $";

int fail(Source* source, const std::string& reason) {
  close_source(source);
  std::fprintf(stderr, "%s: %s\n", prog_name.c_str(), one_line(reason).c_str());
  return EXIT_FAILURE;
}

bool in_ranges(std::uint32_t code, const std::vector<CodeRange>& ranges) {
  for (const CodeRange& range : ranges)
    if (range.start_code <= code && code <= range.end_code) return true;
  return false;
}

// The output codes the encoding gives the input's characters, each with the
// input's own code for it, in output code order; the lowest output code
// wins where two map to one.
std::string map_codes(const SourceInfo& info, Encoding encoding,
                      const std::vector<std::uint32_t>& input_codes,
                      std::map<std::uint32_t, std::uint32_t>& out_to_in) {
  if (encoding == Encoding::RAW || (encoding == Encoding::SJIS && info.fontx2)) {
    for (std::uint32_t code : input_codes)
      if (code <= 0xFFFF) out_to_in.emplace(code, code);
    return "";
  }
  if (info.fontx2) {  // to Unicode, from a FONTX2 font's Shift-JIS codes
    for (std::uint32_t code : input_codes) {
      std::uint32_t code_point;
      if (get_cp932_char(static_cast<std::uint16_t>(code), code_point) && code_point <= 0xFFFF)
        out_to_in.emplace(code_point, code);
    }
    return "";
  }
  if (!info.unicode)
    return "the input's codes are not Unicode; give --encoding raw to keep them";
  if (encoding == Encoding::UNICODE) {
    for (std::uint32_t code : input_codes)
      if (code <= 0xFFFF) out_to_in.emplace(code, code);
    return "";
  }
  std::vector<bool> held(0x110000, false);
  for (std::uint32_t code : input_codes)
    if (code < held.size()) held[code] = true;
  for (bool double_byte : {false, true})
    for (const CodeChar& c : get_cp932_table(double_byte))
      if (held[c.code_point]) out_to_in.emplace(c.code, c.code_point);
  return "";
}

// The glyph sheet of `font`: the `shown` codes, or with `whole_rows` every
// row that holds a code of the font, whole, the codes it lacks there shaded.
SheetFont make_sheet(const ConvFont& font,
                     const std::map<std::uint32_t, std::vector<unsigned char>>& rendered,
                     int columns, std::vector<std::uint32_t> shown, bool whole_rows) {
  if (whole_rows) {
    std::vector<std::uint32_t> held;
    if (font.header.font_type == FONT_TYPE_DOUBLE)
      for (const CodeRange& area : font.areas)
        for (std::uint32_t code = area.start_code; code <= area.end_code; ++code)
          held.push_back(code);
    else
      for (std::uint32_t code = 0; code <= 0xFF; ++code) held.push_back(code);
    for (std::uint32_t code : held) {
      std::uint32_t first = code - code % static_cast<std::uint32_t>(columns);
      if (!shown.empty() && shown.back() >= first) continue;
      for (int c = 0; c < columns && first + c <= 0xFFFF; ++c) shown.push_back(first + c);
    }
  }
  SheetFont sheet;
  sheet.header = font.header;
  std::map<std::uint32_t, std::size_t> row_of;
  for (std::uint32_t code : shown) {
    std::uint32_t first = code - code % static_cast<std::uint32_t>(columns);
    auto [at, added] = row_of.emplace(first, sheet.rows.size());
    if (added) sheet.rows.push_back({first, std::vector<SheetCell>(columns)});
    SheetCell& cell = sheet.rows[at->second].cells[code - first];
    cell.shown = true;
    auto found = rendered.find(code);
    cell.glyph = found == rendered.end() ? nullptr : &found->second;
  }
  std::sort(sheet.rows.begin(), sheet.rows.end(),
            [](const SheetRow& a, const SheetRow& b) { return a.first_code < b.first_code; });
  return sheet;
}

// Writes the C source (and with --header its header first) or the header
// alone. Sets `written` to the bytes of OUTPUT.
std::string put_c_files(const ConvOptions& options, const ConvFont& font, long long& written) {
  std::string symbol = options.symbol.empty() ? c_symbol_of(options.output) : options.symbol;
  if (options.format == OutputFormat::C_HEADER)
    return put_conv_output(
        options.output,
        [&](std::FILE* f) { return wrt_conv_cheader(f, font, symbol, options.attribute); }, written);
  std::string bytes;
  std::string error = fontx2_bytes(font, bytes);
  if (!error.empty()) return error;
  std::string header_path = options.output;
  header_path.back() = 'h';
  std::string include;
  if (options.header) {
    std::size_t slash = header_path.find_last_of("/\\");
    include = header_path.substr(slash == std::string::npos ? 0 : slash + 1);
    long long header_bytes = 0;
    error = put_conv_output(
        header_path,
        [&](std::FILE* f) { return wrt_conv_cheader(f, font, symbol, options.attribute); },
        header_bytes);
    if (!error.empty()) return error;
  }
  return put_conv_output(options.output,
                         [&](std::FILE* f) {
                           return wrt_conv_csource(f, font, bytes, symbol, options.attribute,
                                                   include);
                         },
                         written);
}

}  // namespace

int vindrel_conv_main(int argc, char** argv) {
  get_prog_name(prog_name, argc > 0 && argv[0] != nullptr ? argv[0] : "");
  get_revision(prog_rev, REVISION_KEYWORD);
  guard_process_output();
  ConvOptions options;
  std::string error = chk_conv_options(argc, argv, options);
  if (!error.empty()) return fail(nullptr, error);
  if (options.help) {
    std::fputs(conv_usage(prog_name).c_str(), stdout);
    return EXIT_SUCCESS;
  }
  if (options.version) {
    std::printf("%s Rev.%s\n", prog_name.c_str(), prog_rev.c_str());
    return EXIT_SUCCESS;
  }
  // BDF is written in Unicode unless asked otherwise.
  if (options.format == OutputFormat::BDF && !options.encoding_given)
    options.encoding = Encoding::UNICODE;

  Source* source = get_source(options.input, error);
  if (source == nullptr) return fail(nullptr, options.input + ": " + error);
  const SourceInfo info = get_source_info(source);
  int width = options.cell_width != 0 ? options.cell_width : info.width;
  int height = options.cell_height != 0 ? options.cell_height : info.height;
  if (width < 1 || height < 1)
    return fail(source, options.input + ": an outline font needs --size WxH");
  if (width > 255 || height > 255)
    return fail(source, options.input + ": a cell of " + std::to_string(width) + " x " +
                            std::to_string(height) + " dots is larger than FONTX2 holds; give --size");

  // The codes to write: what the encoding maps, less what --codes leaves out.
  std::map<std::uint32_t, std::uint32_t> out_to_in;
  std::vector<std::uint32_t> input_codes = get_source_codes(source);
  error = map_codes(info, options.encoding, input_codes, out_to_in);
  if (!error.empty()) return fail(source, options.input + ": " + error);
  if (!options.codes.empty())
    for (auto it = out_to_in.begin(); it != out_to_in.end();)
      it = in_ranges(it->first, options.codes) ? std::next(it) : out_to_in.erase(it);

  bool double_byte;
  if (options.type != CodeType::DEFAULT)
    double_byte = options.type == CodeType::DOUBLE;
  else if (info.fontx2)
    double_byte = info.fontx2_type == FONT_TYPE_DOUBLE;
  else
    double_byte = !out_to_in.empty() && out_to_in.rbegin()->first > 0xFF;
  // The codes of the output's space: a single-byte font holds 00-FF; a
  // double-byte Shift-JIS font made from another font holds the double-byte
  // codes, beside a single-byte font for the rest.
  auto in_space = [&](std::uint32_t code) {
    return double_byte ? code > 0xFF || options.encoding != Encoding::SJIS || info.fontx2
                       : code <= 0xFF;
  };
  for (auto it = out_to_in.begin(); it != out_to_in.end();)
    it = in_space(it->first) ? std::next(it) : out_to_in.erase(it);
  if (double_byte && options.codes.empty() && out_to_in.empty())
    return fail(source, options.input + ": no glyph of the input has a code in this encoding");

  int em = options.pixel_size != 0 ? options.pixel_size : height;
  int ascent = set_source_size(source, em, height, error);
  if (ascent < 0) return fail(source, options.input + ": " + error);

  Placement placement{width, height, ascent, double_byte, options.offset_x, options.offset_y};
  ConvFont font;
  font.header.x_size = static_cast<std::uint8_t>(width);
  font.header.y_size = static_cast<std::uint8_t>(height);
  font.header.font_type = double_byte ? FONT_TYPE_DOUBLE : FONT_TYPE_SINGLE;
  font.header.glyph_size = glyph_size_of(font.header.x_size, font.header.y_size);
  std::snprintf(font.header.font_id, sizeof font.header.font_id, "FONTX2");
  std::string name = options.name_given ? options.name : info.family.substr(0, 8);
  std::snprintf(font.header.font_name, sizeof font.header.font_name, "%s", name.c_str());
  font.ascent = std::clamp(ascent, 0, height);

  // Render every code; a code the input lacks is blank.
  int clipped = 0, blank = 0;
  std::map<std::uint32_t, std::vector<unsigned char>> rendered;
  std::vector<unsigned char> bytes;
  SourceGlyph glyph;
  for (const auto& [out_code, in_code] : out_to_in) {
    if (!get_source_glyph(source, in_code, glyph, error)) {
      if (!error.empty()) return fail(source, options.input + ": " + error);
      continue;
    }
    if (put_glyph(glyph, placement, bytes)) ++clipped;
    rendered.emplace(out_code, bytes);
  }
  close_source(source);
  source = nullptr;

  const std::vector<unsigned char> empty(font.header.glyph_size, 0);
  int missing = 0;
  for (const CodeRange& range : options.codes)
    for (std::uint32_t code = range.start_code; code <= range.end_code; ++code) {
      std::uint32_t code_point;
      bool names_a_char = options.encoding != Encoding::SJIS || info.fontx2 ||
                          get_cp932_char(static_cast<std::uint16_t>(code), code_point);
      if (in_space(code) && names_a_char && rendered.count(code) == 0) ++missing;
    }
  if (options.format == OutputFormat::BDF) {
    for (const auto& [code, glyph_bytes] : rendered) {
      font.bdf_codes.push_back(code);
      font.glyphs.insert(font.glyphs.end(), glyph_bytes.begin(), glyph_bytes.end());
    }
    if (options.encoding == Encoding::SJIS) {
      font.charset_registry = "MICROSOFT";
      font.charset_encoding = "CP932";
    } else if (options.encoding == Encoding::RAW && info.fontx2) {
      font.charset_registry = "FONTX2";
      font.charset_encoding = "RAW";
    } else if (options.encoding == Encoding::RAW && !info.charset_registry.empty()) {
      font.charset_registry = info.charset_registry;
      font.charset_encoding = info.charset_encoding;
    }
  } else {
    // Every code the font holds, in order; a code without a glyph is blank.
    auto append = [&](std::uint32_t code) {
      auto found = rendered.find(code);
      if (found == rendered.end()) ++blank;
      const auto& glyph_bytes = found == rendered.end() ? empty : found->second;
      font.glyphs.insert(font.glyphs.end(), glyph_bytes.begin(), glyph_bytes.end());
    };
    if (double_byte) {
      std::vector<std::uint16_t> codes;
      for (const auto& entry : rendered) codes.push_back(static_cast<std::uint16_t>(entry.first));
      font.areas = add_code_areas(codes);
      for (const CodeRange& area : font.areas)
        for (std::uint32_t code = area.start_code; code <= area.end_code; ++code) append(code);
    } else {
      for (std::uint32_t code = 0; code <= 0xFF; ++code) append(code);
    }
  }

  long long written = 0;
  switch (options.format) {
    case OutputFormat::FONTX2:
      error = put_conv_output(options.output, [&](std::FILE* f) { return wrt_conv_fontx2(f, font); },
                              written);
      if (written < 0) written = fontx2_size(font);
      break;
    case OutputFormat::BDF:
      error = put_conv_output(options.output, [&](std::FILE* f) { return wrt_conv_bdf(f, font); },
                              written);
      break;
    case OutputFormat::PNG: {
      std::vector<std::uint32_t> shown;  // those asked for, else the font's
      for (const CodeRange& range : options.codes)
        for (std::uint32_t code = range.start_code; code <= range.end_code; ++code)
          if (in_space(code)) shown.push_back(code);
      SheetFont sheet = make_sheet(font, rendered, options.columns, shown, options.codes.empty());
      error = put_conv_output(options.output,
                              [&](std::FILE* f) {
                                return wrt_conv_sheet(f, sheet, options.columns, options.scale);
                              },
                              written);
      break;
    }
    case OutputFormat::C_SOURCE:
    case OutputFormat::C_HEADER:
      error = put_c_files(options, font, written);
      break;
  }
  if (!error.empty()) return fail(nullptr, error);
  std::size_t glyphs = font.glyphs.size() / std::max<std::size_t>(font.header.glyph_size, 1);
  std::fprintf(stderr, "%s: %s: %zu glyphs, %d blank, %zu areas, %lld bytes, %d codes missing, %d clipped\n",
               prog_name.c_str(), one_line(options.output).c_str(), glyphs, blank,
               font.areas.size(), written, missing, clipped);
  return EXIT_SUCCESS;
}
