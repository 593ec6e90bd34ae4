// What the properties of yaff text mean: the font's own (its name, cell,
// spacing, encoding, metrics and this tool's fontx2.* ones) and a glyph's
// (its own metrics).
#include <algorithm>
#include <cstring>

#include "conv/input/yaff_grammar.h"
#include "conv/input/yaff_lexer.h"
#include "text/ascii.h"

namespace {

[[maybe_unused]] const char HEADER_KEYWORD[] = "$Header: src/conv/input/yaff_properties.cpp 1.1 $";
[[maybe_unused]] const char REVISION_KEYWORD[] = "$Revision: 1.1 $";

// A name as its characters compare: lower case, '_' and '-' alike.
std::string folded(std::string_view value) {
  std::string name;
  for (char c : value) name += c == '_' ? '-' : to_ascii_lower(c);
  return name;
}

// The name without its '-', '.' and spaces: "jisx0208.1983" as "jisx02081983".
std::string compact(const std::string& name) {
  std::string out;
  for (char c : name)
    if (c != '-' && c != '.' && c != ' ') out += c;
  return out;
}

bool is_digits(std::string_view text) {
  return !text.empty() && text.find_first_not_of("0123456789") == std::string_view::npos;
}

// Sets the charset as BDF names it, if the plan reads its codes (the JIS
// sets by their arithmetic, another through the system's converter).
bool set_charset(YaffProperties& properties, const std::string& registry,
                 const std::string& encoding) {
  const Charset charset = get_xlfd_charset(registry, encoding);
  if (charset.kind == CharsetKind::UNKNOWN) return false;
  properties.encoding = TextEncoding::CHARSET;
  properties.charset_registry = registry;
  properties.charset_encoding = encoding;
  properties.charset = charset;
  return true;
}

// encoding: what the code labels are; none for an empty value. False for a
// name no mapping here knows.
bool take_encoding(std::string_view value, YaffProperties& properties) {
  const std::string name = folded(value), bare = compact(name);
  properties.encoding_name = std::string(value);
  properties.encoding = TextEncoding::NONE;
  if (name.empty()) return true;  // stated as none
  for (const char* sjis : {"windows-932", "windows-31j", "ms-kanji", "cp932", "ms932", "shift-jis",
                           "sjis", "ibm-943", "shift-jis-2004"})
    if (name == sjis) {
      properties.encoding = TextEncoding::SJIS;
      return true;
    }
  for (const char* unicode : {"unicode", "ucs", "iso10646", "iso-10646", "iso10646-1", "utf-8"})
    if (name == unicode) {
      properties.encoding = TextEncoding::UNICODE;
      return true;
    }
  // JIS X 0208, 0213 and 0201 by the plan's own arithmetic.
  if (bare == "jis" || bare.starts_with("jisx0208"))
    return set_charset(properties, "JISX0208.1983", "0");
  if (bare.starts_with("jisx0213")) return set_charset(properties, "JISX0213.2004", "1");
  if (bare.starts_with("jisx0201")) return set_charset(properties, "JISX0201.1976", "0");
  // The charsets named by their numbers.
  if (bare.starts_with("iso8859") && is_digits(bare.substr(7)))
    return set_charset(properties, "ISO8859", bare.substr(7));
  for (const char* prefix : {"cp", "ibm"})
    if (bare.starts_with(prefix) && is_digits(bare.substr(std::strlen(prefix)))) {
      const std::string page = "CP" + bare.substr(std::strlen(prefix));
      return set_charset(properties, page.size() > 5 ? "MICROSOFT" : "IBM", page);
    }
  if (bare.starts_with("windows") && is_digits(bare.substr(7)))
    return set_charset(properties, "MICROSOFT", "CP" + bare.substr(7));
  if (name == "ascii" || name == "us-ascii") return set_charset(properties, "US", "ASCII");
  if (name == "mac-roman") return set_charset(properties, "MAC", "ROMAN");
  // Another the system knows, its name split at its last '-' as X11 fonts
  // name theirs (koi8-r as KOI8-R).
  const std::size_t dash = name.rfind('-');
  if (dash == std::string::npos || dash == 0 || dash + 1 == name.size()) return false;
  for (char c : name)
    if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' || c == '-')) return false;
  const std::string registry = to_ascii_upper(name.substr(0, dash));
  const std::string encoding = to_ascii_upper(name.substr(dash + 1));
  return set_charset(properties, registry, encoding);
}

// A number of rows from 0 to 255.
bool read_rows(std::string_view text, int& value) {
  return read_offset(text, value) && value >= 0 && text[0] != '-';
}

// offset: X Y, the left-bearing and shift-up of older texts.
bool read_pair(std::string_view text, int& x, int& y) {
  std::vector<std::string_view> words = words_of(text);
  return words.size() == 2 && read_offset(words[0], x) && read_offset(words[1], y);
}

// cell-size: WxH (or W H) in dots.
bool take_cell_size(const std::string& text, std::int64_t line, YaffCell& cell, Status& error) {
  std::size_t x = text.find_first_of("xX ");
  std::uint64_t w = 0, h = 0;
  if (x == std::string::npos || !read_digits(trim(std::string_view(text).substr(0, x)), 10, w) ||
      !read_digits(trim(std::string_view(text).substr(x + 1)), 10, h))
    return fail_at(line, "cell-size '" + text + "': give WxH in dots", error);
  return set_yaff_cell(static_cast<int>(std::min<std::uint64_t>(w, 99999)),
                       static_cast<int>(std::min<std::uint64_t>(h, 99999)), line, cell, error);
}

// fontx2.name: up to 8 bytes in hex, kept as they stand (a NUL too: the
// FONTX2 name is those bytes, padded with NULs).
bool take_fontx2_name(const std::string& text, std::int64_t line, YaffProperties& properties,
                      Status& error) {
  properties.fontx2_name.clear();
  for (std::string_view word : words_of(text)) {
    std::uint64_t byte = 0;
    if (properties.fontx2_name.size() == 8 || !read_digits(word, 16, byte) || byte > 0xFF)
      return fail_at(line, "fontx2.name '" + text + "': give up to 8 bytes in hex", error);
    properties.fontx2_name += static_cast<char>(byte);
  }
  properties.has_fontx2_name = true;
  return true;
}

// fontx2.areas: START-END in hex, on any of the value's lines.
bool take_fontx2_areas(const PropertyValue& value, YaffProperties& properties, Status& error) {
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

bool is_font_key(const std::string& key) {
  static const char* const keys[] = {
      "name",     "family",       "encoding",      "cell-size", "spacing",
      "levels",   "shift-up",     "left-bearing",  "right-bearing", "tracking",
      "offset",   "ascent",       "descent",       "fontx2.type",   "fontx2.name",
      "fontx2.areas"};
  return std::any_of(std::begin(keys), std::end(keys), [&](const char* k) { return key == k; });
}

bool take_font_property(const std::string& key, const PropertyValue& value, YaffFont& font,
                        Status& error) {
  YaffProperties& properties = font.properties;
  const std::int64_t line = value.front().first;
  std::string joined;  // the value's lines, joined by a space
  for (const auto& part : value)
    if (!part.second.empty()) joined += (joined.empty() ? "" : " ") + std::string(part.second);
  const std::string text(unquote(joined));
  auto offset = [&](int& into) {
    if (read_offset(text, into)) return true;
    return fail_at(line, key + " '" + text + "': give a whole number of dots", error);
  };
  if (key == "name" || (key == "family" && properties.family.empty())) {
    properties.family = text;
  } else if (key == "encoding") {
    if (!take_encoding(text, properties))
      return fail_at(line,
                     "encoding '" + text +
                         "' is no charset the converter maps; name one it knows (windows-932, "
                         "unicode, jisx0208, iso8859-1, cp437, koi8-r, ...) or remove the line "
                         "to keep the codes as they are",
                     error);
  } else if (key == "cell-size") {
    return take_cell_size(text, line, font.cell, error);
  } else if (key == "spacing") {
    const std::string spacing = folded(text);
    properties.spacing = spacing == "proportional" ? Spacing::PROPORTIONAL
                         : spacing == "monospace"  ? Spacing::MONOSPACE
                         : spacing == "multi-cell" ? Spacing::MULTI_CELL
                                                   : Spacing::CELL;
  } else if (key == "levels") {
    int levels = 0;
    if (!read_rows(text, levels) || levels > 2)
      return fail_at(line,
                     "levels '" + text +
                         "': a greyscale font, and FONTX2 holds one bit a dot; make it a font of "
                         "'.' and '@' (levels 2) first",
                     error);
  } else if (key == "shift-up") {
    properties.font_shift = true;
    return offset(properties.shift_up);
  } else if (key == "left-bearing") {
    properties.font_bearing = true;
    return offset(properties.left_bearing);
  } else if (key == "right-bearing" || key == "tracking") {
    return offset(properties.right_bearing);
  } else if (key == "offset") {
    properties.font_shift = properties.font_bearing = true;
    if (!read_pair(text, properties.left_bearing, properties.shift_up))
      return fail_at(line, "offset '" + text + "': give X Y, two whole numbers of dots", error);
  } else if (key == "ascent" || key == "descent") {
    if (!read_rows(text, key == "ascent" ? properties.ascent : properties.descent))
      return fail_at(line, key + " '" + text + "': give a number of rows from 0 to 255", error);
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

bool take_glyph_property(const std::string& key, std::string_view value, std::int64_t line, GlyphText& glyph,
                         Status& error) {
  value = unquote(value);
  auto offset = [&](int& into) {
    if (read_offset(value, into)) return true;
    return fail_at(line, key + " '" + std::string(value) + "': give a whole number of dots", error);
  };
  if (key == "shift-up") {
    glyph.own_shift = true;
    return offset(glyph.shift_up);
  }
  if (key == "left-bearing") {
    glyph.own_bearing = true;
    return offset(glyph.left_bearing);
  }
  if (key == "right-bearing" || key == "tracking") return offset(glyph.right_bearing);
  if (key == "offset") {
    glyph.own_shift = glyph.own_bearing = true;
    if (!read_pair(value, glyph.left_bearing, glyph.shift_up))
      return fail_at(
          line, "offset '" + std::string(value) + "': give X Y, two whole numbers of dots", error);
  }
  return true;
}

int get_cell_descent(const YaffProperties& properties, int height) {
  const int descent = properties.descent >= 0  ? properties.descent
                      : properties.ascent >= 0 ? height - properties.ascent
                                               : -properties.shift_up;
  return std::clamp(descent, 0, height);
}

bool set_yaff_cell(int width, int height, std::int64_t line, YaffCell& cell, Status& error) {
  const std::string size = std::to_string(width) + " x " + std::to_string(height);
  if (width < 1 || height < 1)
    return fail_at(line, "a cell of " + size + " dots holds no dot", error);
  if (width > MAX_YAFF_CELL || height > MAX_YAFF_CELL)
    return fail_at(line, "a cell of " + size + " dots is larger than FONTX2 holds (255 x 255)",
                   error);
  cell.width = width;
  cell.height = height;
  return true;
}
