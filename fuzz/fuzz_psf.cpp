// Reads arbitrary bytes as a PC Screen Font, as vindrel-conv reads a .psf
// input from memory: no crash, no leak, no undefined behaviour, whatever
// the bytes; a refusal names the version whose part is wrong. A font it
// reads has its glyphs at every index, the characters of its table on
// glyphs it has, and plans of Shift-JIS, Unicode and raw codes that take
// only glyphs it has.
//
// Input: the file.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "conv/conv_plan.h"
#include "conv/input/readers.h"

namespace {

[[maybe_unused]] const char HEADER_KEYWORD[] = "$Header: fuzz/fuzz_psf.cpp 1.1 $";
[[maybe_unused]] const char REVISION_KEYWORD[] = "$Revision: 1.1 $";

void check(bool holds) {
  if (!holds) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > (1 << 20)) return 0;
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  if (!find_reader("PC Screen Font")->claims(bytes, "font.psf")) return 0;
  Input input{"font.psf", "font.psf", nullptr, bytes};
  Status error;
  std::unique_ptr<Source> source = find_reader("PC Screen Font")->open(input, 0, error);
  if (source == nullptr) {
    check(error.message().starts_with("PSF1 ") || error.message().starts_with("PSF2 "));
    return 0;
  }
  const SourceInfo info = source->info();
  check(!info.unicode && info.width >= 1 && info.height >= 1 && info.family == "font");
  const std::vector<std::uint32_t> codes = source->codes();
  for (std::size_t i = 0; i < codes.size(); ++i) check(codes[i] == i);
  for (std::size_t i = 1; i < info.characters.size(); ++i)
    check(info.characters[i - 1].code <= info.characters[i].code);
  for (const SourceChar& c : info.characters)
    check(c.code < codes.size() && c.code_point <= 0x10FFFF &&
          !(c.code_point >= 0xD800 && c.code_point <= 0xDFFF));
  SourceGlyph glyph;
  for (std::uint32_t code : {0u, static_cast<std::uint32_t>(codes.size()) - 1,
                             static_cast<std::uint32_t>(codes.size())}) {
    bool found = false;
    check(source->glyph(code, glyph, found, error));
    check(found == (code < codes.size()));
    check(source->advance(code) == (found ? info.width : 0));
    if (found)
      check(glyph.width == info.width && glyph.rows == info.height &&
            glyph.dots.size() == static_cast<std::size_t>(glyph.width) * glyph.rows);
  }
  for (Encoding encoding : {Encoding::SJIS, Encoding::UNICODE, Encoding::RAW}) {
    PlanAsk ask;
    ask.encoding = encoding;
    ask.encoding_given = true;
    CodePlan plan;
    if (std::string reason; !plan_codes(ask, info, codes, plan, reason)) {
      check(!reason.empty());
      continue;
    }
    for (const CodePair& pair : plan.codes) check(pair.in < codes.size());
  }
  return 0;
}
