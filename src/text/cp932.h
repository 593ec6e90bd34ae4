// The user-defined area of code page 932, which the systems' converters do
// not agree on: the lead bytes F0-F9, each with the 188 trail bytes 40-7E
// and 80-FC, are the 1880 private-use characters U+E000-U+E757 in code
// order. The converter's code page and the viewer's text codes map it by
// this rule, both ways.
#ifndef VINDREL_TEXT_CP932_H_
#define VINDREL_TEXT_CP932_H_

#include <cstdint>

#include "common.h"

// Version keywords of this header.
inline constexpr char CP932_H_HEADER_KEYWORD[] = "$Header: src/text/cp932.h 1.1 $";
inline constexpr char CP932_H_REVISION_KEYWORD[] = "$Revision: 1.1 $";

/// The first character of the user-defined area, and how many it holds.
constexpr std::uint32_t USER_AREA_CHAR = 0xE000, USER_AREA_CHARS = 1880;
/// The trail bytes of each lead byte there: 40-7E and 80-FC.
constexpr std::uint32_t USER_AREA_TRAILS = 188;

/// Sets `code_point` to the character of the user-defined code `code`
/// (F040-F9FC with a trail byte 40-7E or 80-FC). Returns false, `code_point`
/// untouched, for any other code.
inline bool get_user_area_char(std::uint16_t code, std::uint32_t& code_point) {
  const unsigned lead = code >> 8, trail = code & 0xFF;
  if (lead < 0xF0 || lead > 0xF9 || !is_sjis_trail(static_cast<unsigned char>(trail)))
    return false;
  code_point =
      USER_AREA_CHAR + (lead - 0xF0) * USER_AREA_TRAILS + (trail - 0x40) - (trail >= 0x80);
  return true;
}

/// Sets `code` to the user-defined code of `code_point` (U+E000-U+E757).
/// Returns false, `code` untouched, for any other character.
inline bool get_user_area_code(std::uint32_t code_point, std::uint16_t& code) {
  if (code_point < USER_AREA_CHAR || code_point >= USER_AREA_CHAR + USER_AREA_CHARS) return false;
  const std::uint32_t index = code_point - USER_AREA_CHAR;
  const std::uint32_t trail = 0x40 + index % USER_AREA_TRAILS;
  code = static_cast<std::uint16_t>((0xF0 + index / USER_AREA_TRAILS) << 8 |
                                    (trail + (trail >= 0x7F)));
  return true;
}

#endif  // VINDREL_TEXT_CP932_H_
