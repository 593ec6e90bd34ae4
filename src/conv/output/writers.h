// The converter's outputs, one record each: how OUTPUT's name or --format
// picks it, what the code plan and the summary need to know of it, the
// options it takes, and the function that writes it. The options
// (conv_options.h) pick a record; the plan and the run (conv_main.cpp) ask
// the record, never an output by name.
//
// Adding an output is its writer (a file of this folder, which exports its
// record) and its row in writers.cpp's table.
#ifndef VINDREL_CONV_OUTPUT_WRITERS_H_
#define VINDREL_CONV_OUTPUT_WRITERS_H_

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "conv/model/code_plan.h"
#include "conv/model/conv_font.h"
#include "conv/model/map_format.h"
#include "conv/model/output_settings.h"

// Version keywords of this header.
inline constexpr char WRITERS_H_HEADER_KEYWORD[] = "$Header: src/conv/output/writers.h 1.1 $";
inline constexpr char WRITERS_H_REVISION_KEYWORD[] = "$Revision: 1.1 $";

/// What a writer is given: OUTPUT, what it writes (a font and its plan, or
/// a map), and the settings of the command line that shape outputs, each
/// writer taking its own.
struct OutputJob {
  std::string output;              // OUTPUT, "-" standard output
  const ConvFont* font = nullptr;  // a font's output: the font and its plan
  const CodePlan* plan = nullptr;
  const ConvMap* map = nullptr;    // a map's output
  OutputSettings settings;         // the C writers set settings.c.output and
                                   // header_alone themselves
};

/// Writes `job` to `job.output`. Sets `written` to the bytes of OUTPUT.
/// Returns false and fills in `error` on failure.
using WriteOutput = bool (*)(const OutputJob& job, long long& written, std::string& error);

/// An output: its record.
struct Writer {
  const char* name;            // as --format names it, lower case
  // How the usage names what it makes, with OUTPUT's name ("a BDF font
  // (OUTPUT.bdf)"); nullptr: named with the record before it.
  const char* help;
  const char* extensions[2];   // lower case, ".fnt"; "-" standard output;
                               // nullptr past the last
  bool map;                    // an output of --map (a map), else of a font
  OutputCodes codes;           // what the plan needs to know (a font's output)
  bool fontx2_form;            // holds the FONTX2 form of the font: the summary
                               // counts its codes (blank ones too) and areas,
                               // else the font's glyphs alone
  bool pairs_header;           // --header makes it a pair with its .h
  std::span<const WriterOption> options;  // the options it takes
  WriteOutput write;
  // A font of characters for a display library: it also takes a pair,
  // HALF FULL OUTPUT, the two fonts' glyphs in one font at their own
  // advances; and a font of codes read through code page 932 also draws
  // the JIS side of each look-alike (text/lookalikes.h) with the glyph of
  // code page 932's.
  bool characters = false;
};

/// Every output, in the order --help and the refusals list them.
const std::vector<const Writer*>& get_writers();

/// The record of the output among the map outputs (`map`) or the font
/// outputs that `format` names (--format's value), or with `format` empty
/// that the name `output` tells ("-", or a name whose extension, of any
/// case, a record lists). Returns nullptr and fills in `error` when none
/// is: an unknown format, listing the names or the extensions, or a map's
/// name without --map.
const Writer* find_writer(const std::string& output, bool map, std::string_view format,
                          std::string& error);

/// The names of the outputs of --map (`map`) or of a font, as --format
/// takes them: "fontx2, bdf, ... or h".
std::string get_writer_names(bool map);

/// The usage's list of what the outputs of --map (`map`) or of a font
/// make: "a FONTX2 font (OUTPUT.fnt, ...), ... or C source of ...".
std::string get_writer_help(bool map);

#endif  // VINDREL_CONV_OUTPUT_WRITERS_H_
