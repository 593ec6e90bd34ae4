// The lines of yaff text read in turn: which line is a property, a
// continuation of one, a label, a glyph row or a glyph's property, as the
// line before leaves the text; the meaning of each piece is
// yaff_properties.cpp's and yaff_glyphs.cpp's.
#include <algorithm>

#include "conv/input/yaff_grammar.h"
#include "conv/input/yaff_lexer.h"

namespace {

[[maybe_unused]] const char HEADER_KEYWORD[] = "$Header: src/conv/input/yaff_parser.cpp 1.1 $";
[[maybe_unused]] const char REVISION_KEYWORD[] = "$Revision: 1.1 $";

// Where the text stands: among the font's properties, in a glyph's labels,
// in its rows, or after the blank line that ends them.
enum class State { PROPERTIES, LABELS, ROWS, AFTER_ROWS };

// Takes the lines of a text, neither comments nor control characters, and
// their ends of spaces cut, one at a time. Each step returns false and
// fills in `error` at the first rule the text breaks.
class YaffParser {
 public:
  YaffParser(YaffFont& font, std::string& error) : font_(font), error_(error) {}

  bool take_line(std::string_view text, int n) {
    if (text.empty()) return take_blank();
    if (is_space(text[0])) return take_indented(text, n);
    if (is_label_start(text)) return take_label_line(text, n);
    return take_property_line(text, n);
  }

  // The end of the text, after `lines` lines.
  bool finish(int lines) {
    if (!end_glyph_here()) return false;
    if (font_.cell.width == 0)
      return fail_at(std::max(1, lines), "no cell-size, and no glyph of dots to take the cell from",
                     error_);
    return true;
  }

 private:
  // A blank line ends a property and a glyph's rows.
  bool take_blank() {
    if (state_ == State::PROPERTIES && !end_property()) return false;
    if (state_ == State::LABELS) return label_without_glyph();
    if (state_ == State::ROWS) state_ = State::AFTER_ROWS;
    property_indent_ = {};
    return true;
  }

  bool take_indented(std::string_view text, int n) {
    const std::size_t at = text.find_first_not_of(" \t");
    const std::string_view indent = text.substr(0, at), rest = text.substr(at);
    switch (state_) {
      case State::PROPERTIES:
        if (key_.empty())
          return fail_at(n, "an indented line that belongs to no property or glyph", error_);
        value_.emplace_back(n, rest);
        return true;
      case State::LABELS:
        state_ = State::ROWS;
        [[fallthrough]];
      case State::ROWS:
        return take_row(indent, rest, n, font_, glyph_, error_);
      case State::AFTER_ROWS:
        return take_after_rows(indent, rest, n);
    }
    return true;
  }

  // A line after a glyph's rows and a blank line: a glyph property, or a
  // line of its value indented deeper, which is ignored with it.
  bool take_after_rows(std::string_view indent, std::string_view rest, int n) {
    std::string key;
    std::string_view value;
    if (split_property(rest, key, value)) {
      property_indent_ = indent;
      return take_glyph_property(key, value, n, glyph_, error_);
    }
    if (property_indent_.empty() || indent.size() <= property_indent_.size())
      return fail_at(n, "a glyph row after the blank line that ends the glyph's rows", error_);
    return true;
  }

  bool take_label_line(std::string_view text, int n) {
    if (state_ != State::LABELS && !end_glyph_here()) return false;
    state_ = State::LABELS;
    return take_label(text, n, font_, glyph_, error_);
  }

  bool take_property_line(std::string_view text, int n) {
    std::string key;
    std::string_view value;
    if (!split_property(text, key, value))
      return fail_at(n, "neither a property nor a label (nor a comment, which starts with '#')",
                     error_);
    if (state_ == State::LABELS) return label_without_glyph();
    if (state_ != State::PROPERTIES)
      return fail_at(n,
                     "property '" + std::string(text.substr(0, text.find(':'))) +
                         "' after a glyph: the properties come first",
                     error_);
    if (!end_property()) return false;
    key_ = std::move(key);
    value_.assign(1, {n, value});
    return true;
  }

  // The property read, if any, taken.
  bool end_property() {
    if (key_.empty()) return true;
    const bool taken = take_font_property(key_, value_, font_, error_);
    key_.clear();
    return taken;
  }

  // What a label, a glyph property or the text's end ends: the property or
  // glyph read.
  bool end_glyph_here() {
    if (state_ == State::LABELS) return label_without_glyph();
    if (state_ == State::PROPERTIES) return end_property();
    const bool ended = end_glyph(glyph_, font_, error_);
    glyph_ = GlyphText{};
    return ended;
  }

  bool label_without_glyph() {
    return fail_at(glyph_.labels.line, "a label without a glyph", error_);
  }

  YaffFont& font_;
  std::string& error_;
  State state_ = State::PROPERTIES;
  std::string key_;                   // of the font property read; empty when none
  PropertyValue value_;               // its lines
  GlyphText glyph_;                   // the glyph read
  std::string_view property_indent_;  // of the glyph property read, if any
};

}  // namespace

bool fail_at(int line, const std::string& reason, std::string& error) {
  error = "line " + std::to_string(line) + ": " + reason;
  return false;
}

bool read_yaff_text(std::string_view text, YaffFont& font, std::string& error) {
  YaffLines lines(text);
  YaffParser parser(font, error);
  std::string_view line;
  while (lines.next(line)) {
    const int n = lines.number();
    if (n == 1 && line.starts_with("\xEF\xBB\xBF")) line.remove_prefix(3);
    const std::string reason = check_text(line);
    if (!reason.empty()) return fail_at(n, reason, error);
    while (!line.empty() && is_space(line.back())) line.remove_suffix(1);
    if (!line.empty() && line[0] == '#') continue;
    if (!parser.take_line(line, n)) return false;
  }
  return parser.finish(lines.number());
}
