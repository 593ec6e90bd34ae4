/* The way readers commonly find a glyph, which the library's lookups are
 * measured against: area after area of a double-byte FONTX2 font in
 * memory from the first, counting the glyphs before the code's. Included
 * by the benchmark's copies of the library and by lookup_cost.c, so that
 * both measure the same walk.
 * $Header: firmware/sim/plain_walk.h 1.1 $
 * $Revision: 1.1 $ */
#ifndef VFONTX_SIM_PLAIN_WALK_H_
#define VFONTX_SIM_PLAIN_WALK_H_

#include <stdint.h>

/* The offset of the glyph of `code` in `font`, 0 for none. */
static inline uint32_t walk_areas_plainly(const unsigned char *font, uint16_t code) {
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

#endif /* VFONTX_SIM_PLAIN_WALK_H_ */
