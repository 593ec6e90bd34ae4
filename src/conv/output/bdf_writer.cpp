// A converted font as BDF 2.1: the properties X11 and FreeType read, and
// every glyph a full cell with the font's baseline.
#include "conv/output/bdf_writer.h"

#include <cstring>
#include <string>

#include "conv/output/output.h"
#include "conv/output/writers.h"

namespace {

[[maybe_unused]] const char HEADER_KEYWORD[] = "$Header: src/conv/output/bdf_writer.cpp 1.1 $";
[[maybe_unused]] const char REVISION_KEYWORD[] = "$Revision: 1.1 $";

std::string hex_row(const unsigned char* row, int bytes) {
  static const char DIGITS[] = "0123456789ABCDEF";
  std::string out;
  for (int i = 0; i < bytes; ++i) {
    out += DIGITS[row[i] >> 4];
    out += DIGITS[row[i] & 0xF];
  }
  return out + "\n";
}

bool is_control(char c) {
  auto byte = static_cast<unsigned char>(c);
  return byte < 0x20 || byte == 0x7F;
}

// A name as the XLFD font name holds it: no '-', '?', '*', ',' or '"', and
// no control character.
std::string xlfd_field(const std::string& text) {
  std::string out;
  for (char c : text) out += std::strchr("-?*,\"", c) != nullptr || is_control(c) ? '_' : c;
  return out;
}

// A BDF string property's value: in double quotes, a quote doubled, a
// control character (which would end the line) made '_'.
std::string bdf_string(const std::string& text) {
  std::string out = "\"";
  for (char c : text) {
    if (c == '"') out += '"';
    out += is_control(c) ? '_' : c;
  }
  return out + "\"";
}

}  // namespace

bool wrt_conv_bdf(std::FILE* file, const ConvFont& font) {
  const int width = font.header.x_size, height = font.header.y_size;
  const int descent = height - font.ascent;
  const std::string name = font.header.font_name;
  std::string w = std::to_string(width), h = std::to_string(height);
  // A font whose glyphs all advance by the cell is a character-cell font;
  // one of half-width and full-width glyphs is proportional.
  bool cell = true;
  long long advances = 0;
  for (int advance : font.advances) {
    cell = cell && advance == width;
    advances += advance;
  }
  const long long count = static_cast<long long>(font.advances.size());
  const std::string spacing = cell ? "C" : "P";
  const std::string average =
      std::to_string(count == 0 ? width * 10 : (advances * 10 + count / 2) / count);
  std::string out = "STARTFONT 2.1\n";
  out += "FONT -vindrel-" + xlfd_field(name) + "-Medium-R-Normal--" + h + "-" +
         std::to_string(height * 10) + "-72-72-" + spacing + "-" + average + "-" +
         xlfd_field(font.charset_registry) + "-" + xlfd_field(font.charset_encoding) + "\n";
  out += "SIZE " + h + " 72 72\n";
  out += "FONTBOUNDINGBOX " + w + " " + h + " 0 " + std::to_string(-descent) + "\n";
  out += "STARTPROPERTIES 17\n";
  out += "FOUNDRY \"vindrel\"\n";
  out += "FAMILY_NAME " + bdf_string(name) + "\n";
  out += "WEIGHT_NAME \"Medium\"\nSLANT \"R\"\nSETWIDTH_NAME \"Normal\"\nADD_STYLE_NAME \"\"\n";
  out += "PIXEL_SIZE " + h + "\nPOINT_SIZE " + std::to_string(height * 10) + "\n";
  out += "RESOLUTION_X 72\nRESOLUTION_Y 72\nSPACING " + bdf_string(spacing) + "\n";
  out += "AVERAGE_WIDTH " + average + "\n";
  out += "CHARSET_REGISTRY " + bdf_string(font.charset_registry) + "\n";
  out += "CHARSET_ENCODING " + bdf_string(font.charset_encoding) + "\n";
  out += "FONT_ASCENT " + std::to_string(font.ascent) + "\n";
  out += "FONT_DESCENT " + std::to_string(descent) + "\n";
  out += "DEFAULT_CHAR " + std::to_string(font.codes.empty() ? 0 : font.codes[0]) + "\n";
  out += "ENDPROPERTIES\n";
  out += "CHARS " + std::to_string(font.codes.size()) + "\n";
  if (!put_text(file, out)) return false;

  // Each glyph is its cell, drawn from left of its pen where the glyph was
  // centred in the cell, and advances by its own width.
  const int row_bytes = row_bytes_of(font.header.x_size);
  const std::size_t glyph_size = font.header.glyph_size;
  for (std::size_t i = 0; i < font.codes.size(); ++i) {
    char start[32];
    std::snprintf(start, sizeof start, "STARTCHAR %04X\n", font.codes[i]);
    const int advance = font.advances[i];
    out = start;
    out += "ENCODING " + std::to_string(font.codes[i]) + "\n";
    out += "SWIDTH " + std::to_string((advance * 1000 + height / 2) / height) + " 0\n";
    out += "DWIDTH " + std::to_string(advance) + " 0\n";
    out += "BBX " + w + " " + h + " " + std::to_string(-font.pens[i]) + " " +
           std::to_string(-descent) + "\nBITMAP\n";
    const unsigned char* glyph = font.glyphs.data() + i * glyph_size;
    for (int y = 0; y < height; ++y) out += hex_row(glyph + y * row_bytes, row_bytes);
    out += "ENDCHAR\n";
    if (!put_text(file, out)) return false;
  }
  return put_text(file, "ENDFONT\n");
}

namespace {

// The most glyphs of a BDF font that FreeType reads back: its BDF driver
// numbers a glyph in 16 bits after the one it adds at index 0, so that of
// 65,536 glyphs the last is lost. Such a font is refused whole, before
// anything is written, rather than written as a file this tool (and every
// program on FreeType) would read back short by a glyph.
constexpr std::size_t MAX_BDF_GLYPHS = 0xFFFF;

bool put_bdf(const OutputJob& job, long long& written, std::string& error) {
  if (job.font->codes.size() > MAX_BDF_GLYPHS) {
    error = job.output + ": a BDF font of " + std::to_string(job.font->codes.size()) +
            " glyphs, more than the " + std::to_string(MAX_BDF_GLYPHS) +
            " FreeType reads back; leave some out with --codes, or write FONTX2 or yaff";
    return false;
  }
  return put_conv_output(job.output, [&](std::FILE* f) { return wrt_conv_bdf(f, *job.font); },
                         written, error);
}

}  // namespace

// Unicode without --encoding; codes above FFFF and of both widths.
extern const Writer BDF_WRITER{"bdf", "a BDF font (OUTPUT.bdf)", {".bdf"}, false,
                               {Encoding::UNICODE, true, true, false}, false, false, {}, put_bdf};
