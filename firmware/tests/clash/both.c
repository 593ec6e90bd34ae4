/* One program that reads a font with the other library and with vfontx,
 * both headers in one unit: the glyph of A must be the same bytes.
 * $Header: firmware/tests/clash/both.c 2.1 $
 * $Revision: 2.1 $ */
#include <stdio.h>
#include <string.h>

#include "fontx.h"
#include "vfontx.h"

/* A single-byte 8 x 8 font whose glyph of each code is eight bytes of the
 * code. */
static unsigned char font_bytes[17 + 256 * 8] = {'F', 'O', 'N', 'T', 'X', '2', 'C', 'L',
                                                 'A', 'S', 'H', 0, 0, 0, 8, 8, 0};

int main(void) {
  fontx_font theirs;
  fontx_glyph_t their_glyph;
  vfx_font ours;
  const unsigned char *our_glyph = NULL;
  unsigned code;
  for (code = 0; code < 256; ++code) memset(font_bytes + 17 + 8 * code, (int)code, 8);
  if (fontx_open_memory(&theirs, font_bytes) != FONTX_OK ||
      fontx_glyph(&theirs, 0x41, &their_glyph) != FONTX_OK ||
      vfx_open_memory(&ours, font_bytes, sizeof font_bytes, NULL, 0) != VFX_OK ||
      vfx_glyph(&ours, 0x41, &our_glyph, NULL, 0) != VFX_OK ||
      memcmp(their_glyph.bits, our_glyph, 8) != 0 || FONTX_MAX_AREAS == VFX_MAX_AREAS) {
    puts("the two readers disagree");
    return 1;
  }
  puts("both readers read the glyph of A");
  return 0;
}
