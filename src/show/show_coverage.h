// vindrel-show --coverage: whether a font, or a half-width and a full-width
// font, can draw every character of a text.
#ifndef VINDREL_SHOW_SHOW_COVERAGE_H_
#define VINDREL_SHOW_SHOW_COVERAGE_H_

// Version keywords of this header.
inline constexpr char SHOW_COVERAGE_H_HEADER_KEYWORD[] = "$Header: src/show/show_coverage.h 1.1 $";
inline constexpr char SHOW_COVERAGE_H_REVISION_KEYWORD[] = "$Revision: 1.1 $";

/// The run of `vindrel-show --coverage FONT [FONT] TEXT` (argv[1] is
/// --coverage): a line on standard output for each character of the UTF-8
/// text the font(s) cannot draw, or draw only by a look-alike's code
/// (text/lookalikes.h), then a summary line. Gives the exit status:
/// 0 when every character is drawn, 1 when any is not, 1 too after the
/// usage line or when a font or the text cannot be read (one line on
/// standard error).
int show_coverage(int argc, char** argv);

#endif  // VINDREL_SHOW_SHOW_COVERAGE_H_
