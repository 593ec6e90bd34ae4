// What LVGL's two font formats share, its C fonts and its binary font files
// (lvgl_writer.cpp, lvgl_bin_writer.cpp): glyph ids 1 to N in the order of
// the characters (0 is none), and the character maps that give a
// character its id, split into LVGL's compact forms.
#ifndef VINDREL_CONV_OUTPUT_LVGL_FONT_H_
#define VINDREL_CONV_OUTPUT_LVGL_FONT_H_

#include <cstdint>
#include <string>
#include <vector>

#include "conv/output/display_font.h"

// Version keywords of this header.
inline constexpr char LVGL_FONT_H_HEADER_KEYWORD[] = "$Header: src/conv/output/lvgl_font.h 1.1 $";
inline constexpr char LVGL_FONT_H_REVISION_KEYWORD[] = "$Revision: 1.1 $";

/// The forms of a character map, as LVGL numbers them
/// (lv_font_fmt_txt_cmap_type_t, and the binary font's format byte).
enum class LvglCmapType : int {
  FORMAT0_FULL = 0,  // a range, a byte each for the id's offset (0: none)
  SPARSE_FULL = 1,   // a list of characters and one of ids (not made here)
  FORMAT0_TINY = 2,  // a range of consecutive characters and ids
  SPARSE_TINY = 3,   // a list of characters, consecutive ids
};

/// A character map: the characters from `range_start` of its form.
struct LvglCmap {
  std::uint32_t range_start = 0, range_length = 0;
  std::uint32_t glyph_id_start = 0;
  LvglCmapType type = LvglCmapType::FORMAT0_TINY;
  std::vector<std::uint16_t> unicode_list;  // SPARSE_TINY: each character less range_start
  std::vector<std::uint8_t> glyph_id_ofs;   // FORMAT0_FULL: each character's id less the first
  /// The map's list_length: its list's entries, a FORMAT0_TINY map's none.
  std::uint32_t list_length() const;
};

/// The maps of `codes` (ascending, the glyph of codes[i] of id i + 1) that
/// take the fewest bytes as LVGL's converter counts them (16 a map, a byte
/// a code of a FORMAT0_FULL range, two a character of a SPARSE_TINY list),
/// a range spanning fewer than 256 codes, a list fewer than 65535.
std::vector<LvglCmap> plan_lvgl_cmaps(const std::vector<std::uint32_t>& codes);

/// LVGL's limits that no switch of it lifts: glyph ids of 16 bits (at most
/// 65535 glyphs) and at most 511 maps (cmap_num has 9 bits). Returns false
/// and fills in `error`, naming the limit, when `font` exceeds one.
bool chk_lvgl_limits(const DisplayFont& font, const std::vector<LvglCmap>& cmaps,
                     std::string& error);

/// The underline LVGL draws: one row, just below the baseline (at it for a
/// line with no row below).
int get_lvgl_underline_position(const DisplayFont& font);

/// Whether every glyph advances by the same width.
bool is_monospaced(const DisplayFont& font);

#endif  // VINDREL_CONV_OUTPUT_LVGL_FONT_H_
