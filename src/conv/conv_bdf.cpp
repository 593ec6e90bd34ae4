// A converted font as BDF 2.1: the properties X11 and FreeType read, and
// every glyph a full cell with the font's baseline.
#include "conv_bdf.h"

#include <cstring>
#include <string>

namespace {

// Builds the BDF text in a string and writes it in pieces: first the header with its properties,
// then one block for each glyph, then the closing line. The first failed write ends the run with
// false, leaving whatever was already written. Codes and glyph bitmaps are matched by position, so
// both must be in the same order.
[[maybe_unused]] const char HEADER_KEYWORD[] = "$Header: src/conv/conv_bdf.cpp 1.1 $";
[[maybe_unused]] const char REVISION_KEYWORD[] = "$Revision: 1.1 $";

bool put_text(std::FILE* file, const std::string& text) {
  return std::fwrite(text.data(), 1, text.size(), file) == text.size();
}

std::string hex_row(const unsigned char* row, int bytes) {
  static const char DIGITS[] = "0123456789ABCDEF";
  std::string out;
  for (int i = 0; i < bytes; ++i) {
    out += DIGITS[row[i] >> 4];
    out += DIGITS[row[i] & 0xF];
  }
  return out + "\n";
}

// A name as the XLFD font name holds it: no '-', '?', '*', ',' or '"'.
std::string xlfd_field(const std::string& text) {
  std::string out;
  for (char c : text) out += std::strchr("-?*,\"", c) != nullptr || c == '\0' ? '_' : c;
  return out;
}

}  // namespace

bool wrt_conv_bdf(std::FILE* file, const ConvFont& font) {
  const int width = font.header.x_size, height = font.header.y_size;
  // The rows below the baseline. A height of 16 with an ascent of 14 gives 2, and the boxes then
  // start at -2.
  const int descent = height - font.ascent;
  const std::string name = font.header.font_name;
  std::string w = std::to_string(width), h = std::to_string(height);
  std::string out = "STARTFONT 2.1\n";
  // Point size and average width are in tenths. At 72 dots per inch a dot is a point, so a height
  // of 16 gives 160.
  out += "FONT -vindrel-" + xlfd_field(name) + "-Medium-R-Normal--" + h + "-" +
         std::to_string(height * 10) + "-72-72-C-" + std::to_string(width * 10) + "-" +
         xlfd_field(font.charset_registry) + "-" + xlfd_field(font.charset_encoding) + "\n";
  out += "SIZE " + h + " 72 72\n";
  out += "FONTBOUNDINGBOX " + w + " " + h + " 0 " + std::to_string(-descent) + "\n";
  // The count must equal the number of property lines up to ENDPROPERTIES; change it when adding
  // or removing one.
  out += "STARTPROPERTIES 17\n";
  out += "FOUNDRY \"vindrel\"\n";
  out += "FAMILY_NAME \"" + name + "\"\n";
  out += "WEIGHT_NAME \"Medium\"\nSLANT \"R\"\nSETWIDTH_NAME \"Normal\"\nADD_STYLE_NAME \"\"\n";
  out += "PIXEL_SIZE " + h + "\nPOINT_SIZE " + std::to_string(height * 10) + "\n";
  out += "RESOLUTION_X 72\nRESOLUTION_Y 72\nSPACING \"C\"\n";
  out += "AVERAGE_WIDTH " + std::to_string(width * 10) + "\n";
  out += "CHARSET_REGISTRY \"" + font.charset_registry + "\"\n";
  out += "CHARSET_ENCODING \"" + font.charset_encoding + "\"\n";
  out += "FONT_ASCENT " + std::to_string(font.ascent) + "\n";
  out += "FONT_DESCENT " + std::to_string(descent) + "\n";
  // The first code of the font stands in for characters it lacks, or 0 when it has no codes.
  out += "DEFAULT_CHAR " + std::to_string(font.codes.empty() ? 0 : font.codes[0]) + "\n";
  out += "ENDPROPERTIES\n";
  out += "CHARS " + std::to_string(font.codes.size()) + "\n";
  if (!put_text(file, out)) return false;

  const int row_bytes = row_bytes_of(font.header.x_size);
  const std::size_t glyph_size = font.header.glyph_size;
  // Width in thousandths of the point size, rounded to nearest: 5 by 12 dots gives 5006 / 12 =
  // 417. The height is the divisor and must not be 0.
  const std::string swidth = std::to_string((width * 1000 + height / 2) / height);
  for (std::size_t i = 0; i < font.codes.size(); ++i) {
    char start[32];
    // The glyph's name is its code in hexadecimal, while ENCODING takes decimal: 8140 is followed
    // by 33088.
    std::snprintf(start, sizeof start, "STARTCHAR %04X\n", font.codes[i]);
    out = start;
    out += "ENCODING " + std::to_string(font.codes[i]) + "\n";
    out += "SWIDTH " + swidth + " 0\nDWIDTH " + w + " 0\n";
    out += "BBX " + w + " " + h + " 0 " + std::to_string(-descent) + "\nBITMAP\n";
    const unsigned char* glyph = font.glyphs.data() + i * glyph_size;
    for (int y = 0; y < height; ++y) out += hex_row(glyph + y * row_bytes, row_bytes);
    out += "ENDCHAR\n";
    // Writing after each glyph keeps the string to one glyph's text, however large the font.
    if (!put_text(file, out)) return false;
  }
  return put_text(file, "ENDFONT\n");
}
