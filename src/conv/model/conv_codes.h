// Output codes: Shift-JIS as Windows code page 932 maps it, the JIS row and
// cell arithmetic that gives Shift-JIS codes, and the code areas of a
// double-byte font.
#ifndef VINDREL_CONV_MODEL_CONV_CODES_H_
#define VINDREL_CONV_MODEL_CONV_CODES_H_

#include <cstdint>
#include <string_view>
#include <vector>

#include "font.h"

// Version keywords of this header.
inline constexpr char CONV_CODES_H_HEADER_KEYWORD[] = "$Header: src/conv/model/conv_codes.h 1.1 $";
inline constexpr char CONV_CODES_H_REVISION_KEYWORD[] = "$Revision: 1.1 $";

/// The Unicode code point of a Shift-JIS code as Windows code page 932 maps
/// it: single-byte codes are ASCII (00-7F) and the half-width katakana
/// (A1-DF), double-byte codes have a lead byte 81-9F or E0-FC and a trail
/// byte 40-7E or 80-FC. The user-defined area F040-F9FC is the private-use
/// U+E000-U+E757 in code order (text/cp932.h). Returns false for a code
/// that maps to nothing, or only to another private-use character.
bool get_cp932_char(std::uint16_t code, std::uint32_t& code_point);

/// The Shift-JIS code of a JIS X 0208 or JIS X 0213 plane 1 code `jis` (row
/// byte 21-7E high, cell byte 21-7E low), by the fixed arithmetic that puts
/// two rows on each lead byte. Returns false for any other code.
bool jis_to_sjis(std::uint32_t jis, std::uint16_t& sjis);

/// A Shift-JIS code and the character it stands for.
struct CodeChar {
  std::uint16_t code;
  std::uint32_t code_point;
};

/// Every Shift-JIS code of the given type (single-byte or double-byte) that
/// maps to a character, with that character, in code order.
const std::vector<CodeChar>& get_cp932_table(bool double_byte);

/// The code areas of a double-byte font holding `codes` (ascending, without
/// repeats): runs of consecutive codes; while there are more than `limit`
/// runs, the closest ones (the smallest gap, the lowest first) are joined.
std::vector<CodeRange> make_code_areas(const std::vector<std::uint16_t>& codes,
                                       int limit = MAX_AREAS);

/// The names of the code sets of --codes, as a list for a reason.
inline constexpr char CODE_SET_NAMES[] =
    "ascii, kana, jis-symbols, jis1, jis2, jis, nec13, ibm, cp932, user";

/// Appends to `ranges` the Shift-JIS code ranges of the code set `name`
/// (ASCII or lower case), as runs of consecutive codes: ascii 20-7E; kana
/// A1-DF; jis-symbols the 524 assigned cells of JIS X 0208's rows 1-8, jis1
/// its rows 16-47 (to cell 51), jis2 its rows 48-84 (to cell 6), jis all
/// three, JIS X 0208's 6879 characters; nec13 NEC's row 13 (8740-879C) and
/// ibm the IBM extensions (FA40-FC4B) and NEC's choice of them (ED40-EEFC),
/// both the codes code page 932 gives a character; cp932 ascii, kana and
/// every cell of the lead bytes 81-9F, E0-EF and FA-FC (a cell: a lead byte
/// with a trail byte 40-7E or 80-FC), unassigned ones too; user the cells
/// of the lead bytes F0-F9. Returns false, `ranges` untouched, for a name
/// that is no set.
bool get_code_set(std::string_view name, std::vector<CodeRange>& ranges);

/// Appends to `ranges` every cell of JIS X 0208's rows 1-94, assigned or
/// not, as Shift-JIS runs: the 94 x 94 codes of a double-byte test font.
void get_jis_grid(std::vector<CodeRange>& ranges);

#endif  // VINDREL_CONV_MODEL_CONV_CODES_H_
