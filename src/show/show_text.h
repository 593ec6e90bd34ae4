// Codes as the viewer's reports write them.
#ifndef VINDREL_SHOW_SHOW_TEXT_H_
#define VINDREL_SHOW_SHOW_TEXT_H_

#include <cstdint>
#include <cstdio>
#include <string>

// Version keywords of this header.
inline constexpr char SHOW_TEXT_H_HEADER_KEYWORD[] = "$Header: src/show/show_text.h 1.1 $";
inline constexpr char SHOW_TEXT_H_REVISION_KEYWORD[] = "$Revision: 1.1 $";

/// `code` in upper-case hexadecimal: four digits for a code of a
/// double-byte font, two for one of a single-byte font ("8140", "41").
inline std::string code_text(std::uint32_t code, bool double_byte) {
  char text[16];
  std::snprintf(text, sizeof text, double_byte ? "%04X" : "%02X", code);
  return text;
}

#endif  // VINDREL_SHOW_SHOW_TEXT_H_
