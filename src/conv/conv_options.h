// The command line of vindrel-conv: what to read, what to make, and how.
// One table of options (get_conv_option_table()) gives the parsing, the
// usage text of --help and each option's checks.
#ifndef VINDREL_CONV_CONV_OPTIONS_H_
#define VINDREL_CONV_CONV_OPTIONS_H_

#include <string>
#include <string_view>
#include <vector>

#include "conv/model/conv_types.h"
#include "conv/model/output_settings.h"
#include "font.h"

// Version keywords of this header.
inline constexpr char CONV_OPTIONS_H_HEADER_KEYWORD[] = "$Header: src/conv/conv_options.h 1.1 $";
inline constexpr char CONV_OPTIONS_H_REVISION_KEYWORD[] = "$Revision: 1.1 $";

struct Writer;  // conv/output/writers.h

struct ConvOptions {
  std::string input, output;      // output "-" is FONTX2 (or a map) on standard output
  const Writer* writer = nullptr;  // the output's row, as OUTPUT's name picks it
  int cell_width = 0, cell_height = 0;  // 0: from the input
  CodeType type = CodeType::DEFAULT;
  Encoding encoding = Encoding::SJIS;
  bool encoding_given = false;
  std::vector<CodeRange> codes;  // empty: every code the encoding maps
  std::string name;              // empty: from the input
  bool name_given = false;
  int face = 0;        // the face of a collection, 0 the first
  int pixel_size = 0;  // 0: the largest em whose line fits the cell
  int offset_x = 0, offset_y = 0;
  std::string format;           // --format: the output's name of it; empty: by OUTPUT's name
  OutputSettings settings;      // what the writers' own options set
  std::string text;             // --text: its file, "-" standard input
  bool allow_missing = false;   // --text: characters without a code only listed
  bool verbose = false;         // --verbose: a warning lists every code it tells of
  bool test_font = false;       // --test-font WxH: no INPUT, the cell given
  bool map = false;             // --map: a map of `input` (and `full`) instead of a font
  std::string full;             // a pair (of --map, or of an output of characters):
                                // the full-width font; `input` the half-width one
  bool keep_blank = false;      // --keep-blank: a map keeps a single-byte font's blank codes
  bool help = false, version = false;
};

/// An option of the command line: "--NAME VALUE", "--NAME=VALUE", or
/// "--NAME" for one without a value.
struct ConvOptionRow {
  const char* name;   // without "--"
  const char* alias;  // another way to write it, such as "-h"; or nullptr
  const char* value;  // the value's name in the usage text; nullptr: no value
  // Its lines in the usage text, joined by '\n' ("" none); nullptr: listed
  // on the line of the row before it.
  const char* help;
  bool map_too;  // an option with a value that may go with --map
  /// Sets the option from `value` ("" for one without a value). Returns
  /// false and fills in `error` with the reason when it is refused.
  bool (*set)(std::string_view value, ConvOptions& options, std::string& error);
  /// When given: its check once the whole command line is read, or nullptr.
  bool (*check)(const ConvOptions& options, std::string& error);
  /// An option of a writer's (which sets options.settings through it in
  /// place of `set`), or nullptr.
  const WriterOption* of_writer = nullptr;
};

/// Every option, in the order of the usage text: the command line's own,
/// with the options of the writers (conv/output/writers.h), each once,
/// after --offset.
const std::vector<ConvOptionRow>& get_conv_option_table();

/// Parses the command line into `options`. Returns false and fills in
/// `error` with the reason, one line, when the command line is refused.
bool chk_conv_options(int argc, char** argv, ConvOptions& options, std::string& error);

/// Parses a code list into `codes`: items written as for vindrel (two or
/// four hexadecimal digits, or two such codes joined by '-') and names of
/// code sets (get_code_set() in conv_codes.h), separated by ','. Returns
/// false and fills in `error` on a bad item or one that starts above its end.
bool chk_code_list(const std::string& text, std::vector<CodeRange>& codes, std::string& error);

/// The usage text of --help.
std::string conv_usage(const std::string& program);

#endif  // VINDREL_CONV_CONV_OPTIONS_H_
