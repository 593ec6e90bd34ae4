// UTF-8, both ways: what a cut character is, and the encoder. The decoder
// itself is defined in utf8.h.
#include "text/utf8.h"

#include <cstdio>

#include "escape.h"

namespace {

// Turns code points into UTF-8 and tells whether bytes are the start of a cut character. utf8_of()
// encodes through put_utf8() and lets one_line() escape the result, while quote_char() leaves a
// whole character's bytes unescaped. No state is kept between calls.
[[maybe_unused]] const char HEADER_KEYWORD[] = "$Header: src/text/utf8.cpp 1.1 $";
[[maybe_unused]] const char REVISION_KEYWORD[] = "$Revision: 1.1 $";

}  // namespace

bool is_utf8_start(std::string_view bytes) {
  if (bytes.empty()) return false;
  const utf8_detail::Lead lead = utf8_detail::lead_of(static_cast<unsigned char>(bytes[0]));
  // A complete sequence is no cut start: E3 81 passes (two bytes, two must follow the lead), E3 81
  // 82 does not.
  if (lead.more == 0 || bytes.size() > lead.more) return false;
  for (std::size_t k = 1; k < bytes.size(); ++k) {
    const auto next = static_cast<unsigned char>(bytes[k]);
    // The lead narrows only the first following byte, so E0 80, an overlong form, is refused
    // without waiting for its third byte.
    if (k == 1 ? next < lead.low || next > lead.high : next < 0x80 || next > 0xBF) return false;
  }
  return true;
}

void put_utf8(std::string& out, std::uint32_t code_point) {
  if (code_point < 0x80) {
    out += static_cast<char>(code_point);
  } else if (code_point < 0x800) {
    out += static_cast<char>(0xC0 | code_point >> 6);
    out += static_cast<char>(0x80 | (code_point & 0x3F));
  } else if (code_point < 0x10000) {
    // U+3042 gives E3 81 82: its top 4 bits, then 6 and 6.
    out += static_cast<char>(0xE0 | code_point >> 12);
    out += static_cast<char>(0x80 | (code_point >> 6 & 0x3F));
    out += static_cast<char>(0x80 | (code_point & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | code_point >> 18);
    out += static_cast<char>(0x80 | (code_point >> 12 & 0x3F));
    out += static_cast<char>(0x80 | (code_point >> 6 & 0x3F));
    out += static_cast<char>(0x80 | (code_point & 0x3F));
  }
}

std::string utf8_of(std::uint32_t code_point) {
  std::string out;
  put_utf8(out, code_point);
  return one_line(out);
}

std::string quote_char(std::string_view bytes) {
  std::uint32_t code_point = 0;
  if (std::size_t length = get_utf8_char(bytes, code_point); length > 0)
    return std::string(bytes.substr(0, length));
  char escaped[8];
  // Without the unsigned cast a negative char would be sign-extended and print more than two
  // digits.
  std::snprintf(escaped, sizeof escaped, "\\x%02X", static_cast<unsigned char>(bytes[0]));
  return escaped;
}
