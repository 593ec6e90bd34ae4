// The UTF-8 decoder of every tool: text/utf8.h gives it to the converter
// and the viewer with the encoder; it stands here, in the core, so that the
// merge's reports (escape.h) read names with the same rules.
#ifndef VINDREL_UTF8_CHAR_H_
#define VINDREL_UTF8_CHAR_H_

#include <cstddef>
#include <cstdint>
#include <string_view>

// Version keywords of this header.
inline constexpr char UTF8_CHAR_H_HEADER_KEYWORD[] = "$Header: src/utf8_char.h 1.1 $";
inline constexpr char UTF8_CHAR_H_REVISION_KEYWORD[] = "$Revision: 1.1 $";

// The decoder is defined here, so that the loops that read text a character
// at a time decode in place. The range of the byte after the lead depends
// on the lead, so that no character has two forms, none is a surrogate and
// none lies above U+10FFFF; every later byte is a continuation byte, 80-BF.
namespace utf8_detail {

// What a lead byte starts: the bytes that follow it, the range of the first
// of them, and the lead's own bits of the code point.
struct Lead {
  std::size_t more = 0;  // 0: no lead byte
  unsigned low = 0x80, high = 0xBF;
  std::uint32_t bits = 0;
};

inline Lead lead_of(unsigned byte) {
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

}  // namespace utf8_detail

/// The length, 1 to 4, of the UTF-8 character at the start of `bytes`, its
/// code point in `code_point`; 0 (`code_point` untouched) when `bytes` is
/// empty or does not start with a well-formed character: a continuation
/// byte (80-BF) where a character starts, a lead byte C0, C1 or F5-FF, an
/// overlong form (E0 80-9F, F0 80-8F), a surrogate (ED A0-BF), a code point
/// above U+10FFFF (F4 90-BF), or a sequence cut short by the end of `bytes`
/// or by a byte that does not continue it. Any byte below 80 is a character
/// of its own, controls too.
inline std::size_t get_utf8_char(std::string_view bytes, std::uint32_t& code_point) {
  if (bytes.empty()) return 0;
  const auto first = static_cast<unsigned char>(bytes[0]);
  if (first < 0x80) {
    code_point = first;
    return 1;
  }
  const utf8_detail::Lead lead = utf8_detail::lead_of(first);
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

#endif  // VINDREL_UTF8_CHAR_H_
