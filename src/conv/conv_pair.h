// A font of characters for a display library (an output whose record says
// so, conv/output/writers.h): the two fonts of a half-width and full-width
// pair joined into one, and the JIS side of code page 932's look-alikes.
#ifndef VINDREL_CONV_CONV_PAIR_H_
#define VINDREL_CONV_CONV_PAIR_H_

#include <string>
#include <vector>

#include "conv/model/conv_font.h"
#include "conv/model/source.h"
#include "font.h"

// Version keywords of this header.
inline constexpr char CONV_PAIR_H_HEADER_KEYWORD[] = "$Header: src/conv/conv_pair.h 1.1 $";
inline constexpr char CONV_PAIR_H_REVISION_KEYWORD[] = "$Revision: 1.1 $";

/// Sets `joined` to the font of the pair `half` and `full`: every glyph of
/// `half`, and those of `full` whose codes `half` lacks, each at its own
/// advance and pen, on one baseline: the cell as wide as the wider one, as
/// many rows above the baseline and below it as the font with the more of
/// them. It takes `half`'s name and `full`'s type. Returns false and fills
/// in `error` when that line would be over 255 dots tall.
bool join_conv_fonts(const ConvFont& half, const ConvFont& full, ConvFont& joined,
                     std::string& error);

/// Whether the characters of an input's codes come through code page 932:
/// codes that are Shift-JIS (a FONTX2 font's) or of a JIS set (an X11
/// Japanese font's).
bool is_cp932_source(const SourceInfo& info);

/// Appends to `codes` (codes of characters) code page 932's side of each
/// look-alike whose JIS side they hold, so that a font made for them holds
/// the glyph that draws both.
void add_lookalike_codes(std::vector<CodeRange>& codes);

/// Gives `font` (of characters) the JIS side of each look-alike whose code
/// page 932 side it holds and whose JIS side it lacks, with the same glyph,
/// advance and pen. Returns how many it added.
int add_lookalike_glyphs(ConvFont& font);

#endif  // VINDREL_CONV_CONV_PAIR_H_
