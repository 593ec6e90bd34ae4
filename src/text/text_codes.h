// The characters of a text file and their codes in code page 932: what the
// converter's --text and the viewer's --coverage read. UTF-8 is decoded
// here (by text/utf8.h, which this header brings in for the callers that
// quote a character); the codes come from the system's converter
// (text/charsets.h).
#ifndef VINDREL_TEXT_TEXT_CODES_H_
#define VINDREL_TEXT_TEXT_CODES_H_

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "text/utf8.h"

// Version keywords of this header.
inline constexpr char TEXT_CODES_H_HEADER_KEYWORD[] = "$Header: src/text/text_codes.h 1.1 $";
inline constexpr char TEXT_CODES_H_REVISION_KEYWORD[] = "$Revision: 1.1 $";

/// A character of a text and where it stands: its line and its column (the
/// characters before it on the line, plus one), both from 1, counted in 64
/// bits so that no text outgrows them.
struct TextChar {
  std::uint32_t code_point = 0;
  std::int64_t line = 0, column = 0;
};

/// Characters of a text kept for a report, in text order, a few bytes each:
/// the line's and column's steps from the last and the code point, in
/// 7-bit groups.
struct TextCharList {
  std::string bytes;
  std::uint64_t count = 0;  // the characters kept
  TextChar last{0, 1, 0};   // the last kept
};

/// Appends `c`, which stands after every character of `list`, to `list`.
void add_text_char(TextCharList& list, const TextChar& c);

/// Gives each character of `list` to `take`, in text order.
void get_text_chars(const TextCharList& list, const std::function<void(const TextChar&)>& take);

/// A UTF-8 text being decoded a block at a time: what a block leaves for
/// the next (the bytes of a character it cuts, a CR whose LF may start the
/// next) and where the next character stands.
struct TextDecoder {
  std::string cut;          // the start of a character cut by the block's end
  bool after_cr = false;    // the last block ended in CR
  bool at_start = true;     // no byte yet: a byte-order mark may come
  std::int64_t line = 1, column = 1;
};

/// Decodes `block`, the text's next bytes (`last`: its end, the block maybe
/// empty), into `chars`, appended; a character cut by a block's end is
/// taken whole with the next. A byte-order mark at the text's start is
/// skipped, and CR LF, CR and LF end lines and are no characters. Strict,
/// as get_utf8_char() decodes: a stray continuation byte, an overlong
/// form, a surrogate, a code point above U+10FFFF or a cut sequence is
/// refused. Returns false and fills in `error` ("not UTF-8 at line L,
/// column C") at the first bad byte.
bool read_utf8_block(TextDecoder& decoder, std::string_view block, bool last,
                     std::vector<TextChar>& chars, std::string& error);

/// The whole UTF-8 text `bytes` into `chars`, as read_utf8_block() reads it.
bool read_utf8_text(std::string_view bytes, std::vector<TextChar>& chars, std::string& error);

/// Reads the UTF-8 text file at `path` ("-": standard input) a block at a
/// time, giving each character to `take` in turn; a `take` that returns
/// false stops the reading, and read_text_chars() returns true. Memory
/// stays that of a block, however long the text. Returns false and fills
/// in `error` with the system's reason ("cannot open: ...", "read error:
/// ...") or read_utf8_block()'s.
bool read_text_chars(const std::string& path, const std::function<bool(const TextChar&)>& take,
                     std::string& error);

/// The line and column of a report, "line L, column C".
std::string text_place(std::int64_t line, std::int64_t column);

/// Sets `code` to the Shift-JIS code of `code_point` as code page 932 maps
/// it, the inverse of the converter's decoding: the system's converter
/// (iconv to CP932, WideCharToMultiByte(932)), only where the code maps
/// back to the same character (no best fit), and the private-use U+E000 to
/// U+E757 to the user-defined area F040-F9FC in code order. Returns false
/// for a character that has no code.
bool get_cp932_code(std::uint32_t code_point, std::uint16_t& code);

/// Sets `code` to the Shift-JIS code that draws `code_point`: its own
/// (get_cp932_code()), `lookalike` then 0; else, for the JIS side of a pair
/// of text/lookalikes.h (U+301C WAVE DASH), the code of its code page 932
/// look-alike (U+FF5E at 8160), which goes into `lookalike`. Returns false
/// for a character of neither.
bool get_cp932_draw_code(std::uint32_t code_point, std::uint16_t& code, std::uint32_t& lookalike);

#endif  // VINDREL_TEXT_TEXT_CODES_H_
