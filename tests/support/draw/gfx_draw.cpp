// Draws with an Adafruit GFX font as Adafruit_GFX::drawChar() does: the
// glyph at the code less `first`, its dots read a bit at a time from its
// bitmap offset, placed by its offsets from the cursor on the baseline; the
// cursor then moves by its xAdvance. Built with -DVINDREL_FONT=symbol
// -DVINDREL_FONT_HEADER='"font.h"' -DVINDREL_FONT_ASCENT=SYMBOL_ASCENT.
//
//   gfx_draw glyphs CODES  each character of the file CODES (hexadecimal code
//                          points) through SYMBOL_glyph(): "CODE ADVANCE LEFT
//                          TOP W H ROWS", as lvgl_draw.c prints them
//   gfx_draw line CODES    the characters drawn on one line, the cursor from
//                          column 32, the line's top (the cursor's y less
//                          VINDREL_FONT_ASCENT) at row 32 of a frame 32 dots larger
//                          each way: "YADVANCE DESCENT" (rows below the
//                          baseline, as lvgl_draw.c's base line), then the rows
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "gfxfont.h"
#include VINDREL_FONT_HEADER

namespace {

constexpr int MARGIN = 32;

#define GLYPH_OF_(symbol) symbol##_glyph
#define GLYPH_OF(symbol) GLYPH_OF_(symbol)

// The glyph of a character, or nullptr.
const GFXglyph* glyph_of(uint32_t c) {
  const long number = GLYPH_OF(VINDREL_FONT)(c);
  if (number < 0) return nullptr;
  const uint16_t first = pgm_read_word(&VINDREL_FONT.first), last = pgm_read_word(&VINDREL_FONT.last);
  if (number < first || number > last) return nullptr;
  return &VINDREL_FONT.glyph[number - first];
}

// drawChar()'s loop: calls `dot` with each set dot's place from the cursor.
template <typename Dot>
void draw(const GFXglyph* glyph, Dot dot) {
  uint16_t bo = pgm_read_word(&glyph->bitmapOffset);
  const uint8_t w = pgm_read_byte(&glyph->width), h = pgm_read_byte(&glyph->height);
  const int8_t xo = static_cast<int8_t>(pgm_read_byte(&glyph->xOffset));
  const int8_t yo = static_cast<int8_t>(pgm_read_byte(&glyph->yOffset));
  uint8_t bits = 0, bit = 0;
  for (uint8_t yy = 0; yy < h; yy++)
    for (uint8_t xx = 0; xx < w; xx++) {
      if (!(bit++ & 7)) bits = pgm_read_byte(&VINDREL_FONT.bitmap[bo++]);
      if (bits & 0x80) dot(xo + xx, yo + yy);
      bits = static_cast<uint8_t>(bits << 1);
    }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) return 2;
  std::FILE* in = std::fopen(argv[2], "r");
  if (in == nullptr) return 2;
  std::vector<uint32_t> codes;
  for (unsigned long code; std::fscanf(in, "%lx", &code) == 1;) codes.push_back(static_cast<uint32_t>(code));
  std::fclose(in);
  // The text through the font's own UTF-8 reader, as a sketch reads its
  // text (which U+0000 would end).
  std::string text;
  std::vector<uint32_t> written;
  for (uint32_t c : codes) {
    if (c == 0) continue;
    written.push_back(c);
    if (c < 0x80) {
      text += static_cast<char>(c);
    } else if (c < 0x800) {
      text += static_cast<char>(0xC0 | c >> 6);
      text += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
      text += static_cast<char>(0xE0 | c >> 12);
      text += static_cast<char>(0x80 | (c >> 6 & 0x3F));
      text += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      text += static_cast<char>(0xF0 | c >> 18);
      text += static_cast<char>(0x80 | (c >> 12 & 0x3F));
      text += static_cast<char>(0x80 | (c >> 6 & 0x3F));
      text += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
#define NEXT_OF_(symbol) symbol##_next
#define NEXT_OF(symbol) NEXT_OF_(symbol)
  std::vector<uint32_t> read;
  for (const char* at = text.c_str(); *at != '\0';) read.push_back(NEXT_OF(VINDREL_FONT)(&at));
  if (read != written) {
    std::fprintf(stderr, "the font's UTF-8 reader read another text\n");
    return 3;
  }
  if (std::strcmp(argv[1], "glyphs") == 0) {
    for (uint32_t c : codes) {
      const GFXglyph* glyph = glyph_of(c);
      if (glyph == nullptr) {
        std::printf("%04lX none\n", static_cast<unsigned long>(c));
        continue;
      }
      const int w = pgm_read_byte(&glyph->width), h = pgm_read_byte(&glyph->height);
      const int xo = static_cast<int8_t>(pgm_read_byte(&glyph->xOffset));
      const int yo = static_cast<int8_t>(pgm_read_byte(&glyph->yOffset));
      std::vector<std::string> rows(static_cast<std::size_t>(h), std::string(static_cast<std::size_t>(w), '.'));
      draw(glyph, [&](int x, int y) { rows[static_cast<std::size_t>(y - yo)][static_cast<std::size_t>(x - xo)] = '#'; });
      std::string joined;
      for (std::size_t y = 0; y < rows.size(); ++y) joined += (y ? "/" : "") + rows[y];
      std::printf("%04lX %d %d %d %d %d %s\n", static_cast<unsigned long>(c),
                  pgm_read_byte(&glyph->xAdvance), xo, -yo, w, h, h == 0 ? "-" : joined.c_str());
    }
    return 0;
  }
  int width = 2 * MARGIN;
  for (uint32_t c : codes)
    if (const GFXglyph* glyph = glyph_of(c)) width += pgm_read_byte(&glyph->xAdvance);
  const int height = pgm_read_byte(&VINDREL_FONT.yAdvance) + 2 * MARGIN;
  std::vector<std::string> frame(static_cast<std::size_t>(height), std::string(static_cast<std::size_t>(width), '.'));
  int cursor_x = MARGIN;
  const int cursor_y = MARGIN + VINDREL_FONT_ASCENT;
  for (uint32_t c : codes) {
    const GFXglyph* glyph = glyph_of(c);
    if (glyph == nullptr) continue;
    draw(glyph, [&](int x, int y) {
      x += cursor_x;
      y += cursor_y;
      if (x >= 0 && x < width && y >= 0 && y < height)
        frame[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)] = '#';
    });
    cursor_x += pgm_read_byte(&glyph->xAdvance);
  }
  std::printf("%d %d\n", pgm_read_byte(&VINDREL_FONT.yAdvance),
              pgm_read_byte(&VINDREL_FONT.yAdvance) - VINDREL_FONT_ASCENT);
  for (const std::string& row : frame) std::printf("%s\n", row.c_str());
  return 0;
}
