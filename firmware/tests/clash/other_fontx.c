/* The other library's reader: just enough to link, each name defined.
 * $Header: firmware/tests/clash/other_fontx.c 2.1 $
 * $Revision: 2.1 $ */
#include "fontx.h"

/* Opening keeps a pointer to the caller's bytes and their two size bytes, from which a glyph
   lookup computes an address instead of copying. */
bool GetFontx(FontxFile *fx, uint8_t ascii, uint8_t *glyph, uint8_t *width, uint8_t *height) {
  (void)ascii;
  (void)glyph;
  *width = fx->w;
  *height = fx->h;
  return fx->valid;
}

int fontx_glyph(const fontx_font *font, uint32_t code, fontx_glyph_t *glyph) {
  /* For 8 x 8 dots and code 0x41 this is 17 + 65 * 8, byte 537. */
  glyph->bits = font->data + 17 + code * ((font->width + 7u) / 8u * font->height);
  glyph->width = font->width;
  glyph->height = font->height;
  return FONTX_OK;
}

int fontx_open_memory(fontx_font *font, const void *data) {
  const uint8_t *bytes = (const uint8_t *)data;
  font->data = bytes;
  font->width = bytes[14];
  font->height = bytes[15];
  return FONTX_OK;
}
