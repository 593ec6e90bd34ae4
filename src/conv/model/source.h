// A font as a reader gives it to the converter, whatever its format: what
// it says of itself (SourceInfo), the codes that hold a glyph, and each
// glyph as dots at the pen (SourceGlyph). The readers of input/ make a
// Source; the steps above them ask it, never which reader made it.
#ifndef VINDREL_CONV_MODEL_SOURCE_H_
#define VINDREL_CONV_MODEL_SOURCE_H_

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <iterator>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "font.h"
#include "platform/status.h"

// Version keywords of this header.
inline constexpr char MODEL_SOURCE_H_HEADER_KEYWORD[] = "$Header: src/conv/model/source.h 1.1 $";
inline constexpr char MODEL_SOURCE_H_REVISION_KEYWORD[] = "$Revision: 1.1 $";

/// A character an input itself gives one of its own codes.
struct SourceChar {
  std::uint32_t code, code_point;
};

/// What an input font says of itself.
struct SourceInfo {
  // Its codes are Shift-JIS as stored, and of the code type `stored_type`
  // (FONT_TYPE_SINGLE or FONT_TYPE_DOUBLE): a FONTX2 font's, a yaff text's
  // code labels in windows-932 or of no stated encoding, a Shift-JIS sheet's.
  bool sjis_as_stored = false;
  int stored_type = FONT_TYPE_SINGLE;
  // Its cell holds every glyph as it stands: a font of fixed cells with
  // Shift-JIS codes as stored, whose cell is not widened to its widest advance.
  bool cell_stands = false;
  bool scalable = false;      // an outline font, which needs a cell size
  // An outline font drawn on a grid: the em in dots at which every point
  // of its glyphs' outlines and every advance lands on a whole dot, the
  // smallest (4 to 64); 0 for none.
  int grid = 0;
  std::vector<int> strikes;   // an outline font's bitmap strikes, their rows, ascending
  // Bitmap and FONTX2 fonts: the largest advance of any glyph, and the
  // height of a line (ascent and descent).
  int width = 0, height = 0;
  std::string family;
  // The charset its codes are of, as X11 fonts name it (CHARSET_REGISTRY
  // and CHARSET_ENCODING); empty where it states none.
  std::string charset_registry, charset_encoding;
  bool unicode = true;  // the input's codes are Unicode code points
  // The characters of the input's own codes, where it lists them itself
  // (a PC Screen Font's Unicode table): ascending by code, a code standing
  // for any number of characters. Read when `unicode` is false.
  std::vector<SourceChar> characters;
  // The code areas the input lists, in its order: a FONTX2 font's table, a
  // yaff text's fontx2.areas (empty when it lists none).
  std::vector<CodeRange> areas;
  // Its areas stand for every output, chosen by whoever wrote it (a yaff
  // text's); else an output keeps them only where it keeps areas.
  bool areas_stand = false;
  // What reading it left out, where it placed it (a line of a text); ok
  // when nothing.
  Status warning;
  // What else reading it had to guess at, told one a line: a yaff text's
  // glyph cut short, dots outside its cell, lines of another text.
  std::vector<Status> more_warnings;
  // The charset its codes are of as it names it, where no mapping here
  // knows the name (a yaff text's encoding); empty else.
  std::string charset_name;
};

/// A glyph as a font gives it: `width` x `rows` dots, one byte each (0 or
/// 1), drawn `left` dots right of the pen and with its top row `top` rows
/// above the baseline; the pen then moves by `advance`.
struct SourceGlyph {
  int width = 0, rows = 0;
  int left = 0, top = 0, advance = 0;
  std::vector<std::uint8_t> dots;
};

/// Sets `glyph` to a glyph of `width` x `rows` dots packed as a FONTX2
/// glyph's are (`row_bytes` bytes a row, the leftmost dot the high bit of
/// its first byte), at the pen, its top row `top` rows above the baseline,
/// advancing by its width: the glyph of a font of fixed cells.
inline void set_cell_glyph(SourceGlyph& glyph, const unsigned char* bits, int row_bytes,
                           int width, int rows, int top) {
  glyph.width = width;
  glyph.rows = rows;
  glyph.left = 0;
  glyph.top = top;
  glyph.advance = width;
  glyph.dots.assign(static_cast<std::size_t>(width) * rows, 0);
  for (int y = 0; y < rows; ++y)
    for (int x = 0; x < width; ++x)
      glyph.dots[static_cast<std::size_t>(y) * width + x] = get_glyph_dot(bits, row_bytes, x, y);
}

/// The box of an outline glyph in font units, unscaled and unhinted: x
/// right of the pen, y up from the baseline; and the font's units per em.
struct OutlineBox {
  long x_min = 0, y_min = 0, x_max = 0, y_max = 0;
  long units_per_em = 0;
};

/// An open input font; closed when it goes.
class Source {
 public:
  virtual ~Source() = default;

  /// What the font says of itself.
  virtual SourceInfo info() const = 0;

  /// The input's own codes that hold a glyph, ascending.
  virtual std::vector<std::uint32_t> codes() = 0;

  /// The codes of `wanted` (ascending, each once) that hold a glyph,
  /// ascending: those codes() and `wanted` have in common. A reader that
  /// finds a code faster than it lists them all looks each one up.
  virtual std::vector<std::uint32_t> codes_of(const std::vector<std::uint32_t>& wanted) {
    const std::vector<std::uint32_t> all = codes();
    std::vector<std::uint32_t> found;
    std::set_intersection(all.begin(), all.end(), wanted.begin(), wanted.end(),
                          std::back_inserter(found));
    return found;
  }

  /// Sets the size glyphs are rendered at for a cell `height` dots tall:
  /// the strike of a bitmap font nearest `height`; an outline font's em of
  /// `pixel_size` pixels, or with pixel_size 0 the largest em whose line (the
  /// font's typographic ascender and descender, else its Windows or
  /// horizontal ones) fits `height`, the em itself where it does (the
  /// converter may then ask for a larger em, see conv_render.h). Sets
  /// `ascent` and `descent` to the line's rows above and below the baseline
  /// at that size. Returns false and fills in `error` when the size cannot
  /// be set.
  virtual bool set_size(int pixel_size, int height, int& ascent, int& descent,
                        Status& error) = 0;

  /// An outline font's em in pixels at the size set; 0 for a bitmap font.
  virtual int get_em() const { return 0; }

  /// An outline font: sets `box` to the box of the outline of the glyph of
  /// the input's own `code`, whatever the size set. Returns false when
  /// there is none: no such glyph, a glyph of no ink, a bitmap font.
  virtual bool get_outline_box(std::uint32_t /*code*/, OutlineBox& /*box*/) { return false; }

  /// The advance of the glyph of the input's own `code` at the size set, in
  /// pixels; 0 when the input has none.
  virtual int advance(std::uint32_t code) = 0;

  /// Renders the glyph of the input's own `code` into `glyph`; `found` says
  /// whether the input has one. Returns false and fills in `error` when the
  /// glyph cannot be read.
  virtual bool glyph(std::uint32_t code, SourceGlyph& glyph, bool& found, Status& error) = 0;
};

#endif  // VINDREL_CONV_MODEL_SOURCE_H_
