// What the properties of yaff text mean: the font's own (its name, cell,
// encoding, placement and this tool's fontx2.* ones) and a glyph's
// (its own placement).
#include <algorithm>

#include "conv/input/yaff_grammar.h"
#include "conv/input/yaff_lexer.h"
#include "text/ascii.h"

namespace {

[[maybe_unused]] const char HEADER_KEYWORD[] = "$Header: src/conv/input/yaff_properties.cpp 1.1 $";
[[maybe_unused]] const char REVISION_KEYWORD[] = "$Revision: 1.1 $";

TextEncoding encoding_of(std::string_view value) {
  std::string name;
  for (char c : value) name += c == '_' ? '-' : to_ascii_lower(c);
  for (const char* sjis :
       {"windows-932", "windows-31j", "ms-kanji", "cp932", "ms932", "shift-jis", "sjis"})
    if (name == sjis) return TextEncoding::SJIS;
  for (const char* unicode : {"unicode", "ucs", "iso10646", "iso-10646", "iso10646-1", "utf-8"})
    if (name == unicode) return TextEncoding::UNICODE;
  return TextEncoding::NONE;
}

// cell-size: WxH (or W H) in dots.
bool take_cell_size(const std::string& text, int line, YaffCell& cell, std::string& error) {
  std::size_t x = text.find_first_of("xX ");
  std::uint64_t w = 0, h = 0;
  if (x == std::string::npos || !read_digits(trim(std::string_view(text).substr(0, x)), 10, w) ||
      !read_digits(trim(std::string_view(text).substr(x + 1)), 10, h))
    return fail_at(line, "cell-size '" + text + "': give WxH in dots", error);
  return set_yaff_cell(static_cast<int>(std::min<std::uint64_t>(w, 99999)),
                       static_cast<int>(std::min<std::uint64_t>(h, 99999)), line, cell, error);
}

// fontx2.name: up to 8 bytes in hex.
bool take_fontx2_name(const std::string& text, int line, YaffProperties& properties,
                      std::string& error) {
  properties.fontx2_name.clear();
  for (std::string_view word : words_of(text)) {
    std::uint64_t byte = 0;
    if (properties.fontx2_name.size() == 8 || !read_digits(word, 16, byte) || byte == 0 ||
        byte > 0xFF)
      return fail_at(line, "fontx2.name '" + text + "': give up to 8 bytes in hex, none 00", error);
    properties.fontx2_name += static_cast<char>(byte);
  }
  properties.has_fontx2_name = true;
  return true;
}

// fontx2.areas: START-END in hex, on any of the value's lines.
bool take_fontx2_areas(const PropertyValue& value, YaffProperties& properties, std::string& error) {
  properties.areas.clear();
  for (const auto& [at, part] : value)
    for (std::string_view area : words_of(part)) {
      std::size_t dash = area.find('-');
      std::uint64_t start = 0, end = 0;
      bool valid =
          read_digits(area.substr(0, dash), 16, start) &&
          read_digits(dash == std::string_view::npos ? area : area.substr(dash + 1), 16, end) &&
          end <= 0xFFFF && start <= end + 1;
      if (!valid)
        return fail_at(
            at,
            "fontx2.areas: '" + std::string(area) + "' is no area START-END of hexadecimal codes",
            error);
      if (properties.areas.size() == MAX_AREAS)
        return fail_at(at, "fontx2.areas: more than 255 areas", error);
      properties.areas.push_back(
          {static_cast<std::uint16_t>(start), static_cast<std::uint16_t>(end)});
    }
  return true;
}

}  // namespace

bool take_font_property(const std::string& key, const PropertyValue& value, YaffFont& font,
                        std::string& error) {
  YaffProperties& properties = font.properties;
  const int line = value.front().first;
  std::string text;  // the value's lines, joined by a space
  for (const auto& part : value)
    if (!part.second.empty()) text += (text.empty() ? "" : " ") + std::string(part.second);
  if (key == "name" || (key == "family" && properties.family.empty())) {
    properties.family = text;
  } else if (key == "encoding") {
    properties.encoding = encoding_of(text);
  } else if (key == "cell-size") {
    return take_cell_size(text, line, font.cell, error);
  } else if (key == "shift-up" || key == "left-bearing") {
    bool shift = key == "shift-up";
    if (!read_offset(text, shift ? properties.shift_up : properties.left_bearing))
      return fail_at(line, key + " '" + text + "': give a whole number of dots", error);
    (shift ? properties.font_shift : properties.font_bearing) = true;
  } else if (key == "fontx2.type") {
    if (text != "single" && text != "double")
      return fail_at(line, "fontx2.type '" + text + "': give single or double", error);
    properties.stated_type = text == "single" ? FONT_TYPE_SINGLE : FONT_TYPE_DOUBLE;
  } else if (key == "fontx2.name") {
    return take_fontx2_name(text, line, properties, error);
  } else if (key == "fontx2.areas") {
    return take_fontx2_areas(value, properties, error);
  }
  return true;
}

bool take_glyph_property(const std::string& key, std::string_view value, int line, GlyphText& glyph,
                         std::string& error) {
  if (key != "shift-up" && key != "left-bearing") return true;
  bool shift = key == "shift-up";
  if (!read_offset(value, shift ? glyph.shift_up : glyph.left_bearing))
    return fail_at(line, key + " '" + std::string(value) + "': give a whole number of dots", error);
  (shift ? glyph.own_shift : glyph.own_bearing) = true;
  return true;
}

bool set_yaff_cell(int width, int height, int line, YaffCell& cell, std::string& error) {
  const std::string size = std::to_string(width) + " x " + std::to_string(height);
  if (width < 1 || height < 1)
    return fail_at(line, "a cell of " + size + " dots holds no dot", error);
  if (width > MAX_YAFF_CELL || height > MAX_YAFF_CELL)
    return fail_at(line, "a cell of " + size + " dots is larger than FONTX2 holds (255 x 255)",
                   error);
  cell.width = width;
  cell.height = height;
  cell.row_bytes = row_bytes_of(static_cast<std::uint8_t>(width));
  cell.glyph_size =
      glyph_size_of(static_cast<std::uint8_t>(width), static_cast<std::uint8_t>(height));
  return true;
}
