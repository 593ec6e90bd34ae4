// What shapes an output beyond its font: the settings each writer takes
// from the command line, and the options that set them, which each writer
// declares in its record (conv/output/writers.h) and the command line
// lists among its own.
#ifndef VINDREL_CONV_MODEL_OUTPUT_SETTINGS_H_
#define VINDREL_CONV_MODEL_OUTPUT_SETTINGS_H_

#include <string>
#include <string_view>

// Version keywords of this header.
inline constexpr char OUTPUT_SETTINGS_H_HEADER_KEYWORD[] = "$Header: src/conv/model/output_settings.h 1.1 $";
inline constexpr char OUTPUT_SETTINGS_H_REVISION_KEYWORD[] = "$Revision: 1.1 $";

/// What shapes the sheet: --columns and --scale.
struct SheetSettings {
  int columns = 16;  // codes a row
  int scale = 3;     // pixels a dot
};

/// What shapes C files: the file to write, and --symbol, --attribute and
/// --header.
struct CSourceSettings {
  std::string output;         // the .c, or the .h alone
  bool header_alone = false;  // `output` is a .h: the declarations alone
  bool header = false;        // with a .c, also its .h
  std::string symbol;         // the array's name; empty: from `output`'s name
  std::string attribute;      // a qualifier before the array, or empty
};

/// The settings of every writer, as the command line gives them.
struct OutputSettings {
  SheetSettings sheet;
  CSourceSettings c;
};

/// An option a writer takes: "--NAME VALUE", "--NAME=VALUE", or "--NAME"
/// for one without a value, listed in the usage text as the command line's
/// own options are (conv/conv_options.h).
struct WriterOption {
  const char* name;   // without "--"
  const char* value;  // the value's name in the usage text; nullptr: no value
  // Its lines in the usage text, joined by '\n'; nullptr: listed on the
  // line of the option before it.
  const char* help;
  bool map_too;  // goes with --map as well
  /// Sets the option from `value` ("" for one without a value). Returns
  /// false and fills in `error` with the reason when it is refused.
  bool (*set)(std::string_view value, OutputSettings& settings, std::string& error);
};

/// Refuses the value of --`name`: sets `error` to "bad --NAME 'VALUE': "
/// and what to give, and returns false.
inline bool refuse_option(const char* name, std::string_view value, const std::string& what,
                          std::string& error) {
  error = "bad --" + std::string(name) + " '" + std::string(value) + "': " + what;
  return false;
}

/// Sets `value` to the whole decimal number `text`, an optional '-' first,
/// when it lies from `low` to `high`; returns false, `value` maybe changed,
/// else.
inline bool read_option_int(std::string_view text, int low, int high, int& value) {
  if (text.empty() || text.size() > 6) return false;
  const bool negative = text[0] == '-';
  if (negative) text.remove_prefix(1);
  if (text.empty()) return false;
  int n = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    n = n * 10 + (c - '0');
  }
  value = negative ? -n : n;
  return value >= low && value <= high;
}

#endif  // VINDREL_CONV_MODEL_OUTPUT_SETTINGS_H_
