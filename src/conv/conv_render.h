// Rendering: the output cell, and the planned glyphs drawn into it.
#ifndef VINDREL_CONV_CONV_RENDER_H_
#define VINDREL_CONV_CONV_RENDER_H_

#include <string>

#include "conv/conv_font.h"
#include "conv/conv_layout.h"
#include "conv/conv_plan.h"
#include "conv/input/source.h"

// Version keywords of this header.
inline constexpr char CONV_RENDER_H_HEADER_KEYWORD[] = "$Header: src/conv/conv_render.h 1.1 $";
inline constexpr char CONV_RENDER_H_REVISION_KEYWORD[] = "$Revision: 1.1 $";

/// Sets `width` and `height` to the output cell: `size_width` x
/// `size_height` (--size's, or the test font's) where not 0, else the
/// input's own (its widest advance and its line). Returns false and fills
/// in `error` when there is none (an outline font) or it is larger than
/// FONTX2 holds (255 dots).
bool chk_cell(int size_width, int size_height, const SourceInfo& info, int& width, int& height,
              std::string& error);

/// The widest advance of the planned glyphs at the size set, in pixels; 0
/// when the plan holds none.
int get_widest_advance(Source& source, const CodePlan& plan);

/// Renders the glyph of each planned code from `source`, places it by
/// `placement` and adds it to `font`; a code the input turns out to lack is
/// left out. Sets `clipped` to the glyphs that lost ink at the cell's edges.
/// Returns false and fills in `error` when a glyph cannot be read.
bool render_glyphs(Source& source, const CodePlan& plan, const Placement& placement,
                   ConvFont& font, int& clipped, std::string& error);

#endif  // VINDREL_CONV_CONV_RENDER_H_
