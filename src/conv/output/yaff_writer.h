// A converted font as yaff text, the plain-text bitmap format that people
// edit in any text editor: every glyph of its FONTX2 form as rows of '.'
// and '@', labelled with its code and the character it stands for.
#ifndef VINDREL_CONV_OUTPUT_YAFF_WRITER_H_
#define VINDREL_CONV_OUTPUT_YAFF_WRITER_H_

#include <cstdio>

#include "conv/model/conv_font.h"
#include "conv/model/conv_types.h"

// Version keywords of this header.
inline constexpr char YAFF_WRITER_H_HEADER_KEYWORD[] = "$Header: src/conv/output/yaff_writer.h 1.1 $";
inline constexpr char YAFF_WRITER_H_REVISION_KEYWORD[] = "$Revision: 1.1 $";

/// Writes the font as yaff text, which the yaff source reads back to the
/// same font: the properties yaff, name, cell-size, spacing, encoding (none
/// for raw codes) and this tool's fontx2.type and fontx2.areas (and
/// fontx2.name for a name that is not plain ASCII), then, in code order, a
/// glyph for each code of the font's FONTX2 form (blank where it has none),
/// labelled with its code and, where `encoding` names one, its character
/// (one u+XXXX label, the character itself in a comment before the glyph
/// where it is printable).
/// Returns false on a failed write.
bool wrt_conv_yaff(std::FILE* file, const ConvFont& font, Encoding encoding);

#endif  // VINDREL_CONV_OUTPUT_YAFF_WRITER_H_
