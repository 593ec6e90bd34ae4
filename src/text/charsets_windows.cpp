// The charsets of charsets.h on Windows: charsets, code page 932 among
// them, through the Windows API. The converter and the viewer link this
// file; the merge does not.
#include <windows.h>

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <string>

#include "text/ascii.h"
#include "text/charsets.h"

namespace {

// Converts one character at a time between charset bytes and code points, by way of the UTF-16
// that Windows works in. A charset name is first turned into a code page number, which Windows
// must confirm; decoding then accepts one UTF-16 unit or one surrogate pair as a single character,
// and encoding builds such units before asking for code page 932 bytes. Nothing is kept between
// calls, so each decode looks its name up again.
[[maybe_unused]] const char HEADER_KEYWORD[] = "$Header: src/text/charsets_windows.cpp 1.1 $";
[[maybe_unused]] const char REVISION_KEYWORD[] = "$Revision: 1.1 $";

// The Windows code page of a charset named as iconv names it, 0 for none:
// CPnnn is code page nnn, ISO-8859-n the ISO code pages Windows has, and
// KOI8-R and KOI8-U theirs.
UINT code_page_of(const char* charset) {
  const std::string name = to_ascii_upper(charset);
  // The number after `prefix`, or 0 unless one to five digits and nothing else follow it: "CP1251"
  // gives 1251. The limit keeps the value well within a UINT.
  auto number_after = [&](const char* prefix) -> unsigned long {
    std::size_t length = std::strlen(prefix);
    if (name.compare(0, length, prefix) != 0 || name.size() == length || name.size() > length + 5)
      return 0;
    for (std::size_t i = length; i < name.size(); ++i)
      if (!std::isdigit(static_cast<unsigned char>(name[i]))) return 0;
    return std::strtoul(name.c_str() + length, nullptr, 10);
  };
  UINT code_page = 0;
  if (unsigned long n = number_after("CP"); n != 0) {
    code_page = static_cast<UINT>(n);
  } else if (unsigned long part = number_after("ISO-8859-"); part != 0) {
    // Part 2 becomes code page 28592; parts 10 to 12, 14 and 16 stay 0, so has_charset() denies
    // them.
    if (part <= 9 || part == 13 || part == 15) code_page = static_cast<UINT>(28590 + part);
  } else if (name == "KOI8-R") {
    code_page = 20866;
  } else if (name == "KOI8-U") {
    code_page = 21866;
  }
  return code_page != 0 && IsValidCodePage(code_page) ? code_page : 0;
}

}  // namespace

bool has_charset(const char* charset) { return code_page_of(charset) != 0; }

bool decode_charset(const char* charset, const char* bytes, std::size_t length,
                    std::uint32_t& code_point) {
  UINT code_page = code_page_of(charset);
  if (code_page == 0) return false;
  wchar_t wide[4];
  // With this flag, bytes that map to nothing make the call return 0 instead of a replacement
  // character, and so end in false below.
  int n = MultiByteToWideChar(code_page, MB_ERR_INVALID_CHARS, bytes, static_cast<int>(length),
                              wide, 4);
  if (n == 1) {
    code_point = static_cast<std::uint16_t>(wide[0]);
    return true;
  }
  if (n == 2 && wide[0] >= 0xD800 && wide[0] <= 0xDBFF && wide[1] >= 0xDC00 && wide[1] <= 0xDFFF) {
    // D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200, which is U+1F600.
    code_point = 0x10000 + ((static_cast<std::uint32_t>(wide[0]) - 0xD800) << 10) +
                 (static_cast<std::uint32_t>(wide[1]) - 0xDC00);
    return true;
  }
  return false;
}

bool decode_cp932(const char* bytes, std::size_t length, std::uint32_t& code_point) {
  return decode_charset("CP932", bytes, length, code_point);
}

bool encode_cp932(std::uint32_t code_point, char* bytes, std::size_t& length) {
  wchar_t wide[2];
  int units = 1;
  if (code_point >= 0x10000) {
    wide[0] = static_cast<wchar_t>(0xD800 + ((code_point - 0x10000) >> 10));
    wide[1] = static_cast<wchar_t>(0xDC00 + ((code_point - 0x10000) & 0x3FF));
    units = 2;
  } else {
    wide[0] = static_cast<wchar_t>(code_point);
  }
  char out[8];
  BOOL used_default = FALSE;
  // A character without a code still yields a default character and a positive count; only
  // `used_default` tells it from a real result.
  int n = WideCharToMultiByte(932, WC_NO_BEST_FIT_CHARS, wide, units, out, sizeof out, nullptr,
                              &used_default);
  if (n < 1 || n > 2 || used_default) return false;
  bytes[0] = out[0];
  if (n == 2) bytes[1] = out[1];
  length = static_cast<std::size_t>(n);
  return true;
}
