// Escaping names for one-line reports.
#include "text/escape.h"

#include <cstdio>

namespace {

// Copies text byte by byte, so that a line feed comes out as the four characters \x0A while the
// bytes of UTF-8 letters pass through.
[[maybe_unused]] const char HEADER_KEYWORD[] = "$Header: src/text/escape.cpp 1.1 $";
[[maybe_unused]] const char REVISION_KEYWORD[] = "$Revision: 1.1 $";

}  // namespace

std::string one_line(std::string_view text) {
  std::string out;
  for (char c : text) {
    // Where char is signed, bytes from 80 up would be negative and pass for control characters.
    auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7F) {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\x%02X", byte);
      out += escaped;
    } else {
      out += c;
    }
  }
  return out;
}
