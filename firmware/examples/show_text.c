/* A line of UTF-8 text drawn from a half-width and full-width pair of
 * FONTX2 fonts and their map, all three C arrays that vindrel-conv made, as
 * rows of '#' (a dot set) and '.': what a small display would show.
 *
 *   show_text [TEXT]            the default text: 温度 23.5℃ OK
 *
 * Built with the library and the arrays (see the demo):
 *   vindrel-conv --header HALF16.FNT half16.c
 *   vindrel-conv --header FULL16.FNT full16.c
 *   vindrel-conv --map --header HALF16.FNT FULL16.FNT text_map.c
 *   cc -std=c99 -Ifirmware firmware/examples/show_text.c half16.c full16.c \
 *     text_map.c firmware/vfontx.c -o show_text */
#include <stdio.h>
#include <string.h>

#include "vfontx.h"
#include "full16.h"
#include "half16.h"
#include "text_map.h"

#define SHOW_TEXT_C_HEADER_KEYWORD "$Header: firmware/examples/show_text.c 1.1 $"
#define SHOW_TEXT_C_REVISION_KEYWORD "$Revision: 1.1 $"

#define SCREEN_WIDTH 320

/* The screen: one byte a dot, filled from the left. */
struct screen {
  unsigned char dots[VFX_MAX_DOTS][SCREEN_WIDTH];
  unsigned width, height;
};

/* Puts a glyph at its cell, right of the last; refuses it when the line is
 * full. */
static int put_glyph(void *context, const vfx_cell *cell) {
  struct screen *screen = (struct screen *)context;
  unsigned x, y, left = (unsigned)cell->x, row_bytes = (cell->width + 7u) / 8u;
  if (left + cell->width > SCREEN_WIDTH) return 1;
  for (y = 0; y < cell->height; ++y)
    for (x = 0; x < cell->width; ++x)
      screen->dots[y][left + x] = (cell->glyph[y * row_bytes + x / 8] >> (7 - x % 8)) & 1;
  screen->width = left + cell->width;
  if (cell->height > screen->height) screen->height = cell->height;
  return 0;
}

int main(int argc, char **argv) {
  static vfx_font half, full;
  static vfx_map map;
  static vfx_area areas[FULL16_INDEX_ENTRIES]; /* the sizes full16.h gives */
  static unsigned char buffer[FULL16_GLYPH_BYTES]; /* the box, the larger font's glyph */
  static vfx_text text;
  static struct screen screen;
  const char *line = argc > 1 ? argv[1] : "\xE6\xB8\xA9\xE5\xBA\xA6 23.5\xE2\x84\x83 OK";
  unsigned x, y;
  vfx_run run;
  int result = vfx_open_memory(&half, half16, half16_len, NULL, 0);
  if (result == VFX_OK) result = vfx_open_memory(&full, full16, full16_len, areas, FULL16_INDEX_ENTRIES);
  if (result == VFX_OK) result = vfx_map_open_memory(&map, text_map, text_map_len);
  if (result != VFX_OK) {
    fprintf(stderr, "show_text: the fonts or the map do not open: %s\n", vfx_strerror(result));
    return 1;
  }
  result = vfx_text_init(&text, &half, &full, &map, buffer, sizeof buffer);
  if (result == VFX_OK) result = vfx_draw_text(&text, line, strlen(line), 0, 0, put_glyph, &screen, &run);
  if (result < 0) {
    fprintf(stderr, "show_text: drawing failed: %s\n", vfx_strerror(result));
    return 1;
  }
  for (y = 0; y < screen.height; ++y) {
    for (x = 0; x < screen.width; ++x) putchar(screen.dots[y][x] ? '#' : '.');
    putchar('\n');
  }
  printf("%u characters, %u x %u dots\n", run.characters, screen.width, screen.height);
  return 0;
}
