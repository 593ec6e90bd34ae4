// The characters of a text file and their codes in code page 932.
#include "text/text_codes.h"

#include <cstdio>

#include "common.h"
#include "platform/files.h"
#include "text/charsets.h"
#include "text/cp932.h"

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
    // The length of the sequence, its lead byte's bits, and the least code
    // point of that length (a smaller one is an overlong form).
    std::size_t length = 0;
    std::uint32_t code_point = 0, least = 0;
    if (lead < 0x80) {
      length = 1, code_point = lead;
    } else if (lead >= 0xC2 && lead <= 0xDF) {
      length = 2, code_point = lead & 0x1F, least = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      length = 3, code_point = lead & 0x0F, least = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
      length = 4, code_point = lead & 0x07, least = 0x10000;
    }
    bool valid = length != 0 && at + length <= bytes.size();
    for (std::size_t i = 1; valid && i < length; ++i) {
      const auto trail = static_cast<unsigned char>(bytes[at + i]);
      valid = (trail & 0xC0) == 0x80;
      code_point = code_point << 6 | (trail & 0x3F);
    }
    valid = valid && code_point >= least && code_point <= 0x10FFFF &&
            !(code_point >= 0xD800 && code_point <= 0xDFFF);
    if (!valid) {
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

void put_utf8(std::string& out, std::uint32_t code_point) {
  if (code_point < 0x80) {
    out += static_cast<char>(code_point);
  } else if (code_point < 0x800) {
    out += static_cast<char>(0xC0 | code_point >> 6);
    out += static_cast<char>(0x80 | (code_point & 0x3F));
  } else if (code_point < 0x10000) {
    out += static_cast<char>(0xE0 | code_point >> 12);
    out += static_cast<char>(0x80 | (code_point >> 6 & 0x3F));
    out += static_cast<char>(0x80 | (code_point & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | code_point >> 18);
    out += static_cast<char>(0x80 | (code_point >> 12 & 0x3F));
    out += static_cast<char>(0x80 | (code_point >> 6 & 0x3F));
    out += static_cast<char>(0x80 | (code_point & 0x3F));
  }
}

std::string utf8_of(std::uint32_t code_point) {
  if (code_point < 0x20 || code_point == 0x7F) {
    char escaped[8];
    std::snprintf(escaped, sizeof escaped, "\\x%02X", code_point);
    return escaped;
  }
  std::string out;
  put_utf8(out, code_point);
  return out;
}
