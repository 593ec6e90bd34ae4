// A yaff text as a Source, one font of it at a time: the text read by its
// grammar (yaff_grammar.h), the glyphs given their codes (yaff_codes.h).
#ifndef VINDREL_CONV_INPUT_YAFF_READER_H_
#define VINDREL_CONV_INPUT_YAFF_READER_H_

#include <memory>
#include <string>
#include <string_view>

#include "conv/input/source.h"

// Version keywords of this header.
inline constexpr char YAFF_READER_H_HEADER_KEYWORD[] =
    "$Header: src/conv/input/yaff_reader.h 1.1 $";
inline constexpr char YAFF_READER_H_REVISION_KEYWORD[] = "$Revision: 1.1 $";

/// The font `face` (0 the first) of the yaff text `text`, the whole of it;
/// fonts stand apart by lines "---". Face 0 of a text of several fonts
/// says so in its warning. Returns nullptr and fills in `error`: a format
/// error at the first line the font's text breaks a rule, or no_such_face()'s
/// reason for a face the text does not hold.
std::unique_ptr<Source> open_yaff_face(std::string_view text, int face, Status& error);

#endif  // VINDREL_CONV_INPUT_YAFF_READER_H_
