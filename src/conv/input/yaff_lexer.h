// The words of yaff text, below its grammar: the lines of the text, the
// check that a line is text, and the pieces a line is made of (keys and
// values, labels and their items, numbers, characters).
#ifndef VINDREL_CONV_INPUT_YAFF_LEXER_H_
#define VINDREL_CONV_INPUT_YAFF_LEXER_H_

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "platform/status.h"

// Version keywords of this header.
inline constexpr char YAFF_LEXER_H_HEADER_KEYWORD[] = "$Header: src/conv/input/yaff_lexer.h 1.1 $";
inline constexpr char YAFF_LEXER_H_REVISION_KEYWORD[] = "$Revision: 1.1 $";

/// The longest line a yaff text may hold, in bytes: far more than a glyph
/// row (at most 255 dots, 510 in a multi-cell font) or a value needs.
constexpr std::size_t MAX_YAFF_LINE = 1 << 16;

/// The lines of a yaff text, without their ends (LF, CR LF or CR), counted
/// from 1; bytes after the last line end are a last line. Read from memory
/// or a block at a time from a file, each line checked as its bytes come,
/// so that a text that is none stops the reading at once.
class YaffLines {
 public:
  explicit YaffLines(std::string_view text) : rest_(text) {}
  /// Reads `file` from where it stands; the caller closes it.
  explicit YaffLines(std::FILE* file) : file_(file), block_(MAX_YAFF_LINE) {}

  /// The next line into `line`, valid until the next call, its bytes
  /// checked by check_text_from() when `check`; false at the text's end, or
  /// at a line that is not text (then `reason` says why: a format error of
  /// check_text_from()'s reason or of a line longer than MAX_YAFF_LINE, at
  /// no line, or a read error).
  bool next(std::string_view& line, bool check, Status& reason);

  /// The number of the last line read (or refused).
  std::int64_t number() const { return number_; }

 private:
  // Reads the file's next block into rest_; false at its end or at an
  // error (then `reason`).
  bool fill(Status& reason);

  // Passes over the LF of a CR LF whose CR ended the block before: true
  // when there was one. REQUIRES: rest_ is not empty.
  bool pass_lf_after_cr();

  // Ends the line at the first line end of rest_: sets `line` to the bytes
  // before it (after long_line_'s, of the blocks before, when `spans`) and
  // moves rest_ past it. False when rest_ holds no line end.
  bool end_line(std::string_view& line, bool spans);

  std::FILE* file_ = nullptr;
  std::vector<char> block_;  // the file's block read
  std::string_view rest_;    // the bytes not yet taken: of the text or the block
  std::string long_line_;    // a line that spans blocks
  bool after_cr_ = false;    // a block ended in CR: a LF next ends no line
  std::int64_t number_ = 0;
};

/// Whether `c` is a space or a tab.
inline bool is_space(char c) { return c == ' ' || c == '\t'; }

/// `text` without the spaces and tabs at either end.
std::string_view trim(std::string_view text);

/// Checks the bytes of a line from `at` on, as they come: empty when they
/// are UTF-8 text without control characters but tab, else the reason: "a
/// control character (0xHH)" or "not UTF-8 text (a byte 0xHH)", HH the byte
/// where the bad character starts. `at` moves past the characters checked;
/// unless `whole`, a character cut by the bytes' end waits for the bytes
/// after it.
std::string check_text_from(std::string_view line, std::size_t& at, bool whole);

/// The code points of text that check_text_from() passed.
std::vector<std::uint32_t> code_points(std::string_view text);

/// The first character of text that check_text_from() passed, its bytes.
std::string first_char(std::string_view text);

/// Splits the property `line` into its key, in lower case with '_' as '-',
/// and its value, trimmed; false when `line` is no property (no key of
/// letters, digits, '_', '-' and '.' before a ':').
bool split_property(std::string_view line, std::string& key, std::string_view& value);

/// Whether `line`, not empty and at column 0, starts a label: a digit, a
/// quote of either kind, or "u+" in any case.
bool is_label_start(std::string_view line);

/// Whether `line` may be a label of the forms older texts use: a plain tag
/// (two or more letters, digits, '_', '-' and '.') or one character not an
/// ASCII digit, then ':' and nothing more. Such a line may also be a
/// property of no value; the lines after it tell (yaff_parser.cpp).
bool is_old_label(std::string_view line);

/// Whether `text` (trimmed) is a glyph row: '.' and '@' only, or "-".
bool is_row_text(std::string_view text);

/// `value` without the double quotes around it, if it has them.
std::string_view unquote(std::string_view value);

/// The longest start of the UTF-8 text `text` of at most `limit` bytes that
/// ends at a character's boundary.
std::string_view cut_at_char(std::string_view text, std::size_t limit);

/// The number that `digits` (of `base`, up to 16, either case) write;
/// false when there are none, others, or the number passes 0xFFFFFFFF.
bool read_digits(std::string_view digits, unsigned base, std::uint64_t& value);

/// A number of a code label: decimal, 0x hexadecimal or 0o octal.
bool read_number(std::string_view text, std::uint64_t& value);

/// A whole number of dots from -255 to 255, a sign allowed.
bool read_offset(std::string_view text, int& value);

/// The items of a label between its commas, trimmed.
std::vector<std::string_view> items_of(std::string_view text);

/// The words of a value, split at spaces and tabs.
std::vector<std::string_view> words_of(std::string_view text);

#endif  // VINDREL_CONV_INPUT_YAFF_LEXER_H_
