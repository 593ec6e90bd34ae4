// Which codes the glyphs of yaff text get, from their labels and the
// text's encoding:
//
// A text with at least one code label is read as a FONTX2 font: each
// glyph has the codes of its code labels, codes of 16 bits (8 under
// fontx2.type single). A glyph with character labels only gets the code
// of each character in the encoding (windows-932: its lowest Shift-JIS
// code; unicode: its code point; a charset: its lowest code there, as the
// plan reads the charset's codes). A text of character labels only is a
// font of characters, Unicode code points, whatever its encoding. A glyph whose labels give no
// code (a tag, a sequence of characters, a character the encoding lacks)
// is left out, and told in the warning. Two glyphs for one code are an
// error.
#ifndef VINDREL_CONV_INPUT_YAFF_CODES_H_
#define VINDREL_CONV_INPUT_YAFF_CODES_H_

#include <cstdint>
#include <string>
#include <vector>

#include "conv/input/yaff_grammar.h"

// Version keywords of this header.
inline constexpr char YAFF_CODES_H_HEADER_KEYWORD[] = "$Header: src/conv/input/yaff_codes.h 1.1 $";
inline constexpr char YAFF_CODES_H_REVISION_KEYWORD[] = "$Revision: 1.1 $";

/// A code of the font and its glyph.
struct YaffEntry {
  std::uint32_t code = 0;
  std::size_t glyph = 0;  // its glyph, in YaffFont::glyphs
  std::int64_t line = 0;  // of the glyph's first label
};

/// The codes of a yaff text's glyphs.
struct YaffCodes {
  bool code_labels = false;        // some glyph has a code label
  std::vector<YaffEntry> entries;  // ascending by code, each code once
  Status warning;                  // the glyphs left out, at the first one's line; ok
                                   // when none
};

/// Gives the glyphs of `font` their codes in `codes`. Returns false and
/// fills in `error` ("line N: a second glyph for ...") when two glyphs have
/// one code.
bool give_yaff_codes(const YaffFont& font, YaffCodes& codes, Status& error);

#endif  // VINDREL_CONV_INPUT_YAFF_CODES_H_
