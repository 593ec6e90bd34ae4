// Checking FONTX2 files as a whole, for vindrel-show --check: what the
// merge's reader refuses, what it lets pass but display libraries trip over
// (areas out of order, areas overlapping with different glyphs at a code
// they share, glyph data short or too long, glyphs of no dots, pad bits set,
// glyphs drawn at codes outside Shift-JIS), and, apart from those faults,
// what only the merge cannot take and the overlaps a merge across touching
// areas leaves, whose glyphs agree.
#ifndef VINDREL_SHOW_SHOW_CHECK_H_
#define VINDREL_SHOW_SHOW_CHECK_H_

#include <cstddef>
#include <string>
#include <vector>

// Version keywords of this header.
inline constexpr char SHOW_CHECK_H_HEADER_KEYWORD[] = "$Header: src/show/show_check.h 1.1 $";
inline constexpr char SHOW_CHECK_H_REVISION_KEYWORD[] = "$Revision: 1.1 $";

/// What a check found of one font: its faults and its notes, each one line
/// of text.
struct FileCheck {
  bool read = false;  // the header could be read
  int x_size = 0, y_size = 0, font_type = 0;
  std::vector<std::string> problems;  // faults of the font
  std::vector<std::string> notes;     // no fault: limits of the merge it goes past,
                                      // overlaps of areas whose glyphs agree
};

/// Most bytes of glyph data chk_font_file() reads at a time: whole glyphs,
/// at least one.
constexpr std::size_t CHK_BLOCK_BYTES = std::size_t{1} << 20;

/// Checks the FONTX2 file at `path`.
FileCheck chk_font_file(const char* path);

/// The problems of a half-width font and a full-width font used together,
/// as display libraries load them: the same height, the full width twice the
/// half width, single-byte and double-byte.
std::vector<std::string> chk_font_pair(const FileCheck& half, const FileCheck& full);

#endif  // VINDREL_SHOW_SHOW_CHECK_H_
