// Checking the code argument: one code or two joined by a hyphen, written as
// two hexadecimal digits for a single-byte font and four for a double-byte
// font. The converter's code list is made of the same items.
#include <cstring>

#include "font.h"

namespace {

[[maybe_unused]] const char HEADER_KEYWORD[] = "$Header: src/chk_font.cpp 1.1 $";
[[maybe_unused]] const char REVISION_KEYWORD[] = "$Revision: 1.1 $";

int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return c - 'A' + 10;
}

// REQUIRES: text holds only hexadecimal digits, at most four.
std::uint16_t read_hex(const char* text) {
  unsigned value = 0;
  for (; *text != '\0'; ++text) value = value * 16 + hex_value(*text);
  return static_cast<std::uint16_t>(value);
}

}  // namespace

FontError chk_hex(const char* text) {
  for (; *text != '\0'; ++text) {
    char c = *text;
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F')))
      return ERR_CODE_FORMAT;
  }
  return ERR_NONE;
}

FontError chk_code_text(char* text, std::size_t digits, CodeRange& range) {
  if (digits < 1 || digits > 4) return ERR_CODE_FORMAT;  // a code is 16 bits
  std::size_t length = std::strlen(text);
  if (length == digits) {
    if (chk_hex(text) != ERR_NONE) return ERR_CODE_FORMAT;
    range.start_code = range.end_code = read_hex(text);
    return ERR_NONE;
  }
  if (length == 2 * digits + 1 && text[digits] == '-') {
    text[digits] = '\0';
    if (chk_hex(text) != ERR_NONE) return ERR_CODE_FORMAT;
    range.start_code = read_hex(text);
    char* end = text + digits + 1;
    if (chk_hex(end) != ERR_NONE) return ERR_CODE_FORMAT;
    range.end_code = read_hex(end);
    return ERR_NONE;
  }
  return ERR_CODE_FORMAT;
}

FontError chk_code_exist(std::uint16_t code, const AreaTable& table) {
  for (int i = 0; i < table.area_count; ++i)
    if (table.areas[i].start_code <= code && code <= table.areas[i].end_code)
      return ERR_NONE;
  return ERR_CODE_MISSING;
}

FontError chk_merge_code(const FontHeader& header, const AreaTable& table,
                         char* text, CodeRange& range) {
  // A single-byte font holds a glyph for every code 0x00 to 0xFF.
  if (header.font_type == FONT_TYPE_SINGLE) return chk_code_text(text, 2, range);

  FontError err = chk_code_text(text, 4, range);
  if (err != ERR_NONE) return err;
  for (std::uint32_t code = range.start_code; code <= range.end_code; ++code)
    if (chk_code_exist(static_cast<std::uint16_t>(code), table) != ERR_NONE)
      return ERR_CODE_MISSING;
  return ERR_NONE;
}
