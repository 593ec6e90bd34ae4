// The names of C source: the keywords no symbol may take, the symbol made
// of a file's name, a header's name an #include line can hold, and a name
// as a comment holds it. The C writers and the command line's checks of
// --symbol share them.
#ifndef VINDREL_CONV_MODEL_C_NAMES_H_
#define VINDREL_CONV_MODEL_C_NAMES_H_

#include <string>
#include <string_view>

// Version keywords of this header.
inline constexpr char C_NAMES_H_HEADER_KEYWORD[] = "$Header: src/conv/model/c_names.h 1.1 $";
inline constexpr char C_NAMES_H_REVISION_KEYWORD[] = "$Revision: 1.1 $";

/// Whether `name` is a keyword of C (to C23) or C++ (to C++20), such
/// alternative tokens as `and` included.
bool is_c_keyword(std::string_view name);

/// A C and C++ identifier from a file name: its last part without the final
/// extension, other characters than letters, digits and '_' made '_',
/// `font_` before a leading digit, `_font` after a keyword.
std::string c_symbol_of(const std::string& path);

/// Whether a header's file name `name` (without its folder) can stand in
/// the quotes of an #include line alike for every C and C++ compiler: no
/// control character, quote, backslash or apostrophe, and no trigraph.
/// Returns false and fills in `error` with what it holds.
bool chk_include_name(const std::string& name, std::string& error);

/// `name` as a C comment holds it: printable ASCII as it stands, but a
/// backslash, a quote, any other byte and a '/' next to a '*' as \xHH, so
/// that no name ends the comment (or opens one inside it).
std::string c_comment_name(std::string_view name);

#endif  // VINDREL_CONV_MODEL_C_NAMES_H_
