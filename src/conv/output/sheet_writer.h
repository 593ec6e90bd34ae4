// A glyph sheet: a font's glyphs in a grid, as a PNG picture to look at,
// and to touch up in a paint program: input/sheet_reader.cpp reads it back.
#ifndef VINDREL_CONV_OUTPUT_SHEET_WRITER_H_
#define VINDREL_CONV_OUTPUT_SHEET_WRITER_H_

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "conv/model/conv_font.h"
#include "conv/model/output_settings.h"
#include "conv/model/sheet_format.h"
#include "conv/model/conv_types.h"

// Version keywords of this header.
inline constexpr char SHEET_WRITER_H_HEADER_KEYWORD[] = "$Header: src/conv/output/sheet_writer.h 1.1 $";
inline constexpr char SHEET_WRITER_H_REVISION_KEYWORD[] = "$Revision: 1.1 $";

/// A cell of the sheet: not shown (blank), or shown with its glyph, or
/// shown without one (a code the font lacks, shaded).
struct SheetCell {
  bool shown = false;
  const unsigned char* glyph = nullptr;  // into the font's glyphs
};

/// A row of `columns` cells, the first for `first_code`, a multiple of
/// `columns`.
struct SheetRow {
  std::uint32_t first_code = 0;
  std::vector<SheetCell> cells;
};

struct SheetFont {
  FontHeader header{};
  std::vector<CodeRange> areas;        // the font's, as it has them
  Encoding encoding = Encoding::SJIS;  // what its codes are
  std::vector<SheetRow> rows;          // ascending
  // Of a sheet not of whole rows, the runs of the codes shown.
  bool whole_rows = true;
  std::vector<CodeRange> shown;
};

/// The text of the sheet's text chunk, drawn as `settings` ask.
std::string make_sheet_text(const SheetFont& sheet, const SheetSettings& settings);

/// The sheet of `font`, `columns` codes a row: with `whole_rows`, every row
/// that holds a code of the font's FONTX2 form, whole; else the rows of the
/// `shown` codes (in any order, a code named twice shown once, codes above
/// FFFF left out), with only those shown; its codes are of `encoding`. Its work is the codes shown and
/// one pass over the 16-bit codes. The sheet points into `font`.
SheetFont make_sheet(const ConvFont& font, int columns, bool whole_rows,
                     const std::vector<std::uint32_t>& shown,
                     Encoding encoding = Encoding::SJIS);

/// Whether the sheet, drawn as `settings` ask, is a picture libpng
/// writes: at most a million pixels wide and a million tall (its limits,
/// unless it was built with others). Returns false and fills in `error`
/// with the size it would have and the options that make it smaller.
bool chk_sheet_size(const SheetFont& sheet, const SheetSettings& settings, std::string& error);

/// Writes the sheet as PNG, `settings.columns` cells a row (as it was
/// made), each dot `settings.scale` pixels square, each row as tall
/// as its cells or its label in 5 x 7 digits, whichever is taller, with
/// make_sheet_text() in a tEXt chunk before the picture. Returns
/// false on a failed write, and for a sheet chk_sheet_size() refuses.
bool wrt_conv_sheet(std::FILE* file, const SheetFont& sheet, const SheetSettings& settings);

#endif  // VINDREL_CONV_OUTPUT_SHEET_WRITER_H_
