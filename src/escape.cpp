// Escaping names for one-line reports.
#include "escape.h"

#include <cstdint>
#include <cstdio>

#include "utf8_char.h"

namespace {

[[maybe_unused]] const char HEADER_KEYWORD[] = "$Header: src/escape.cpp 1.1 $";
[[maybe_unused]] const char REVISION_KEYWORD[] = "$Revision: 1.1 $";

// Whether a report writes the character `code_point` escaped: a control, or
// a mark that changes the direction of the text after it.
bool is_escaped(std::uint32_t code_point) {
  return code_point < 0x20 || (code_point >= 0x7F && code_point <= 0x9F) ||
         code_point == 0x061C || code_point == 0x200E || code_point == 0x200F ||
         (code_point >= 0x202A && code_point <= 0x202E) ||
         (code_point >= 0x2066 && code_point <= 0x2069);
}

void put_escaped(std::string& out, std::string_view bytes) {
  for (char c : bytes) {
    char escaped[8];
    std::snprintf(escaped, sizeof escaped, "\\x%02X", static_cast<unsigned char>(c));
    out += escaped;
  }
}

}  // namespace

std::string one_line(std::string_view text) {
  std::string out;
  while (!text.empty()) {
    std::uint32_t code_point = 0;
    std::size_t length = get_utf8_char(text, code_point);
    if (length == 0) {  // a byte of no character: C1 where it is 80-9F
      length = 1;
      code_point = static_cast<unsigned char>(text[0]);
      if (code_point > 0x9F) code_point = 0xA0;  // as it stands
    }
    if (is_escaped(code_point))
      put_escaped(out, text.substr(0, length));
    else
      out += text.substr(0, length);
    text.remove_prefix(length);
  }
  return out;
}

std::string escape_controls(std::string_view text) {
  std::string out;
  for (char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7F)
      put_escaped(out, std::string_view(&c, 1));
    else
      out += c;
  }
  return out;
}
