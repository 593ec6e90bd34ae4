// --text: the codes of the characters of a text, in the output's encoding,
// joined to the codes of --codes before the plan is made.
#ifndef VINDREL_CONV_CONV_TEXT_H_
#define VINDREL_CONV_CONV_TEXT_H_

#include <string>
#include <vector>

#include "conv/model/conv_types.h"
#include "font.h"
#include "text/text_codes.h"

// Version keywords of this header.
inline constexpr char CONV_TEXT_H_HEADER_KEYWORD[] = "$Header: src/conv/conv_text.h 1.1 $";
inline constexpr char CONV_TEXT_H_REVISION_KEYWORD[] = "$Revision: 1.1 $";

/// Appends to `codes` the codes in `encoding` (SJIS or UNICODE) of every
/// character of the UTF-8 text file at `path` ("-": standard input), as
/// runs of consecutive codes: Shift-JIS through get_cp932_draw_code() (the
/// JIS side of a look-alike pair, such as U+301C, at the code of code page
/// 932's, 8160), Unicode the code point itself up to FFFF. Each character
/// of no code there, every time it stands in the text, goes into
/// `missing`. The text is read a block at a time and its codes kept a bit
/// each, so memory stays small however long the text. Returns false and fills in `error` when the file
/// cannot be read or is not UTF-8.
bool add_text_codes(const std::string& path, Encoding encoding, std::vector<CodeRange>& codes,
                    TextCharList& missing, std::string& error);

#endif  // VINDREL_CONV_CONV_TEXT_H_
