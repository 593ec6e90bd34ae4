// Rendering: the output cell, and the planned glyphs drawn into it.
#include "conv/conv_render.h"

#include <algorithm>

namespace {

[[maybe_unused]] const char HEADER_KEYWORD[] = "$Header: src/conv/conv_render.cpp 1.1 $";
[[maybe_unused]] const char REVISION_KEYWORD[] = "$Revision: 1.1 $";

}  // namespace

bool chk_cell(int size_width, int size_height, const SourceInfo& info, int& width, int& height,
              std::string& error) {
  width = size_width != 0 ? size_width : info.width;
  height = size_height != 0 ? size_height : info.height;
  if (width < 1 || height < 1) {
    // A bitmap font gives its cell; one whose line or glyphs have no size
    // is not an outline font.
    error = info.scalable ? "an outline font needs --size WxH"
                          : "a bitmap font of no size (its line is " +
                                std::to_string(info.height) + " rows, its widest glyph " +
                                std::to_string(info.width) + " dots); give --size WxH";
    return false;
  }
  if (width > 255 || height > 255) {
    error = "a cell of " + std::to_string(width) + " x " + std::to_string(height) +
            " dots is larger than FONTX2 holds; give --size";
    return false;
  }
  return true;
}

int get_widest_advance(Source& source, const CodePlan& plan) {
  int widest = 0;
  for (const CodePair& pair : plan.codes) widest = std::max(widest, source.advance(pair.in));
  return widest;
}

bool render_glyphs(Source& source, const CodePlan& plan, const Placement& placement,
                   ConvFont& font, int& clipped, std::string& error) {
  clipped = 0;
  std::vector<unsigned char> bytes;
  SourceGlyph glyph;
  for (const CodePair& pair : plan.codes) {
    bool found = false;
    if (!source.glyph(pair.in, glyph, found, error)) return false;
    if (!found) continue;
    int pen = 0;
    if (put_glyph(glyph, placement, bytes, pen)) ++clipped;
    add_conv_glyph(font, pair.out, bytes, glyph.advance, pen);
  }
  return true;
}
