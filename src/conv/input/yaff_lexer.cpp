// The words of yaff text: lines, the text check, keys, labels, numbers.
#include "conv/input/yaff_lexer.h"

#include <algorithm>
#include <cstdio>

#include "platform/files.h"
#include "text/ascii.h"
#include "text/utf8.h"

namespace {

// Cuts yaff text into lines and takes those lines apart into keys, values, labels and numbers.
// YaffLines::next() drives the reading: it refills rest_ through fill(), cuts at a line end with
// end_line(), and gathers a line that crosses blocks in long_line_. Bytes are checked by
// check_text_from() before a line is handed on, if the caller asks. The functions after it keep no
// state, and those that give string_views point into the caller's bytes, so their results last no
// longer than the line they came from.
[[maybe_unused]] const char HEADER_KEYWORD[] = "$Header: src/conv/input/yaff_lexer.cpp 1.1 $";
[[maybe_unused]] const char REVISION_KEYWORD[] = "$Revision: 1.1 $";

constexpr int MAX_OFFSET = 255;  // a FONTX2 size is one byte

std::string hex_byte(unsigned value) {
  char text[8];
  std::snprintf(text, sizeof text, "0x%02X", value);
  return text;
}

bool is_key_char(char c) {
  c = to_ascii_lower(c);
  return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-' || c == '.';
}

}  // namespace

bool YaffLines::fill(Status& reason) {
  if (file_ == nullptr) return false;
  const std::size_t n = std::fread(block_.data(), 1, block_.size(), file_);
  // A read that brings some bytes before failing counts as a success here, so those bytes are used
  // first; the error is told by a later call that reads nothing.
  if (n == 0 && std::ferror(file_) != 0) reason = Status::read_error(last_system_error());
  rest_ = std::string_view(block_.data(), n);
  return n > 0;
}

bool YaffLines::pass_lf_after_cr() {
  if (!after_cr_) return false;
  after_cr_ = false;
  if (rest_[0] != '\n') return false;
  rest_.remove_prefix(1);
  return true;
}

bool YaffLines::end_line(std::string_view& line, bool spans) {
  const std::size_t end = rest_.find_first_of("\r\n");
  if (end == std::string_view::npos) return false;
  if (spans) long_line_.append(rest_.substr(0, end));
  line = spans ? std::string_view(long_line_) : rest_.substr(0, end);
  const bool cr_lf = rest_[end] == '\r' && end + 1 < rest_.size() && rest_[end + 1] == '\n';
  // A CR that is the block's last byte leaves open whether a LF follows. Reading on to find out
  // would overwrite block_, which `line` may still point into, so the question waits for the next
  // call: "a\r" then "\nb" gives "a" and "b", with no empty line between.
  after_cr_ = rest_[end] == '\r' && end + 1 == rest_.size();
  rest_.remove_prefix(end + (cr_lf ? 2 : 1));
  return true;
}

bool YaffLines::next(std::string_view& line, bool check, Status& reason) {
  reason = Status();
  long_line_.clear();
  bool spans = false;  // the line is long_line_, of several blocks
  std::size_t checked = 0;
  // What of a line is checked as it comes: no more than a line may hold
  // and one byte past it, so that a line too long is told as such.
  auto check_part = [&](std::string_view bytes, bool whole) {
    // With `check` off the bytes pass unread, but the length limit further down still holds.
    if (!check) return true;
    std::string fault = check_text_from(bytes.substr(0, MAX_YAFF_LINE + 1), checked, whole);
    if (!fault.empty()) reason = Status::format_error(fault);
    return fault.empty();
  };
  while (true) {
    if (rest_.empty() && !fill(reason)) {
      if (!reason.ok()) {
        ++number_;
        return false;
      }
      // Text gathered from earlier blocks is still a last line, though no line end followed it.
      if (!spans) return false;  // the text's end
      line = long_line_;
      break;
    }
    // Loops again rather than going on, because the LF may have been the only byte in rest_, which
    // then needs a refill.
    if (pass_lf_after_cr()) continue;
    if (end_line(line, spans)) break;
    if (file_ == nullptr) {  // in memory: the last line, without an end
      line = rest_;
      rest_ = {};
      break;
    }
    // The bytes must be copied before the next fill() overwrites block_. The size test below keeps
    // long_line_ to at most two blocks.
    long_line_.append(rest_);
    rest_ = {};
    spans = true;
    if (!check_part(long_line_, false)) {
      ++number_;
      return false;
    }
    if (long_line_.size() > MAX_YAFF_LINE) {
      line = long_line_;
      break;
    }
  }
  ++number_;
  // An overlong line is checked as not whole, since the cut at MAX_YAFF_LINE + 1 bytes may split a
  // character; that would otherwise be told as bad UTF-8 instead of as a line too long.
  if (!check_part(line, line.size() <= MAX_YAFF_LINE)) return false;
  if (line.size() > MAX_YAFF_LINE) {
    reason = Status::format_error("a line of more than " + std::to_string(MAX_YAFF_LINE) +
                                  " bytes, longer than any glyph row or value");
    return false;
  }
  return true;
}

std::string_view trim(std::string_view text) {
  while (!text.empty() && is_space(text.front())) text.remove_prefix(1);
  while (!text.empty() && is_space(text.back())) text.remove_suffix(1);
  return text;
}

std::string check_text_from(std::string_view line, std::size_t& at, bool whole) {
  while (at < line.size()) {
    const auto byte = static_cast<unsigned char>(line[at]);
    if ((byte < 0x20 && byte != '\t') || byte == 0x7F)
      return "a control character (" + hex_byte(byte) + ")";
    std::uint32_t code_point = 0;
    const std::size_t length = get_utf8_char(line.substr(at), code_point);
    if (length == 0) {
      // A block may end inside a character, as after the 0xC3 of "é". `at` stays on that byte, so
      // the next call decodes it again with its remaining bytes.
      if (!whole && is_utf8_start(line.substr(at))) return "";  // the rest comes later
      return "not UTF-8 text (a byte " + hex_byte(byte) + ")";
    }
    at += length;
  }
  return "";
}

std::vector<std::uint32_t> code_points(std::string_view text) {
  std::vector<std::uint32_t> out;
  std::uint32_t code_point = 0;
  while (std::size_t length = get_utf8_char(text, code_point)) {
    out.push_back(code_point);
    text.remove_prefix(length);
  }
  return out;
}

std::string first_char(std::string_view text) {
  std::uint32_t code_point = 0;
  return std::string(text.substr(0, get_utf8_char(text, code_point)));
}

bool split_property(std::string_view line, std::string& key, std::string_view& value) {
  // The first colon splits, so "Foo_Bar: a:b" gives the key "foo-bar" and the value "a:b". A space
  // before the colon makes the line no property. `key` may be left partly filled on failure.
  std::size_t colon = line.find(':');
  if (colon == 0 || colon == std::string_view::npos) return false;
  key.clear();
  for (char c : line.substr(0, colon)) {
    if (!is_key_char(c)) return false;
    key += c == '_' ? '-' : to_ascii_lower(c);
  }
  value = trim(line.substr(colon + 1));
  return true;
}

bool is_label_start(std::string_view line) {
  char c = line[0];
  return (c >= '0' && c <= '9') || c == '\'' || c == '"' ||
         ((c == 'u' || c == 'U') && line.size() > 1 && line[1] == '+');
}

bool is_old_label(std::string_view line) {
  if (line.size() < 2 || line.back() != ':') return false;
  line.remove_suffix(1);
  std::uint32_t code_point = 0;
  const std::size_t first = get_utf8_char(line, code_point);
  // One character of any byte length passes, such as "é:", but not "5:". Longer tags must be key
  // characters throughout.
  if (first == line.size()) return !(line[0] >= '0' && line[0] <= '9') && !is_space(line[0]);
  return std::all_of(line.begin(), line.end(), is_key_char);
}

bool is_row_text(std::string_view text) {
  return text == "-" || (!text.empty() && text.find_first_not_of(".@") == std::string_view::npos);
}

std::string_view unquote(std::string_view value) {
  // The size test keeps a lone quote from counting as both ends. One pair at most is removed.
  if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
    return value.substr(1, value.size() - 2);
  return value;
}

// With a limit of 4, "aéé" (1 + 2 + 2 bytes) gives "aé": the second "é" would reach 5.
std::string_view cut_at_char(std::string_view text, std::size_t limit) {
  std::size_t end = 0;
  std::uint32_t code_point = 0;
  while (end < text.size()) {
    std::size_t length = get_utf8_char(text.substr(end), code_point);
    // Without this step of one byte the loop would never move past a bad byte.
    if (length == 0) length = 1;  // not UTF-8: a byte a character
    if (end + length > limit) break;
    end += length;
  }
  return text.substr(0, end);
}

bool read_digits(std::string_view digits, unsigned base, std::uint64_t& value) {
  if (digits.empty()) return false;
  value = 0;
  for (char c : digits) {
    c = to_ascii_lower(c);
    // 99 is above any base allowed, so a character that is no digit fails the same test as a digit
    // too large for the base.
    unsigned d = c >= '0' && c <= '9'   ? static_cast<unsigned>(c - '0')
                 : c >= 'a' && c <= 'f' ? static_cast<unsigned>(c - 'a' + 10)
                                        : 99;
    if (d >= base) return false;
    value = value * base + d;
    // Tested at each digit, so the value before a step is at most 0xFFFFFFFF and times 16 plus 15
    // cannot overflow 64 bits, however long the text.
    if (value > 0xFFFFFFFFu) return false;
  }
  return true;
}

bool read_number(std::string_view text, std::uint64_t& value) {
  // "0x1F" gives 31 and "0o17" gives 15, while "010" is decimal 10. A bare "0x" falls through to
  // decimal and is refused at the 'x'.
  if (text.size() > 2 && text[0] == '0' && to_ascii_lower(text[1]) == 'x')
    return read_digits(text.substr(2), 16, value);
  if (text.size() > 2 && text[0] == '0' && to_ascii_lower(text[1]) == 'o')
    return read_digits(text.substr(2), 8, value);
  return read_digits(text, 10, value);
}

bool read_offset(std::string_view text, int& value) {
  bool negative = !text.empty() && text[0] == '-';
  // One sign is taken off, so "+-3" fails at its '-'. `value` is left as it was on failure.
  if (!text.empty() && (text[0] == '-' || text[0] == '+')) text.remove_prefix(1);
  std::uint64_t n = 0;
  if (!read_digits(text, 10, n) || n > MAX_OFFSET) return false;
  value = negative ? -static_cast<int>(n) : static_cast<int>(n);
  return true;
}

std::vector<std::string_view> items_of(std::string_view text) {
  std::vector<std::string_view> items;
  while (true) {
    std::size_t comma = text.find(',');
    // Empty items are kept: "a,,b" gives three, and empty text gives one empty item.
    items.push_back(trim(text.substr(0, comma)));
    if (comma == std::string_view::npos) return items;
    text.remove_prefix(comma + 1);
  }
}

std::vector<std::string_view> words_of(std::string_view text) {
  std::vector<std::string_view> words;
  // Trimming on each pass swallows runs of spaces and tabs, so no word is empty and blank text
  // gives no words.
  while (!(text = trim(text)).empty()) {
    std::size_t end = text.find_first_of(" \t");
    words.push_back(text.substr(0, end));
    text = end == std::string_view::npos ? std::string_view() : text.substr(end);
  }
  return words;
}
