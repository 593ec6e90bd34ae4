// Reads arbitrary bytes as GNU Unifont's .hex text, as vindrel-conv reads a
// .hex input from memory: no crash, no leak, no undefined behaviour,
// whatever the bytes; a refusal always says at which line, and a text the
// readers' table claims by its first line alone is read or refused at a
// line. A text it reads has each code once, ascending, each glyph 8 or 16
// dots wide and 16 rows tall, and the font's width its widest glyph's.
//
// Input: the text.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "conv/input/readers.h"

namespace {

[[maybe_unused]] const char HEADER_KEYWORD[] = "$Header: fuzz/fuzz_hex.cpp 1.1 $";
[[maybe_unused]] const char REVISION_KEYWORD[] = "$Revision: 1.1 $";

void check(bool holds) {
  if (!holds) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > (1 << 20)) return 0;
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  const std::string_view head = std::string_view(bytes).substr(0, INPUT_HEAD_SIZE);
  // A claim by the bytes holds under the name too.
  check(!find_reader("unifont .hex")->claims(head, "font.txt") || find_reader("unifont .hex")->claims(head, "font.HEX"));
  Input input{"font.hex", "font.hex", nullptr, bytes};
  Status error;
  std::unique_ptr<Source> source = find_reader("unifont .hex")->open(input, 0, error);
  if (source == nullptr) {
    check(error.kind() == StatusKind::FORMAT_ERROR && error.line() > 0);
    return 0;
  }
  const SourceInfo info = source->info();
  check(info.unicode && info.height == 16 && (info.width == 8 || info.width == 16) &&
        info.family == "font");
  const std::vector<std::uint32_t> codes = source->codes();
  int widest = 0;
  SourceGlyph glyph;
  for (std::size_t i = 0; i < codes.size(); ++i) {
    check(codes[i] <= 0x10FFFF && (i == 0 || codes[i - 1] < codes[i]));
    const int advance = source->advance(codes[i]);
    check(advance == 8 || advance == 16);
    widest = std::max(widest, advance);
    if (i >= 64) continue;
    bool found = false;
    check(source->glyph(codes[i], glyph, found, error) && found);
    check(glyph.width == advance && glyph.rows == 16 && glyph.advance == advance &&
          glyph.dots.size() == static_cast<std::size_t>(16) * advance);
  }
  check(codes.empty() || widest == info.width);
  return 0;
}
