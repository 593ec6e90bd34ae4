// Rendering: the output cell, and the planned glyphs drawn into it.
#ifndef VINDREL_CONV_CONV_RENDER_H_
#define VINDREL_CONV_CONV_RENDER_H_

#include <string>

#include "conv/model/conv_font.h"
#include "conv/conv_layout.h"
#include "conv/conv_plan.h"
#include "conv/model/source.h"

// Version keywords of this header.
inline constexpr char CONV_RENDER_H_HEADER_KEYWORD[] = "$Header: src/conv/conv_render.h 1.1 $";
inline constexpr char CONV_RENDER_H_REVISION_KEYWORD[] = "$Revision: 1.1 $";

/// Sets `width` and `height` to the output cell: `size_width` x
/// `size_height` (--size's, or the test font's) where not 0, else the
/// input's own (its widest advance and its line). Returns false and fills
/// in `error` when there is none (an outline font, its bitmap strikes
/// named) or it is larger than FONTX2 holds (255 dots).
bool chk_cell(int size_width, int size_height, const SourceInfo& info, int& width, int& height,
              Status& error);

/// The size glyphs are rendered at, as set_render_size() sets it.
struct RenderSize {
  int em = 0;                   // an outline font's em in pixels; 0 for a bitmap font
  int ascent = 0, descent = 0;  // the font's line at that size, in rows
  int baseline = 0;             // rows from the cell's top to the baseline
};

/// The share of the planned glyphs an em that fills the cell may clip: one
/// in a hundred.
inline constexpr int MOST_CLIPPED_PER_100 = 1;

/// Sets the size of `source` for a cell `width` x `height` dots and gives
/// it in `size`:
/// - a bitmap font's strike nearest the height, or an outline font's em of
///   `pixel_size` (--pixel-size's) where not 0: Source::set_size(), the
///   baseline centring the line down the cell;
/// - an outline font of a single-byte plan: the largest em whose line fits
///   the cell (Source::set_size()), centred down it;
/// - an outline font of a double-byte plan: the em fills the cell (em =
///   `height`) unless more than MOST_CLIPPED_PER_100 in 100 of the planned
///   glyphs would cross its edges, told by their outline boxes scaled to it
///   (unhinted, so the rendering may differ by a row here and there) on the
///   baseline where the fewest cross, of those the nearest to the line's
///   centred one; else the largest em below it that clips no more, placed
///   so; else the em whose line fits, centred.
/// --offset moves the glyphs from there. Returns false and fills in `error`
/// when the size cannot be set.
bool set_render_size(Source& source, const CodePlan& plan, int pixel_size, int width, int height,
                     RenderSize& size, Status& error);

/// What fit_bitmap_cell() found: the planned glyphs found, those the cell
/// as it stood would clip, and whether it grew.
struct InkFit {
  int glyphs = 0, clipped = 0;
  bool grown = false;
};

/// The planned glyphs as a source gave them, in the plan's order: what one
/// pass over them keeps for the next. Each is kept, missing from the source,
/// or to be read again (past the dots a pass keeps, or with no pass kept).
struct RenderedGlyphs {
  enum State : unsigned char { READ_AGAIN, MISSING, KEPT };
  std::vector<SourceGlyph> glyphs;
  std::vector<State> states;
};

/// Grows the cell of `placement`, a bitmap font's of no --size, to the ink
/// of the planned glyphs, placed as render_glyphs() places them (before the
/// offset): down and up to hold every glyph's ink, the baseline kept under
/// it; and across to hold every glyph at its place where the cell would
/// clip more than MOST_CLIPPED_PER_100 in 100 of them (an italic font's
/// slant), advances centred across the width it grew from and every pen
/// moved right by the ink left of it. A cell that would pass 255 dots
/// either way stays as it was that way. Keeps the glyphs it read in
/// `rendered`, for render_glyphs(). Returns false and fills in `error` when
/// a glyph cannot be read.
bool fit_bitmap_cell(Source& source, const CodePlan& plan, Placement& placement, InkFit& fit,
                     RenderedGlyphs& rendered, Status& error);

/// The widest advance of the planned glyphs at the size set, in pixels; 0
/// when the plan holds none.
int get_widest_advance(Source& source, const CodePlan& plan);

/// Renders the glyph of each planned code, the one `rendered` holds for it
/// where it holds the plan's (else from `source`), places it by
/// `placement` and adds it to `font`; a code the input turns out to lack is
/// left out. Sets `clipped` to the output codes of the glyphs that lost ink
/// at the cell's edges, ascending. Returns false and fills in `error` when a
/// glyph cannot be read.
bool render_glyphs(Source& source, const CodePlan& plan, const Placement& placement,
                   const RenderedGlyphs& rendered, ConvFont& font,
                   std::vector<std::uint32_t>& clipped, Status& error);

#endif  // VINDREL_CONV_CONV_RENDER_H_
