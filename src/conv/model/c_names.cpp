// The names C source is made of, and the rules they follow.
#include "conv/model/c_names.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <iterator>

namespace {

[[maybe_unused]] const char HEADER_KEYWORD[] = "$Header: src/conv/model/c_names.cpp 1.1 $";
[[maybe_unused]] const char REVISION_KEYWORD[] = "$Revision: 1.1 $";

// The keywords of C (to C23) and of C++ (to C++20), the alternative tokens
// of C++ among them: none of them can name the array in either language.
const char* const C_KEYWORDS[] = {
    "_Alignas", "_Alignof", "_Atomic", "_BitInt", "_Bool", "_Complex", "_Decimal128",
    "_Decimal32", "_Decimal64", "_Generic", "_Imaginary", "_Noreturn", "_Static_assert",
    "_Thread_local", "alignas", "alignof", "and", "and_eq", "asm", "auto", "bitand", "bitor",
    "bool", "break", "case", "catch", "char", "char16_t", "char32_t", "char8_t", "class",
    "co_await", "co_return", "co_yield", "compl", "concept", "const", "const_cast", "consteval",
    "constexpr", "constinit", "continue", "decltype", "default", "delete", "do", "double",
    "dynamic_cast", "else", "enum", "explicit", "export", "extern", "false", "float", "for",
    "friend", "goto", "if", "inline", "int", "long", "mutable", "namespace", "new", "noexcept",
    "not", "not_eq", "nullptr", "operator", "or", "or_eq", "private", "protected", "public",
    "register", "reinterpret_cast", "requires", "restrict", "return", "short", "signed",
    "sizeof", "static", "static_assert", "static_cast", "struct", "switch", "template", "this",
    "thread_local", "throw", "true", "try", "typedef", "typeid", "typename", "typeof",
    "typeof_unqual", "union", "unsigned", "using", "virtual", "void", "volatile", "wchar_t",
    "while", "xor", "xor_eq"};

}  // namespace

// The match is exact, case included, over the whole name: "int" is a keyword, "Int" and "int_" are
// not, and an empty name matches none.
bool is_c_keyword(std::string_view name) {
  return std::any_of(std::begin(C_KEYWORDS), std::end(C_KEYWORDS),
                     [&](const char* keyword) { return name == keyword; });
}

// Works in steps whose order matters: "fonts/8x16-a.fnt" becomes "8x16-a.fnt", "8x16-a", "8x16_a"
// and at last "font_8x16_a", as no C name starts with a digit.
std::string c_symbol_of(const std::string& path) {
  std::size_t slash = path.find_last_of("/\\:");
  std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  // Searched after the directories are cut, so a dot in a directory's name cuts nothing. Just the
  // last extension goes: "a.b.fnt" gives "a_b", and ".fnt" leaves an empty name, which ends as
  // "font_".
  std::size_t dot = name.find_last_of('.');
  if (dot != std::string::npos) name.resize(dot);
  for (char& c : name)
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_') c = '_';
  if (name.empty() || std::isdigit(static_cast<unsigned char>(name[0]))) name = "font_" + name;
  // Tested last, since the replacement above can itself make a keyword: "static-assert.fnt"
  // becomes "static_assert", then "static_assert_font".
  if (is_c_keyword(name)) name += "_font";
  return name;
}

// Stops at the first character that breaks a rule and words `error` for it; when the name passes,
// `error` is left as it was.
bool chk_include_name(const std::string& name, std::string& error) {
  for (std::size_t i = 0; i < name.size(); ++i) {
    auto byte = static_cast<unsigned char>(name[i]);
    if (byte < 0x20 || byte == 0x7F) {
      error = "its name holds a control character, which an #include line cannot hold";
      return false;
    }
    if (name[i] == '"' || name[i] == '\\' || name[i] == '\'') {
      const char* what = name[i] == '"'    ? "a quote"
                         : name[i] == '\\' ? "a backslash"
                                           : "an apostrophe";
      error = std::string("its name holds ") + what + ", which an #include line cannot hold";
      return false;
    }
    if (name.compare(i, 2, "??") == 0 && i + 2 < name.size() &&
        std::string_view("=/'()!<>-").find(name[i + 2]) != std::string_view::npos) {
      error = "its name holds '" + name.substr(i, 3) + "', which C reads as a trigraph";
      return false;
    }
  }
  return true;
}

std::string c_comment_name(std::string_view name) {
  std::string out;
  for (std::size_t i = 0; i < name.size(); ++i) {
    auto byte = static_cast<unsigned char>(name[i]);
    bool next_to_star = name[i] == '/' && ((i > 0 && name[i - 1] == '*') ||
                                           (i + 1 < name.size() && name[i + 1] == '*'));
    if (byte < 0x20 || byte > 0x7E || byte == '\\' || byte == '"' || next_to_star) {
      // Holds the four characters of an escape and its NUL. As `byte` is unsigned, %02X gives two
      // digits even above 0x7F.
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\x%02X", byte);
      out += escaped;
    } else {
      out += name[i];
    }
  }
  return out;
}
