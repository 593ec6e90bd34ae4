// A converted font as C source for firmware: the FONTX2 file's bytes as an
// array, and a header that declares it.
#ifndef VINDREL_CONV_CONV_CSOURCE_H_
#define VINDREL_CONV_CONV_CSOURCE_H_

#include <cstdio>
#include <string>
#include <string_view>

#include "conv_font.h"
#include "conv_options.h"

// Version keywords of this header.
inline constexpr char CONV_CSOURCE_H_HEADER_KEYWORD[] = "$Header: src/conv/conv_csource.h 1.1 $";
inline constexpr char CONV_CSOURCE_H_REVISION_KEYWORD[] = "$Revision: 1.1 $";

/// Writes the FONTX2 file of `font` as C source: a comment naming the font
/// (its name escaped so that it cannot end the comment), the header
/// `include` or else (with none) the declarations it would hold, then
/// `const unsigned char SYMBOL[]` of the bytes, twelve a line, each line
/// written as it is made, and `const unsigned long SYMBOL_len`;
/// `attribute` (if any) stands before the array. Returns false on a failed
/// write.
bool wrt_conv_csource(std::FILE* file, const ConvFont& font, const std::string& symbol,
                      const std::string& attribute, const std::string& include);

/// Writes the declarations that match, `extern` and of C linkage in C++,
/// with an include guard. Returns false on a failed write.
bool wrt_conv_cheader(std::FILE* file, const ConvFont& font, const std::string& symbol,
                      const std::string& attribute);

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

/// Writes the C output OUTPUT that `options` ask for: a .h alone, a .c, or
/// with --header the .c and the .h of its name, which it includes by the
/// name after the folder, as a pair that takes its place only whole (see
/// put_conv_pair()). Sets `written` to the bytes of OUTPUT. Returns false
/// and fills in `error`, naming the file, when a file cannot be written or
/// the .h's name cannot be included.
bool put_c_files(const ConvOptions& options, const ConvFont& font, long long& written,
                 std::string& error);

#endif  // VINDREL_CONV_CONV_CSOURCE_H_
