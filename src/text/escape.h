// Names and arguments as reports hold them: every report of every tool is
// one line, whatever bytes a file name or an argument holds.
#ifndef VINDREL_TEXT_ESCAPE_H_
#define VINDREL_TEXT_ESCAPE_H_

#include <string>
#include <string_view>

// Version keywords of this header.
inline constexpr char ESCAPE_H_HEADER_KEYWORD[] = "$Header: src/text/escape.h 1.1 $";
inline constexpr char ESCAPE_H_REVISION_KEYWORD[] = "$Revision: 1.1 $";

/// `text` with its control characters (00-1F and 7F) written as \xHH, so
/// that a report naming a file or an argument stays one line; every other
/// byte as it stands.
std::string one_line(std::string_view text);

#endif  // VINDREL_TEXT_ESCAPE_H_
