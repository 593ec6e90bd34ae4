// The table of outputs, and each row's writing: the writer of its own file
// (fontx2_writer.h, bdf_writer.h, ...) through put_conv_output(), or the C
// and map writers, which put their files in place themselves.
#include "conv/output/writers.h"

#include <cstdio>

#include "conv/output/bdf_writer.h"
#include "conv/output/fontx2_writer.h"
#include "conv/output/map_writer.h"
#include "conv/output/output.h"
#include "conv/output/yaff_writer.h"
#include "text/ascii.h"

namespace {

[[maybe_unused]] const char HEADER_KEYWORD[] = "$Header: src/conv/output/writers.cpp 1.1 $";
[[maybe_unused]] const char REVISION_KEYWORD[] = "$Revision: 1.1 $";

bool put_fontx2(const OutputJob& job, long long& written, std::string& error) {
  const ConvFont& font = *job.font;
  if (!put_conv_output(job.output, [&](std::FILE* f) { return wrt_conv_fontx2(f, font); },
                       written, error))
    return false;
  if (written < 0) written = get_fontx2_size(font);  // standard output: the size it took
  return true;
}

bool put_bdf(const OutputJob& job, long long& written, std::string& error) {
  return put_conv_output(job.output, [&](std::FILE* f) { return wrt_conv_bdf(f, *job.font); },
                         written, error);
}

bool put_yaff(const OutputJob& job, long long& written, std::string& error) {
  return put_conv_output(
      job.output, [&](std::FILE* f) { return wrt_conv_yaff(f, *job.font, job.plan->encoding); },
      written, error);
}

bool put_sheet(const OutputJob& job, long long& written, std::string& error) {
  const SheetFont sheet =
      make_sheet(*job.font, job.sheet.columns, job.plan->whole_rows, job.plan->shown,
                 job.plan->encoding);
  if (!chk_sheet_size(sheet, job.sheet, error)) {
    error = job.output + ": " + error;
    return false;
  }
  return put_conv_output(job.output,
                         [&](std::FILE* f) { return wrt_conv_sheet(f, sheet, job.sheet); },
                         written, error);
}

// The C settings of a .c (`header_alone` false) or a .h alone.
CSourceSettings c_settings(const OutputJob& job, bool header_alone) {
  CSourceSettings settings = job.c;
  settings.output = job.output;
  settings.header_alone = header_alone;
  return settings;
}

bool put_c_source(const OutputJob& job, long long& written, std::string& error) {
  return put_c_files(c_settings(job, false), *job.font, written, error);
}

bool put_c_header(const OutputJob& job, long long& written, std::string& error) {
  return put_c_files(c_settings(job, true), *job.font, written, error);
}

bool put_map(const OutputJob& job, long long& written, std::string& error) {
  return put_map_file(job.output, *job.map, written, error);
}

bool put_map_c_source(const OutputJob& job, long long& written, std::string& error) {
  return put_map_c_files(c_settings(job, false), *job.map, written, error);
}

bool put_map_c_header(const OutputJob& job, long long& written, std::string& error) {
  return put_map_c_files(c_settings(job, true), *job.map, written, error);
}

// What the plan needs of a font's output: its encoding without --encoding,
// whether it holds codes above FFFF and of both widths, whether it keeps a
// FONTX2 input's areas.
constexpr OutputCodes SJIS_CODES{Encoding::SJIS, false, false, false};
constexpr OutputCodes BDF_CODES{Encoding::UNICODE, true, true, false};
constexpr OutputCodes YAFF_CODES{Encoding::SJIS, false, false, true};

// The extension of `output`'s last part, in lower case; "" for none.
std::string extension_of(const std::string& output) {
  std::size_t dot = output.find_last_of('.');
  std::size_t slash = output.find_last_of("/\\");
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return "";
  return to_ascii_lower(std::string_view(output).substr(dot));
}

bool lists(const Writer& writer, const std::string& extension) {
  for (const char* listed : writer.extensions)
    if (listed != nullptr && extension == listed) return true;
  return false;
}

// "give .a, .b or -": the extensions of the rows of the kind, "-" last.
std::string extensions_of(bool map) {
  std::string out;
  bool standard_output = false;
  for (const Writer& writer : get_writers()) {
    if (writer.map != map) continue;
    for (const char* listed : writer.extensions) {
      if (listed == nullptr) continue;
      if (std::string_view(listed) == "-")
        standard_output = true;
      else
        out += (out.empty() ? "" : ", ") + std::string(listed);
    }
  }
  return "give " + out + (standard_output ? " or -" : "");
}

}  // namespace

const std::vector<Writer>& get_writers() {
  //   name, extensions, map, codes, fontx2_form, pairs_header, write
  static const std::vector<Writer> writers = {
      {"FONTX2", {".fnt", "-"}, false, SJIS_CODES, true, false, put_fontx2},
      {"BDF", {".bdf"}, false, BDF_CODES, false, false, put_bdf},
      {"yaff", {".yaff"}, false, YAFF_CODES, true, false, put_yaff},
      {"glyph sheet", {".png"}, false, SJIS_CODES, true, false, put_sheet},
      {"C source", {".c"}, false, SJIS_CODES, true, true, put_c_source},
      {"C header", {".h"}, false, SJIS_CODES, true, false, put_c_header},
      {"map", {".map", "-"}, true, {}, false, false, put_map},
      {"map C source", {".c"}, true, {}, false, true, put_map_c_source},
      {"map C header", {".h"}, true, {}, false, false, put_map_c_header},
  };
  return writers;
}

const Writer* find_writer(const std::string& output, bool map, std::string& error) {
  const std::string extension = output == "-" ? "-" : extension_of(output);
  for (const Writer& writer : get_writers())
    if (writer.map == map && lists(writer, extension)) return &writer;
  if (!map)
    for (const Writer& writer : get_writers())
      if (writer.map && extension != "-" && lists(writer, extension)) {
        error = output + ": a map goes with --map";
        return nullptr;
      }
  error = output + (map ? ": unknown map format (" : ": unknown output format (") +
          extensions_of(map) + ")";
  return nullptr;
}
