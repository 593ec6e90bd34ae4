// UTF-8, both ways: the one strict decoder of the tools (text files read by
// --text and --coverage, yaff text, reports; defined in the core, utf8_char.h,
// for the merge's reports too) and the one encoder (the yaff writer,
// reports that quote a character).
#ifndef VINDREL_TEXT_UTF8_H_
#define VINDREL_TEXT_UTF8_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "utf8_char.h"

// Version keywords of this header.
inline constexpr char UTF8_H_HEADER_KEYWORD[] = "$Header: src/text/utf8.h 1.1 $";
inline constexpr char UTF8_H_REVISION_KEYWORD[] = "$Revision: 1.1 $";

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

/// The character at the start of `bytes`, not empty, as a report quotes
/// it: a UTF-8 character's bytes whole, however many it has (a report
/// escapes them where they are controls), or a byte that starts none as
/// \xHH, so that the report stays UTF-8.
std::string quote_char(std::string_view bytes);

#endif  // VINDREL_TEXT_UTF8_H_
