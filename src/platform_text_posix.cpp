// The converter's text calls of platform.h on POSIX systems: code page 932
// through iconv. Only vindrel-conv links this file, so the merge and the
// viewer need no iconv.
#include <iconv.h>

#include "platform.h"

namespace {

[[maybe_unused]] const char HEADER_KEYWORD[] = "$Header: src/platform_text_posix.cpp 1.1 $";
[[maybe_unused]] const char REVISION_KEYWORD[] = "$Revision: 1.1 $";

}  // namespace

bool decode_cp932(const char* bytes, std::size_t length, std::uint32_t& code_point) {
  static iconv_t converter = iconv_open("UTF-32LE", "CP932");
  if (converter == reinterpret_cast<iconv_t>(-1)) return false;
  iconv(converter, nullptr, nullptr, nullptr, nullptr);
  char* in = const_cast<char*>(bytes);
  unsigned char out[8];
  char* out_at = reinterpret_cast<char*>(out);
  std::size_t in_left = length, out_left = sizeof out;
  if (iconv(converter, &in, &in_left, &out_at, &out_left) == static_cast<std::size_t>(-1) ||
      in_left != 0 || sizeof out - out_left != 4)
    return false;
  code_point = out[0] | (out[1] << 8) | (out[2] << 16) | (static_cast<std::uint32_t>(out[3]) << 24);
  return true;
}

// Streams have no text mode here.
void set_binary_mode(std::FILE*) {}
