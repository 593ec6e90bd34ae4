// What the properties of yaff text mean: the font's own (its name, cell,
// spacing, encoding, metrics and this tool's fontx2.* ones) and a glyph's
// (its own metrics).
#include <algorithm>
#include <cstring>

#include "conv/input/yaff_grammar.h"
#include "conv/input/yaff_lexer.h"
#include "text/ascii.h"

namespace {

// Gives the values of properties their meaning and stores them in the font or in the glyph being
// read. The parser asks is_font_key() first and hands take_font_property() the kept lines of a
// value once the property has ended; a glyph's property comes to take_glyph_property() as a single
// line. Both choose by key, read numbers with the lexer's functions, and return false with `error`
// filled in at a value they refuse. Fields are written as values are read, so after a failure the
// font may be partly changed.
[[maybe_unused]] const char HEADER_KEYWORD[] = "$Header: src/conv/input/yaff_properties.cpp 1.1 $";
[[maybe_unused]] const char REVISION_KEYWORD[] = "$Revision: 1.1 $";

// A name as its characters compare: lower case, '_' and '-' alike.
std::string folded(std::string_view value) {
  // Nothing is trimmed or dropped here: "Shift_JIS" becomes "shift-jis", its hyphen kept for the
  // exact comparisons.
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

// False for an empty text, so a prefix such as "cp" with no number after it does not count as a
// numbered charset.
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

// The names other writers of yaff text (monobit, people) give charsets
// that stand here under another, and the name here.
const struct {
  const char* written;
  const char* name;
} OTHER_NAMES[] = {
    {"latin-1", "iso8859-1"},         {"latin1", "iso8859-1"},
    {"windows-ansi-2.0", "windows-1252"}, {"windows-ansi", "windows-1252"},
    {"ibm-897", "jisx0201"},          {"jix-x0201", "jisx0201"},
    {"macintosh", "mac-roman"},
};

// The charset the encoding `name` (folded; `bare` without its '-', '.' and
// spaces) names, if the plan reads it. False for a name no mapping here
// knows.
bool take_charset_name(const std::string& name, const std::string& bare,
                       YaffProperties& properties) {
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
  if (is_digits(bare)) return set_charset(properties, "IBM", "CP" + bare);  // 850
  if (name == "ascii" || name == "us-ascii") return set_charset(properties, "US", "ASCII");
  if (name == "mac-roman") return set_charset(properties, "MAC", "ROMAN");
  if (name == "zx-spectrum") return set_charset(properties, "ZX", "SPECTRUM");
  // Another the system knows, its name split at its last '-' as X11 fonts
  // name theirs (koi8-r as KOI8-R).
  const std::size_t dash = name.rfind('-');
  if (dash == std::string::npos || dash == 0 || dash + 1 == name.size()) return false;
  for (char c : name)
    if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' || c == '-')) return false;
  return set_charset(properties, to_ascii_upper(name.substr(0, dash)),
                     to_ascii_upper(name.substr(dash + 1)));
}

// encoding: what the code labels are; none for an empty value, NAMED for a
// name no mapping here knows.
void take_encoding(std::string_view value, YaffProperties& properties) {
  static const char* const SJIS_NAMES[] = {"windows-932", "windows-31j", "ms-kanji",
                                           "cp932",       "ms932",       "shift-jis",
                                           "sjis",        "ibm-943",     "shift-jis-2004"};
  static const char* const UNICODE_NAMES[] = {"unicode",   "ucs",        "iso10646",
                                              "iso-10646", "iso10646-1", "utf-8"};
  std::string name = folded(value);
  for (const auto& other : OTHER_NAMES)
    if (name == other.written) name = other.name;
  auto is_one_of = [&](const auto& names) {
    return std::any_of(std::begin(names), std::end(names),
                       [&](const char* listed) { return name == listed; });
  };
  properties.encoding_name = std::string(value);
  properties.encoding = TextEncoding::NONE;
  if (name.empty()) return;  // stated as none
  if (is_one_of(SJIS_NAMES))
    properties.encoding = TextEncoding::SJIS;
  else if (is_one_of(UNICODE_NAMES))
    properties.encoding = TextEncoding::UNICODE;
  else if (!take_charset_name(name, compact(name), properties))
    properties.encoding = TextEncoding::NAMED;
}

// A number of rows from 0 to 255.
bool read_rows(std::string_view text, int& value) {
  // The sign is tested apart because "-0" reads as 0. text[0] is reached only after read_offset()
  // has passed, which an empty text does not.
  return read_offset(text, value) && value >= 0 && text[0] != '-';
}

// offset: X Y, the left-bearing and shift-up of older texts.
bool read_pair(std::string_view text, int& x, int& y) {
  // X goes to the left bearing and Y to the shift-up; one word or three are refused.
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

// A font property as its taker sees it: its key, its value's lines and
// their text joined by a space and unquoted, and the line it starts at.
struct FontProperty {
  const std::string& key;
  const PropertyValue& value;
  const std::string& text;
  std::int64_t line;
};

// A whole number of dots into `into`.
bool take_offset(const FontProperty& p, int& into, Status& error) {
  if (read_offset(p.text, into)) return true;
  return fail_at(p.line, p.key + " '" + p.text + "': give a whole number of dots", error);
}

// The takers of the font's properties, a function a key.

bool take_name(const FontProperty& p, YaffFont& font, Status&) {
  if (p.key == "name" || font.properties.family.empty()) font.properties.family = p.text;
  return true;
}

// A name no mapping here knows is kept: its code labels are read where
// the glyphs' characters or --encoding raw tell what they are.
bool take_encoding_line(const FontProperty& p, YaffFont& font, Status&) {
  take_encoding(p.text, font.properties);
  return true;
}

bool take_cell_size_line(const FontProperty& p, YaffFont& font, Status& error) {
  return take_cell_size(p.text, p.line, font.cell, error);
}

bool take_spacing(const FontProperty& p, YaffFont& font, Status&) {
  const std::string spacing = folded(p.text);
  font.properties.spacing = spacing == "proportional" ? Spacing::PROPORTIONAL
                            : spacing == "monospace"  ? Spacing::MONOSPACE
                            : spacing == "multi-cell" ? Spacing::MULTI_CELL
                                                      : Spacing::CELL;
  return true;
}

bool take_levels(const FontProperty& p, YaffFont&, Status& error) {
  int levels = 0;
  if (read_rows(p.text, levels) && levels <= 2) return true;
  return fail_at(p.line,
                 "levels '" + p.text +
                     "': a greyscale font, and FONTX2 holds one bit a dot; make it a font of "
                     "'.' and '@' (levels 2) first",
                 error);
}

bool take_shift_up(const FontProperty& p, YaffFont& font, Status& error) {
  font.properties.font_shift = true;
  return take_offset(p, font.properties.shift_up, error);
}

bool take_left_bearing(const FontProperty& p, YaffFont& font, Status& error) {
  font.properties.font_bearing = true;
  return take_offset(p, font.properties.left_bearing, error);
}

bool take_right_bearing(const FontProperty& p, YaffFont& font, Status& error) {
  return take_offset(p, font.properties.right_bearing, error);
}

bool take_offset_pair(const FontProperty& p, YaffFont& font, Status& error) {
  YaffProperties& properties = font.properties;
  properties.font_shift = properties.font_bearing = true;
  if (read_pair(p.text, properties.left_bearing, properties.shift_up)) return true;
  return fail_at(p.line, "offset '" + p.text + "': give X Y, two whole numbers of dots", error);
}

bool take_ascent_or_descent(const FontProperty& p, YaffFont& font, Status& error) {
  YaffProperties& properties = font.properties;
  if (read_rows(p.text, p.key == "ascent" ? properties.ascent : properties.descent)) return true;
  return fail_at(p.line, p.key + " '" + p.text + "': give a number of rows from 0 to 255", error);
}

bool take_fontx2_type(const FontProperty& p, YaffFont& font, Status& error) {
  if (p.text != "single" && p.text != "double")
    return fail_at(p.line, "fontx2.type '" + p.text + "': give single or double", error);
  font.properties.stated_type = p.text == "single" ? FONT_TYPE_SINGLE : FONT_TYPE_DOUBLE;
  return true;
}

bool take_fontx2_name_line(const FontProperty& p, YaffFont& font, Status& error) {
  return take_fontx2_name(p.text, p.line, font.properties, error);
}

bool take_fontx2_areas_lines(const FontProperty& p, YaffFont& font, Status& error) {
  return take_fontx2_areas(p.value, font.properties, error);
}

// The font properties the reader takes, and what takes each. A family
// names the font only where no name does.
const struct {
  const char* key;
  bool (*take)(const FontProperty& p, YaffFont& font, Status& error);
} FONT_KEYS[] = {
    {"name", take_name},
    {"family", take_name},
    {"encoding", take_encoding_line},
    {"cell-size", take_cell_size_line},
    {"spacing", take_spacing},
    {"levels", take_levels},
    {"shift-up", take_shift_up},
    {"left-bearing", take_left_bearing},
    {"right-bearing", take_right_bearing},
    {"tracking", take_right_bearing},
    {"offset", take_offset_pair},
    {"ascent", take_ascent_or_descent},
    {"descent", take_ascent_or_descent},
    {"fontx2.type", take_fontx2_type},
    {"fontx2.name", take_fontx2_name_line},
    {"fontx2.areas", take_fontx2_areas_lines},
};

}  // namespace

bool is_font_key(const std::string& key) {
  return std::any_of(std::begin(FONT_KEYS), std::end(FONT_KEYS),
                     [&](const auto& row) { return key == row.key; });
}

bool take_font_property(const std::string& key, const PropertyValue& value, YaffFont& font,
                        Status& error) {
  std::string joined;  // the value's lines, joined by a space
  for (const auto& part : value)
    if (!part.second.empty()) joined += (joined.empty() ? "" : " ") + std::string(part.second);
  const std::string text(unquote(joined));
  const FontProperty property{key, value, text, value.front().first};
  for (const auto& row : FONT_KEYS)
    if (key == row.key) return row.take(property, font, error);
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
  // A stated descent comes first, then the rows the ascent leaves, then the shift-up turned round;
  // a negative descent or ascent counts as not stated. In a cell 16 high, an ascent of 14 gives 2,
  // and with neither stated a shift-up of -2 also gives 2.
  const int descent = properties.descent >= 0  ? properties.descent
                      : properties.ascent >= 0 ? height - properties.ascent
                                               : -properties.shift_up;
  // A shift-up of 3 would give -3 and becomes 0; an ascent taller than the cell also ends at 0.
  // `height` must not be negative, as std::clamp needs its bounds in order.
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
