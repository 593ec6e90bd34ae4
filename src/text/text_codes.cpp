// The characters of a text file and their codes in code page 932.
#include "text/text_codes.h"

#include <cstdio>

#include "common.h"
#include "platform/files.h"
#include "text/charsets.h"
#include "text/cp932.h"
#include "text/utf8.h"

namespace {

[[maybe_unused]] const char HEADER_KEYWORD[] = "$Header: src/text/text_codes.cpp 1.1 $";
[[maybe_unused]] const char REVISION_KEYWORD[] = "$Revision: 1.1 $";

std::string where(int line, int column) {
  return "line " + std::to_string(line) + ", column " + std::to_string(column);
}

}  // namespace

bool read_utf8_text(std::string_view bytes, std::vector<TextChar>& chars, std::string& error) {
  std::size_t at = bytes.substr(0, 3) == "\xEF\xBB\xBF" ? 3 : 0;
  int line = 1, column = 1;
  while (at < bytes.size()) {
    const auto lead = static_cast<unsigned char>(bytes[at]);
    if (lead == '\r' || lead == '\n') {
      at += lead == '\r' && at + 1 < bytes.size() && bytes[at + 1] == '\n' ? 2 : 1;
      ++line;
      column = 1;
      continue;
    }
    std::uint32_t code_point = 0;
    const std::size_t length = get_utf8_char(bytes.substr(at), code_point);
    if (length == 0) {
      error = "not UTF-8 at " + where(line, column);
      return false;
    }
    chars.push_back({code_point, line, column});
    at += length;
    ++column;
  }
  return true;
}

bool read_text_file(const std::string& path, std::string& bytes, std::string& error) {
  const bool standard_input = path == "-";
  std::FILE* file = stdin;
  if (!standard_input) {
    file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) {
      error = "cannot open: " + last_system_error();
      return false;
    }
  } else {
    set_binary_mode(stdin);
  }
  char block[1 << 16];
  std::size_t n;
  while ((n = std::fread(block, 1, sizeof block, file)) > 0) bytes.append(block, n);
  const bool failed = std::ferror(file) != 0;
  if (failed) error = "read error: " + last_system_error();
  if (!standard_input) std::fclose(file);
  return !failed;
}

bool get_cp932_code(std::uint32_t code_point, std::uint16_t& code) {
  if (get_user_area_code(code_point, code)) return true;
  if (code_point >= 0xE000 && code_point <= 0xF8FF) return false;  // other private use
  char bytes[2];
  std::size_t length = 0;
  std::uint32_t back = 0;
  if (!encode_cp932(code_point, bytes, length) || !decode_cp932(bytes, length, back) ||
      back != code_point)
    return false;
  const auto first = static_cast<unsigned char>(bytes[0]);
  if (length == 1) {
    if (!(first <= 0x7F || (first >= 0xA1 && first <= 0xDF))) return false;
    code = first;
    return true;
  }
  const auto second = static_cast<unsigned char>(bytes[1]);
  if (!is_sjis_lead(first) || !is_sjis_trail(second)) return false;
  code = static_cast<std::uint16_t>(first << 8 | second);
  return true;
}
