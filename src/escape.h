// Names and arguments as reports hold them: every report of every tool is
// one line, whatever bytes a file name or an argument holds, and shows its
// bytes in the order they stand. In the core, beside the merge's reports,
// which name files too.
#ifndef VINDREL_ESCAPE_H_
#define VINDREL_ESCAPE_H_

#include <string>
#include <string_view>

// Version keywords of this header.
inline constexpr char ESCAPE_H_HEADER_KEYWORD[] = "$Header: src/escape.h 1.1 $";
inline constexpr char ESCAPE_H_REVISION_KEYWORD[] = "$Revision: 1.1 $";

/// `text` with each byte of its control characters written as \xHH, so
/// that a report naming a file or an argument stays one line and shows no
/// other text than its own: C0 (00-1F) and 7F; C1, U+0080 to U+009F, as
/// UTF-8 (\xC2\x80 to \xC2\x9F) and as a byte 80-9F of no UTF-8
/// character (\x80 to \x9F); and the marks and overrides that turn a
/// terminal's text right to left (U+061C, U+200E, U+200F, U+202A to
/// U+202E, U+2066 to U+2069), all their bytes. Every other byte as it
/// stands.
std::string one_line(std::string_view text);

/// `text`, a font's own name, with each byte 00-1F and 7F written as \xHH
/// and every other byte as it stands: a name cannot drive the terminal
/// that shows it, and a Shift-JIS name (bytes 80-FF) stays the name it is.
std::string escape_controls(std::string_view text);

#endif  // VINDREL_ESCAPE_H_
