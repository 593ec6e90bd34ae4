// HalfWidthText: a line of text drawn from a half-width FONTX2 font and its
// map, both held in flash (PROGMEM) and read by vfontx through its callback
// with memcpy_P on an AVR (in place on other boards), printed on Serial
// (9600 baud) as rows of '#' and '.', then "ok".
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

// The names of this sketch's globals are its own: an Arduino core, ESP-IDF
// and Zephyr define map, min, max, index, round, bit and the like.
static vfx_font half_font_open;
static vfx_map half_map_open;
static vfx_text ui_text;
static unsigned char glyph_room[HALF_FONT_GLYPH_BYTES];  // a glyph read from flash, or a box
static const char message[] = "23.5 OK";

#if defined(__AVR__)
// Reads bytes of the array in flash that the address points into: an AVR's
// flash is no memory its pointers reach.
static int read_flash(void *context, uint32_t address, void *buffer, size_t length) {
  (void)context;
  memcpy_P(buffer, (const void *)(uintptr_t)address, length);
  return 0;
}

static int open_arrays() {
  int result = vfx_open_read(&half_font_open, read_flash, NULL, (uintptr_t)half_font,
                             half_font_len, NULL, 0);
  if (result != VFX_OK) return result;
  return vfx_map_open_read(&half_map_open, read_flash, NULL, (uintptr_t)half_map, half_map_len);
}
#else
// Elsewhere (ESP32, ARM, the host) flash is memory, read in place.
static int open_arrays() {
  int result = vfx_open_memory(&half_font_open, half_font, half_font_len, NULL, 0);
  if (result != VFX_OK) return result;
  return vfx_map_open_memory(&half_map_open, half_map, half_map_len);
}
#endif

// Prints the row `*context` of a glyph, its dots as '#' and '.'.
static int print_row(void *context, const vfx_cell *cell) {
  unsigned row = *(const unsigned *)context;
  if (row >= cell->height) return 0;
  const unsigned char *bits = cell->glyph + row * ((cell->width + 7u) / 8u);
  for (unsigned x = 0; x < cell->width; ++x)
    Serial.print(bits[x / 8] & (0x80 >> x % 8) ? '#' : '.');
  return 0;
}

// Prints what went wrong.
static void print_fault(const char *what, int result) {
  Serial.print("vfontx: ");
  Serial.print(what);
  Serial.print(": ");
  Serial.println(vfx_strerror(result));
}

void setup() {
  Serial.begin(9600);
  int result = open_arrays();
  if (result != VFX_OK) return print_fault("the font or its map", result);
  result = vfx_text_init(&ui_text, &half_font_open, NULL, &half_map_open, glyph_room,
                         sizeof glyph_room);
  if (result != VFX_OK) return print_fault("the text", result);
  // The line a row of dots at a time: the whole text drawn once for each row.
  for (unsigned row = 0; row < half_font_open.height; ++row) {
    result = vfx_draw_text(&ui_text, message, sizeof message - 1, 0, 0, print_row, &row, NULL);
    if (result != VFX_OK) return print_fault("the line", result);
    Serial.println();
  }
  Serial.println("ok");
}

void loop() {}
