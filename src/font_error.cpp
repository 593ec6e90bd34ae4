// The texts of the result codes: one table, a row for each code, a column
// for each way the tools tell a failure. The merge's reports are the first
// column, word for word as users' scripts read them; the others are the
// one-line reasons the viewer and the converter put after a font's name.
#include <iterator>
#include <string>
#include <string_view>

#include "font.h"

namespace {

[[maybe_unused]] const char HEADER_KEYWORD[] = "$Header: src/font_error.cpp 1.1 $";
[[maybe_unused]] const char REVISION_KEYWORD[] = "$Revision: 1.1 $";

constexpr int COLUMN_COUNT = 4;

// Indexed by FontError, then by FontErrorText. Every report holds exactly
// one "%s". A column but the report's is nullptr where its tool says what
// the reason says; the codes no reader gives (the merge's own: the pair,
// the code argument, the writing) have a reason all the same.
const char* const TEXTS[][COLUMN_COUNT] = {
    // REPORT, REASON, FONTX2_REASON, CHECK
    {"No Error detected.%s\n", "no error", nullptr, nullptr},
    {"Font file[%s] open error !!\n", "cannot open: %s", nullptr, "cannot be opened as a file"},
    {"Font file[%s] read error !!\n", "cut short", "FONTX2 header or code area table is cut short",
     "header cut short: %s of 17 bytes"},
    {"Font file[%s] write error !!\n", "cannot write", nullptr, nullptr},
    {"Font file[%s] seek error !!\n", "cannot seek", nullptr, nullptr},
    {"Font_id is not 'FONTX2' in font file[%s].\n", "not a FONTX2 font", nullptr, nullptr},
    {"Font type is not same.%s\n", "the code types differ", nullptr, nullptr},
    {"Font size is not same.%s\n", "the sizes differ", nullptr, nullptr},
    {"Font size is over MAX size.%s\n", "glyphs over 32 x 32 dots", nullptr, nullptr},
    {"Code format error !! [%s]\n", "a code of the wrong form", nullptr, nullptr},
    {"Code is not exist in Font file.[%s]\n", "a code no area holds", nullptr, nullptr},
    {"Code area is over MAX areas.%s\n", "more than 255 code areas", nullptr, nullptr},
    {"Font type is unknown in font file[%s].\n", "an unknown code type",
     "FONTX2 code type is neither 0 nor 1", "code type %s is unknown"},
    {"Code area is broken in font file[%s].\n", "an area starts above its end",
     "a FONTX2 code area starts above its end", nullptr},
};
static_assert(std::size(TEXTS) == FONT_ERROR_COUNT, "a row for each result code");
static_assert(static_cast<int>(FontErrorText::CHECK) + 1 == COLUMN_COUNT,
              "a column for each way of telling");

}  // namespace

std::string font_error_text(FontError code, FontErrorText column, std::string_view fill) {
  const char* const* row = TEXTS[code];
  const char* form = row[static_cast<int>(column)];
  if (form == nullptr) form = row[static_cast<int>(FontErrorText::REASON)];
  const std::string_view text = form;
  const std::size_t at = text.find("%s");
  if (at == std::string_view::npos) return std::string(text);
  std::string filled(text.substr(0, at));
  filled += fill;
  filled += text.substr(at + 2);
  return filled;
}
