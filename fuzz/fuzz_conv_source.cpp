// Reads arbitrary bytes as the converter reads its input, FONTX2 or through
// FreeType, and renders and places the first glyphs: no crash, no leak, no
// undefined behaviour, whatever the bytes.
//
// Input: one byte for the em in pixels (1 to 64), the rest the font file.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <string>

#include "conv.h"
#include "font_builder.h"

namespace {

[[maybe_unused]] const char HEADER_KEYWORD[] = "$Header: fuzz/fuzz_conv_source.cpp 1.1 $";
[[maybe_unused]] const char REVISION_KEYWORD[] = "$Revision: 1.1 $";

std::string path;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  static builder::TempDir dir;
  path = (dir / "input").string();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  int em = 1 + data[0] % 64;
  builder::write_file(path, std::string(reinterpret_cast<const char*>(data + 1), size - 1));
  std::string error;
  Source* source = get_source(path, error);
  if (source == nullptr) {
    if (error.empty()) std::abort();  // a refusal always has its reason
    return 0;
  }
  SourceInfo info = get_source_info(source);
  std::vector<std::uint32_t> codes = get_source_codes(source);
  for (std::size_t i = 1; i < codes.size(); ++i)
    if (codes[i - 1] >= codes[i]) std::abort();  // ascending, no repeats
  int ascent = set_source_size(source, em, info.height > 0 ? info.height : em, error);
  if (ascent >= 0) {
    Placement placement{16, 16, ascent, true, 0, 0};
    std::vector<unsigned char> bytes;
    SourceGlyph glyph;
    for (std::size_t i = 0; i < codes.size() && i < 32; ++i) {
      error.clear();
      if (!get_source_glyph(source, codes[i], glyph, error)) continue;
      if (glyph.dots.size() != static_cast<std::size_t>(glyph.width) * glyph.rows) std::abort();
      put_glyph(glyph, placement, bytes);
      if (bytes.size() != 32) std::abort();
    }
  }
  close_source(source);
  return 0;
}
