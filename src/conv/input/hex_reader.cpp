// GNU Unifont's .hex text: a glyph a line, "CODE:DOTS", CODE a Unicode code
// point in 4 to 6 hexadecimal digits and DOTS the glyph's 16 rows in 32
// digits (8 dots wide, a half-width glyph) or 64 (16 wide, full-width),
// each row's leftmost dot in the high bit. Blank lines and lines starting
// with '#' are passed over. The whole text is read and checked first; a
// line that breaks the shape is told by its number.
#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "conv/input/readers.h"
#include "font.h"
#include "text/ascii.h"

namespace {

[[maybe_unused]] const char HEADER_KEYWORD[] = "$Header: src/conv/input/hex_reader.cpp 1.1 $";
[[maybe_unused]] const char REVISION_KEYWORD[] = "$Revision: 1.1 $";

constexpr int HEX_ROWS = 16;
constexpr int HEX_ASCENT = 14;  // unifont's baseline: 2 rows above the bottom
constexpr std::size_t HALF_DIGITS = 32, FULL_DIGITS = 64;

const char HEX_SHAPE[] =
    "give CODE:DOTS, CODE 4 to 6 hexadecimal digits and DOTS 32 (8 x 16) or 64 (16 x 16)";

int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// The length of the run of hexadecimal digits at the start of `text`.
std::size_t hex_run(std::string_view text) {
  std::size_t n = 0;
  while (n < text.size() && hex_value(text[n]) >= 0) ++n;
  return n;
}

// `line` less the spaces, tabs and carriage return at its end.
std::string_view trimmed(std::string_view line) {
  std::size_t end = line.find_last_not_of(" \t\r");
  return end == std::string_view::npos ? std::string_view() : line.substr(0, end + 1);
}

// A line of no glyph: blank, or a comment.
bool is_passed_over(std::string_view line) { return line.empty() || line[0] == '#'; }

// Whether `line` (trimmed) has the shape of a glyph line.
bool is_hex_line(std::string_view line) {
  const std::size_t code = hex_run(line);
  if (code < 4 || code > 6 || code >= line.size() || line[code] != ':') return false;
  const std::string_view dots = line.substr(code + 1);
  return (dots.size() == HALF_DIGITS || dots.size() == FULL_DIGITS) && hex_run(dots) == dots.size();
}

// The first line of `head` that is neither blank nor a comment, trimmed;
// false when it holds none.
bool get_first_line(std::string_view head, std::string_view& line) {
  while (!head.empty()) {
    const std::size_t end = head.find('\n');
    line = trimmed(head.substr(0, end));
    if (!is_passed_over(line)) return true;
    head.remove_prefix(end == std::string_view::npos ? head.size() : end + 1);
  }
  return false;
}

// A glyph of the text: its code, whether it is full-width, and where its
// dots start in the source's bits.
struct HexGlyph {
  std::uint32_t code = 0;
  bool full = false;
  std::size_t bits = 0;
  std::int64_t line = 0;
};

class HexSource : public Source {
 public:
  explicit HexSource(std::string family) : family_(std::move(family)) {}

  // Reads the whole text; an error at the first line that breaks the
  // shape, or that gives a code again.
  bool read(std::string_view text, Status& error) {
    std::int64_t number = 0;
    while (!text.empty()) {
      ++number;
      const std::size_t end = text.find('\n');
      const std::string_view line = trimmed(text.substr(0, end));
      text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
      if (is_passed_over(line)) continue;
      if (std::string reason; !read_line(line, number, reason)) {
        error = Status::format_error(reason, number);
        return false;
      }
    }
    std::stable_sort(glyphs_.begin(), glyphs_.end(),
                     [](const HexGlyph& a, const HexGlyph& b) { return a.code < b.code; });
    for (std::size_t i = 1; i < glyphs_.size(); ++i)
      if (glyphs_[i].code == glyphs_[i - 1].code) {
        error = Status::format_error(
            "code " + code_name(glyphs_[i].code) + " again, first given at line " +
                std::to_string(std::min(glyphs_[i].line, glyphs_[i - 1].line)) +
                "; give each code once",
            std::max(glyphs_[i].line, glyphs_[i - 1].line));
        return false;
      }
    return true;
  }

  SourceInfo info() const override {
    SourceInfo info;
    info.width = any_full_ ? 16 : 8;
    info.height = HEX_ROWS;
    info.family = family_;
    return info;
  }

  std::vector<std::uint32_t> codes() override {
    std::vector<std::uint32_t> codes;
    codes.reserve(glyphs_.size());
    for (const HexGlyph& g : glyphs_) codes.push_back(g.code);
    return codes;
  }

  bool set_size(int, int, int& ascent, int& descent, Status&) override {
    ascent = HEX_ASCENT;
    descent = HEX_ROWS - HEX_ASCENT;
    return true;
  }

  int advance(std::uint32_t code) override {
    const HexGlyph* g = find(code);
    return g == nullptr ? 0 : g->full ? 16 : 8;
  }

  bool glyph(std::uint32_t code, SourceGlyph& glyph, bool& found, Status&) override {
    const HexGlyph* g = find(code);
    found = g != nullptr;
    if (!found) return true;
    const int row_bytes = g->full ? 2 : 1;
    set_cell_glyph(glyph, bits_.data() + g->bits, row_bytes, 8 * row_bytes, HEX_ROWS, HEX_ASCENT);
    return true;
  }

 private:
  static std::string code_name(std::uint32_t code) {
    static const char DIGITS[] = "0123456789ABCDEF";
    std::string name;
    for (int shift = code > 0xFFFF ? (code > 0xFFFFF ? 20 : 16) : 12; shift >= 0; shift -= 4)
      name += DIGITS[code >> shift & 0xF];
    return "U+" + name;
  }

  bool read_line(std::string_view line, std::int64_t number, std::string& error) {
    const std::size_t code_digits = hex_run(line);
    if (code_digits >= line.size() || line[code_digits] != ':') {
      error = "not a glyph line: " + std::string(HEX_SHAPE);
      return false;
    }
    if (code_digits < 4 || code_digits > 6) {
      error = "a code of " + std::to_string(code_digits) + " digits: " + HEX_SHAPE;
      return false;
    }
    std::uint32_t code = 0;
    for (std::size_t i = 0; i < code_digits; ++i) code = code << 4 | hex_value(line[i]);
    if (code > 0x10FFFF) {
      error = "code " + std::string(line.substr(0, code_digits)) +
              " is above U+10FFFF, the last code point";
      return false;
    }
    const std::string_view dots = line.substr(code_digits + 1);
    const std::size_t digits = hex_run(dots);
    if (digits != dots.size()) {
      error = "a dot digit that is not hexadecimal: '" + std::string(1, dots[digits]) + "'; " +
              HEX_SHAPE;
      return false;
    }
    if (digits != HALF_DIGITS && digits != FULL_DIGITS) {
      error = std::to_string(digits) + " digits of dots: " + HEX_SHAPE;
      return false;
    }
    HexGlyph g{code, digits == FULL_DIGITS, bits_.size(), number};
    for (std::size_t i = 0; i < digits; i += 2)
      bits_.push_back(static_cast<unsigned char>(hex_value(dots[i]) << 4 | hex_value(dots[i + 1])));
    any_full_ = any_full_ || g.full;
    glyphs_.push_back(g);
    return true;
  }

  const HexGlyph* find(std::uint32_t code) const {
    auto at = std::lower_bound(glyphs_.begin(), glyphs_.end(), code,
                               [](const HexGlyph& g, std::uint32_t c) { return g.code < c; });
    return at != glyphs_.end() && at->code == code ? &*at : nullptr;
  }

  std::string family_;
  std::vector<HexGlyph> glyphs_;  // ascending by code
  std::vector<unsigned char> bits_;
  bool any_full_ = false;
};

bool claims_hex(std::string_view head, std::string_view name) {
  std::string_view line;
  if (!get_first_line(head, line)) return false;
  if (is_hex_line(line)) return true;
  // Under its name, a line that starts as a glyph line does, told by its
  // number when the rest breaks the shape.
  const std::size_t code = hex_run(line);
  return ends_with_ignoring_case(name, ".hex") && code > 0 && code < line.size() &&
         line[code] == ':';
}

std::unique_ptr<Source> open_hex_input(Input& input, int /*face*/, Status& error) {
  if (!read_whole_input(input, error)) return nullptr;
  auto source = std::make_unique<HexSource>(get_input_stem(input));
  if (!source->read(input.bytes, error)) return nullptr;
  return source;
}

}  // namespace

/// GNU Unifont's .hex text: the first line that is neither blank nor a
/// comment is a glyph line ("CODE:" and 32 or 64 hexadecimal digits), or,
/// under a name ending in .hex in any case, starts as one ("CODE:"). Read
/// whole; Unicode codes. One face.
extern const InputReader HEX_READER{"unifont .hex", "unifont (.hex)", true, claims_hex,
                                    open_hex_input};
