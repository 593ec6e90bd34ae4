// HalfWidthText: a line of text drawn from a half-width FONTX2 font and its
// map, both held in flash (PROGMEM) and read by vfontx through its callback
// with memcpy_P, printed on Serial (9600 baud) as rows of '#' and '.'.
//
// half_font.c and half_map.c beside this sketch hold the 6 x 12 test font of
// vindrel's firmware tests, whose glyphs are patterns rather than letters;
// for a font of your own, make the arrays with
//   vindrel-conv --attribute PROGMEM --header HALF.FNT half_font.c
//   vindrel-conv --map --attribute PROGMEM --header HALF.FNT half_map.c
// and put them here in their place. An array above 64 KiB on an AVR needs
// memcpy_PF and a far address instead.
//
// $Header: firmware/examples/HalfWidthText/HalfWidthText.ino 2.1 $
// $Revision: 2.1 $
#include "vfontx.h"
#include "half_font.h"
#include "half_map.h"

static vfx_font font;
static vfx_map map;
static vfx_text text;
static unsigned char glyph[VFX_MAX_GLYPH_BYTES / 8];  // a glyph of up to 64 bytes
static const char line[] = "23.5 OK";

// Reads bytes of the array in flash that the address points into.
static int read_flash(void *context, uint32_t address, void *buffer, size_t length) {
  (void)context;
  memcpy_P(buffer, (const void *)(uintptr_t)address, length);
  return 0;
}

// Prints the row `*context` of a glyph, its dots as '#' and '.'.
static int print_row(void *context, const unsigned char *bits, unsigned width,
                     unsigned height) {
  unsigned row = *(const unsigned *)context;
  if (row >= height) return 0;
  bits += row * ((width + 7) / 8);
  for (unsigned x = 0; x < width; ++x) Serial.print(bits[x / 8] & (0x80 >> x % 8) ? '#' : '.');
  return 0;
}

// Prints what went wrong and its result, VFX_ERR_*.
static void print_fault(const char *what, int result) {
  Serial.print("vfontx: ");
  Serial.print(what);
  Serial.print(" fails, ");
  Serial.println(result);
}

void setup() {
  Serial.begin(9600);
  int result = vfx_open_read(&font, read_flash, NULL, (uintptr_t)half_font, half_font_len, NULL, 0);
  if (result != VFX_OK) return print_fault("the font's open", result);
  if (font.glyph_bytes > sizeof glyph) return print_fault("a glyph's room", VFX_ERR_BUFFER);
  result = vfx_map_open_read(&map, read_flash, NULL, (uintptr_t)half_map, half_map_len);
  if (result != VFX_OK) return print_fault("the map's open", result);
  vfx_text_init(&text, &font, NULL, &map, glyph, sizeof glyph);
  // The line a row of dots at a time: the whole text drawn once for each row.
  for (unsigned row = 0; row < font.height; ++row) {
    long drawn = vfx_draw_text(&text, line, sizeof line - 1, print_row, &row);
    if (drawn < 0) return print_fault("the text", (int)drawn);
    Serial.println();
  }
}

void loop() {}
