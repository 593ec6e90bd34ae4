// A converted font as C source for firmware: the FONTX2 file's bytes as an
// array, and a header that declares it.
#ifndef VINDREL_CONV_OUTPUT_CSOURCE_WRITER_H_
#define VINDREL_CONV_OUTPUT_CSOURCE_WRITER_H_

#include <cstdio>
#include <functional>
#include <string>
#include <string_view>

#include "conv/model/c_names.h"
#include "conv/model/conv_font.h"
#include "conv/model/output_settings.h"

// Version keywords of this header.
inline constexpr char CSOURCE_WRITER_H_HEADER_KEYWORD[] = "$Header: src/conv/output/csource_writer.h 1.1 $";
inline constexpr char CSOURCE_WRITER_H_REVISION_KEYWORD[] = "$Revision: 1.1 $";

/// Gives the bytes of a C array to `put` in order; stops at the first `put`
/// that returns false (a failed write), and returns false then.
using CArrayBytes =
    std::function<bool(const std::function<bool(const unsigned char*, std::size_t)>& put)>;

/// What C files hold: an array of `size` bytes that `bytes` gives, under the
/// comment `comment` makes for the array's symbol (a closed C comment, its
/// names escaped with c_comment_name(), ending in a line end).
struct CArray {
  std::function<std::string(const std::string& symbol)> comment;
  // The .h's macros for the symbol, lines that end in a blank one; or none.
  std::function<std::string(const std::string& symbol)> macros;
  long long size = 0;
  CArrayBytes bytes;
};

/// The lines that let C source put an array in flash with PROGMEM: AVR's
/// header, which defines it, where there is one; elsewhere PROGMEM defined
/// as nothing.
inline constexpr char C_PROGMEM_PRELUDE[] =
    "#ifdef __AVR__\n#include <avr/pgmspace.h>\n#endif\n#ifndef PROGMEM\n#define PROGMEM\n#endif\n";

/// The options of C files: --symbol, --attribute and --header.
extern const WriterOption C_SOURCE_OPTIONS[3];

struct OutputJob;  // writers.h

/// The C settings of `job`: OUTPUT a .c (`header_alone` false) or a .h alone.
CSourceSettings get_c_settings(const OutputJob& job, bool header_alone);

/// Writes the C output `settings` ask for of `array`: a .h alone (the
/// array's macros and the `extern` declarations, of C linkage in C++ too,
/// in an include guard); a .c (the comment, the declarations or with
/// --header the .h's #include, `const unsigned char SYMBOL[]` twelve bytes
/// a line, each line written as it is made, and `const uint32_t
/// SYMBOL_len`, <stdint.h> included with the declarations; --attribute
/// before the array); or with --header the .c and the .h of its name, which
/// it includes by the name after the folder, as a pair that takes its place
/// only whole (see put_conv_pair()). When the attribute names PROGMEM,
/// each file starts with lines that include <avr/pgmspace.h> on an AVR and
/// define PROGMEM as nothing where it is not defined, so that the source
/// compiles as it is there and elsewhere. Sets `written` to the bytes of
/// `settings.output`. Returns false and fills in `error`, naming the file,
/// when a file cannot be written or the .h's name cannot be included.
bool put_c_array_files(const CSourceSettings& settings, const CArray& array, long long& written,
                       std::string& error);

/// put_c_array_files() of the FONTX2 file of `font`, under a comment naming
/// the font, its size, type, glyphs and areas; its .h defines NAME_AREAS,
/// NAME_INDEX_ENTRIES and NAME_GLYPH_BYTES (NAME the symbol in upper case),
/// what firmware sizes a vfontx.h index and glyph buffer by.
bool put_c_files(const CSourceSettings& settings, const ConvFont& font, long long& written,
                 std::string& error);

#endif  // VINDREL_CONV_OUTPUT_CSOURCE_WRITER_H_
