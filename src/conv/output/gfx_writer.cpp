// A converted font as an Adafruit GFX font header, which Adafruit_GFX,
// TFT_eSPI and LovyanGFX read: the glyphs' bitmaps (each cropped to its
// ink, its rows one after another), the glyph table from `first` to
// `last`, and the GFXfont, all PROGMEM. GFX finds a glyph at its code less
// `first`: a font whose characters leave few gaps has its table by code
// point, the gaps empty glyphs; any other (a subset of a large set, such
// as the characters of a Japanese text) has its glyphs numbered in the
// order of their characters from the first one's code, and a table of the
// characters beside it with the function that gives a character's number.
#include <cstdio>
#include <string>

#include "conv/model/c_names.h"
#include "conv/output/csource_writer.h"
#include "conv/output/display_font.h"
#include "conv/output/output.h"
#include "conv/output/writers.h"
#include "text/ascii.h"

namespace {

[[maybe_unused]] const char HEADER_KEYWORD[] = "$Header: src/conv/output/gfx_writer.cpp 1.1 $";
[[maybe_unused]] const char REVISION_KEYWORD[] = "$Revision: 1.1 $";

// GFX's limits: 16-bit bitmap offsets and codes, 8-bit sizes and offsets.
constexpr long MAX_OFFSET = 65535;
constexpr std::uint32_t MAX_CODE = 0xFFFF;
// What a gap of the table takes (an empty GFXglyph, 7 bytes on an AVR)
// against a character of the table of characters (2 bytes).
constexpr long long EMPTY_GLYPH_BYTES = 7, CHARACTER_BYTES = 2;

// The form of the font's glyph table.
struct GfxLayout {
  bool numbered = false;            // numbered, with the table of characters
  std::uint32_t first = 0, last = 0;  // the table's codes
};

// Whether `font`'s glyphs fit GFX; `error` names the limit when not.
bool chk_gfx_limits(const DisplayFont& font, const GfxLayout& layout, std::string& error) {
  long offset = 0;
  for (const DisplayGlyph& glyph : font.glyphs) {
    const std::string of = get_char_name(glyph.code) + ": ";
    if (glyph.code > MAX_CODE) {
      error = of + "GFX's codes have 16 bits (to U+FFFF); --codes can leave it out";
      return false;
    }
    if (offset > MAX_OFFSET) {
      error = "the glyphs' bitmaps pass 65535 bytes at " + get_char_name(glyph.code) +
              ": GFX's bitmap offsets have 16 bits; --codes or --text can make a subset";
      return false;
    }
    if (glyph.advance > 255 || glyph.width > 255 || glyph.height > 255) {
      error = of + "GFX's widths, heights and advances have 8 bits (at most 255)";
      return false;
    }
    if (glyph.left < -128 || glyph.left > 127 || glyph.top < -127 || glyph.top > 128) {
      error = of + "GFX's offsets of a glyph's box have 8 bits (from -128 to 127)";
      return false;
    }
    offset += static_cast<long>(glyph.bits.size());
  }
  if (layout.last > MAX_CODE) {
    error = "the glyphs numbered from " + get_char_name(layout.first) + " pass U+FFFF: GFX's "
            "codes have 16 bits; --codes or --text can make a subset";
    return false;
  }
  return true;
}

GfxLayout layout_of(const DisplayFont& font) {
  GfxLayout layout;
  layout.first = font.glyphs.front().code;
  const long long count = static_cast<long long>(font.glyphs.size());
  const long long span = static_cast<long long>(font.glyphs.back().code) - layout.first + 1;
  layout.numbered = (span - count) * EMPTY_GLYPH_BYTES > count * CHARACTER_BYTES;
  layout.last = layout.numbered ? layout.first + static_cast<std::uint32_t>(count - 1)
                                : font.glyphs.back().code;
  return layout;
}

std::string hex4(std::uint32_t value) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%04X", static_cast<unsigned>(value));
  return text;
}

std::string glyph_line(long offset, const DisplayGlyph& glyph, std::uint32_t code,
                       bool last) {
  char line[96];
  std::snprintf(line, sizeof line, "  { %5ld, %3d, %3d, %3d, %4d, %4d }%s  /* ", offset,
                glyph.width, glyph.height, glyph.advance, glyph.left, -glyph.top,
                last ? " " : ",");
  const std::string shown = get_shown_char(glyph.code);
  return line + get_char_name(code) + (shown.empty() ? "" : " " + shown) + " */\n";
}

// The bitmaps and the glyph table.
std::string gfx_tables(const DisplayFont& font, const GfxLayout& layout, const std::string& symbol) {
  std::string bitmaps = "const uint8_t " + symbol + "Bitmaps[] PROGMEM = {\n";
  std::string glyphs = "const GFXglyph " + symbol + "Glyphs[] PROGMEM = {\n"
                       "  /* bitmapOffset, width, height, xAdvance, xOffset, yOffset */\n";
  long offset = 0;
  std::uint32_t code = layout.first;
  std::size_t in_line = 0;
  char hex[8];
  const DisplayGlyph empty;
  for (std::size_t i = 0; i < font.glyphs.size(); ++i) {
    const DisplayGlyph& glyph = font.glyphs[i];
    // A gap of a table by code point: empty glyphs, at the next offset.
    for (; !layout.numbered && code < glyph.code; ++code)
      glyphs += glyph_line(offset, empty, code, false);
    glyphs += glyph_line(offset, glyph, glyph.code, i + 1 == font.glyphs.size());
    ++code;
    for (unsigned char byte : glyph.bits) {
      std::snprintf(hex, sizeof hex, "0x%02X,", byte);
      bitmaps += (in_line == 0 ? "  " : " ") + std::string(hex);
      if (++in_line == 12) {
        bitmaps += "\n";
        in_line = 0;
      }
    }
    offset += static_cast<long>(glyph.bits.size());
  }
  if (offset == 0) bitmaps += "  0x00";  // an empty array is no C
  if (in_line != 0 || offset == 0) bitmaps += "\n";
  return bitmaps + "};\n\n" + glyphs + "};\n\n";
}

// The table of characters of a numbered font, and the functions that
// read a text through it.
std::string gfx_lookup(const DisplayFont& font, const GfxLayout& layout, const std::string& symbol) {
  std::string out;
  if (layout.numbered) {
    out += "/* The characters in the order of their glyphs, numbered from " + hex4(layout.first) +
           ". */\nstatic const uint16_t " + symbol + "_chars[] PROGMEM = {\n";
    for (std::size_t i = 0; i < font.glyphs.size(); ++i)
      out += std::string(i % 10 == 0 ? "  " : " ") + hex4(font.glyphs[i].code) + "," +
             (i % 10 == 9 || i + 1 == font.glyphs.size() ? "\n" : "");
    out += "};\n\n";
  }
  out += "/* The glyph's number of a character, the code drawChar() and write() take; -1\n"
         " * for a character the font lacks. */\n"
         "static inline long " + symbol + "_glyph(uint32_t c) {\n";
  if (layout.numbered)
    out += "  unsigned low = 0, high = " + std::to_string(font.glyphs.size()) + ";\n"
           "  while (low < high) {\n"
           "    unsigned mid = low + (high - low) / 2;\n"
           "#ifdef pgm_read_word\n"
           "    uint16_t at = (uint16_t)pgm_read_word(&" + symbol + "_chars[mid]);\n"
           "#else\n"
           "    uint16_t at = " + symbol + "_chars[mid];\n"
           "#endif\n"
           "    if (at == c) return " + hex4(layout.first) + "L + (long)mid;\n"
           "    if (at < c) low = mid + 1; else high = mid;\n"
           "  }\n"
           "  return -1;\n";
  else
    out += "  return c >= " + hex4(layout.first) + " && c <= " + hex4(layout.last) +
           " ? (long)c : -1;\n";
  out += "}\n\n"
         "/* The character at *text, of UTF-8, moving *text past it; 0 at the text's end,\n"
         " * U+FFFD for a byte of no character. */\n"
         "static inline uint32_t " + symbol + "_next(const char **text) {\n"
         "  const unsigned char *s = (const unsigned char *)*text;\n"
         "  uint32_t c = s[0];\n"
         "  int more = c >= 0xF0 && c < 0xF5 ? 3 : c >= 0xE0 ? 2 : c >= 0xC2 && c < 0xE0 ? 1 : 0;\n"
         "  int i;\n"
         "  if (c == 0) return 0;\n"
         "  if (c >= 0x80 && more == 0) { *text += 1; return 0xFFFD; }\n"
         "  if (more > 0) c &= 0x3Fu >> more;\n"
         "  for (i = 1; i <= more; ++i) {\n"
         "    if ((s[i] & 0xC0) != 0x80) { *text += i; return 0xFFFD; }\n"
         "    c = c << 6 | (s[i] & 0x3Fu);\n"
         "  }\n"
         "  *text += 1 + more;\n"
         "  return c;\n"
         "}\n\n";
  return out;
}

bool wrt_gfx(std::FILE* file, const ConvFont& source, const DisplayFont& font,
             const GfxLayout& layout, const std::string& symbol) {
  const std::string guard = to_ascii_upper(symbol) + "_H_";
  std::string out =
      "/* " + symbol + ": the font \"" + c_comment_name(source.header.font_name) +
      "\" as an Adafruit GFX font, " + std::to_string(font.glyphs.size()) + " glyphs of " +
      get_char_name(font.glyphs.front().code) + "-" + get_char_name(font.glyphs.back().code) +
      ",\n * " +
      (layout.numbered ? "numbered " + hex4(layout.first) + "-" + hex4(layout.last) +
                             " in the order of their characters: " + symbol +
                             "_glyph() gives a\n * character's number"
                       : "by code point, " + hex4(layout.first) + "-" + hex4(layout.last)) +
      "; a line of " + std::to_string(font.line_height) + " dots, " +
      std::to_string(font.ascent) + " above the baseline.\n"
      " * Include it after Adafruit_GFX.h (or TFT_eSPI.h, LovyanGFX.hpp). Made by vindrel-conv. */\n"
      "#ifndef " + guard + "\n#define " + guard + "\n\n#include <stdint.h>\n" +
      C_PROGMEM_PRELUDE +
      "\n/* The rows of the line above the baseline: the cursor's y below a line's top. */\n"
      "#define " + to_ascii_upper(symbol) + "_ASCENT " + std::to_string(font.ascent) + "\n\n" +
      gfx_tables(font, layout, symbol) + "const GFXfont " + symbol + " PROGMEM = {\n  (uint8_t *)" +
      symbol + "Bitmaps, (GFXglyph *)" + symbol + "Glyphs,\n  " + hex4(layout.first) + ", " +
      hex4(layout.last) + ", " + std::to_string(font.line_height) + "\n};\n\n" +
      gfx_lookup(font, layout, symbol) + "#endif  /* " + guard + " */\n";
  return put_text(file, out);
}

bool put_gfx(const OutputJob& job, long long& written, std::string& error) {
  const DisplayFont font = get_display_font(*job.font);
  const GfxLayout layout = layout_of(font);
  if (!chk_gfx_limits(font, layout, error)) {
    error = job.output + ": " + error;
    return false;
  }
  const std::string symbol =
      job.settings.c.symbol.empty() ? c_symbol_of(job.output) : job.settings.c.symbol;
  return put_conv_output(
      job.output, [&](std::FILE* f) { return wrt_gfx(f, *job.font, font, layout, symbol); },
      written, error);
}

}  // namespace

// Unicode without --encoding, of both widths; codes above FFFF are refused
// by name, as GFX cannot hold them.
extern const Writer GFX_WRITER{"gfx",
                               "an Adafruit GFX font (OUTPUT.h with --format gfx)",
                               {nullptr},
                               false,
                               {Encoding::UNICODE, true, true, false},
                               false,
                               false,
                               std::span<const WriterOption>(C_SOURCE_OPTIONS, 1),
                               put_gfx,
                               true};
