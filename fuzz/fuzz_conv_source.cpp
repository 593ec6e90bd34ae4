// Reads arbitrary bytes as the converter reads its input, FONTX2 or through
// FreeType, and renders and places the first glyphs: no crash, no leak, no
// undefined behaviour, whatever the bytes.
//
// Input: one byte for the em in pixels (1 to 64), the rest the font file.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <string>

#include "conv/conv_layout.h"
#include "conv/input/source.h"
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
  Status error;
  std::unique_ptr<Source> source = open_source(path, 0, error);
  if (source == nullptr) {
    if (error.ok() || error.to_string().empty()) std::abort();  // a refusal has its reason
    return 0;
  }
  SourceInfo info = source->info();
  std::vector<std::uint32_t> codes = source->codes();
  for (std::size_t i = 1; i < codes.size(); ++i)
    if (codes[i - 1] >= codes[i]) std::abort();  // ascending, no repeats
  int ascent = 0;
  int descent = 0;
  if (source->set_size(em, info.height > 0 ? info.height : em, ascent, descent, error)) {
    Placement placement{16, 16, ascent, true, 0, 0};
    std::vector<unsigned char> bytes;
    SourceGlyph glyph;
    for (std::size_t i = 0; i < codes.size() && i < 32; ++i) {
      bool found = false;
      if (!source->glyph(codes[i], glyph, found, error) || !found) continue;
      if (glyph.dots.size() != static_cast<std::size_t>(glyph.width) * glyph.rows) std::abort();
      int pen = 0;
      put_glyph(glyph, placement, bytes, pen);
      if (bytes.size() != 32) std::abort();
    }
  }
  return 0;
}
