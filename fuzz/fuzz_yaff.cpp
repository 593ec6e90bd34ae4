// Reads arbitrary bytes as yaff text, as vindrel-conv reads a .yaff input:
// no crash, no leak, no undefined behaviour, whatever the bytes, and a
// refusal always says at which line. A text it reads is made the FONTX2
// font it describes (each glyph placed by its metrics), with the areas it
// stores, written back as yaff and read again: the same codes, areas and
// glyphs.
//
// Input: the text.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "conv/model/conv_font.h"
#include "conv/conv_layout.h"
#include "conv/input/source.h"
#include "conv/output/yaff_writer.h"

namespace {

[[maybe_unused]] const char HEADER_KEYWORD[] = "$Header: fuzz/fuzz_yaff.cpp 1.1 $";
[[maybe_unused]] const char REVISION_KEYWORD[] = "$Revision: 1.1 $";

void check(bool holds) {
  if (!holds) std::abort();
}

// The source's font as FONTX2 holds it: codes of 16 bits, of 8 in a font
// that is not double-byte, each glyph placed in the font's cell on its
// line as vindrel-conv places it.
ConvFont font_of(Source& source) {
  const SourceInfo info = source.info();
  std::vector<std::uint32_t> codes = source.codes();
  bool double_byte = info.sjis_as_stored ? info.stored_type == FONT_TYPE_DOUBLE
                                 : !codes.empty() && codes.back() > 0xFF;
  ConvFont font = new_conv_font(info.width, info.height, double_byte, info.family);
  Status error;
  int ascent = 0, descent = 0;
  check(source.set_size(0, info.height, ascent, descent, error));
  check(ascent >= 0 && descent >= 0 && ascent + descent <= info.height);
  const Placement placement{info.width, info.height, ascent + (info.height - ascent - descent) / 2,
                            false, 0, 0};
  std::vector<unsigned char> bytes;
  SourceGlyph glyph;
  for (std::uint32_t code : codes) {
    if (code > (double_byte ? 0xFFFFu : 0xFFu)) break;
    bool found = false;
    check(source.glyph(code, glyph, found, error) && found);
    check(glyph.advance >= 0 && glyph.advance <= info.width &&
          glyph.dots.size() == static_cast<std::size_t>(glyph.width) * glyph.rows);
    int pen = 0;
    put_glyph(glyph, placement, bytes, pen);
    add_conv_glyph(font, code, bytes, info.width, 0);
  }
  set_conv_areas(font, info.areas);
  return font;
}

// The whole of the stream `file`, read from its start.
std::string read_back(std::FILE* file) {
  std::rewind(file);
  std::string bytes;
  char block[1 << 16];
  std::size_t n;
  while ((n = std::fread(block, 1, sizeof block, file)) > 0) bytes.append(block, n);
  check(!std::ferror(file));
  return bytes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > (1 << 20)) return 0;
  Status error;
  std::unique_ptr<Source> source =
      open_yaff_source(std::string_view(reinterpret_cast<const char*>(data), size), error);
  if (source == nullptr) {
    // Text in memory has no read error: a fault at its line.
    check(error.kind() == StatusKind::FORMAT_ERROR && error.line() > 0);
    return 0;
  }
  const SourceInfo info = source->info();
  check(info.areas_stand && info.width >= 1 && info.width <= 255 && info.height >= 1 && info.height <= 255);
  std::vector<std::uint32_t> codes = source->codes();
  for (std::size_t i = 1; i < codes.size(); ++i) check(codes[i - 1] < codes[i]);
  ConvFont font = font_of(*source);
  check(font.areas.size() <= MAX_AREAS);

  // Written back and read again.
  std::FILE* text = std::tmpfile();
  check(text != nullptr && wrt_conv_yaff(text, font, Encoding::SJIS));
  const std::string written_text = read_back(text);
  std::fclose(text);
  std::unique_ptr<Source> again = open_yaff_source(written_text, error);
  check(again != nullptr);
  std::vector<std::uint32_t> written = get_fontx2_codes(font);
  std::sort(written.begin(), written.end());
  written.erase(std::unique(written.begin(), written.end()), written.end());
  check(again->codes() == written);
  const SourceInfo back = again->info();
  // The name is the header's 8 bytes less the NULs that pad them: a NUL
  // inside is part of it. A text of no glyph has no code label to make its
  // codes a FONTX2 font's.
  std::string name(font.header.font_name, 8);
  while (!name.empty() && name.back() == '\0') name.pop_back();
  check(back.family == name && back.width == info.width &&
        back.height == info.height &&
        (written.empty() || (back.sjis_as_stored && back.stored_type == font.header.font_type)));
  check(back.areas.size() == font.areas.size());
  for (std::size_t i = 0; i < font.areas.size(); ++i)
    check(back.areas[i].start_code == font.areas[i].start_code &&
          back.areas[i].end_code == font.areas[i].end_code);
  if (written.empty()) return 0;
  ConvFont font_again = font_of(*again);
  std::string bytes, bytes_again;
  put_conv_fontx2(bytes, font);
  put_conv_fontx2(bytes_again, font_again);
  check(bytes == bytes_again);
  return 0;
}
