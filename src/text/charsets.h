// The charsets of the system's converter: code page 932 and the charsets
// fonts name, on iconv (charsets_posix.cpp), the Windows API
// (charsets_windows.cpp) or the browser's decoders (charsets_web.cpp).
// The converter and the viewer link them; the merge never does.
#ifndef VINDREL_TEXT_CHARSETS_H_
#define VINDREL_TEXT_CHARSETS_H_

#include <cstddef>
#include <cstdint>

// Version keywords of this header.
inline constexpr char CHARSETS_H_HEADER_KEYWORD[] = "$Header: src/text/charsets.h 1.1 $";
inline constexpr char CHARSETS_H_REVISION_KEYWORD[] = "$Revision: 1.1 $";

/// Sets `code_point` to the character the Shift-JIS bytes of one character
/// (`length` 1 or 2) stand for as code page 932 maps them: iconv's "CP932"
/// on POSIX, MultiByteToWideChar(932) on Windows. Returns false when they
/// map to nothing, `code_point` then untouched.
bool decode_cp932(const char* bytes, std::size_t length, std::uint32_t& code_point);

/// Sets `bytes` (room for 2) and `length` to the Shift-JIS bytes of the
/// character `code_point` as code page 932 maps it: iconv from UTF-32LE to
/// "CP932" on POSIX, WideCharToMultiByte(932) without best fit on Windows.
/// Returns false when it has no code there.
bool encode_cp932(std::uint32_t code_point, char* bytes, std::size_t& length);

/// Whether the system's converter knows the charset named `charset` as
/// iconv names it ("ISO-8859-2", "KOI8-R", "CP1251", "SHIFT_JISX0213"):
/// iconv on POSIX; on Windows, a Windows code page that stands for it.
bool has_charset(const char* charset);

/// Sets `code_point` to the one character that the bytes of one character
/// (`length` 1 to 4) stand for in `charset`, named as for has_charset().
/// Returns false when the system has no such charset, or the bytes stand
/// for nothing or for more than one character; `code_point` then untouched.
bool decode_charset(const char* charset, const char* bytes, std::size_t length,
                    std::uint32_t& code_point);

#endif  // VINDREL_TEXT_CHARSETS_H_
