// What an input's codes stand for, and the arithmetic that reads them: the
// one home of the rules by which Shift-JIS, the JIS sets and the charsets X11
// fonts name give a code its Shift-JIS code or its character. The plan reads
// an input's codes through it, and so does every reader whose codes name a
// charset (yaff text of code labels).
#ifndef VINDREL_CONV_MODEL_CHARSET_H_
#define VINDREL_CONV_MODEL_CHARSET_H_

#include <cstdint>
#include <string>
#include <string_view>

#include "conv/model/source.h"

// Version keywords of this header.
inline constexpr char CHARSET_H_HEADER_KEYWORD[] = "$Header: src/conv/model/charset.h 1.1 $";
inline constexpr char CHARSET_H_REVISION_KEYWORD[] = "$Revision: 1.1 $";

/// What codes are: Shift-JIS codes, as they stand (SHIFT_JIS) or by the JIS
/// row and cell arithmetic (JIS_X0208, JIS_X0213; JIS_X0201 as the
/// single-byte codes), or characters: Unicode code points, the bytes of a
/// charset the system's converter decodes (CONVERTER), or those a font
/// lists for its codes itself (LISTED).
enum class CharsetKind {
  UNKNOWN,
  SHIFT_JIS,
  JIS_X0208,
  JIS_X0213,
  JIS_X0201,
  UNICODE,
  CONVERTER,
  LISTED
};

struct Charset {
  CharsetKind kind = CharsetKind::UNKNOWN;
  std::string converter;  // CONVERTER: the system converter's name of it, or the own table's
};

/// The charset an X11 font's CHARSET_REGISTRY and CHARSET_ENCODING name (of
/// any case): MICROSOFT-CP932 Shift-JIS; JISX0208.*-0 and JISC6226.1978-0
/// JIS X 0208, JISX0213.*-1 JIS X 0213 plane 1, JISX0201.*-0 (or -1) JIS X 0201;
/// else one the system's converter knows under a name the pair gives it
/// (ISO8859-n as ISO-8859-n, MICROSOFT-CPn and IBM-CPn as CPn, MAC-ROMAN as
/// MACINTOSH, else the pair joined, as KOI8-R), or by a table of this
/// tool's own (ZX-SPECTRUM). UNKNOWN for none of them, and for an encoding
/// of 16- or 32-bit units (UTF-16, UTF-32, UCS-2, UCS-4) or UTF-7, whose
/// byte strings no glyph's code is.
Charset get_xlfd_charset(std::string_view registry, std::string_view encoding);

/// The charset of an input's codes, by what it says of itself: Shift-JIS
/// for codes that are Shift-JIS as stored, Unicode, those it lists, else
/// those of the charset it names.
Charset get_source_charset(const SourceInfo& info);

/// Sets `sjis` to the Shift-JIS code of the code `code` of a Shift-JIS or
/// JIS charset. Returns false for a code it has none for, and for the
/// other kinds.
bool get_charset_sjis(const Charset& charset, std::uint32_t code, std::uint16_t& sjis);

/// Sets `code_point` to the character of the code `code` of `charset`:
/// Shift-JIS and the JIS sets through their Shift-JIS code and code page
/// 932 (JIS X 0213 outside the rows it shares with JIS X 0208, 1-8 and
/// 16-84, and where code page 932 has nothing, through the system's
/// Shift_JIS-2004); Unicode as it stands; a converter's charset a byte a
/// code. Returns false where it has none, and for a LISTED or UNKNOWN one.
bool get_charset_char(const Charset& charset, std::uint32_t code, std::uint32_t& code_point);

#endif  // VINDREL_CONV_MODEL_CHARSET_H_
