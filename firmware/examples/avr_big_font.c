/* A JIS X 0208 font of 16 x 16 dots (some 220 KB), its half-width font and
 * their map in the flash of an ATmega2560, far past 64 KiB, read through
 * the library's callback at far addresses, and the demo's line drawn as
 * rows of '#' (a dot set) and '.'.
 *
 * avr-gcc takes no array over 32767 bytes, so the fonts go in as objects
 * of the .FNT files: avr-objcopy makes each a section that the ATmega2560's
 * linker script (avr6.x) puts in flash after the code, as it does every
 * .text.* section, with the symbols _binary_NAME_FNT_start and _end, padded
 * to an even size (code placed after an odd size would start at an odd
 * address; firmware/sim/fnt_object.sh does it). The map, some 19 KB, is a
 * PROGMEM array in the low 64 KiB.
 *
 *   vindrel-conv --size 8x16 --type single ipag.ttf HALF16.FNT
 *   vindrel-conv --size 16 --codes 8140-84BE,889F-9872,989F-EAA4 ipag.ttf FULL16.FNT
 *   vindrel-conv --map --attribute PROGMEM --header --symbol big_map \
 *     HALF16.FNT FULL16.FNT big_map.c
 *   vindrel-conv FULL16.FNT full16.h   # the header alone: the font's sizes
 *   avr-objcopy -I binary -O elf32-avr -B avr:6 --rename-section .data=.text.fonts \
 *     --pad-to=4114 HALF16.FNT half16_fnt.o   # its size, 4113, made even
 *   avr-objcopy -I binary -O elf32-avr -B avr:6 --rename-section .data=.text.fonts \
 *     FULL16.FNT full16_fnt.o
 *   avr-gcc -mmcu=atmega2560 -Os -fno-toplevel-reorder \
 *     -I firmware -I firmware/sim -I /usr/include/simavr/avr -I . \
 *     -Wl,--section-start=.mmcu=0x910000 firmware/examples/avr_big_font.c \
 *     firmware/sim/sim_avr.c firmware/sim/sim_print.c firmware/vfontx.c big_map.c \
 *     half16_fnt.o full16_fnt.o -o avr_big_font.elf
 *   simavr -m atmega2560 avr_big_font.elf
 *
 * The rows go out through sim_put() (firmware/sim/sim.h: simavr's console
 * register, as CI runs it); on a board, a UART's or a display's code takes
 * its place. */
#include <avr/pgmspace.h>
#include <stdint.h>
#include <string.h>

#include "big_map.h"
#include "full16.h" /* FULL16_INDEX_ENTRIES and FULL16_GLYPH_BYTES; its array is the object's */
#include "sim.h"
#include "vfontx.h"

#define AVR_BIG_FONT_C_HEADER_KEYWORD "$Header: firmware/examples/avr_big_font.c 2.1 $"
#define AVR_BIG_FONT_C_REVISION_KEYWORD "$Revision: 2.1 $"

/* The .FNT files' bytes, by avr-objcopy: arrays of unknown size whose
 * addresses, past 64 KiB, only pgm_get_far_address() gives in full. */
extern const char _binary_HALF16_FNT_start[], _binary_HALF16_FNT_end[];
extern const char _binary_FULL16_FNT_start[], _binary_FULL16_FNT_end[];

/* Reads flash at a far address (24 bits): the base given at open, which is
 * where the font or map starts, plus the offset in it. */
static int read_far(void *context, uint32_t address, void *buffer, size_t length) {
  (void)context;
  memcpy_PF(buffer, address, length);
  return 0;
}

/* The line, drawn a glyph at a time into rows of dots, a byte a dot. */
#define LINE_WIDTH 160
#define LINE_HEIGHT 16

struct line {
  char dots[LINE_HEIGHT][LINE_WIDTH + 2];
  unsigned width, height;
};

static int put_glyph(void *context, const vfx_cell *cell) {
  struct line *line = (struct line *)context;
  unsigned x, y, left = (unsigned)cell->x, row_bytes = (cell->width + 7u) / 8u;
  if (left + cell->width > LINE_WIDTH || cell->height > LINE_HEIGHT) return 1;
  for (y = 0; y < cell->height; ++y)
    for (x = 0; x < cell->width; ++x)
      line->dots[y][left + x] = (cell->glyph[y * row_bytes + x / 8] >> (7 - x % 8)) & 1 ? '#' : '.';
  line->width = left + cell->width;
  if (cell->height > line->height) line->height = cell->height;
  return 0;
}

int main(void) {
  static vfx_font half, full;
  static vfx_map map;
  static vfx_area areas[FULL16_INDEX_ENTRIES]; /* the index: a lookup reads its glyph alone */
  static unsigned char glyph[FULL16_GLYPH_BYTES]; /* the larger font's glyph */
  static vfx_text text;
  static struct line line;
  static const char utf8[] = "\xE6\xB8\xA9\xE5\xBA\xA6 23.5\xE2\x84\x83 OK"; /* 温度 23.5℃ OK */
  uint32_t half_at = pgm_get_far_address(_binary_HALF16_FNT_start);
  uint32_t full_at = pgm_get_far_address(_binary_FULL16_FNT_start);
  uint32_t half_length = pgm_get_far_address(_binary_HALF16_FNT_end) - half_at;
  uint32_t full_length = pgm_get_far_address(_binary_FULL16_FNT_end) - full_at;
  vfx_run run;
  unsigned y;
  int result;
  sim_start();
  result = vfx_open_read(&half, read_far, NULL, half_at, half_length, NULL, 0);
  if (result == VFX_OK)
    result = vfx_open_read(&full, read_far, NULL, full_at, full_length, areas, FULL16_INDEX_ENTRIES);
  if (result == VFX_OK)
    result = vfx_map_open_read(&map, read_far, NULL, pgm_get_far_address(big_map), big_map_len);
  if (result != VFX_OK || half.glyph_bytes > sizeof glyph || full.glyph_bytes > sizeof glyph) {
    sim_put("avr_big_font: the fonts or the map do not open\n");
    sim_end(1);
  }
  result = vfx_text_init(&text, &half, &full, &map, glyph, sizeof glyph);
  if (result == VFX_OK)
    result = vfx_draw_text(&text, utf8, sizeof utf8 - 1, 0, 0, put_glyph, &line, &run);
  if (result != VFX_OK) {
    sim_put("avr_big_font: drawing failed\n");
    sim_end(1);
  }
  for (y = 0; y < line.height; ++y) {
    line.dots[y][line.width] = '\n';
    line.dots[y][line.width + 1] = '\0';
    sim_put(line.dots[y]);
  }
  sim_put_u32(run.characters);
  sim_put(" characters, ");
  sim_put_u32(line.width);
  sim_put(" x ");
  sim_put_u32(line.height);
  sim_put(" dots\n");
  sim_end(0);
  return 0;
}
