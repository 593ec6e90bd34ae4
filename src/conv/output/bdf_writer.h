// A converted font as BDF 2.1, the text form of X11 bitmap fonts.
#ifndef VINDREL_CONV_OUTPUT_BDF_WRITER_H_
#define VINDREL_CONV_OUTPUT_BDF_WRITER_H_

#include <cstdio>

#include "conv/model/conv_font.h"

// Version keywords of this header.
inline constexpr char BDF_WRITER_H_HEADER_KEYWORD[] = "$Header: src/conv/output/bdf_writer.h 1.1 $";
inline constexpr char BDF_WRITER_H_REVISION_KEYWORD[] = "$Revision: 1.1 $";

/// Writes the font as BDF 2.1: one character per glyph, its code the
/// ENCODING, each a full cell on the font's baseline. Returns false on a
/// failed write.
bool wrt_conv_bdf(std::FILE* file, const ConvFont& font);

#endif  // VINDREL_CONV_OUTPUT_BDF_WRITER_H_
