// The characters of a text file and their codes in code page 932.
#include "text/text_codes.h"

#include <cstdio>

#include "common.h"
#include "platform/files.h"
#include "text/charsets.h"
#include "text/cp932.h"
#include "text/lookalikes.h"
#include "text/utf8.h"

namespace {

// Reads UTF-8 text block by block, stores its characters with their places in packed form, and
// finds their codes in code page 932. TextBlocks supplies the blocks, and the TextDecoder carries
// what one block leaves open, a cut character or a CR, into the next. The blocks of a text must
// therefore go through one decoder, in order, with `last` set on the final one.
[[maybe_unused]] const char HEADER_KEYWORD[] = "$Header: src/text/text_codes.cpp 1.1 $";
[[maybe_unused]] const char REVISION_KEYWORD[] = "$Revision: 1.1 $";

constexpr std::size_t TEXT_BLOCK = 1 << 16;

// Writes seven bits to a byte, lowest first, with the high bit set while more follow: 0x3042
// becomes C2 60, and a value below 0x80 takes one byte.
void put_groups(std::string& bytes, std::uint64_t value) {
  while (value >= 0x80) {
    bytes += static_cast<char>(0x80 | (value & 0x7F));
    value >>= 7;
  }
  bytes += static_cast<char>(value);
}

// Leaves `at` on the byte after the number. It stops only at a byte below 0x80, so `at` must stand
// at the start of a number put_groups() wrote.
std::uint64_t get_groups(const std::string& bytes, std::size_t& at) {
  std::uint64_t value = 0;
  for (int shift = 0;; shift += 7) {
    const auto byte = static_cast<unsigned char>(bytes[at++]);
    value |= static_cast<std::uint64_t>(byte & 0x7F) << shift;
    if (byte < 0x80) return value;
  }
}

}  // namespace

void add_text_char(TextCharList& list, const TextChar& c) {
  // The line never goes back; on the same line the column only goes on.
  const auto lines = static_cast<std::uint64_t>(c.line - list.last.line);
  put_groups(list.bytes, lines);
  put_groups(list.bytes, static_cast<std::uint64_t>(lines == 0 ? c.column - list.last.column
                                                                : c.column));
  put_groups(list.bytes, c.code_point);
  list.last = c;
  ++list.count;
}

void get_text_chars(const TextCharList& list, const std::function<void(const TextChar&)>& take) {
  // The first character's differences are added to this start, so it must agree with `last` of an
  // empty list.
  TextChar c{0, 1, 0};
  for (std::size_t at = 0; at < list.bytes.size();) {
    const std::uint64_t lines = get_groups(list.bytes, at);
    c.line += static_cast<std::int64_t>(lines);
    const auto column = static_cast<std::int64_t>(get_groups(list.bytes, at));
    c.column = lines == 0 ? c.column + column : column;
    c.code_point = static_cast<std::uint32_t>(get_groups(list.bytes, at));
    take(c);
  }
}

std::string text_place(std::int64_t line, std::int64_t column) {
  return "line " + std::to_string(line) + ", column " + std::to_string(column);
}

// Completes the character cut by the end of the previous block. `used` tells how many bytes of
// this block are already spent: with E3 81 kept and a block starting with 82, the joined length is
// 3 and `used` is 3 - 2 = 1.
text_detail::Join text_detail::join_cut(TextDecoder& decoder, std::string_view block, bool last,
                                        std::uint32_t& code_point, std::size_t& used) {
  used = 0;
  if (decoder.after_cr && !block.empty()) {
    decoder.after_cr = false;
    if (block[0] == '\n') used = 1;  // the LF of a CR LF
  }
  if (decoder.cut.empty()) return Join::NONE;
  const std::size_t had = decoder.cut.size();
  std::string joined = decoder.cut;
  // Four bytes are the longest UTF-8 character; bytes taken beyond its end are not counted in
  // `used`.
  joined.append(block.substr(0, 4 - had));
  const std::size_t length = get_utf8_char(joined, code_point);
  if (length == 0) {
    if (last || !is_utf8_start(joined)) return Join::BAD;
    // A very short block may still not complete the character, so all bytes so far wait for the
    // next one.
    decoder.cut = joined;
    return Join::STILL_CUT;
  }
  decoder.cut.clear();
  used = length - had;
  return Join::WHOLE;
}

bool text_detail::refuse_text(const TextDecoder& decoder, std::string& error) {
  error = "not UTF-8 at " + text_place(decoder.line, decoder.column);
  return false;
}

bool text_detail::end_at_fault(TextDecoder& decoder, std::string_view rest, bool last,
                               std::string& error) {
  // An incomplete character is a fault only when no further block can complete it.
  if (last || !is_utf8_start(rest)) return refuse_text(decoder, error);
  decoder.cut = rest;  // a character the block's end cuts
  return true;
}

bool read_utf8_block(TextDecoder& decoder, std::string_view block, bool last,
                     std::vector<TextChar>& chars, std::string& error) {
  bool stopped = false;
  return decode_utf8_block(
      decoder, block, last, [](std::uint32_t) { return false; },
      [&](const TextChar& c) {
        chars.push_back(c);
        return true;
      },
      stopped, error);
}

bool read_utf8_text(std::string_view bytes, std::vector<TextChar>& chars, std::string& error) {
  TextDecoder decoder;
  return read_utf8_block(decoder, bytes, true, chars, error);
}

TextBlocks::~TextBlocks() {
  // Standard input belongs to the process and stays open.
  if (file_ != nullptr && !standard_input_) std::fclose(file_);
}

bool TextBlocks::open(const std::string& path, std::string& error) {
  standard_input_ = path == "-";
  if (standard_input_) {
    file_ = stdin;
    set_binary_mode(stdin);
  } else {
    file_ = std::fopen(path.c_str(), "rb");
    if (file_ == nullptr) {
      error = "cannot open: " + last_system_error();
      return false;
    }
  }
  block_.resize(TEXT_BLOCK);
  return true;
}

bool TextBlocks::read(std::string_view& block, bool& last, std::string& error) {
  const std::size_t n = std::fread(block_.data(), 1, block_.size(), file_);
  // A short read means either the end or an error, and only ferror() tells them apart.
  if (n < block_.size() && std::ferror(file_) != 0) {
    error = "read error: " + last_system_error();
    return false;
  }
  // The view points into `block_`, so the next read overwrites what it shows.
  block = std::string_view(block_.data(), n);
  // A file whose size is an exact multiple of the block ends with an empty block that has `last`
  // set.
  last = n < block_.size();
  return true;
}

bool get_cp932_code(std::uint32_t code_point, std::uint16_t& code) {
  // The user-defined area comes first, by fixed rule, since system converters differ there: U+E000
  // is F040 everywhere.
  if (get_user_area_code(code_point, code)) return true;
  if (code_point >= 0xE000 && code_point <= 0xF8FF) return false;  // other private use
  char bytes[2];
  std::size_t length = 0;
  std::uint32_t back = 0;
  // The code must decode back to the same character, which rejects a converter's one-way
  // substitutes.
  if (!encode_cp932(code_point, bytes, length) || !decode_cp932(bytes, length, back) ||
      back != code_point)
    return false;
  const auto first = static_cast<unsigned char>(bytes[0]);
  if (length == 1) {
    if (!is_sjis_single(first)) return false;
    code = first;
    return true;
  }
  const auto second = static_cast<unsigned char>(bytes[1]);
  if (!is_sjis_lead(first) || !is_sjis_trail(second)) return false;
  code = static_cast<std::uint16_t>(first << 8 | second);
  return true;
}

// The character's own code wins, with `lookalike` 0. Otherwise its pair is tried: U+301C, when it
// has no code itself, gets 8160 through U+FF5E, which `lookalike` then reports.
bool get_cp932_draw_code(std::uint32_t code_point, std::uint16_t& code, std::uint32_t& lookalike) {
  lookalike = 0;
  if (get_cp932_code(code_point, code)) return true;
  std::uint32_t other = 0;
  if (!get_cp932_lookalike(code_point, other) || !get_cp932_code(other, code)) return false;
  lookalike = other;
  return true;
}
