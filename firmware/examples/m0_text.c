/* The demo's line drawn on a Cortex-M0 from a half-width and full-width
 * pair of FONTX2 fonts and their map, all three const C arrays from
 * vindrel-conv --header, which stay in flash: a JIS X 0208 font of 16 x 16
 * dots (some 220 KB), an 8 x 16 one and the map fit the 256 KiB of an
 * nRF51 (qemu's micro:bit) beside the code. The rows of '#' (a dot set)
 * and '.' are what firmware/examples/show_text.c prints on the host.
 *
 *   vindrel-conv --header HALF16.FNT half16.c
 *   vindrel-conv --header FULL16.FNT full16.c
 *   vindrel-conv --map --header HALF16.FNT FULL16.FNT text_map.c
 *   arm-none-eabi-gcc -mcpu=cortex-m0 -mthumb -Os -nostartfiles \
 *     -T firmware/sim/m0.ld -I firmware -I firmware/sim -I . \
 *     firmware/examples/m0_text.c firmware/sim/sim_m0.c \
 *     firmware/sim/sim_print.c firmware/vfontx.c half16.c full16.c text_map.c \
 *     -o m0_text.elf
 *   qemu-system-arm -M microbit -nographic -monitor none -serial none \
 *     -semihosting-config enable=on,target=native -kernel m0_text.elf
 *
 * The rows go out through sim_put() (firmware/sim/sim.h: ARM semihosting
 * under qemu); on a board, a UART's or a display's code takes its place. */
#include <stdint.h>

#include "full16.h"
#include "half16.h"
#include "sim.h"
#include "text_map.h"
#include "vfontx.h"

#define M0_TEXT_C_HEADER_KEYWORD "$Header: firmware/examples/m0_text.c 2.1 $"
#define M0_TEXT_C_REVISION_KEYWORD "$Revision: 2.1 $"

#define LINE_WIDTH 160
#define LINE_HEIGHT 16

/* The line, drawn a glyph at a time into rows of dots, a byte a dot. */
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
  static vfx_area areas[FULL16_INDEX_ENTRIES]; /* the sizes full16.h gives */
  static unsigned char box[FULL16_GLYPH_BYTES];
  static vfx_text text;
  static struct line line;
  static const char utf8[] = "\xE6\xB8\xA9\xE5\xBA\xA6 23.5\xE2\x84\x83 OK"; /* 温度 23.5℃ OK */
  vfx_run run;
  unsigned y;
  int result;
  sim_start();
  result = vfx_open_memory(&half, half16, half16_len, NULL, 0);
  if (result == VFX_OK) result = vfx_open_memory(&full, full16, full16_len, areas, FULL16_INDEX_ENTRIES);
  if (result == VFX_OK) result = vfx_map_open_memory(&map, text_map, text_map_len);
  if (result != VFX_OK) {
    sim_put("m0_text: the fonts or the map do not open\n");
    return 1;
  }
  /* Glyphs of memory fonts are drawn in place; the buffer holds a box. */
  result = vfx_text_init(&text, &half, &full, &map, box, sizeof box);
  if (result == VFX_OK)
    result = vfx_draw_text(&text, utf8, sizeof utf8 - 1, 0, 0, put_glyph, &line, &run);
  if (result != VFX_OK) {
    sim_put("m0_text: drawing failed\n");
    return 1;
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
  return 0;
}
