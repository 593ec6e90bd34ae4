// The program's identity. Paths come from DOS and Windows as well as Unix:
// "C:\TOOLS\VINDREL.EXE", "A:VINDREL.EXE" and "./build/vindrel" all name the
// program vindrel.
#include "common.h"

namespace {

[[maybe_unused]] const char HEADER_KEYWORD[] = "$Header: src/common.cpp 1.1 $";
[[maybe_unused]] const char REVISION_KEYWORD[] = "$Revision: 1.1 $";

bool is_ascii_letter(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

}  // namespace

bool is_sjis_lead(unsigned char c) {
  return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC);
}

bool is_sjis_trail(unsigned char c) {
  return (c >= 0x40 && c <= 0x7E) || (c >= 0x80 && c <= 0xFC);
}

bool is_sjis_single(unsigned code) { return code <= 0x7F || (code >= 0xA1 && code <= 0xDF); }

std::string prog_name;
std::string prog_rev;

void get_prog_name(std::string& name, std::string_view path) {
  if (path.size() >= 2 && is_ascii_letter(path[0]) && path[1] == ':')
    path.remove_prefix(2);

  // The separator search is byte-wise: the second byte of a Shift-JIS
  // character may be 0x5C and then counts as a backslash.
  std::size_t separator = path.find_last_of("\\/");
  if (separator != std::string_view::npos) path.remove_prefix(separator + 1);
  name.assign(path);

  // The dot scan steps over a Shift-JIS double-byte character as one unit.
  std::size_t end = 0;
  while (end < name.size() && name[end] != '.') {
    if (end + 1 < name.size() && is_sjis_lead(name[end]) &&
        is_sjis_trail(name[end + 1]))
      end += 2;
    else
      end += 1;
  }
  name.resize(end);

  for (char& c : name)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
}

void get_revision(std::string& revision, std::string_view keyword) {
  keyword.remove_suffix(keyword.size() < 2 ? keyword.size() : 2);
  std::size_t colon = keyword.find(':');
  if (colon != std::string_view::npos)
    keyword.remove_prefix(colon + 2 < keyword.size() ? colon + 2 : keyword.size());
  revision.assign(keyword);
}
