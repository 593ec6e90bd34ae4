/* A line of UTF-8 text drawn into a small display's frame buffer from a
 * half-width and full-width pair and their map, as C arrays from
 * vindrel-conv, on any microcontroller: read in place where flash is
 * memory (Cortex-M, ESP32, RP2040), through memcpy_P on an AVR, where the
 * arrays stay in flash (PROGMEM) and RAM holds only the objects below.
 *
 *   vindrel-conv --attribute PROGMEM --header HALF16.FNT half16.c
 *   vindrel-conv --attribute PROGMEM --header FULL16.FNT full16.c
 *   vindrel-conv --map --attribute PROGMEM --header HALF16.FNT FULL16.FNT text_map.c
 *   avr-gcc -mmcu=atmega328p -Os -I firmware -I . firmware/examples/ui_text.c \
 *     half16.c full16.c text_map.c firmware/vfontx.c -o ui_text-avr.elf
 *
 * The frame buffer is what a 128 x 16 monochrome display holds, a bit a
 * dot, rows of 16 bytes; send it to the display after the text is drawn.
 * $Header: firmware/examples/ui_text.c 2.1 $
 * $Revision: 2.1 $ */
#include <stdint.h>
#include <string.h>

#include "full16.h"
#include "half16.h"
#include "text_map.h"
#include "vfontx.h"

#define SCREEN_WIDTH 128
#define SCREEN_HEIGHT 16

/* The frame buffer. */
struct screen {
  unsigned char dots[SCREEN_HEIGHT][SCREEN_WIDTH / 8];
};

static struct screen screen;

/* The index of the full-width font: an entry (8 bytes) for each of its
 * code areas, and VFX_LEAD_ENTRIES for the table by lead byte, as many as
 * full16.h gives. A font of a few UI strings has a few areas. With too
 * little room the font still opens, and each lookup walks the areas
 * (font.indexed is 0 then). */
static vfx_area full_areas[FULL16_INDEX_ENTRIES];

#ifdef __AVR__
#include <avr/pgmspace.h>

/* Reads flash below 64 KiB: the address is the array's, given at open. */
static int read_flash(void *context, uint32_t address, void *buffer, size_t length) {
  (void)context;
  memcpy_P(buffer, (const void *)(uint16_t)address, length);
  return 0;
}

static int open_font(vfx_font *font, const unsigned char *array, uint32_t length,
                     vfx_area *index, unsigned entries) {
  return vfx_open_read(font, read_flash, NULL, (uint16_t)array, length, index, entries);
}

static int open_map(vfx_map *map, const unsigned char *array, uint32_t length) {
  return vfx_map_open_read(map, read_flash, NULL, (uint16_t)array, length);
}
#else
static int open_font(vfx_font *font, const unsigned char *array, uint32_t length,
                     vfx_area *index, unsigned entries) {
  return vfx_open_memory(font, array, length, index, entries);
}

static int open_map(vfx_map *map, const unsigned char *array, uint32_t length) {
  return vfx_map_open_memory(map, array, length);
}
#endif

/* Puts a glyph at its cell; refuses it when the line is full. */
static int put_glyph(void *context, const vfx_cell *cell) {
  struct screen *s = (struct screen *)context;
  unsigned x, y, left = (unsigned)cell->x, row_bytes = (cell->width + 7u) / 8u;
  if (left + cell->width > SCREEN_WIDTH) return 1;
  for (y = 0; y < cell->height && y < SCREEN_HEIGHT; ++y)
    for (x = 0; x < cell->width; ++x)
      if (cell->glyph[y * row_bytes + x / 8] & (0x80u >> (x % 8))) {
        unsigned char *byte = &s->dots[y][(left + x) / 8];
        *byte = (unsigned char)(*byte | 0x80u >> ((left + x) % 8));
      }
  return 0;
}

/* Draws `line` from the left: VFX_OK, VFX_STOPPED when it did not fit, or
 * a VFX_ERR_* code. */
int draw_line(const char *line) {
  static vfx_font half, full;
  static vfx_map map;
  static vfx_text text;
  static unsigned char glyph[FULL16_GLYPH_BYTES]; /* a glyph of the larger font, and the box */
  if (open_font(&half, half16, half16_len, NULL, 0) != VFX_OK ||
      open_font(&full, full16, full16_len, full_areas, FULL16_INDEX_ENTRIES) != VFX_OK ||
      open_map(&map, text_map, text_map_len) != VFX_OK)
    return VFX_ERR_ARG;
  if (vfx_text_init(&text, &half, &full, &map, glyph, sizeof glyph) != VFX_OK) return VFX_ERR_ARG;
  memset(&screen, 0, sizeof screen);
  return vfx_draw_text(&text, line, strlen(line), 0, 0, put_glyph, &screen, NULL);
}

int main(void) {
  volatile int drawn = draw_line("\xE6\xB8\xA9\xE5\xBA\xA6 23.5\xE2\x84\x83 OK");
  (void)drawn;
  for (;;) {
  }
}
