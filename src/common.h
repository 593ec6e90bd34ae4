// The program's identity: its name, taken from the invocation path, and its
// revision, taken from the main module's revision keyword; and the byte
// classes of Shift-JIS, which such paths and the fonts' codes are written in.
#ifndef VINDREL_COMMON_H_
#define VINDREL_COMMON_H_

#include <string>
#include <string_view>

// Version keywords of this header.
inline constexpr char COMMON_H_HEADER_KEYWORD[] = "$Header: src/common.h 1.1 $";
inline constexpr char COMMON_H_REVISION_KEYWORD[] = "$Revision: 1.1 $";

/// The program name and revision shown in the banner and every report; set
/// once at start by get_prog_name() and get_revision().
extern std::string prog_name;
extern std::string prog_rev;

/// True for a byte that starts a Shift-JIS double-byte character: 81-9F or
/// E0-FC.
bool is_sjis_lead(unsigned char c);

/// True for a byte that can end a Shift-JIS double-byte character: 40-7E or
/// 80-FC.
bool is_sjis_trail(unsigned char c);

/// True for a single-byte Shift-JIS code, as JIS X 0201 has them: ASCII
/// (00-7F) and the half-width katakana (A1-DF).
bool is_sjis_single(unsigned code);

/// Sets `name` to the program name in `path`: the last component after a
/// drive prefix and the last '\' or '/', cut at its first '.' (a Shift-JIS
/// double-byte character is stepped over whole), with A-Z lower-cased.
void get_prog_name(std::string& name, std::string_view path);

/// Sets `revision` to the revision in a keyword such as "$Revision: 1.1 $":
/// the keyword less its last two characters, from two past its first ':'.
void get_revision(std::string& revision, std::string_view keyword);

#endif  // VINDREL_COMMON_H_
