// A converted font as a FONTX2 file: its bytes made whole in memory, then
// written in one call.
#include "conv/output/fontx2_writer.h"

#include <string>

namespace {

[[maybe_unused]] const char HEADER_KEYWORD[] = "$Header: src/conv/output/fontx2_writer.cpp 1.1 $";
[[maybe_unused]] const char REVISION_KEYWORD[] = "$Revision: 1.1 $";

}  // namespace

bool wrt_conv_fontx2(std::FILE* file, const ConvFont& font) {
  std::string bytes;
  put_conv_fontx2(bytes, font);
  return std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
}
