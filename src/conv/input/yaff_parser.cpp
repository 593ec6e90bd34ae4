// The lines of yaff text read in turn: which font of the text a line is
// of, and which line is a property, a continuation of one, a label, a
// glyph row or a glyph's property, as the line before leaves the text (and,
// for a label of the older forms, the lines after it); the meaning of each
// piece is yaff_properties.cpp's and yaff_glyphs.cpp's.
#include <algorithm>
#include <vector>

#include "conv/input/yaff_grammar.h"
#include "conv/input/yaff_lexer.h"

namespace {

[[maybe_unused]] const char HEADER_KEYWORD[] = "$Header: src/conv/input/yaff_parser.cpp 1.1 $";
[[maybe_unused]] const char REVISION_KEYWORD[] = "$Revision: 1.1 $";

// Where the text stands: among the font's properties, in a glyph's labels,
// in its rows, or after the blank line that ends them.
enum class State { PROPERTIES, LABELS, ROWS, AFTER_ROWS };

// Takes the lines of one font of a text one at a time, as they are read,
// keeping none: only a run of lines of an older label's form waits for the
// line after it, which tells whether the first is a label. Each step
// returns false and fills in `error` at the first rule the text breaks.
class YaffParser {
 public:
  YaffParser(YaffFont& font, Status& error) : font_(font), error_(error) {}

  // The next line of the font, neither a comment nor with control
  // characters, its end of spaces cut.
  bool take(std::string_view text, std::int64_t n) {
    const bool label_form = !text.empty() && !is_space(text[0]) &&
                            (is_label_start(text) || is_old_label(text));
    if (!waiting_.empty() && label_form) {
      waiting_.emplace_back(n, std::string(text));
      return true;
    }
    if (!waiting_.empty() &&
        !take_waiting(!text.empty() && is_space(text[0]) && is_row_text(trim(text))))
      return false;
    if (state_ == State::PROPERTIES && label_form && !is_label_start(text)) {
      waiting_.emplace_back(n, std::string(text));  // a label or a property: the lines after tell
      return true;
    }
    return take_line(text, n, false);
  }

  // The end of the font's text, after `lines` lines.
  bool finish(std::int64_t lines) {
    if (!take_waiting(false)) return false;
    if (state_ == State::ROWS || state_ == State::AFTER_ROWS) chk_whole_glyph();
    if (strays_ > 0)
      font_.warnings.push_back(Status::format_error(
          "neither a property nor a label (nor a comment, which starts with '#'): skipped" +
              std::string(strays_ > 1 ? ", with " + std::to_string(strays_ - 1) + " line" +
                                            (strays_ == 2 ? "" : "s") + " more of the kind"
                                      : ""),
          first_stray_));
    return end_glyph_here() && end_font(font_, lines, error_);
  }

 private:
  // The lines that waited, the first of an older label's form: labels when
  // `glyph_follows`, the first line after them being a glyph row.
  bool take_waiting(bool glyph_follows) {
    std::vector<std::pair<std::int64_t, std::string>> lines;
    lines.swap(waiting_);
    for (const auto& [n, text] : lines)
      if (!take_line(text, n, glyph_follows)) return false;
    return true;
  }

  bool take_line(std::string_view text, std::int64_t n, bool glyph_follows) {
    if (text.empty()) return take_blank();
    if (is_space(text[0])) return take_indented(text, n);
    if (is_label_start(text) ||
        (is_old_label(text) && (state_ != State::PROPERTIES || glyph_follows)))
      return take_label_line(text, n);
    return take_property_line(text, n);
  }

  // The glyph the text ends in, of no property of its own, may be cut
  // short: shorter than its cell, or than the others where they are all
  // one height. It is read as it stands (writers end fonts so, such as
  // the Lisa's and Mac's shorter "missing" glyph), and a warning names it.
  void chk_whole_glyph() {
    const GlyphText& g = glyph_;
    if (g.has_properties || g.empty) return;
    int expected = 0;
    const char* whose = "";
    if (is_cell_font(font_)) {
      expected = font_.cell.height;
      whose = "its cell has";
    } else {
      for (const YaffGlyph& other : font_.glyphs) {
        if (other.height == 0) continue;
        if (expected != 0 && other.height != expected) return;
        expected = other.height;
      }
      whose = "every other glyph has";
    }
    if (g.height >= expected) return;
    font_.warnings.push_back(Status::format_error(
        "the text ends after " + std::to_string(g.height) + " of the rows of glyph " +
            g.labels.name + ", where " + whose + " " + std::to_string(expected) +
            ": read as it stands (a file cut short ends so too)",
        g.labels.line));
  }

  // A blank line ends a property and a glyph's rows.
  bool take_blank() {
    if (state_ == State::PROPERTIES && !end_property()) return false;
    if (state_ == State::LABELS) return label_without_glyph();
    if (state_ == State::ROWS) state_ = State::AFTER_ROWS;
    property_indent_.clear();
    return true;
  }

  bool take_indented(std::string_view text, std::int64_t n) {
    const std::size_t at = text.find_first_not_of(" \t");
    const std::string_view indent = text.substr(0, at), rest = text.substr(at);
    switch (state_) {
      case State::PROPERTIES:
        if (key_.empty())
          return fail_at(n, "an indented line that belongs to no property or glyph", error_);
        return add_value(n, rest);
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

  // A line of the value of the property read, kept when the reader takes
  // the property.
  bool add_value(std::int64_t n, std::string_view text) {
    if (!keep_value_) return true;
    value_size_ += text.size();
    if (value_size_ > MAX_YAFF_VALUE)
      return fail_at(n,
                     "the value of property '" + key_ + "' passes " +
                         std::to_string(MAX_YAFF_VALUE) + " bytes",
                     error_);
    value_.emplace_back(n, std::string(text));
    return true;
  }

  // A line after a glyph's rows and a blank line: a glyph property, or a
  // line of its value indented deeper, which is ignored with it.
  bool take_after_rows(std::string_view indent, std::string_view rest, std::int64_t n) {
    std::string key;
    std::string_view value;
    if (split_property(rest, key, value)) {
      property_indent_ = indent;
      glyph_.has_properties = true;
      return take_glyph_property(key, value, n, glyph_, error_);
    }
    if (property_indent_.empty() || indent.size() <= property_indent_.size())
      return fail_at(n, "a glyph row after the blank line that ends the glyph's rows", error_);
    return true;
  }

  bool take_label_line(std::string_view text, std::int64_t n) {
    if (state_ != State::LABELS && !end_glyph_here()) return false;
    state_ = State::LABELS;
    return take_label(text, n, font_, glyph_, error_);
  }

  bool take_property_line(std::string_view text, std::int64_t n) {
    std::string key;
    std::string_view value;
    if (!split_property(text, key, value)) {
      // A line of another text (a banner's) is skipped.
      if (strays_++ == 0) first_stray_ = n;
      return true;
    }
    if (state_ == State::LABELS) return label_without_glyph();
    if (state_ != State::PROPERTIES)
      return fail_at(n,
                     "property '" + std::string(text.substr(0, text.find(':'))) +
                         "' after a glyph: the properties come first",
                     error_);
    if (!end_property()) return false;
    key_ = std::move(key);
    keep_value_ = is_font_key(key_);
    value_.clear();
    value_size_ = 0;
    return add_value(n, value);
  }

  // The property read, if any, taken.
  bool end_property() {
    if (key_.empty()) return true;
    const bool taken = !keep_value_ || take_font_property(key_, value_, font_, error_);
    key_.clear();
    value_.clear();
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
  Status& error_;
  State state_ = State::PROPERTIES;
  std::string key_;                 // of the font property read; empty when none
  bool keep_value_ = false;         // whether the reader takes it
  PropertyValue value_;             // its lines, when kept
  std::size_t value_size_ = 0;      // their bytes
  GlyphText glyph_;                 // the glyph read
  std::string property_indent_;     // of the glyph property read, if any
  int strays_ = 0;                  // lines neither property nor label, skipped
  std::int64_t first_stray_ = 0;    // the first one's number
  std::vector<std::pair<std::int64_t, std::string>> waiting_;  // lines an older label's
                                                               // form, waiting
};

}  // namespace

bool fail_at(std::int64_t line, const std::string& reason, Status& error) {
  error = Status::format_error(reason, line);
  return false;
}

bool read_yaff_lines(YaffLines& lines, int face, YaffFont& font, Status& error) {
  // The lines of font `face`, each checked and taken as it is read; the
  // fonts counted. A rule the font's text breaks is told after the face's
  // lines are all checked, so that a text that is none says so first.
  YaffParser parser(font, error);
  Status broken;  // the first rule broken
  int at_face = 0;
  std::int64_t last = 0;  // the number of the face's last line
  std::string_view line;
  Status reason;
  while (lines.next(line, at_face == face, reason)) {
    const std::int64_t n = lines.number();
    if (n == 1 && line.starts_with("\xEF\xBB\xBF")) line.remove_prefix(3);
    if (at_face != face) {
      if (line.starts_with("---") && trim(line) == "---") ++at_face;
      continue;
    }
    last = n;
    while (!line.empty() && is_space(line.back())) line.remove_suffix(1);
    if (!line.empty() && line[0] == '#') continue;
    if (line == "---") {
      ++at_face;
      last = n - 1;
      continue;
    }
    if (broken.ok() && !parser.take(line, n)) broken = error;
  }
  if (reason.kind() == StatusKind::READ_ERROR) {
    error = reason;
    return false;
  }
  if (!reason.ok()) return fail_at(lines.number(), reason.message(), error);
  font.faces = at_face + 1;
  if (face >= font.faces) return false;
  if (!broken.ok()) {
    error = broken;
    return false;
  }
  return parser.finish(last);
}
