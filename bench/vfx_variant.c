/* firmware/vfontx.c once more, built at its target's -O, its public names
 * ending in VFX_SUFFIX (vfx_find_O2, vfx_find_Os), so that the benchmark
 * links copies of several -O side by side; with the walk of the areas that
 * it is measured against, built alike and called alike, across objects.
 * $Header: bench/vfx_variant.c 1.1 $
 * $Revision: 1.1 $ */
#define VFX_PASTE2(a, b) a##b
#define VFX_PASTE(a, b) VFX_PASTE2(a, b)
#define vfx_open_memory VFX_PASTE(vfx_open_memory, VFX_SUFFIX)
#define vfx_open_read VFX_PASTE(vfx_open_read, VFX_SUFFIX)
#define vfx_find VFX_PASTE(vfx_find, VFX_SUFFIX)
#define vfx_glyph VFX_PASTE(vfx_glyph, VFX_SUFFIX)
#define vfx_utf8_next VFX_PASTE(vfx_utf8_next, VFX_SUFFIX)
#define vfx_map_open_memory VFX_PASTE(vfx_map_open_memory, VFX_SUFFIX)
#define vfx_map_open_read VFX_PASTE(vfx_map_open_read, VFX_SUFFIX)
#define vfx_map_code VFX_PASTE(vfx_map_code, VFX_SUFFIX)
#define vfx_text_init VFX_PASTE(vfx_text_init, VFX_SUFFIX)
#define vfx_draw_char VFX_PASTE(vfx_draw_char, VFX_SUFFIX)
#define vfx_draw_text VFX_PASTE(vfx_draw_text, VFX_SUFFIX)
#include "vfontx.c"

#define bench_walk_areas VFX_PASTE(bench_walk_areas, VFX_SUFFIX)

uint32_t bench_walk_areas(const unsigned char *font, uint16_t code);

/* The way readers commonly find a glyph: area after area from the first,
 * counting the glyphs before the code's; the glyph's offset, 0 for none. */
uint32_t bench_walk_areas(const unsigned char *font, uint16_t code) {
  const unsigned areas = font[17];
  const uint32_t glyph_bytes = (font[14] + 7u) / 8u * font[15];
  uint32_t before = 0;
  unsigned i;
  for (i = 0; i < areas; ++i) {
    const unsigned char *record = font + 18 + 4 * i;
    uint32_t start = record[0] | (uint32_t)record[1] << 8;
    uint32_t end = record[2] | (uint32_t)record[3] << 8;
    if (start <= code && code <= end) return 18 + 4 * areas + (before + code - start) * glyph_bytes;
    before += end - start + 1;
  }
  return 0;
}
