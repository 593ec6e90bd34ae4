// Rendering: the output cell, and the planned glyphs drawn into it.
#include "conv/conv_render.h"

#include <algorithm>
#include <cstdlib>
#include <iterator>

namespace {

[[maybe_unused]] const char HEADER_KEYWORD[] = "$Header: src/conv/conv_render.cpp 1.1 $";
[[maybe_unused]] const char REVISION_KEYWORD[] = "$Revision: 1.1 $";

// The baseline that centres a line of `ascent` and `descent` rows down a
// cell `height` rows tall.
int centred_baseline(int ascent, int descent, int height) {
  return ascent + (height - ascent - descent) / 2;
}

// `units` font units of a font of `units_per_em` at an em of `em` pixels,
// rounded to the nearest pixel edge, as a one-bit rendering lights the
// dots whose centres the outline covers.
long scaled(long units, long units_per_em, int em) {
  const long product = units * em;
  const long half = units_per_em / 2;
  return product >= 0 ? (product + half) / units_per_em : -((-product + half) / units_per_em);
}

// The baseline, rows below the cell's top (0 to `height`), at which the
// fewest of `boxes` cross the edges of a cell `width` x `height` at an em
// of `em` pixels; of those, the one nearest `centred`. Sets `clipped` to
// how many cross there.
int get_fitting_baseline(const std::vector<OutlineBox>& boxes, int em, int width, int height,
                         int centred, int& clipped) {
  // change[b]: the glyphs whose ink comes to lie in the cell at baseline b,
  // less those whose ink leaves it there.
  std::vector<int> change(static_cast<std::size_t>(height) + 2, 0);
  for (const OutlineBox& box : boxes) {
    const long top = scaled(box.y_max, box.units_per_em, em);
    const long bottom = scaled(box.y_min, box.units_per_em, em);
    if (scaled(box.x_max, box.units_per_em, em) - scaled(box.x_min, box.units_per_em, em) > width)
      continue;
    // Its ink covers the rows baseline - top to baseline - bottom - 1.
    const long first = std::max(0L, top);
    const long last = std::min(static_cast<long>(height), height + bottom);
    if (first > last) continue;
    ++change[static_cast<std::size_t>(first)];
    --change[static_cast<std::size_t>(last) + 1];
  }
  int best = centred, best_fits = -1, fits = 0;
  for (int baseline = 0; baseline <= height; ++baseline) {
    fits += change[static_cast<std::size_t>(baseline)];
    if (fits > best_fits ||
        (fits == best_fits && std::abs(baseline - centred) < std::abs(best - centred))) {
      best = baseline;
      best_fits = fits;
    }
  }
  clipped = static_cast<int>(boxes.size()) - best_fits;
  return best;
}

// Sets the first and last rows and columns of `glyph` that hold ink;
// false for a glyph of none.
bool get_ink_box(const SourceGlyph& glyph, int& first, int& last, int& left, int& right) {
  first = glyph.rows, last = -1, left = glyph.width, right = -1;
  const std::uint8_t* row = glyph.dots.data();
  for (int y = 0; y < glyph.rows; ++y, row += glyph.width) {
    // A row's first and last dot set, found from either end.
    const std::uint8_t* end = row + glyph.width;
    auto set = [](std::uint8_t dot) { return dot != 0; };
    const std::uint8_t* ink = std::find_if(row, end, set);
    if (ink == end) continue;
    const auto rink = std::find_if(std::reverse_iterator(end), std::reverse_iterator(ink), set);
    first = std::min(first, y);
    last = y;
    left = std::min(left, static_cast<int>(ink - row));
    right = std::max(right, static_cast<int>(rink.base() - row) - 1);
  }
  return last >= 0;
}

}  // namespace

bool set_render_size(Source& source, const CodePlan& plan, int pixel_size, int width, int height,
                     RenderSize& size, Status& error) {
  size = RenderSize{};
  if (!source.set_size(pixel_size, height, size.ascent, size.descent, error)) return false;
  size.em = source.get_em();
  size.baseline = centred_baseline(size.ascent, size.descent, height);
  // The line's em is the cell's where the line fits it.
  if (size.em == 0 || pixel_size != 0 || !plan.double_byte || size.em >= height) return true;

  std::vector<OutlineBox> boxes;
  boxes.reserve(plan.codes.size());
  for (const CodePair& pair : plan.codes)
    if (OutlineBox box; source.get_outline_box(pair.in, box)) boxes.push_back(box);
  const long most = static_cast<long>(boxes.size()) * MOST_CLIPPED_PER_100 / 100;
  const int line_em = size.em;
  for (int em = height; em > line_em; --em) {
    RenderSize at{em, 0, 0, 0};
    if (!source.set_size(em, height, at.ascent, at.descent, error)) return false;
    int clipped = 0;
    at.baseline = get_fitting_baseline(boxes, em, width, height,
                                       centred_baseline(at.ascent, at.descent, height), clipped);
    if (clipped <= most) {
      size = at;
      return true;
    }
  }
  return source.set_size(line_em, height, size.ascent, size.descent, error);
}

bool chk_cell(int size_width, int size_height, const SourceInfo& info, int& width, int& height,
              Status& error) {
  width = size_width != 0 ? size_width : info.width;
  height = size_height != 0 ? size_height : info.height;
  if (width < 1 || height < 1) {
    // A bitmap font gives its cell; one whose line or glyphs have no size
    // is not an outline font.
    std::string strikes;  // an outline font's bitmap strikes, which --size can pick
    for (std::size_t i = 0; i < info.strikes.size(); ++i)
      strikes += (i == 0 ? "" : i + 1 == info.strikes.size() ? " and " : ", ") +
                 std::to_string(info.strikes[i]);
    if (!strikes.empty()) strikes = " (it holds bitmap strikes of " + strikes + " rows)";
    error = Status::unsupported(info.scalable ? "an outline font needs --size WxH" + strikes
                                              : "a bitmap font of no size (its line is " +
                                                    std::to_string(info.height) +
                                                    " rows, its widest glyph " +
                                                    std::to_string(info.width) +
                                                    " dots); give --size WxH");
    return false;
  }
  if (width > 255 || height > 255) {
    error = Status::unsupported("a cell of " + std::to_string(width) + " x " +
                                std::to_string(height) +
                                " dots is larger than FONTX2 holds; give --size");
    return false;
  }
  return true;
}

namespace {

// The most dots of glyphs one pass keeps for the next: past it, the next
// reads them from the source again, so that a font of large glyphs takes
// no more memory than a glyph at a time does.
constexpr std::size_t MAX_KEPT_DOTS = std::size_t{16} << 20;

// Sets `glyph` to the glyph of the plan's code `i`: the one `rendered`
// keeps, else the source's, read into `read`; nullptr where the source has
// none. Returns false and fills in `error` when it cannot be read.
bool get_planned_glyph(Source& source, const CodePlan& plan, const RenderedGlyphs& rendered,
                       std::size_t i, SourceGlyph& read, const SourceGlyph*& glyph,
                       Status& error) {
  glyph = nullptr;
  const RenderedGlyphs::State state =
      i < rendered.states.size() ? rendered.states[i] : RenderedGlyphs::READ_AGAIN;
  if (state == RenderedGlyphs::MISSING) return true;
  if (state == RenderedGlyphs::KEPT) {
    glyph = &rendered.glyphs[i];
    return true;
  }
  bool found = false;
  if (!source.glyph(plan.codes[i].in, read, found, error)) return false;
  if (found) glyph = &read;
  return true;
}

}  // namespace

bool fit_bitmap_cell(Source& source, const CodePlan& plan, Placement& placement, InkFit& fit,
                     RenderedGlyphs& rendered, Status& error) {
  fit = InkFit{};
  Placement unmoved = placement;
  unmoved.offset_x = unmoved.offset_y = 0;
  const int width = placement.cell_width, height = placement.cell_height;
  // The rows the ink spans, the columns the glyphs' boxes span (a box
  // crossing an edge is what moves a glyph), and the glyphs clipped across.
  int top = 0, bottom = height, left = 0, right = width, across = 0;
  rendered.glyphs.assign(plan.codes.size(), SourceGlyph{});
  rendered.states.assign(plan.codes.size(), RenderedGlyphs::MISSING);
  std::size_t kept_dots = 0;
  SourceGlyph glyph;
  for (std::size_t i = 0; i < plan.codes.size(); ++i) {
    bool found = false;
    if (!source.glyph(plan.codes[i].in, glyph, found, error)) return false;
    if (!found) continue;
    if (kept_dots + glyph.dots.size() <= MAX_KEPT_DOTS) {
      kept_dots += glyph.dots.size();
      rendered.glyphs[i] = glyph;
      rendered.states[i] = RenderedGlyphs::KEPT;
    } else {
      rendered.states[i] = RenderedGlyphs::READ_AGAIN;
    }
    ++fit.glyphs;
    int first = 0, last = 0, ink_left = 0, ink_right = 0;
    if (!get_ink_box(glyph, first, last, ink_left, ink_right)) continue;
    const int row = placement.ascent - glyph.top;
    top = std::min(top, row + first);
    bottom = std::max(bottom, row + last + 1);
    const int at = (placement.centred ? (width - glyph.advance) / 2 : 0) + glyph.left;
    left = std::min(left, at);
    right = std::max(right, at + glyph.width);
    // A glyph no wider than the cell is moved inside it whole.
    if (glyph.width > width && (at + ink_left < 0 || at + ink_right >= width)) ++across;
  }
  if ((top < 0 || bottom > height) && bottom - top <= 255) {
    placement.ascent -= top;
    placement.cell_height = bottom - top;
    fit.grown = true;
  }
  if (static_cast<long>(across) * 100 > static_cast<long>(fit.glyphs) * MOST_CLIPPED_PER_100 &&
      right - left <= 255) {
    placement.centre_width = width;
    placement.pen_x = -left;
    placement.cell_width = right - left;
    fit.grown = true;
  }
  // What the cell as it stood would have clipped, told where it grew.
  if (fit.grown) {
    std::vector<unsigned char> bytes;
    for (std::size_t i = 0; i < plan.codes.size(); ++i) {
      const SourceGlyph* planned = nullptr;
      if (!get_planned_glyph(source, plan, rendered, i, glyph, planned, error)) return false;
      int pen = 0;
      if (planned != nullptr && put_glyph(*planned, unmoved, bytes, pen)) ++fit.clipped;
    }
  }
  return true;
}

int get_widest_advance(Source& source, const CodePlan& plan) {
  int widest = 0;
  for (const CodePair& pair : plan.codes) widest = std::max(widest, source.advance(pair.in));
  return widest;
}

bool render_glyphs(Source& source, const CodePlan& plan, const Placement& placement,
                   const RenderedGlyphs& rendered, ConvFont& font,
                   std::vector<std::uint32_t>& clipped, Status& error) {
  clipped.clear();
  std::vector<unsigned char> bytes;
  SourceGlyph read;
  for (std::size_t i = 0; i < plan.codes.size(); ++i) {
    const SourceGlyph* glyph = nullptr;
    if (!get_planned_glyph(source, plan, rendered, i, read, glyph, error)) return false;
    if (glyph == nullptr) continue;
    int pen = 0;
    if (put_glyph(*glyph, placement, bytes, pen)) clipped.push_back(plan.codes[i].out);
    add_conv_glyph(font, plan.codes[i].out, bytes, glyph->advance, pen);
  }
  return true;
}
