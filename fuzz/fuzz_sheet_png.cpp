// Reads arbitrary PNG files as glyph sheets, through libpng and the sheet
// reader's own reading of text chunks: no crash, no leak, no undefined
// behaviour, whatever the chunks, and memory bounded by the picture, not by
// what its text chunks would inflate to. Each chunk's CRC is made right
// before the bytes are read, so that mutations reach the chunks' contents
// rather than stop at their checksums; fuzz_sheet feeds the pixels alone.
//
// Input: a PNG file.
#include <cstdint>
#include <cstdlib>
#include <string>

#include <zlib.h>

#include "conv/input/readers.h"

namespace {

[[maybe_unused]] const char HEADER_KEYWORD[] = "$Header: fuzz/fuzz_sheet_png.cpp 1.1 $";
[[maybe_unused]] const char REVISION_KEYWORD[] = "$Revision: 1.1 $";

// `png` with the CRC of each whole chunk made right.
std::string with_right_crcs(std::string png) {
  for (std::size_t at = 8; at + 12 <= png.size();) {
    std::size_t length = 0;
    for (int i = 0; i < 4; ++i) length = length << 8 | static_cast<unsigned char>(png[at + i]);
    if (length > png.size() - at - 12) break;
    const uLong crc = crc32(0, reinterpret_cast<const Bytef*>(png.data() + at + 4),
                            static_cast<uInt>(length + 4));
    for (int i = 0; i < 4; ++i)
      png[at + 8 + length + i] = static_cast<char>(crc >> (24 - 8 * i) & 0xFF);
    at += 12 + length;
  }
  return png;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string bytes =
      with_right_crcs(std::string(reinterpret_cast<const char*>(data), size));
  const InputReader* reader = find_reader("glyph sheet");
  if (!reader->claims(bytes, "sheet.png")) return 0;
  Input input{"sheet.png", "sheet.png", nullptr, bytes};
  Status error;
  std::unique_ptr<Source> source = reader->open(input, 0, error);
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
    if (glyph.dots.size() != static_cast<std::size_t>(info.width) * info.height) std::abort();
  }
  return 0;
}
