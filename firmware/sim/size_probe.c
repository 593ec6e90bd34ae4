/* A program that calls what a set of the library's switches leaves, for its
 * code size: linked with --gc-sections, less the same program calling
 * nothing (PROBE_NOTHING), it is what a firmware that calls those functions
 * links in. PROBE_FONT_ONLY calls an open and vfx_glyph alone;
 * PROBE_LINEAR_MEMORY and PROBE_LINEAR_READ are a linear reader as
 * firmware projects copy it (a check of the id, then a walk of the areas
 * from the first to the glyph), in memory and through a read callback.
 * The fonts' bytes are behind volatile pointers, so that nothing folds.
 * $Header: firmware/sim/size_probe.c 3.0 $
 * $Revision: 3.0 $ */
#include <stddef.h>
#include <stdint.h>
#include <string.h>

#include "vfontx.h"

static const unsigned char *volatile probe_bytes;
static volatile uint32_t probe_length;
static volatile uint16_t probe_code;
static volatile uintptr_t probe_sink;

#if defined(PROBE_LINEAR_MEMORY) || defined(PROBE_LINEAR_READ)
typedef int (*probe_read_fn)(void *context, uint32_t address, void *buffer, size_t length);

/* The reader's font: where it is, and its header's fields. */
struct probe_linear {
  const unsigned char *data;
  probe_read_fn read;
  uint8_t width, height, areas;
};

static int probe_get(const struct probe_linear *font, uint32_t at, void *buffer, size_t length) {
#ifdef PROBE_LINEAR_READ
  return font->read(NULL, at, buffer, length);
#else
  memcpy(buffer, font->data + at, length);
  return 0;
#endif
}

static int probe_linear_open(struct probe_linear *font) {
  unsigned char header[18];
  if (probe_get(font, 0, header, sizeof header) != 0 || memcmp(header, "FONTX2", 6) != 0)
    return -1;
  font->width = header[14];
  font->height = header[15];
  font->areas = header[16] == 1 ? header[17] : 0;
  return 0;
}

static int probe_linear_glyph(const struct probe_linear *font, uint16_t code,
                              unsigned char *glyph) {
  uint32_t bytes = (font->width + 7u) / 8u * font->height, before = 0;
  unsigned char record[4];
  unsigned i;
  if (font->areas == 0) return probe_get(font, 17 + code * bytes, glyph, bytes);
  for (i = 0; i < font->areas; ++i) {
    uint16_t start, end;
    if (probe_get(font, 18 + 4 * i, record, 4) != 0) return -1;
    start = (uint16_t)(record[0] | record[1] << 8);
    end = (uint16_t)(record[2] | record[3] << 8);
    if (code >= start && code <= end)
      return probe_get(font, 18 + 4u * font->areas + (before + code - start) * bytes, glyph, bytes);
    before += (uint32_t)(end - start) + 1u;
  }
  return -1;
}
#endif

#ifndef VFX_NO_CALLBACK
__attribute__((unused)) static int probe_read(void *context, uint32_t address, void *buffer, size_t length) {
  (void)context;
  memcpy(buffer, probe_bytes + address, length);
  return 0;
}
#endif

#ifndef VFX_NO_TEXT
__attribute__((unused)) static int probe_draw(void *context, const vfx_cell *cell) {
  (void)context;
  probe_sink += cell->glyph[0];
  return 0;
}
#endif

int main(void) {
#if defined(PROBE_LINEAR_MEMORY) || defined(PROBE_LINEAR_READ)
  static struct probe_linear font;
  static unsigned char glyph[32];
  font.data = probe_bytes;
#ifdef PROBE_LINEAR_READ
  font.read = probe_read;
#endif
  if (probe_linear_open(&font) == 0) probe_sink += (uintptr_t)probe_linear_glyph(&font, probe_code, glyph);
#elif !defined(PROBE_NOTHING)
  static vfx_area index[VFX_INDEX_ENTRIES(16)];
  static vfx_font font;
  static unsigned char glyph[32];
  const unsigned char *bits = NULL;
#ifdef PROBE_FONT_ONLY
#ifdef VFX_NO_CALLBACK
  probe_sink += (uintptr_t)vfx_open_memory(&font, probe_bytes, probe_length, index, VFX_INDEX_ENTRIES(16));
#else
  probe_sink += (uintptr_t)vfx_open_read(&font, probe_read, NULL, 0, probe_length, index,
                                         VFX_INDEX_ENTRIES(16));
#endif
  probe_sink += (uintptr_t)vfx_glyph(&font, probe_code, &bits, glyph, sizeof glyph);
#else
  static vfx_map map;
  const char *utf8 = (const char *)probe_bytes;
  uint16_t code = 0;
  probe_sink += (uintptr_t)vfx_open_memory(&font, probe_bytes, probe_length, index, VFX_INDEX_ENTRIES(16));
  probe_sink += (uintptr_t)vfx_map_open_memory(&map, probe_bytes, probe_length);
#ifndef VFX_NO_CALLBACK
  probe_sink += (uintptr_t)vfx_open_read(&font, probe_read, NULL, 0, probe_length, index,
                                         VFX_INDEX_ENTRIES(16));
  probe_sink += (uintptr_t)vfx_map_open_read(&map, probe_read, NULL, 0, probe_length);
#endif
  probe_sink += (uintptr_t)vfx_glyph(&font, probe_code, &bits, glyph, sizeof glyph);
  probe_sink += (uintptr_t)vfx_map_code(&map, vfx_utf8_next(&utf8, utf8 + 4), &code);
#ifndef VFX_NO_TEXT
  {
    static vfx_text text;
    vfx_run run;
    probe_sink += (uintptr_t)vfx_text_init(&text, &font, &font, &map, glyph, sizeof glyph);
    probe_sink += (uintptr_t)vfx_text_set_default(&text, "?");
    probe_sink += (uintptr_t)vfx_measure_text(&text, utf8, 8, 100, &run);
    probe_sink += (uintptr_t)vfx_draw_text(&text, utf8, 8, 0, 0, probe_draw, NULL, &run);
  }
#endif
#endif
  probe_sink += (uintptr_t)bits;
#endif
  return 0;
}
