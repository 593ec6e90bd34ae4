// ASCII letters without the C library's locale: names of charsets, code
// sets, file extensions and yaff keys compare alike in any case.
#ifndef VINDREL_TEXT_ASCII_H_
#define VINDREL_TEXT_ASCII_H_

#include <string>
#include <string_view>

// Version keywords of this header.
inline constexpr char ASCII_H_HEADER_KEYWORD[] = "$Header: src/text/ascii.h 1.1 $";
inline constexpr char ASCII_H_REVISION_KEYWORD[] = "$Revision: 1.1 $";

/// `c` with A-Z made a-z; any other byte as it stands.
constexpr char to_ascii_lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

/// `c` with a-z made A-Z; any other byte as it stands.
constexpr char to_ascii_upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

/// `text` with A-Z made a-z.
inline std::string to_ascii_lower(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = to_ascii_lower(c);
  return out;
}

/// `text` with a-z made A-Z.
inline std::string to_ascii_upper(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = to_ascii_upper(c);
  return out;
}

/// Whether `a` and `b` are the same text but for the case of ASCII letters.
constexpr bool equals_ignoring_case(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (to_ascii_lower(a[i]) != to_ascii_lower(b[i])) return false;
  return true;
}

/// Whether `text` ends in `suffix` but for the case of ASCII letters.
constexpr bool ends_with_ignoring_case(std::string_view text, std::string_view suffix) {
  return text.size() >= suffix.size() &&
         equals_ignoring_case(text.substr(text.size() - suffix.size()), suffix);
}

#endif  // VINDREL_TEXT_ASCII_H_
