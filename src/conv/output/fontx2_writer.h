// A converted font as a FONTX2 file, the form every other output but BDF
// and the map is made from.
#ifndef VINDREL_CONV_OUTPUT_FONTX2_WRITER_H_
#define VINDREL_CONV_OUTPUT_FONTX2_WRITER_H_

#include <cstdio>

#include "conv/model/conv_font.h"

// Version keywords of this header.
inline constexpr char FONTX2_WRITER_H_HEADER_KEYWORD[] = "$Header: src/conv/output/fontx2_writer.h 1.1 $";
inline constexpr char FONTX2_WRITER_H_REVISION_KEYWORD[] = "$Revision: 1.1 $";

/// Writes the font's FONTX2 file (put_conv_fontx2() in conv_font.h).
/// Returns false on a failed write.
bool wrt_conv_fontx2(std::FILE* file, const ConvFont& font);

#endif  // VINDREL_CONV_OUTPUT_FONTX2_WRITER_H_
