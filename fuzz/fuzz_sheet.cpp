// Reads arbitrary pixels as a glyph sheet: the grid, the labels, the dot
// size and the cells of a picture, with or without the sheet's text chunk;
// then every glyph it gives. No crash, no leak, no undefined behaviour,
// whatever the pixels. (fuzz_conv_source reads whole PNG files, whose
// checksums and compression few mutations pass.)
//
// Input: two bytes of the width less one (little-endian, at most 1023),
// one byte L, then, when L is not zero, L - 1 bytes of text chunk; the rest
// are the pixels' greys, row after row, the last row cut off when short.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "conv/input/readers.h"

namespace {

[[maybe_unused]] const char HEADER_KEYWORD[] = "$Header: fuzz/fuzz_sheet.cpp 1.1 $";
[[maybe_unused]] const char REVISION_KEYWORD[] = "$Revision: 1.1 $";

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 3) return 0;
  const int width = 1 + ((data[0] | data[1] << 8) & 0x3FF);
  std::size_t at = 3;
  std::string text;
  const bool has_text = data[2] != 0;
  if (has_text) {
    const std::size_t length = data[2] - 1u;
    if (size - at < length) return 0;
    text.assign(reinterpret_cast<const char*>(data + at), length);
    at += length;
  }
  const int height = static_cast<int>((size - at) / static_cast<std::size_t>(width));
  std::vector<unsigned char> greys(data + at, data + at + static_cast<std::size_t>(width) * height);
  Status error;
  std::unique_ptr<Source> source =
      open_sheet_greys(width, height, std::move(greys), has_text ? &text : nullptr, error);
  if (source == nullptr) {
    if (error.ok() || error.message().empty()) std::abort();  // a refusal has its reason
    return 0;
  }
  const SourceInfo info = source->info();
  if (info.width < 1 || info.width > 255 || info.height < 1 || info.height > 255) std::abort();
  const std::vector<std::uint32_t> codes = source->codes();
  for (std::size_t i = 1; i < codes.size(); ++i)
    if (codes[i - 1] >= codes[i]) std::abort();  // ascending, no repeats
  SourceGlyph glyph;
  for (std::uint32_t code : codes) {
    bool found = false;
    if (!source->glyph(code, glyph, found, error) || !found) std::abort();
    if (glyph.width != info.width || glyph.rows != info.height ||
        glyph.dots.size() != static_cast<std::size_t>(glyph.width) * glyph.rows)
      std::abort();
  }
  return 0;
}
