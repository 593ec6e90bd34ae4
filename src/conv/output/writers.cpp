// The table of outputs: the records each writer's file exports, and how
// OUTPUT's name or --format picks one.
#include "conv/output/writers.h"

#include "text/ascii.h"

namespace {

[[maybe_unused]] const char HEADER_KEYWORD[] = "$Header: src/conv/output/writers.cpp 1.1 $";
[[maybe_unused]] const char REVISION_KEYWORD[] = "$Revision: 1.1 $";

// The extension of `output`'s last part, in lower case; "" for none.
std::string extension_of(const std::string& output) {
  // Both kinds of slash end a directory part, so a dot before the last of them is no extension:
  // "fonts.d/out" gives "", "fonts.d/out.PNG" gives ".png".
  std::size_t dot = output.find_last_of('.');
  std::size_t slash = output.find_last_of("/\\");
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return "";
  return to_ascii_lower(std::string_view(output).substr(dot));
}

bool lists(const Writer& writer, const std::string& extension) {
  // An unused slot is null, and comparing a std::string with a null pointer is undefined, so the
  // null test has to come first.
  for (const char* listed : writer.extensions)
    if (listed != nullptr && extension == listed) return true;
  return false;
}

// "a, b or c" of `items`.
std::string listed(const std::vector<std::string>& items) {
  std::string out;
  // The first item is tested for before the last, so a single item stands alone without " or " in
  // front.
  for (std::size_t i = 0; i < items.size(); ++i)
    out += (i == 0 ? "" : i + 1 == items.size() ? " or " : ", ") + items[i];
  return out;
}

// "give .a, .b or -": the extensions of the records of the kind, "-" last.
std::string extensions_of(bool map) {
  std::string out;
  // Kept as a flag so that "-" comes last and once, wherever and however often the records list
  // it.
  bool standard_output = false;
  for (const Writer* writer : get_writers()) {
    if (writer->map != map) continue;
    for (const char* extension : writer->extensions) {
      if (extension == nullptr) continue;
      if (std::string_view(extension) == "-")
        standard_output = true;
      else
        out += (out.empty() ? "" : ", ") + std::string(extension);
    }
  }
  return "give " + out + (standard_output ? " or -" : "");
}

}  // namespace

// The records of the outputs, each in its writer's file.
extern const Writer FONTX2_WRITER, BDF_WRITER, YAFF_WRITER, SHEET_WRITER, C_SOURCE_WRITER,
    C_HEADER_WRITER, LVGL_WRITER, LVGL_BIN_WRITER, GFX_WRITER, MAP_WRITER, MAP_C_SOURCE_WRITER,
    MAP_C_HEADER_WRITER;

// The order matters beyond the listings: find_writer() takes the first record that matches. The
// table is built on the first call and holds only the records' addresses.
const std::vector<const Writer*>& get_writers() {
  static const std::vector<const Writer*> writers = {
      &FONTX2_WRITER, &BDF_WRITER,      &YAFF_WRITER,        &SHEET_WRITER,
      &C_SOURCE_WRITER, &C_HEADER_WRITER, &LVGL_WRITER,    &LVGL_BIN_WRITER,
      &GFX_WRITER,    &MAP_WRITER,      &MAP_C_SOURCE_WRITER, &MAP_C_HEADER_WRITER,
  };
  return writers;
}

std::string get_writer_names(bool map) {
  std::vector<std::string> names;
  for (const Writer* writer : get_writers())
    if (writer->map == map) names.emplace_back(writer->name);
  return listed(names);
}

std::string get_writer_help(bool map) {
  // A record with null help adds no item here, as the text of the one before it covers both.
  std::vector<std::string> helps;
  for (const Writer* writer : get_writers())
    if (writer->map == map && writer->help != nullptr) helps.emplace_back(writer->help);
  return listed(helps);
}

const Writer* find_writer(const std::string& output, bool map, std::string_view format,
                          std::string& error) {
  // A format given decides alone, whatever OUTPUT's extension: "sheet" with "out.bdf" still picks
  // the sheet. The comparison is exact, so "Sheet" is refused.
  if (!format.empty()) {
    for (const Writer* writer : get_writers())
      if (writer->map == map && format == writer->name) return writer;
    error = "bad --format '" + std::string(format) + "': give " + get_writer_names(map) +
            (map ? " with --map" : "");
    return nullptr;
  }
  // "-" has no dot, so extension_of() would make it "" and no record listing "-" could match.
  const std::string extension = output == "-" ? "-" : extension_of(output);
  for (const Writer* writer : get_writers())
    if (writer->map == map && lists(*writer, extension)) return writer;
  // Reached only when no font record lists the extension; one that a map record lists gets the
  // more helpful message.
  if (!map)
    for (const Writer* writer : get_writers())
      if (writer->map && extension != "-" && lists(*writer, extension)) {
        error = output + ": a map goes with --map";
        return nullptr;
      }
  error = output + (map ? ": unknown map format (" : ": unknown output format (") +
          extensions_of(map) + ")";
  return nullptr;
}
