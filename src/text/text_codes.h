// The characters of a text file and their codes in code page 932: what the
// converter's --text and the viewer's --coverage read. UTF-8 is decoded
// here (by text/utf8.h, which this header brings in for the callers that
// quote a character); the codes come from the system's converter
// (text/charsets.h).
#ifndef VINDREL_TEXT_TEXT_CODES_H_
#define VINDREL_TEXT_TEXT_CODES_H_

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "text/utf8.h"

// Version keywords of this header.
inline constexpr char TEXT_CODES_H_HEADER_KEYWORD[] = "$Header: src/text/text_codes.h 1.1 $";
inline constexpr char TEXT_CODES_H_REVISION_KEYWORD[] = "$Revision: 1.1 $";

/// A character of a text and where it stands: its line and its column (the
/// characters before it on the line, plus one), both from 1.
struct TextChar {
  std::uint32_t code_point = 0;
  int line = 0, column = 0;
};

/// Decodes the UTF-8 text `bytes` into `chars`: a byte-order mark at its
/// start is skipped, and CR LF, CR and LF end lines and are no characters.
/// Strict, as get_utf8_char() decodes: a stray continuation byte, an
/// overlong form, a surrogate, a code point above U+10FFFF or a cut
/// sequence is refused. Returns false and fills in `error` with the
/// line and column of the first bad byte.
bool read_utf8_text(std::string_view bytes, std::vector<TextChar>& chars, std::string& error);

/// The whole file at `path` ("-": standard input) into `bytes`. Returns
/// false and fills in `error` with the system's reason.
bool read_text_file(const std::string& path, std::string& bytes, std::string& error);

/// Sets `code` to the Shift-JIS code of `code_point` as code page 932 maps
/// it, the inverse of the converter's decoding: the system's converter
/// (iconv to CP932, WideCharToMultiByte(932)), only where the code maps
/// back to the same character (no best fit), and the private-use U+E000 to
/// U+E757 to the user-defined area F040-F9FC in code order. Returns false
/// for a character that has no code.
bool get_cp932_code(std::uint32_t code_point, std::uint16_t& code);

#endif  // VINDREL_TEXT_TEXT_CODES_H_
