// What the main module shares between its driver and its tests: its work
// file, its reports and the ordering of a code area table.
#ifndef VINDREL_VINDREL_H_
#define VINDREL_VINDREL_H_

#include <string>

#include "escape.h"  // the listing's font names and the reports' names, escaped
#include "font.h"

// Version keywords of this header.
inline constexpr char VINDREL_H_HEADER_KEYWORD[] = "$Header: src/vindrel.h 1.1 $";
inline constexpr char VINDREL_H_REVISION_KEYWORD[] = "$Revision: 1.1 $";

/// The work file the merged font is written to, in the current folder.
extern const char WORK_FILE[];

/// The whole run of the tool on its command line; gives the exit status.
/// Files and reports as main() would, so that a test can run it in-process.
int vindrel_main(int argc, char** argv);

/// Prints the banner line and the empty line that follows it.
void print_banner();

/// Prints the usage line.
void print_usage();

/// Prints one failure report: "<name> Rev.<rev> : <line> : " and the message
/// of `code` filled with `text` as one_line() writes it, a file name or a
/// code on the report's one line.
void print_error(int line, FontError code, const char* text);

/// The message of `code` filled with `text`, as a report ends: with "\n".
std::string error_message(FontError code, const char* text);

/// 0 when the program was given exactly three arguments, else -1.
int chk_arg(int argc, char** argv);

/// Puts the areas in ascending order of start_code, keeping areas with equal
/// start codes in their order; each glyph_index entry moves with its area.
void sort_area(AreaTable& table);

#endif  // VINDREL_VINDREL_H_
