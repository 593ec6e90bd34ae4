// What the glyphs of yaff text mean: their labels (codes, characters and
// tags), their rows of dots, where a glyph stands by its metrics, and the
// font's line and width they make.
#include <algorithm>

#include "conv/input/yaff_grammar.h"
#include "conv/input/yaff_lexer.h"
#include "text/ascii.h"

namespace {

// Glyphs of yaff text are checked piece by piece and packed into the font's shared arrays. For one
// glyph, take_label and then take_row gather labels and rows in a GlyphText; end_glyph works out
// its placement and appends its labels, name and dots to the YaffFont. The font's properties and
// cell must be set before the first label, because code ranges, row limits and placement are all
// checked against them. Once every glyph is in, end_font derives the line and width from the
// stored glyphs. Each step stops at the first broken rule and hands back false through fail_at.
[[maybe_unused]] const char HEADER_KEYWORD[] = "$Header: src/conv/input/yaff_glyphs.cpp 1.1 $";
[[maybe_unused]] const char REVISION_KEYWORD[] = "$Revision: 1.1 $";

// "1 row", "2 rows".
std::string count(std::size_t n, const char* thing) {
  return std::to_string(n) + " " + thing + (n == 1 ? "" : "s");
}

// A character label: 'characters' or u+HEX, u+HEX, ...; one character
// gives the glyph a character, several are a sequence, which has none.
bool take_char_label(std::string_view text, const std::string& label, std::int64_t line, GlyphText& glyph,
                     Status& error) {
  if (text[0] == '\'') {
    if (text.size() < 3 || text.back() != '\'')
      return fail_at(line, "character label " + label + " is not characters in quotes", error);
    std::vector<std::uint32_t> chars = code_points(text.substr(1, text.size() - 2));
    if (chars.size() == 1) glyph.labels.chars.push_back(chars[0]);
    return true;
  }
  std::vector<std::string_view> items = items_of(text);
  for (std::string_view item : items) {
    std::uint64_t value = 0;
    if (item.size() < 3 || to_ascii_lower(item[0]) != 'u' || item[1] != '+' || item.size() > 8 ||
        !read_digits(item.substr(2), 16, value) || value > 0x10FFFF ||
        (value >= 0xD800 && value <= 0xDFFF))
      return fail_at(line,
                     "character label " + label + ": '" + std::string(item) +
                         "' is not u+ and the hexadecimal digits of a character",
                     error);
    if (items.size() == 1) glyph.labels.chars.push_back(static_cast<std::uint32_t>(value));
  }
  return true;
}

// A code label: a number, or the bytes of a code, the highest first.
bool take_code_label(std::string_view text, const std::string& label, std::int64_t line,
                     const YaffFont& font, GlyphText& glyph, Status& error) {
  std::vector<std::string_view> items = items_of(text);
  std::uint64_t code = 0;
  for (std::string_view item : items) {
    std::uint64_t value = 0;
    if (!read_number(item, value))
      return fail_at(line,
                     "code label " + label + ": '" + std::string(item) +
                         "' is not a number (decimal, 0x hexadecimal or 0o octal)",
                     error);
    if (items.size() > 1 && value > 0xFF)
      return fail_at(line,
                     "code label " + label + ": '" + std::string(item) +
                         "' is above 255, and the numbers of a code are its bytes",
                     error);
    code = items.size() > 1 ? (code << 8 | value) : value;
  }
  if (items.size() > 2 || code > 0xFFFF)
    return fail_at(line, "code " + label + " does not fit FONTX2, whose codes end at 0xffff",
                   error);
  if (font.properties.stated_type == FONT_TYPE_SINGLE && code > 0xFF)
    return fail_at(
        line, "code " + label + " does not fit fontx2.type single, whose codes end at 0xff", error);
  const YaffProperties& properties = font.properties;
  if (properties.encoding == TextEncoding::CHARSET &&
      properties.charset.kind == CharsetKind::CONVERTER && code > 0xFF &&
      glyph.labels.wide_code.ok())
    glyph.labels.wide_code = Status::format_error(
        "code " + label + " is no code of encoding '" + properties.encoding_name +
            "', which the converter reads a byte a code (0 to 0xff)",
        line);
  glyph.labels.codes.push_back(static_cast<std::uint32_t>(code));
  return true;
}

// Places a glyph of a font of character cells: a glyph of the cell's size
// fills it; one of another size goes where a placement puts it, else, as
// monobit places it, at the cell's left edge and on its bottom row. Dots
// outside the cell grow it (end_font()).
void place_in_cell(const GlyphText& glyph, const YaffFont& font, int& width, int& height,
                   int& left, int& shift, int& advance) {
  const YaffProperties& properties = font.properties;
  const YaffCell& cell = font.cell;
  const int descent = get_cell_descent(properties, cell.height);
  advance = cell.width;
  if (glyph.empty) {  // a blank cell
    width = cell.width;
    height = cell.height;
    left = 0;
    shift = -descent;
    return;
  }
  const bool placed =
      properties.font_shift || properties.font_bearing || glyph.own_shift || glyph.own_bearing;
  if (!placed) shift = -descent;
}

// Sets the rows and columns of glyph `g` that hold ink, its first and past
// its last; false for a glyph of none.
bool get_ink_box(const YaffFont& font, const YaffGlyph& g, int& left, int& right, int& top,
                 int& bottom) {
  left = g.width, right = 0, top = g.height, bottom = 0;
  if (g.dots == NO_DOTS) return false;
  for (int y = 0; y < g.height; ++y)
    for (int x = 0; x < g.width; ++x)
      if (get_yaff_dot(font, g, x, y)) {
        left = std::min(left, x);
        right = std::max(right, x + 1);
        top = std::min(top, y);
        bottom = std::max(bottom, y + 1);
      }
  return right > 0;
}

// A font of character cells grows its cell, as a BDF font's ink does, to
// hold the dots its glyphs' placements put outside it: its line up and
// down, its width across, every glyph moved right by the dots left of the
// cell and advancing by the new width. A warning names the first glyph
// outside and the cell it took.
void grow_cell(YaffFont& font) {
  int left = 0, right = font.width, ascent = font.ascent, descent = font.descent;
  std::int64_t first = 0;
  int outside = 0;
  for (const YaffGlyph& g : font.glyphs) {
    int x0 = 0, x1 = 0, y0 = 0, y1 = 0;
    if (!get_ink_box(font, g, x0, x1, y0, y1)) continue;
    const int top = g.shift + g.height;  // rows from the baseline up to its top
    const int ink_left = g.left + x0, ink_right = g.left + x1;
    const int ink_ascent = top - y0, ink_descent = y1 - top;
    if (ink_left >= 0 && ink_right <= font.width && ink_ascent <= font.ascent &&
        ink_descent <= font.descent)
      continue;
    if (outside++ == 0) first = g.line;
    left = std::min(left, ink_left);
    right = std::max(right, ink_right);
    ascent = std::max(ascent, ink_ascent);
    descent = std::max(descent, ink_descent);
  }
  if (outside == 0) return;
  const std::string was = std::to_string(font.width) + " x " + std::to_string(font.height);
  font.width = right - left;
  font.ascent = ascent;
  font.descent = descent;
  font.height = ascent + descent;
  for (YaffGlyph& g : font.glyphs) {
    g.left = static_cast<std::int16_t>(g.left - left);
    g.advance = static_cast<std::int16_t>(font.width);
  }
  font.warnings.push_back(Status::format_error(
      "dots of the glyph lie outside the cell of " + was +
          (outside > 1 ? " (and of " + std::to_string(outside - 1) + " glyphs more)" : "") +
          ": the cell grows to " + std::to_string(font.width) + " x " +
          std::to_string(font.height),
      first));
}

}  // namespace

bool take_label(std::string_view text, std::int64_t line, const YaffFont& font, GlyphText& glyph,
                Status& error) {
  if (text.size() < 2 || text.back() != ':')
    return fail_at(line, "a label ends with ':', and nothing follows it on its line", error);
  const bool old_form = !is_label_start(text);  // a plain tag or one character
  text.remove_suffix(1);
  const std::string label(text);
  if (glyph.labels.name.empty()) {
    glyph.labels.name = label;
    glyph.labels.line = line;
  }
  if (old_form) {
    std::vector<std::uint32_t> chars = code_points(text);
    if (chars.size() == 1) glyph.labels.chars.push_back(chars[0]);
    return true;  // else a tag: a name, and no code
  }
  if (text[0] == '"') {
    if (text.size() < 2 || text.back() != '"')
      return fail_at(line, "tag label " + label + " does not end with '\"'", error);
    return true;  // a name, and no code
  }
  if (text[0] == '\'' || text[0] == 'u' || text[0] == 'U')
    return take_char_label(text, label, line, glyph, error);
  return take_code_label(text, label, line, font, glyph, error);
}

bool take_row(std::string_view indent, std::string_view row, std::int64_t line, const YaffFont& /*font*/,
              GlyphText& glyph, Status& error) {
  if (glyph.empty) return fail_at(line, "a row after '-', a glyph of no dots", error);
  if (glyph.height == 0) {
    glyph.indent = indent;
    glyph.rows_line = line;
    if (row == "-") {
      glyph.empty = true;
      return true;
    }
  } else if (indent != glyph.indent) {
    return fail_at(line, "a row indented unlike the glyph's first row", error);
  }
  std::size_t bad = 0;
  while (bad < row.size() && (row[bad] == '.' || row[bad] == '@')) ++bad;
  if (bad < row.size()) {
    std::string key;
    std::string_view value;
    if (split_property(row, key, value))
      return fail_at(line,
                     "glyph property '" + std::string(row.substr(0, row.find(':'))) +
                         "' among the rows: a blank line goes before it",
                     error);
    return fail_at(line,
                   "'" + first_char(row.substr(bad)) +
                       "' in a glyph row: a row is '.' (a clear dot) and '@' (a set one)",
                   error);
  }
  if (glyph.height > 0 && row.size() != static_cast<std::size_t>(glyph.width))
    return fail_at(
        line,
        "a row of " + count(row.size(), "dot") + " after rows of " + std::to_string(glyph.width),
        error);
  if (row.size() > MAX_YAFF_CELL || glyph.height == MAX_YAFF_CELL)
    return fail_at(line, "a glyph larger than FONTX2 holds (255 x 255 dots)", error);
  glyph.dots.append(row);
  glyph.width = static_cast<int>(row.size());
  ++glyph.height;
  return true;
}

bool end_glyph(GlyphText& glyph, YaffFont& font, Status& error) {
  const YaffProperties& properties = font.properties;
  const GlyphLabels& labels = glyph.labels;
  // A character label places the glyph, whatever its codes.
  if (!labels.wide_code.ok() && labels.chars.empty()) {
    error = labels.wide_code;
    return false;
  }
  if (labels.codes.size() > MAX_GLYPH_LABELS || labels.chars.size() > MAX_GLYPH_LABELS)
    return fail_at(labels.line, "a glyph of more than " + std::to_string(MAX_GLYPH_LABELS) +
                                    " labels of a kind",
                   error);
  // The placement is worked out in ints, then kept small.
  int width = 0, height = 0, left = 0, shift = 0, advance = 0;
  YaffGlyph out;
  out.line = labels.line;
  if (!glyph.empty) {
    width = glyph.width;
    height = glyph.height;
  }
  // The font's metrics and the glyph's own add up.
  left = properties.left_bearing + glyph.left_bearing;
  shift = properties.shift_up + glyph.shift_up;
  if (is_cell_font(font)) {
    place_in_cell(glyph, font, width, height, left, shift, advance);
  } else {
    const int cell_width = font.cell.width;
    advance = std::max(0, left + width + properties.right_bearing + glyph.right_bearing);
    if (properties.spacing == Spacing::MULTI_CELL && cell_width > 0)
      advance = advance > cell_width ? 2 * cell_width : cell_width;
    if (advance > MAX_YAFF_CELL)
      return fail_at(out.line,
                     "a glyph of an advance of " + count(advance, "dot") +
                         ", wider than FONTX2 holds (255): make its bearings smaller",
                     error);
  }
  out.width = static_cast<std::int16_t>(width);
  out.height = static_cast<std::int16_t>(height);
  out.left = static_cast<std::int16_t>(left);
  out.shift = static_cast<std::int16_t>(shift);
  out.advance = static_cast<std::int16_t>(advance);
  // Its labels; its name where no code label gives it a code.
  const bool named = labels.codes.empty() && !labels.chars.empty();
  if (font.labels.size() + labels.codes.size() + labels.chars.size() > MAX_FONT_LABELS ||
      (named && font.names.size() + labels.name.size() + 1 > MAX_FONT_LABELS))
    return fail_at(labels.line, "more labels than a font of yaff text may have (4 G)", error);
  out.labels = static_cast<std::uint32_t>(font.labels.size());
  out.code_count = static_cast<std::uint16_t>(labels.codes.size());
  out.char_count = static_cast<std::uint16_t>(labels.chars.size());
  font.labels.insert(font.labels.end(), labels.codes.begin(), labels.codes.end());
  font.labels.insert(font.labels.end(), labels.chars.begin(), labels.chars.end());
  if (named) {
    out.name = static_cast<std::uint32_t>(font.names.size());
    font.names += labels.name;
    font.names += '\0';
  } else if (labels.codes.empty() && font.unlabelled.empty()) {
    font.unlabelled = labels.name;
  }
  // Its dots, 8 a byte, where any is set.
  out.dots = NO_DOTS;
  if (glyph.dots.find('@') != std::string::npos) {
    out.dots = font.dots.size() * 8;
    font.dots.resize(font.dots.size() + (glyph.dots.size() + 7) / 8, 0);
    for (std::size_t i = 0; i < glyph.dots.size(); ++i)
      if (glyph.dots[i] == '@') font.dots[(out.dots + i) / 8] |= static_cast<std::uint8_t>(1 << (i % 8));
  }
  font.glyphs.push_back(out);
  return true;
}

std::string get_glyph_name(const YaffFont& font, const YaffGlyph& g) {
  // Call this only for a glyph without code labels: one with codes has no name stored, and its
  // place of 0 would give another glyph's name. Glyphs with neither codes nor characters all share
  // the first such glyph's name.
  if (g.code_count == 0 && g.char_count == 0) return font.unlabelled;
  return std::string(font.names.c_str() + g.name);
}

bool end_font(YaffFont& font, std::int64_t lines, Status& error) {
  const YaffProperties& properties = font.properties;
  const YaffCell& cell = font.cell;
  // The ink's extent above and below the baseline, and the widest advance.
  int ink_ascent = 0, ink_descent = 0, widest = 0, inked = 0;
  std::int64_t tallest_line = 0;
  for (const YaffGlyph& g : font.glyphs) {
    widest = std::max<int>(widest, g.advance);
    if (g.height == 0) continue;
    ++inked;
    if (g.shift + g.height > ink_ascent) {
      ink_ascent = g.shift + g.height;
      tallest_line = g.line;
    }
    if (-g.shift > ink_descent) {
      ink_descent = -g.shift;
      tallest_line = g.line;
    }
  }
  if (cell.height > 0) {
    font.height = cell.height;
    font.descent = get_cell_descent(properties, cell.height);
    font.ascent = cell.height - font.descent;
  } else {
    font.ascent = properties.ascent >= 0 ? properties.ascent : ink_ascent;
    font.descent = properties.descent >= 0 ? properties.descent : ink_descent;
    font.height = font.ascent + font.descent;
  }
  font.width = is_cell_font(font) ? cell.width : widest;
  if (font.width == 0 || font.height == 0) {
    if (cell.width == 0 && inked == 0)
      return fail_at(std::max<std::int64_t>(1, lines), "no cell-size, and no glyph of dots to take the cell from",
                     error);
    return fail_at(std::max<std::int64_t>(1, lines),
                   "a font of " + std::to_string(font.width) + " x " + std::to_string(font.height) +
                       " dots, its widest advance and its line: give cell-size WxH",
                   error);
  }
  if (is_cell_font(font)) grow_cell(font);
  if (font.width > MAX_YAFF_CELL)
    return fail_at(font.warnings.back().line(),
                   "a cell of " + count(font.width, "dot") +
                       " across to hold every glyph's dots, wider than FONTX2 holds (255)",
                   error);
  if (font.height > MAX_YAFF_CELL)
    return fail_at(tallest_line > 0 ? tallest_line : std::max<std::int64_t>(1, lines),
                   "a line of " + count(font.height, "row") + " (ascent " +
                       std::to_string(font.ascent) + ", descent " + std::to_string(font.descent) +
                       "), taller than FONTX2 holds (255)",
                   error);
  return true;
}
