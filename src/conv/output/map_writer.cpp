// The map of a font or a pair, written: its bytes, or C source of them, put
// in place as every output is.
#include "conv/output/map_writer.h"

#include <cstdio>
#include <functional>

#include "conv/output/output.h"
#include "conv/output/writers.h"

namespace {

// Turns a map into bytes with encode_conv_map() and passes them on in one of two ways.
// put_map_file() writes them as they are through put_conv_output(), while put_map_c_files() wraps
// them in a CArray, whose callbacks put_c_array_files() uses to make C source. The small functions
// further down fit these two to the signature that the Writer entries at the end call.
[[maybe_unused]] const char HEADER_KEYWORD[] = "$Header: src/conv/output/map_writer.cpp 1.1 $";
[[maybe_unused]] const char REVISION_KEYWORD[] = "$Revision: 1.1 $";

// A font of the map as the comment names it: "NAME" (single-byte).
std::string described(const MapFont& font) {
  return "\"" + c_comment_name(font.name) + "\" (" +
         (font.double_byte ? "double-byte" : "single-byte") + ")";
}

// The comment that heads the C files.
std::string map_comment(const ConvMap& map, const std::string& symbol, std::size_t size) {
  // Two fonts are both named; any other count names the first alone, and at() throws if there is
  // none. The text breaks its lines itself, so each needs its leading " * ".
  const std::string fonts =
      map.fonts.size() == 2
          ? "fonts\n * " + described(map.fonts[0]) + " and " + described(map.fonts[1])
          : "font\n * " + described(map.fonts.at(0));
  return "/* " + symbol + ": the map from Unicode to the codes of the FONTX2 " + fonts +
         ":\n * " + std::to_string(map.entries.size()) + " characters by code page 932, " +
         std::to_string(size) +
         " bytes.\n * vfontx.h lays it out; vfx_map_open_memory() opens it. Made by vindrel-conv. */\n";
}

}  // namespace

bool put_map_file(const std::string& output, const ConvMap& map, long long& written,
                  std::string& error) {
  // Encoded before the output is opened. The lambda below only refers to `bytes`, which lives
  // until put_conv_output() returns.
  const std::string bytes = encode_conv_map(map.entries);
  return put_conv_output(output, [&](std::FILE* f) { return put_text(f, bytes); }, written, error);
}

bool put_map_c_files(const CSourceSettings& settings, const ConvMap& map, long long& written,
                     std::string& error) {
  const std::string bytes = encode_conv_map(map.entries);
  CArray array;
  // The size and the data handed out below come from the same string and must keep agreeing.
  array.size = static_cast<long long>(bytes.size());
  // Both callbacks capture locals by reference, so they hold only until this function returns.
  array.comment = [&](const std::string& symbol) { return map_comment(map, symbol, bytes.size()); };
  array.bytes = [&](const std::function<bool(const unsigned char*, std::size_t)>& put) {
    // Hands over all the bytes in one call and returns its result, so a failed write reaches the
    // caller.
    return put(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
  };
  return put_c_array_files(settings, array, written, error);
}

namespace {

bool put_map(const OutputJob& job, long long& written, std::string& error) {
  return put_map_file(job.output, *job.map, written, error);
}

// Differs from put_map_c_header() only in the flag to get_c_settings(): false for .c, true for .h.
bool put_map_c_source(const OutputJob& job, long long& written, std::string& error) {
  return put_map_c_files(get_c_settings(job, false), *job.map, written, error);
}

bool put_map_c_header(const OutputJob& job, long long& written, std::string& error) {
  return put_map_c_files(get_c_settings(job, true), *job.map, written, error);
}

}  // namespace

// A const at namespace scope is local to its file by default; `extern` lets other files link to
// it.
extern const Writer MAP_WRITER{
    "map",
    "a map from Unicode to the codes of a FONTX2 font or of a half-width and full-width pair "
    "(OUTPUT.map, or C source of it: .c, .h)",
    {".map", "-"}, true, {}, false, false, {}, put_map};
extern const Writer MAP_C_SOURCE_WRITER{"c", nullptr, {".c"}, true, {}, false, true,
                                        C_SOURCE_OPTIONS, put_map_c_source};
extern const Writer MAP_C_HEADER_WRITER{"h", nullptr, {".h"}, true, {}, false, false,
                                        C_SOURCE_OPTIONS, put_map_c_header};
