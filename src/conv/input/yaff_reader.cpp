// A yaff input: the plain-text bitmap font format people edit in any text
// editor, read with the standard library alone. The text, as this reader
// takes it:
//
//   The file is UTF-8 text with no control character but tab; a byte-order
//   mark at its start is skipped. A line ends at LF, CR LF or CR. A line
//   whose first character is '#' is a comment and is skipped wherever it
//   stands; a line of nothing but spaces and tabs is blank. Spaces and tabs
//   at the end of a line are no part of it.
//
//   file         = { property } { glyph }
//   property     = key ":" [ value ] { continuation }      key at column 0
//   continuation = indent text               the value goes on, until a
//                                            blank line or column 0
//   key          = key-char { key-char }, not starting with a digit,
//                  key-char = letter | digit | "_" | "-" | "."
//                  (of any case, "_" and "-" alike)
//   glyph        = label { label } rows [ blank { blank | glyph-property } ]
//   label        = ( code | character | tag ) ":"         at column 0
//   code         = number { "," number }     several numbers, each below
//                                            256, are the bytes of one code,
//                                            the first the highest
//   number       = digits | "0x" hex-digits | "0o" octal-digits
//   character    = "u+" hex-digits { "," "u+" hex-digits }
//                | "'" characters "'"
//   tag          = '"' text '"'
//   rows         = indent row { indent row }    one indent, one length
//   row          = ( "." | "@" ) { "." | "@" }  '@' a set dot, '.' a clear
//                | "-"                          a glyph of no dots
//   glyph-property = indent key ":" value { deeper continuation }
//
// Spaces may stand around the commas of a label. What the text means:
//
// - Properties read: name (else family), cell-size (WxH), encoding,
//   shift-up and left-bearing, and this tool's own fontx2.type (single or
//   double), fontx2.areas (START-END in hex, the areas in file order) and
//   fontx2.name (the name's bytes in hex, for a name that is not plain
//   ASCII); any other is ignored. A property after the first label is an
//   error.
// - A text with at least one code label is read as a FONTX2 font: each
//   glyph has the codes of its code labels, codes of 16 bits (8 under
//   fontx2.type single). A glyph with character labels only gets the code
//   of each character in the encoding (windows-932: its lowest Shift-JIS
//   code; unicode: its code point). A text of character labels only is a
//   font of characters, Unicode code points. A glyph whose labels give no
//   code (a tag, a sequence of characters, a character the encoding lacks)
//   is left out, and told in the warning. Two glyphs for one code are an
//   error.
// - The cell is cell-size, else the size of the first glyph with dots; at
//   most 255 x 255. A glyph of the cell's size fills it. A glyph narrower
//   or shorter than the cell is placed only where the text gives a
//   placement, shift-up or left-bearing, its own (among its properties) or
//   the font's: its left column left-bearing dots right of the cell's left
//   edge, its bottom row shift-up rows above the baseline, which lies the
//   font's shift-up below the cell's bottom (an unstated one is 0); a dot
//   placed outside the cell is an error. Without a placement it is an
//   error, as is a glyph wider or taller than the cell. A glyph of "-" is
//   a blank cell.
#include <algorithm>
#include <cstring>
#include <map>
#include <string_view>

#include "conv/conv_codes.h"
#include "conv/input/source.h"
#include "platform/files.h"

namespace {

[[maybe_unused]] const char HEADER_KEYWORD[] = "$Header: src/conv/input/yaff_reader.cpp 1.1 $";
[[maybe_unused]] const char REVISION_KEYWORD[] = "$Revision: 1.1 $";

constexpr int MAX_CELL = 255;  // a FONTX2 size is one byte

// The lines of a stream without their ends, counted from 1.
class LineReader {
 public:
  explicit LineReader(std::FILE* file) : file_(file), buffer_(1 << 16) {}

  /// The next line into `line`; false at the end of the stream.
  bool next(std::string& line) {
    line.clear();
    bool any = false;
    while (pos_ < size_ || fill()) {
      any = true;
      const char* start = buffer_.data() + pos_;
      const char* end = buffer_.data() + size_;
      const char* at = start;
      while (at < end && *at != '\n' && *at != '\r') ++at;
      line.append(start, at);
      pos_ = static_cast<std::size_t>(at - buffer_.data());
      if (at == end) continue;
      ++pos_;
      if (*at == '\r' && (pos_ < size_ || fill()) && buffer_[pos_] == '\n') ++pos_;
      ++number_;
      return true;
    }
    if (any) ++number_;
    return any;
  }

  int number() const { return number_; }
  bool failed() const { return std::ferror(file_) != 0; }

 private:
  bool fill() {
    pos_ = 0;
    size_ = std::fread(buffer_.data(), 1, buffer_.size(), file_);
    return size_ > 0;
  }

  std::FILE* file_;
  std::vector<char> buffer_;
  std::size_t pos_ = 0, size_ = 0;
  int number_ = 0;
};

bool is_space(char c) { return c == ' ' || c == '\t'; }

std::string_view trim(std::string_view text) {
  while (!text.empty() && is_space(text.front())) text.remove_prefix(1);
  while (!text.empty() && is_space(text.back())) text.remove_suffix(1);
  return text;
}

// "1 row", "2 rows".
std::string count(std::size_t n, const char* thing) {
  return std::to_string(n) + " " + thing + (n == 1 ? "" : "s");
}

std::string hex_byte(unsigned value) {
  char text[8];
  std::snprintf(text, sizeof text, "0x%02X", value);
  return text;
}

// Empty when `line` is UTF-8 text without control characters but tab; else
// the reason.
std::string check_text(std::string_view line) {
  for (std::size_t i = 0; i < line.size();) {
    auto byte = static_cast<unsigned char>(line[i]);
    if (byte < 0x80) {
      if ((byte < 0x20 && byte != '\t') || byte == 0x7F)
        return "a control character (" + hex_byte(byte) + ")";
      ++i;
      continue;
    }
    // The second byte's range depends on the first, so that no character
    // has two forms and none is a surrogate or lies above U+10FFFF.
    std::size_t more = 0;
    unsigned low = 0x80, high = 0xBF;
    if (byte >= 0xC2 && byte <= 0xDF) {
      more = 1;
    } else if (byte >= 0xE0 && byte <= 0xEF) {
      more = 2;
      if (byte == 0xE0) low = 0xA0;
      if (byte == 0xED) high = 0x9F;
    } else if (byte >= 0xF0 && byte <= 0xF4) {
      more = 3;
      if (byte == 0xF0) low = 0x90;
      if (byte == 0xF4) high = 0x8F;
    }
    bool valid = more > 0 && i + more < line.size();
    for (std::size_t k = 1; valid && k <= more; ++k) {
      auto next = static_cast<unsigned char>(line[i + k]);
      valid = k == 1 ? next >= low && next <= high : next >= 0x80 && next <= 0xBF;
    }
    if (!valid) return "not UTF-8 text (a byte " + hex_byte(byte) + ")";
    i += more + 1;
  }
  return "";
}

// The code points of text that check_text() passed.
std::vector<std::uint32_t> code_points(std::string_view text) {
  std::vector<std::uint32_t> out;
  for (std::size_t i = 0; i < text.size();) {
    auto byte = static_cast<unsigned char>(text[i]);
    int more = byte < 0x80 ? 0 : byte < 0xE0 ? 1 : byte < 0xF0 ? 2 : 3;
    std::uint32_t value = more == 0 ? byte : byte & (0x3Fu >> more);
    for (int k = 1; k <= more; ++k)
      value = value << 6 | (static_cast<unsigned char>(text[i + k]) & 0x3Fu);
    out.push_back(value);
    i += static_cast<std::size_t>(more) + 1;
  }
  return out;
}

// The first character of text that check_text() passed.
std::string first_char(std::string_view text) {
  std::size_t length = 1;
  while (length < text.size() && (static_cast<unsigned char>(text[length]) & 0xC0) == 0x80)
    ++length;
  return std::string(text.substr(0, length));
}

char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool is_key_char(char c) {
  c = lower(c);
  return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-' || c == '.';
}

// A property's key, in lower case with '_' as '-', and its value; false
// when `line` is no property.
bool split_property(std::string_view line, std::string& key, std::string_view& value) {
  std::size_t colon = line.find(':');
  if (colon == 0 || colon == std::string_view::npos) return false;
  key.clear();
  for (char c : line.substr(0, colon)) {
    if (!is_key_char(c)) return false;
    key += c == '_' ? '-' : lower(c);
  }
  value = trim(line.substr(colon + 1));
  return true;
}

bool is_label_start(std::string_view line) {
  char c = line[0];
  return (c >= '0' && c <= '9') || c == '\'' || c == '"' ||
         ((c == 'u' || c == 'U') && line.size() > 1 && line[1] == '+');
}

// The number that `digits` (of `base`) write; false when there are none,
// others, or the number passes 0xFFFFFFFF.
bool read_digits(std::string_view digits, unsigned base, std::uint64_t& value) {
  if (digits.empty()) return false;
  value = 0;
  for (char c : digits) {
    c = lower(c);
    unsigned d = c >= '0' && c <= '9' ? static_cast<unsigned>(c - '0')
                 : c >= 'a' && c <= 'f' ? static_cast<unsigned>(c - 'a' + 10)
                                        : 99;
    if (d >= base) return false;
    value = value * base + d;
    if (value > 0xFFFFFFFFu) return false;
  }
  return true;
}

// A number of a code label: decimal, 0x hexadecimal or 0o octal.
bool read_number(std::string_view text, std::uint64_t& value) {
  if (text.size() > 2 && text[0] == '0' && lower(text[1]) == 'x')
    return read_digits(text.substr(2), 16, value);
  if (text.size() > 2 && text[0] == '0' && lower(text[1]) == 'o')
    return read_digits(text.substr(2), 8, value);
  return read_digits(text, 10, value);
}

// A whole number of dots from -255 to 255, a sign allowed.
bool read_offset(std::string_view text, int& value) {
  bool negative = !text.empty() && text[0] == '-';
  if (!text.empty() && (text[0] == '-' || text[0] == '+')) text.remove_prefix(1);
  std::uint64_t n = 0;
  if (!read_digits(text, 10, n) || n > MAX_CELL) return false;
  value = negative ? -static_cast<int>(n) : static_cast<int>(n);
  return true;
}

// The items of a label between its commas, trimmed.
std::vector<std::string_view> items_of(std::string_view text) {
  std::vector<std::string_view> items;
  while (true) {
    std::size_t comma = text.find(',');
    items.push_back(trim(text.substr(0, comma)));
    if (comma == std::string_view::npos) return items;
    text.remove_prefix(comma + 1);
  }
}

// The words of a value, split at spaces and tabs.
std::vector<std::string_view> words_of(std::string_view text) {
  std::vector<std::string_view> words;
  while (!(text = trim(text)).empty()) {
    std::size_t end = text.find_first_of(" \t");
    words.push_back(text.substr(0, end));
    text = end == std::string_view::npos ? std::string_view() : text.substr(end);
  }
  return words;
}

enum class TextEncoding { NONE, SJIS, UNICODE };

// What an encoding property says of the code labels; an encoding this tool
// does not know leaves them codes without a stated meaning.
TextEncoding encoding_of(std::string_view value) {
  std::string name;
  for (char c : value) name += c == '_' ? '-' : lower(c);
  for (const char* sjis :
       {"windows-932", "windows-31j", "ms-kanji", "cp932", "ms932", "shift-jis", "sjis"})
    if (name == sjis) return TextEncoding::SJIS;
  for (const char* unicode : {"unicode", "ucs", "iso10646", "iso-10646", "iso10646-1", "utf-8"})
    if (name == unicode) return TextEncoding::UNICODE;
  return TextEncoding::NONE;
}

// A glyph being read: its labels, rows and placement.
struct TextGlyph {
  int line = 0;                      // of its first label
  std::string name;                  // its first label, as written
  std::vector<std::uint32_t> codes;  // of its code labels
  std::vector<std::uint32_t> chars;  // of its labels of one character
  std::string indent;
  std::string dots;                  // its rows, one after another
  int width = 0, height = 0;         // of its rows
  int rows_line = 0;                 // of its first row
  bool empty = false;                // "-"
  bool own_shift = false, own_bearing = false;
  int shift_up = 0, left_bearing = 0;
};

constexpr std::uint32_t BLANK = 0xFFFFFFFF;  // a glyph of no dots, in no bits

// A glyph read: its labels and where its cell's dots are.
struct Labels {
  int line;
  std::string name;
  std::vector<std::uint32_t> codes, chars;
  std::uint32_t bits;  // index of its cell in the bits, or BLANK
};

// A code of the font and its glyph.
struct Entry {
  std::uint32_t code;
  std::uint32_t bits;
  int line;  // of the glyph's first label
};

class YaffSource : public Source {
 public:
  bool read(std::FILE* file, std::string& error);

  SourceInfo info() const override { return info_; }

  std::vector<std::uint32_t> codes() override {
    std::vector<std::uint32_t> codes;
    codes.reserve(entries_.size());
    for (const Entry& e : entries_) codes.push_back(e.code);
    return codes;
  }

  bool set_size(int, int, int& ascent, int& descent, std::string&) override {
    ascent = ascent_;  // a glyph is its cell, standing on the text's baseline
    descent = cell_h_ - ascent_;
    return true;
  }

  int advance(std::uint32_t code) override { return find(code) != nullptr ? cell_w_ : 0; }

  bool glyph(std::uint32_t code, SourceGlyph& glyph, bool& found, std::string&) override {
    const Entry* entry = find(code);
    found = entry != nullptr;
    if (!found) return true;
    glyph.width = cell_w_;
    glyph.rows = cell_h_;
    glyph.left = 0;
    glyph.top = ascent_;
    glyph.advance = cell_w_;
    glyph.dots.assign(static_cast<std::size_t>(cell_w_) * cell_h_, 0);
    if (entry->bits == BLANK) return true;
    const unsigned char* bits = bits_.data() + std::size_t{entry->bits} * glyph_size_;
    for (int y = 0; y < cell_h_; ++y)
      for (int x = 0; x < cell_w_; ++x)
        glyph.dots[static_cast<std::size_t>(y) * cell_w_ + x] = get_glyph_dot(bits, row_bytes_, x, y);
    return true;
  }

 private:
  const Entry* find(std::uint32_t code) const {
    auto at = std::lower_bound(entries_.begin(), entries_.end(), code,
                               [](const Entry& e, std::uint32_t c) { return e.code < c; });
    return at != entries_.end() && at->code == code ? &*at : nullptr;
  }

  // Each returns false and fills in `error` at the first rule it finds
  // broken.
  bool take_property(const std::string& key, const std::vector<std::pair<int, std::string>>& value,
                     std::string& error);
  bool take_glyph_property(const std::string& key, std::string_view value, int line,
                           TextGlyph& glyph, std::string& error);
  bool take_label(std::string_view text, int line, TextGlyph& glyph, std::string& error);
  bool take_row(std::string_view indent, std::string_view row, int line, TextGlyph& glyph,
                std::string& error);
  bool set_cell(int width, int height, int line, std::string& error);
  bool end_glyph(TextGlyph& glyph, std::string& error);
  bool give_codes(std::string& error);

  static bool fail(int line, const std::string& reason, std::string& error) {
    error = "line " + std::to_string(line) + ": " + reason;
    return false;
  }

  SourceInfo info_;
  TextEncoding encoding_ = TextEncoding::NONE;
  int stated_type_ = -1;  // fontx2.type
  bool has_fontx2_name_ = false;
  std::string fontx2_name_;
  bool font_shift_ = false, font_bearing_ = false;
  int shift_up_ = 0, left_bearing_ = 0;
  int cell_w_ = 0, cell_h_ = 0, ascent_ = 0, row_bytes_ = 0;
  std::size_t glyph_size_ = 0;
  std::vector<Labels> glyphs_;
  std::vector<unsigned char> bits_;  // glyph_size_ bytes a glyph, FONTX2 rows
  std::vector<Entry> entries_;       // ascending by code
};

bool YaffSource::read(std::FILE* file, std::string& error) {
  LineReader lines(file);
  enum class State { PROPERTIES, LABELS, ROWS, AFTER_ROWS } state = State::PROPERTIES;
  std::string line, key;
  std::vector<std::pair<int, std::string>> value;  // of the property read, by line
  TextGlyph glyph;
  std::string property_indent;  // of the glyph property read, if any
  auto end_property = [&] {
    if (key.empty()) return true;
    bool taken = take_property(key, value, error);
    key.clear();
    return taken;
  };
  auto end_glyph_here = [&] {
    if (state == State::LABELS) return fail(glyph.line, "a label without a glyph", error);
    if (state == State::PROPERTIES) return end_property();
    bool ended = end_glyph(glyph, error);
    glyph = TextGlyph{};
    return ended;
  };
  while (lines.next(line)) {
    const int n = lines.number();
    std::string_view text = line;
    if (n == 1 && text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
    std::string reason = check_text(text);
    if (!reason.empty()) return fail(n, reason, error);
    while (!text.empty() && is_space(text.back())) text.remove_suffix(1);
    if (!text.empty() && text[0] == '#') continue;
    if (text.empty()) {  // a blank line ends a property and a glyph's rows
      if (state == State::PROPERTIES && !end_property()) return false;
      if (state == State::LABELS) return fail(glyph.line, "a label without a glyph", error);
      if (state == State::ROWS) state = State::AFTER_ROWS;
      property_indent.clear();
      continue;
    }
    if (is_space(text[0])) {
      std::size_t at = text.find_first_not_of(" \t");
      std::string_view indent = text.substr(0, at), rest = text.substr(at);
      std::string glyph_key;
      std::string_view glyph_value;
      switch (state) {
        case State::PROPERTIES:
          if (key.empty())
            return fail(n, "an indented line that belongs to no property or glyph", error);
          value.emplace_back(n, std::string(rest));
          break;
        case State::LABELS:
          state = State::ROWS;
          [[fallthrough]];
        case State::ROWS:
          if (!take_row(indent, rest, n, glyph, error)) return false;
          break;
        case State::AFTER_ROWS:
          if (split_property(rest, glyph_key, glyph_value)) {
            if (!take_glyph_property(glyph_key, glyph_value, n, glyph, error)) return false;
            property_indent = indent;
          } else if (property_indent.empty() || indent.size() <= property_indent.size()) {
            return fail(n, "a glyph row after the blank line that ends the glyph's rows", error);
          }  // else the value of the glyph property goes on: ignored with it
          break;
      }
      continue;
    }
    if (is_label_start(text)) {
      if (state != State::LABELS && !end_glyph_here()) return false;
      state = State::LABELS;
      if (!take_label(text, n, glyph, error)) return false;
      continue;
    }
    std::string new_key;
    std::string_view new_value;
    if (!split_property(text, new_key, new_value))
      return fail(n, "neither a property nor a label (nor a comment, which starts with '#')", error);
    if (state == State::LABELS) return fail(glyph.line, "a label without a glyph", error);
    if (state != State::PROPERTIES)
      return fail(n, "property '" + std::string(text.substr(0, text.find(':'))) +
                         "' after a glyph: the properties come first", error);
    if (!end_property()) return false;
    key = new_key;
    value.assign(1, {n, std::string(new_value)});
  }
  if (lines.failed()) {
    error = "read error: " + last_system_error();
    return false;
  }
  if (!end_glyph_here()) return false;
  if (cell_w_ == 0)
    return fail(std::max(1, lines.number()), "no cell-size, and no glyph of dots to take the cell from",
                error);
  return give_codes(error);
}

bool YaffSource::take_property(const std::string& key,
                               const std::vector<std::pair<int, std::string>>& value,
                               std::string& error) {
  const int line = value.front().first;
  std::string text;
  for (const auto& part : value)
    if (!part.second.empty()) text += (text.empty() ? "" : " ") + part.second;
  if (key == "name" || (key == "family" && info_.family.empty())) {
    info_.family = text;
  } else if (key == "encoding") {
    encoding_ = encoding_of(text);
  } else if (key == "cell-size") {
    std::size_t x = text.find_first_of("xX ");
    std::uint64_t w = 0, h = 0;
    if (x == std::string::npos || !read_digits(trim(std::string_view(text).substr(0, x)), 10, w) ||
        !read_digits(trim(std::string_view(text).substr(x + 1)), 10, h))
      return fail(line, "cell-size '" + text + "': give WxH in dots", error);
    return set_cell(static_cast<int>(std::min<std::uint64_t>(w, 99999)),
                    static_cast<int>(std::min<std::uint64_t>(h, 99999)), line, error);
  } else if (key == "shift-up" || key == "left-bearing") {
    bool shift = key == "shift-up";
    if (!read_offset(text, shift ? shift_up_ : left_bearing_))
      return fail(line, key + " '" + text + "': give a whole number of dots", error);
    (shift ? font_shift_ : font_bearing_) = true;
  } else if (key == "fontx2.type") {
    if (text != "single" && text != "double")
      return fail(line, "fontx2.type '" + text + "': give single or double", error);
    stated_type_ = text == "single" ? FONT_TYPE_SINGLE : FONT_TYPE_DOUBLE;
  } else if (key == "fontx2.name") {
    fontx2_name_.clear();
    for (std::string_view word : words_of(text)) {
      std::uint64_t byte = 0;
      if (fontx2_name_.size() == 8 || !read_digits(word, 16, byte) || byte == 0 || byte > 0xFF)
        return fail(line, "fontx2.name '" + text + "': give up to 8 bytes in hex, none 00", error);
      fontx2_name_ += static_cast<char>(byte);
    }
    has_fontx2_name_ = true;
  } else if (key == "fontx2.areas") {
    info_.areas.clear();
    for (const auto& [at, part] : value)
      for (std::string_view area : words_of(part)) {
        std::size_t dash = area.find('-');
        std::uint64_t start = 0, end = 0;
        bool valid = read_digits(area.substr(0, dash), 16, start) &&
                     read_digits(dash == std::string_view::npos ? area : area.substr(dash + 1), 16,
                                 end) &&
                     end <= 0xFFFF && start <= end + 1;
        if (!valid)
          return fail(at, "fontx2.areas: '" + std::string(area) +
                              "' is no area START-END of hexadecimal codes", error);
        if (info_.areas.size() == MAX_AREAS)
          return fail(at, "fontx2.areas: more than 255 areas", error);
        info_.areas.push_back({static_cast<std::uint16_t>(start), static_cast<std::uint16_t>(end)});
      }
  }
  return true;
}

bool YaffSource::take_glyph_property(const std::string& key, std::string_view value, int line,
                                     TextGlyph& glyph, std::string& error) {
  if (key != "shift-up" && key != "left-bearing") return true;
  bool shift = key == "shift-up";
  if (!read_offset(value, shift ? glyph.shift_up : glyph.left_bearing))
    return fail(line, key + " '" + std::string(value) + "': give a whole number of dots", error);
  (shift ? glyph.own_shift : glyph.own_bearing) = true;
  return true;
}

bool YaffSource::set_cell(int width, int height, int line, std::string& error) {
  const std::string size = std::to_string(width) + " x " + std::to_string(height);
  if (width < 1 || height < 1) return fail(line, "a cell of " + size + " dots holds no dot", error);
  if (width > MAX_CELL || height > MAX_CELL)
    return fail(line, "a cell of " + size + " dots is larger than FONTX2 holds (255 x 255)", error);
  cell_w_ = width;
  cell_h_ = height;
  row_bytes_ = row_bytes_of(static_cast<std::uint8_t>(width));
  glyph_size_ = glyph_size_of(static_cast<std::uint8_t>(width), static_cast<std::uint8_t>(height));
  return true;
}

bool YaffSource::take_label(std::string_view text, int line, TextGlyph& glyph,
                            std::string& error) {
  if (text.size() < 2 || text.back() != ':')
    return fail(line, "a label ends with ':', and nothing follows it on its line", error);
  text.remove_suffix(1);
  const std::string label(text);
  if (glyph.name.empty()) {
    glyph.name = label;
    glyph.line = line;
  }
  if (text[0] == '"') {
    if (text.size() < 2 || text.back() != '"')
      return fail(line, "tag label " + label + " does not end with '\"'", error);
    return true;  // a name, and no code
  }
  if (text[0] == '\'') {
    if (text.size() < 3 || text.back() != '\'')
      return fail(line, "character label " + label + " is not characters in quotes", error);
    std::vector<std::uint32_t> chars = code_points(text.substr(1, text.size() - 2));
    if (chars.size() == 1) glyph.chars.push_back(chars[0]);
    return true;  // several characters are a sequence, which has no code
  }
  std::vector<std::string_view> items = items_of(text);
  if (text[0] == 'u' || text[0] == 'U') {
    for (std::string_view item : items) {
      std::uint64_t value = 0;
      if (item.size() < 3 || lower(item[0]) != 'u' || item[1] != '+' || item.size() > 8 ||
          !read_digits(item.substr(2), 16, value) || value > 0x10FFFF ||
          (value >= 0xD800 && value <= 0xDFFF))
        return fail(line, "character label " + label + ": '" + std::string(item) +
                              "' is not u+ and the hexadecimal digits of a character", error);
      if (items.size() == 1) glyph.chars.push_back(static_cast<std::uint32_t>(value));
    }
    return true;
  }
  std::uint64_t code = 0;
  for (std::string_view item : items) {
    std::uint64_t value = 0;
    if (!read_number(item, value))
      return fail(line, "code label " + label + ": '" + std::string(item) +
                            "' is not a number (decimal, 0x hexadecimal or 0o octal)", error);
    if (items.size() > 1 && value > 0xFF)
      return fail(line, "code label " + label + ": '" + std::string(item) +
                            "' is above 255, and the numbers of a code are its bytes", error);
    code = items.size() > 1 ? (code << 8 | value) : value;
  }
  if (items.size() > 2 || code > 0xFFFF)
    return fail(line, "code " + label + " does not fit FONTX2, whose codes end at 0xffff", error);
  if (stated_type_ == FONT_TYPE_SINGLE && code > 0xFF)
    return fail(line, "code " + label + " does not fit fontx2.type single, whose codes end at 0xff",
                error);
  glyph.codes.push_back(static_cast<std::uint32_t>(code));
  return true;
}

bool YaffSource::take_row(std::string_view indent, std::string_view row, int line,
                          TextGlyph& glyph, std::string& error) {
  if (glyph.empty) return fail(line, "a row after '-', a glyph of no dots", error);
  if (glyph.height == 0) {
    glyph.indent = indent;
    glyph.rows_line = line;
    if (row == "-") {
      glyph.empty = true;
      return true;
    }
  } else if (indent != glyph.indent) {
    return fail(line, "a row indented unlike the glyph's first row", error);
  }
  std::size_t bad = 0;
  while (bad < row.size() && (row[bad] == '.' || row[bad] == '@')) ++bad;
  if (bad < row.size()) {
    std::string key;
    std::string_view value;
    if (split_property(row, key, value))
      return fail(line, "glyph property '" + std::string(row.substr(0, row.find(':'))) +
                            "' among the rows: a blank line goes before it", error);
    return fail(line, "'" + first_char(row.substr(bad)) +
                          "' in a glyph row: a row is '.' (a clear dot) and '@' (a set one)", error);
  }
  if (glyph.height > 0 && row.size() != static_cast<std::size_t>(glyph.width))
    return fail(line, "a row of " + count(row.size(), "dot") + " after rows of " +
                          std::to_string(glyph.width), error);
  if (cell_w_ > 0 && row.size() > static_cast<std::size_t>(cell_w_))
    return fail(line, "a row of " + count(row.size(), "dot") + " in a cell " +
                          std::to_string(cell_w_) + " wide", error);
  if (cell_h_ > 0 && glyph.height == cell_h_)
    return fail(line, "more rows than the cell's " + std::to_string(cell_h_), error);
  if (row.size() > MAX_CELL || glyph.height == MAX_CELL)
    return fail(line, "a glyph larger than FONTX2 holds (255 x 255 dots)", error);
  glyph.dots.append(row);
  glyph.width = static_cast<int>(row.size());
  ++glyph.height;
  return true;
}

bool YaffSource::end_glyph(TextGlyph& glyph, std::string& error) {
  const int width = glyph.width, height = glyph.height;
  if (cell_w_ == 0 && !glyph.empty && !set_cell(width, height, glyph.rows_line, error)) return false;
  Labels labels{glyph.line, std::move(glyph.name), std::move(glyph.codes), std::move(glyph.chars),
                BLANK};
  if (glyph.empty) {
    glyphs_.push_back(std::move(labels));
    return true;
  }
  const bool placed = font_shift_ || font_bearing_ || glyph.own_shift || glyph.own_bearing;
  if (!placed && width != cell_w_)
    return fail(glyph.rows_line, "a row of " + count(width, "dot") + " in a cell " +
                                     std::to_string(cell_w_) +
                                     " wide, and no shift-up or left-bearing to place it", error);
  if (!placed && height != cell_h_)
    return fail(glyph.line, "a glyph of " + count(height, "row") + " in a cell " +
                                std::to_string(cell_h_) +
                                " tall, and no shift-up or left-bearing to place it", error);
  labels.bits = static_cast<std::uint32_t>(bits_.size() / glyph_size_);
  bits_.resize(bits_.size() + glyph_size_, 0);
  unsigned char* bits = bits_.data() + std::size_t{labels.bits} * glyph_size_;
  // The cell's column and row of the glyph's top left dot.
  const int left = glyph.own_bearing ? glyph.left_bearing : left_bearing_;
  const int top = cell_h_ + shift_up_ - (glyph.own_shift ? glyph.shift_up : shift_up_) - height;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      if (glyph.dots[static_cast<std::size_t>(y) * width + x] != '@') continue;
      int column = left + x, row = top + y;
      if (column < 0 || column >= cell_w_ || row < 0 || row >= cell_h_)
        return fail(glyph.line, "its shift-up and left-bearing put a dot of the glyph outside the cell",
                    error);
      set_glyph_dot(bits, row_bytes_, column, row);
    }
  glyphs_.push_back(std::move(labels));
  return true;
}

bool YaffSource::give_codes(std::string& error) {
  const bool code_labels = std::any_of(glyphs_.begin(), glyphs_.end(),
                                       [](const Labels& g) { return !g.codes.empty(); });
  // The lowest Shift-JIS code of each character, for glyphs of character
  // labels only in a text of windows-932 codes.
  std::map<std::uint32_t, std::uint32_t> sjis;
  if (code_labels && encoding_ == TextEncoding::SJIS &&
      std::any_of(glyphs_.begin(), glyphs_.end(),
                  [](const Labels& g) { return g.codes.empty() && !g.chars.empty(); }))
    for (bool double_byte : {false, true})
      if (!double_byte || stated_type_ != FONT_TYPE_SINGLE)
        for (const CodeChar& c : get_cp932_table(double_byte)) sjis.emplace(c.code_point, c.code);

  int left_out = 0;
  const Labels* first_left_out = nullptr;
  for (const Labels& g : glyphs_) {
    std::vector<std::uint32_t> codes = code_labels ? g.codes : g.chars;
    if (code_labels && codes.empty())
      for (std::uint32_t c : g.chars) {
        if (encoding_ == TextEncoding::UNICODE) codes.push_back(c);
        auto found = sjis.find(c);
        if (encoding_ == TextEncoding::SJIS && found != sjis.end()) codes.push_back(found->second);
      }
    if (codes.empty() && left_out++ == 0) first_left_out = &g;
    for (std::uint32_t code : codes) entries_.push_back({code, g.bits, g.line});
  }
  std::stable_sort(entries_.begin(), entries_.end(),
                   [](const Entry& a, const Entry& b) { return a.code < b.code; });
  // A code given twice by one glyph is one; by two glyphs, an error at the
  // first line where a code comes again.
  Entry again{0, 0, 0}, first{0, 0, 0};
  std::size_t kept = 0;
  for (std::size_t i = 0; i < entries_.size(); ++i) {
    if (kept > 0 && entries_[kept - 1].code == entries_[i].code) {
      bool other_glyph = entries_[kept - 1].line != entries_[i].line;
      if (other_glyph && (again.line == 0 || entries_[i].line < again.line)) {
        again = entries_[i];
        first = entries_[kept - 1];
      }
      continue;
    }
    entries_[kept++] = entries_[i];
  }
  if (again.line != 0) {
    char code[24];
    if (!code_labels)
      std::snprintf(code, sizeof code, "u+%04x", again.code);
    else if (again.code <= 0xFF || encoding_ == TextEncoding::UNICODE)
      std::snprintf(code, sizeof code, again.code <= 0xFF ? "0x%02x" : "0x%04x", again.code);
    else
      std::snprintf(code, sizeof code, "0x%02x, 0x%02x", again.code >> 8, again.code & 0xFF);
    return fail(again.line, std::string("a second glyph for ") + code + " (the first at line " +
                                std::to_string(first.line) + ")", error);
  }
  entries_.resize(kept);

  info_.yaff = true;
  info_.width = cell_w_;
  info_.height = cell_h_;
  if (has_fontx2_name_) info_.family = fontx2_name_;
  // Code labels are a FONTX2 font's codes, but in Unicode.
  info_.fontx2 = code_labels && encoding_ != TextEncoding::UNICODE;
  info_.unicode = !info_.fontx2;
  info_.fontx2_type = stated_type_ >= 0                                        ? stated_type_
                      : !entries_.empty() && entries_.back().code > 0xFF ? FONT_TYPE_DOUBLE
                                                                             : FONT_TYPE_SINGLE;
  if (!code_labels) info_.areas.clear();  // they would be codes of no label
  ascent_ = cell_h_ + std::clamp(shift_up_, -cell_h_, 0);
  if (left_out > 0)
    info_.warning = "line " + std::to_string(first_left_out->line) + ": glyph " +
                    first_left_out->name +
                    (left_out > 1 ? " and " + std::to_string(left_out - 1) + " more have" : " has") +
                    " no code: left out";
  return true;
}

}  // namespace

std::unique_ptr<Source> open_yaff_source(std::FILE* file, std::string& error) {
  auto source = std::make_unique<YaffSource>();
  std::rewind(file);
  bool read = source->read(file, error);
  close_file(file);
  if (!read) return nullptr;
  return source;
}
