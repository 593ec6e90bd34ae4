// Opening the input font, whatever its format, through one interface: a
// FONTX2 font through the core's own decoders (fontx2_reader.cpp), yaff
// text, glyph sheets, PC Screen Fonts and unifont's .hex through readers of
// their own (yaff_*.cpp, sheet_reader.cpp, psf_reader.cpp, hex_reader.cpp),
// the rest through FreeType (freetype_reader.cpp), which reads BDF, PCF,
// TrueType, OpenType and Windows FNT and FON, renders outlines and picks
// embedded bitmap strikes. Each gives a Source (conv/model/source.h).
// open_source() tries the readers of one table in order (readers.h), on
// the file or, gzipped, on the bytes it inflates to. A source reads its
// file through the file calls, so it works wherever a file system is, also
// one held in memory.
#ifndef VINDREL_CONV_INPUT_SOURCE_H_
#define VINDREL_CONV_INPUT_SOURCE_H_

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "conv/model/source.h"

// Version keywords of this header.
inline constexpr char INPUT_SOURCE_H_HEADER_KEYWORD[] = "$Header: src/conv/input/source.h 1.1 $";
inline constexpr char INPUT_SOURCE_H_REVISION_KEYWORD[] = "$Revision: 1.1 $";

/// The most a gzipped input may inflate to: far more than any font.
constexpr std::size_t MAX_INFLATED = std::size_t{128} << 20;

/// Opens face `face` (0 the first) of the input at `path`, told by its first
/// bytes: the first reader of the table in readers.h that claims it reads
/// it (FONTX2, by its id; yaff text, by its first property `yaff:` after
/// comments and blank lines, else by a name ending in .yaff; PC Screen
/// Font, by its magic number; unifont .hex text, by its first glyph line;
/// a format FreeType reads, by its magic number); anything else is refused
/// before it is read further. A gzipped input is inflated once into memory (at
/// most MAX_INFLATED bytes) and the table tried on what it inflates to, a
/// name seen less its ".gz". Returns nullptr and fills in `error` when it
/// cannot be read or holds no such face; an error of a text at its line.
std::unique_ptr<Source> open_source(const std::string& path, int face, Status& error);

/// The font of the yaff text `text`, the whole of it. Returns nullptr and
/// fills in `error`, at its line, at the first line the text breaks a rule.
std::unique_ptr<Source> open_yaff_source(std::string_view text, Status& error);

/// The test font of a cell of `width` x `height` dots (at least
/// MIN_TEST_CELL each way, see conv_digits.h): for each of `codes`, Shift-JIS
/// codes, a glyph that fills the cell with a dot in each corner and the
/// code's hexadecimal digits laid out by get_digit_layout(). Its codes are
/// code page 932's (charset MICROSOFT-CP932).
std::unique_ptr<Source> open_test_font_source(int width, int height,
                                              std::vector<std::uint32_t> codes);

/// The reason given for a face number the file does not hold.
std::string no_such_face(int face, int faces);

#endif  // VINDREL_CONV_INPUT_SOURCE_H_
