// The converter's text calls of platform.h on Windows: code page 932
// through the Windows API, and untranslated standard streams. Only
// vindrel-conv links this file.
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include "platform.h"

namespace {

[[maybe_unused]] const char HEADER_KEYWORD[] = "$Header: src/platform_text_windows.cpp 1.1 $";
[[maybe_unused]] const char REVISION_KEYWORD[] = "$Revision: 1.1 $";

}  // namespace

bool decode_cp932(const char* bytes, std::size_t length, std::uint32_t& code_point) {
  wchar_t wide[2];
  int n = MultiByteToWideChar(932, MB_ERR_INVALID_CHARS, bytes, static_cast<int>(length), wide, 2);
  if (n != 1) return false;
  code_point = static_cast<std::uint16_t>(wide[0]);
  return true;
}

void set_binary_mode(std::FILE* file) { _setmode(_fileno(file), _O_BINARY); }
