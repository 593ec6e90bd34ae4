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
#define vfx_measure_text VFX_PASTE(vfx_measure_text, VFX_SUFFIX)
#define vfx_text_set_default VFX_PASTE(vfx_text_set_default, VFX_SUFFIX)
#define vfx_strerror VFX_PASTE(vfx_strerror, VFX_SUFFIX)
#include "vfontx.c"
#include "sim/plain_walk.h"

#define bench_walk_areas VFX_PASTE(bench_walk_areas, VFX_SUFFIX)

uint32_t bench_walk_areas(const unsigned char *font, uint16_t code);

/* The walk of the areas, as lookup_cost.c measures it on the devices. */
uint32_t bench_walk_areas(const unsigned char *font, uint16_t code) {
  return walk_areas_plainly(font, code);
}
