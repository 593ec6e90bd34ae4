// UTF-8, both ways. The decoder takes only the well-formed sequences: the
// range of the byte after the lead depends on the lead, so that no
// character has two forms, none is a surrogate and none lies above
// U+10FFFF; every later byte is a continuation byte, 80-BF.
#include "text/utf8.h"

#include "text/escape.h"

namespace {

[[maybe_unused]] const char HEADER_KEYWORD[] = "$Header: src/text/utf8.cpp 1.1 $";
[[maybe_unused]] const char REVISION_KEYWORD[] = "$Revision: 1.1 $";

// What a lead byte starts: the bytes that follow it, the range of the first
// of them, and the lead's own bits of the code point.
struct Lead {
  std::size_t more = 0;  // 0: no lead byte
  unsigned low = 0x80, high = 0xBF;
  std::uint32_t bits = 0;
};

Lead lead_of(unsigned byte) {
  Lead lead;
  if (byte >= 0xC2 && byte <= 0xDF) {
    lead.more = 1;
    lead.bits = byte & 0x1F;
  } else if (byte >= 0xE0 && byte <= 0xEF) {
    lead.more = 2;
    lead.bits = byte & 0x0F;
    if (byte == 0xE0) lead.low = 0xA0;   // below: an overlong form
    if (byte == 0xED) lead.high = 0x9F;  // above: a surrogate
  } else if (byte >= 0xF0 && byte <= 0xF4) {
    lead.more = 3;
    lead.bits = byte & 0x07;
    if (byte == 0xF0) lead.low = 0x90;   // below: an overlong form
    if (byte == 0xF4) lead.high = 0x8F;  // above: past U+10FFFF
  }
  return lead;
}

}  // namespace

std::size_t get_utf8_char(std::string_view bytes, std::uint32_t& code_point) {
  if (bytes.empty()) return 0;
  const auto first = static_cast<unsigned char>(bytes[0]);
  if (first < 0x80) {
    code_point = first;
    return 1;
  }
  const Lead lead = lead_of(first);
  if (lead.more == 0 || bytes.size() <= lead.more) return 0;
  std::uint32_t value = lead.bits;
  for (std::size_t k = 1; k <= lead.more; ++k) {
    const auto next = static_cast<unsigned char>(bytes[k]);
    const bool in_range =
        k == 1 ? next >= lead.low && next <= lead.high : next >= 0x80 && next <= 0xBF;
    if (!in_range) return 0;
    value = value << 6 | (next & 0x3Fu);
  }
  code_point = value;
  return lead.more + 1;
}

bool is_utf8_start(std::string_view bytes) {
  if (bytes.empty()) return false;
  const Lead lead = lead_of(static_cast<unsigned char>(bytes[0]));
  if (lead.more == 0 || bytes.size() > lead.more) return false;
  for (std::size_t k = 1; k < bytes.size(); ++k) {
    const auto next = static_cast<unsigned char>(bytes[k]);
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
