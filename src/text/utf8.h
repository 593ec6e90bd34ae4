// UTF-8, both ways: the one strict decoder of the tools (text files read by
// --text and --coverage, yaff text) and the one encoder (the yaff writer,
// reports that quote a character).
#ifndef VINDREL_TEXT_UTF8_H_
#define VINDREL_TEXT_UTF8_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// Version keywords of this header.
inline constexpr char UTF8_H_HEADER_KEYWORD[] = "$Header: src/text/utf8.h 1.1 $";
inline constexpr char UTF8_H_REVISION_KEYWORD[] = "$Revision: 1.1 $";

/// The length, 1 to 4, of the UTF-8 character at the start of `bytes`, its
/// code point in `code_point`; 0 (`code_point` untouched) when `bytes` is
/// empty or does not start with a well-formed character: a continuation
/// byte (80-BF) where a character starts, a lead byte C0, C1 or F5-FF, an
/// overlong form (E0 80-9F, F0 80-8F), a surrogate (ED A0-BF), a code point
/// above U+10FFFF (F4 90-BF), or a sequence cut short by the end of `bytes`
/// or by a byte that does not continue it. Any byte below 80 is a character
/// of its own, controls too.
std::size_t get_utf8_char(std::string_view bytes, std::uint32_t& code_point);

/// Whether `bytes`, not empty, are the start of a well-formed UTF-8
/// character cut short: a lead byte and fewer continuation bytes than it
/// needs, each in its range.
bool is_utf8_start(std::string_view bytes);

/// Appends `code_point`, at most 0x10FFFF, to `out` in UTF-8: one to four
/// bytes, controls too.
void put_utf8(std::string& out, std::uint32_t code_point);

/// `code_point` written in UTF-8 as one_line() writes it in a report: a
/// control character (C0, 7F, C1) or a mark of the text's direction as
/// \xHH, a byte of its UTF-8 each (U+0085: \xC2\x85).
std::string utf8_of(std::uint32_t code_point);

#endif  // VINDREL_TEXT_UTF8_H_
