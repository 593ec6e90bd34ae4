// The map of a FONTX2 font or of a half-width and full-width pair, made
// from the codes the fonts hold (conv/model/map_format.h lays it out).
#ifndef VINDREL_CONV_CONV_MAP_H_
#define VINDREL_CONV_CONV_MAP_H_

#include <string>

#include "conv/model/map_format.h"

// Version keywords of this header.
inline constexpr char CONV_MAP_H_HEADER_KEYWORD[] = "$Header: src/conv/conv_map.h 1.1 $";
inline constexpr char CONV_MAP_H_REVISION_KEYWORD[] = "$Revision: 1.1 $";

/// Makes the map of the FONTX2 font at `path`, or with `full` not empty of
/// the pair of the single-byte font at `path` and the double-byte font at
/// `full`: each code of its areas (a single-byte font's 256) that code page
/// 932 gives a character, the lowest code of each character; and at the
/// code of each code page 932 look-alike it holds (text/lookalikes.h), the
/// JIS side's character, unless it holds that one at a code of its own.
/// A single-byte font's code whose glyph is blank, but the space's (20),
/// is left out unless `keep_blank`: it draws nothing, cut from the font by
/// --codes or --text or never drawn in the font it was made of (a FONTX2
/// file cannot tell which), and firmware draws its stand-in for a
/// character the map does not hold. A double-byte font's codes are its
/// areas', each chosen: every one is kept, the ideographic space's too.
/// Returns false and fills in `error`, naming the font, when a font cannot
/// be read, is not FONTX2, is of the wrong type for its place in a pair, or
/// (single-byte) ends before its last glyph.
bool make_conv_map(const std::string& path, const std::string& full, bool keep_blank,
                   ConvMap& map, std::string& error);

#endif  // VINDREL_CONV_CONV_MAP_H_
