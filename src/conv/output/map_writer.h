// The map of a font or a pair (conv/model/map_format.h) as the file OUTPUT names: its
// bytes, or C source of them made as a font's C source is.
#ifndef VINDREL_CONV_OUTPUT_MAP_WRITER_H_
#define VINDREL_CONV_OUTPUT_MAP_WRITER_H_

#include <string>

#include "conv/model/map_format.h"
#include "conv/output/csource_writer.h"

// Version keywords of this header.
inline constexpr char MAP_WRITER_H_HEADER_KEYWORD[] = "$Header: src/conv/output/map_writer.h 1.1 $";
inline constexpr char MAP_WRITER_H_REVISION_KEYWORD[] = "$Revision: 1.1 $";

/// Writes the map's bytes (encode_conv_map()) to `output`, "-" standard
/// output, as put_conv_output() does. Sets `written` to the bytes of
/// `output`. Returns false and fills in `error` when it cannot be written.
bool put_map_file(const std::string& output, const ConvMap& map, long long& written,
                  std::string& error);

/// Writes C source of the map's bytes as `settings` ask (put_c_array_files()),
/// under a comment naming the fonts and the map's size.
bool put_map_c_files(const CSourceSettings& settings, const ConvMap& map, long long& written,
                     std::string& error);

#endif  // VINDREL_CONV_OUTPUT_MAP_WRITER_H_
