// The characters of a text file and their codes in code page 932: what the
// converter's --text and the viewer's --coverage read. UTF-8 is decoded
// here (by text/utf8.h, which this header brings in for the callers that
// quote a character); the codes come from the system's converter
// (text/charsets.h).
#ifndef VINDREL_TEXT_TEXT_CODES_H_
#define VINDREL_TEXT_TEXT_CODES_H_

#include <cstdint>
#include <cstdio>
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

/// The line and column of a report, "line L, column C".
std::string text_place(std::int64_t line, std::int64_t column);

// The steps of decode_utf8_block(), each small enough to hold in mind. Those
// of every character are inline, so that the reading's loop stays one loop;
// those of a block's ends are not.
namespace text_detail {

/// What the start of a block makes of a character the last block's end
/// cut: there was none, it is whole now, it is still cut (the block was
/// shorter than its rest), or it is no character.
enum class Join { NONE, WHOLE, STILL_CUT, BAD };

/// Joins what the last block's end cut, as `decoder` keeps it, with the
/// start of `block`, whose bytes that end it `used` counts: a character
/// (WHOLE, its code point in `code_point`; STILL_CUT, the bytes kept for
/// the next block; BAD when they start no character or `last` leaves it
/// cut), or a CR whose LF starts the block.
Join join_cut(TextDecoder& decoder, std::string_view block, bool last, std::uint32_t& code_point,
              std::size_t& used);

/// Refuses the text at the line and column of `decoder`: false, with "not
/// UTF-8 at line L, column C" in `error`.
bool refuse_text(const TextDecoder& decoder, std::string& error);

/// Ends a block's decoding at `rest`, whose first bytes are no character:
/// the start of one that the block's end cuts, kept in `decoder` for the
/// next block (true), or, with `last` or bytes that start none, refused as
/// refuse_text() refuses it (false).
bool end_at_fault(TextDecoder& decoder, std::string_view rest, bool last, std::string& error);

/// Whether the code point of a character of three bytes is an overlong
/// form (one of fewer bytes written long) or a surrogate, neither of which
/// UTF-8 has.
inline bool is_overlong_or_surrogate(std::uint32_t code_point) {
  return code_point < 0x800 || code_point - 0xD800 < 0x800;
}

/// Whether `byte` ends a line, alone (LF, CR) or with the next (CR LF).
inline bool is_line_end(unsigned char byte) { return byte == '\r' || byte == '\n'; }

/// What gives a character to `take`: a call of its code point that gives
/// `take` the character at `line` and `column`, unless `known` is done with
/// it, and moves the column on either way; a byte-order mark at the text's
/// start (`at_start`, which it clears) is none of the text. The call
/// returns false when `take` stops. It refers to the variables given, which
/// the loop of a block holds.
template <class Known, class Take>
inline auto char_putter(bool& at_start, std::int64_t& line, std::int64_t& column, Known& known,
                        Take& take) {
  return [&at_start, &line, &column, &known, &take](std::uint32_t code_point) {
    if (at_start) {
      at_start = false;
      if (code_point == 0xFEFF) return true;
    }
    if (known(code_point)) {
      ++column;
      return true;
    }
    return static_cast<bool>(take(TextChar{code_point, line, column++}));
  };
}

/// Where the line's end at `at` of the `size` bytes at `bytes`, CR LF, CR
/// or LF, ends; `after_cr` set when it is a CR that ends them, whose LF
/// may start the next block.
inline std::size_t past_line_end(const char* bytes, std::size_t size, std::size_t at,
                                 bool& after_cr) {
  if (bytes[at] == '\n') return at + 1;
  if (at + 1 == size) after_cr = true;
  return at + 1 < size && bytes[at + 1] == '\n' ? at + 2 : at + 1;
}

}  // namespace text_detail

/// Decodes `block`, the text's next bytes (`last`: its end, the block maybe
/// empty), giving each character to `take` in text order; a character cut
/// by a block's end is taken whole with the next. A byte-order mark at the
/// text's start is skipped, and CR LF, CR and LF end lines and are no
/// characters. Strict, as get_utf8_char() decodes: a stray continuation
/// byte, an overlong form, a surrogate, a code point above U+10FFFF or a
/// cut sequence is refused. Returns false and fills in `error` ("not UTF-8
/// at line L, column C") at the first bad byte. A `take` that returns false
/// stops the decoding there: `stopped` is set, and the call returns true.
///
/// `known`, asked first of each character's code point, says whether the
/// caller is done with it: a character it knows costs no TextChar and no
/// call of `take`, so a text of few distinct characters is read at the
/// speed of its decoding. Defined here so that the loop, `known` and
/// `take` are one.
template <class Known, class Take>
bool decode_utf8_block(TextDecoder& decoder, std::string_view block, bool last, Known&& known,
                       Take&& take, bool& stopped, std::string& error) {
  // What the last block's end cut first, whole with the bytes it needs of
  // this one.
  std::uint32_t joined = 0;
  std::size_t used = 0;
  const text_detail::Join join = text_detail::join_cut(decoder, block, last, joined, used);
  block.remove_prefix(used);
  if (join == text_detail::Join::BAD) return text_detail::refuse_text(decoder, error);
  if (join == text_detail::Join::STILL_CUT) return true;
  // The loop keeps the decoder's state in locals: a store of the caller's
  // `known` or `take` could change any byte, and the decoder's fields would
  // be read again after each character.
  const char* const bytes = block.data();
  const std::size_t size = block.size();
  std::int64_t line = decoder.line, column = decoder.column;
  bool at_start = decoder.at_start;
  // Keeps the state in the decoder, where the call ends.
  auto keep = [&] {
    decoder.line = line;
    decoder.column = column;
    decoder.at_start = at_start;
  };
  // The character at `line` and `column`: false when `take` stops.
  auto put = text_detail::char_putter(at_start, line, column, known, take);
  auto stop = [&] {
    keep();
    return stopped = true;
  };
  if (join == text_detail::Join::WHOLE && !put(joined)) return stop();
  std::size_t at = 0;
  while (at < size) {
    // A run of characters of three bytes, as most of a Japanese text is:
    // the lead E0-EF, two continuation bytes 80-BF (whose low six bits are
    // then their value less 80), and neither an overlong form nor a
    // surrogate. Anything else, a fault too, and the text's first
    // character leave the run to the character below.
    while (!at_start && at + 3 <= size) {
      const std::uint32_t lead = static_cast<unsigned char>(bytes[at]);
      if ((lead & 0xF0) != 0xE0) break;
      const std::uint32_t second = static_cast<unsigned char>(bytes[at + 1]) ^ 0x80;
      const std::uint32_t third = static_cast<unsigned char>(bytes[at + 2]) ^ 0x80;
      if ((second | third) >= 0x40) break;
      const std::uint32_t code_point = (lead & 0x0F) << 12 | second << 6 | third;
      if (text_detail::is_overlong_or_surrogate(code_point)) break;
      at += 3;
      if (!put(code_point)) return stop();
    }
    if (at >= size) break;
    // A character at the text's start, of another length, a line's end or
    // a fault.
    const auto lead = static_cast<unsigned char>(bytes[at]);
    std::uint32_t code_point = lead;
    std::size_t length = 1;
    if (lead >= 0x80) {
      length = get_utf8_char(block.substr(at), code_point);
    } else if (text_detail::is_line_end(lead)) {
      at_start = false;
      at = text_detail::past_line_end(bytes, size, at, decoder.after_cr);
      ++line;
      column = 1;
      continue;
    } else if (lead == 0) {
      // No text holds a NUL: a file of them (a device, a binary) is refused
      // at once rather than read to its end, which may never come.
      error = "a NUL byte at " + text_place(line, column) + ": not a text";
      keep();
      return false;
    }
    if (length == 0) {
      keep();
      return text_detail::end_at_fault(decoder, block.substr(at), last, error);
    }
    at += length;
    if (!put(code_point)) return stop();
  }
  keep();
  return true;
}

/// Decodes `block` as decode_utf8_block() does, its characters appended to
/// `chars`.
bool read_utf8_block(TextDecoder& decoder, std::string_view block, bool last,
                     std::vector<TextChar>& chars, std::string& error);

/// The whole UTF-8 text `bytes` into `chars`, as read_utf8_block() reads it.
bool read_utf8_text(std::string_view bytes, std::vector<TextChar>& chars, std::string& error);

/// A text file ("-": standard input) read a block at a time.
class TextBlocks {
 public:
  TextBlocks() = default;
  TextBlocks(const TextBlocks&) = delete;
  TextBlocks& operator=(const TextBlocks&) = delete;
  ~TextBlocks();
  /// Opens `path`; false with the system's reason in `error` ("cannot
  /// open: ...").
  bool open(const std::string& path, std::string& error);
  /// The next block into `block`, `last` set when it ends the text; false
  /// with the system's reason in `error` ("read error: ...").
  bool read(std::string_view& block, bool& last, std::string& error);

 private:
  std::FILE* file_ = nullptr;
  bool standard_input_ = false;
  std::vector<char> block_;
};

/// Reads the UTF-8 text file at `path` ("-": standard input) a block at a
/// time, giving each character to `take` (a call of a TextChar that returns
/// whether to go on) in turn, but those `known` is done with, as
/// decode_utf8_block() gives them; a `take` that returns false stops the
/// reading, and read_text_chars() returns true. Memory stays that of a
/// block, however long the text. Returns false and fills in `error` with
/// the system's reason ("cannot open: ...", "read error: ...") or
/// decode_utf8_block()'s.
template <class Known, class Take>
bool read_text_chars(const std::string& path, Known&& known, Take&& take, std::string& error) {
  TextBlocks text;
  if (!text.open(path, error)) return false;
  TextDecoder decoder;
  for (bool last = false, stopped = false; !last && !stopped;) {
    std::string_view block;
    if (!text.read(block, last, error) ||
        !decode_utf8_block(decoder, block, last, known, take, stopped, error))
      return false;
  }
  return true;
}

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
