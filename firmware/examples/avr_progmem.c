/* vfontx on an AVR: a half-width font and its map in flash (PROGMEM), which
 * the library reads through its callback with memcpy_P, and a line of text
 * whose glyphs go out on port B, as a display driver would send them.
 *
 * The arrays come from vindrel-conv --attribute PROGMEM (the font) and
 * vindrel-conv --map --attribute PROGMEM (its map), both with --header,
 * which include <avr/pgmspace.h> for their attribute. Flash above 64 KiB
 * needs memcpy_PF and a far address instead (examples/avr_big_font). */
#include <avr/io.h>
#include <avr/pgmspace.h>

#include "vfontx.h"
#include "half_font.h"
#include "half_map.h"

#define AVR_PROGMEM_C_HEADER_KEYWORD "$Header: firmware/examples/avr_progmem.c 2.1 $"
#define AVR_PROGMEM_C_REVISION_KEYWORD "$Revision: 2.1 $"

/* Reads bytes of the array in flash that `context` points at. */
static int read_flash(void *context, uint32_t address, void *buffer, size_t length) {
  (void)context;
  memcpy_P(buffer, (const void *)(uintptr_t)address, length);
  return 0;
}

/* Sends a glyph's bytes out, row by row, after its column. */
static int send_glyph(void *context, const vfx_cell *cell) {
  unsigned i, bytes = (cell->width + 7u) / 8u * cell->height;
  (void)context;
  PORTB = (uint8_t)cell->x;
  for (i = 0; i < bytes; ++i) PORTB = cell->glyph[i];
  return 0;
}

int main(void) {
  static vfx_font font;
  static vfx_map map;
  static vfx_text text;
  static unsigned char glyph[HALF_FONT_GLYPH_BYTES]; /* as half_font.h gives it */
  static const char line[] = "23.5 OK";
  DDRB = 0xFF;
  if (vfx_open_read(&font, read_flash, NULL, (uintptr_t)half_font, half_font_len, NULL, 0) != VFX_OK ||
      vfx_map_open_read(&map, read_flash, NULL, (uintptr_t)half_map, half_map_len) != VFX_OK ||
      font.glyph_bytes > sizeof glyph)
    return 1;
  if (vfx_text_init(&text, &font, NULL, &map, glyph, sizeof glyph) != VFX_OK) return 1;
  for (;;) vfx_draw_text(&text, line, sizeof line - 1, 0, 0, send_glyph, NULL, NULL);
}
