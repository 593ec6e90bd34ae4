// The converter's outputs, one row each: how OUTPUT's name picks it, what
// the code plan and the summary need to know of it, and the function that
// writes it. The options (conv_options.h) pick a row; the plan and the run
// (conv_main.cpp) ask the row, never an output by name.
//
// Adding an output is its writer (a file of this folder) and its row in
// writers.cpp.
#ifndef VINDREL_CONV_OUTPUT_WRITERS_H_
#define VINDREL_CONV_OUTPUT_WRITERS_H_

#include <string>
#include <vector>

#include "conv/model/conv_font.h"
#include "conv/model/map_format.h"
#include "conv/model/code_plan.h"
#include "conv/output/csource_writer.h"
#include "conv/output/sheet_writer.h"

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
  SheetSettings sheet;             // --columns, --scale
  CSourceSettings c;               // --symbol, --attribute, --header; the
                                   // row sets its output and header_alone
};

/// Writes `job` to `job.output`. Sets `written` to the bytes of OUTPUT.
/// Returns false and fills in `error` on failure.
using WriteOutput = bool (*)(const OutputJob& job, long long& written, std::string& error);

/// An output.
struct Writer {
  const char* name;            // for the tests and the reader of the table
  const char* extensions[2];   // lower case, ".fnt"; "-" standard output;
                               // nullptr past the last
  bool map;                    // an output of --map (a map), else of a font
  OutputCodes codes;           // what the plan needs to know (a font's output)
  bool fontx2_form;            // holds the FONTX2 form of the font: the summary
                               // counts its codes (blank ones too) and areas,
                               // else the font's glyphs alone
  bool pairs_header;           // --header makes it a pair with its .h
  WriteOutput write;
};

/// Every output, in the order --help and the refusals list them.
const std::vector<Writer>& get_writers();

/// The row of the output named `output` ("-", or a name whose extension,
/// of any case, a row lists) among the map outputs (`map`) or the font
/// outputs. Returns nullptr and fills in `error` when none is: an unknown
/// format, listing the extensions, or a map's name without --map.
const Writer* find_writer(const std::string& output, bool map, std::string& error);

#endif  // VINDREL_CONV_OUTPUT_WRITERS_H_
