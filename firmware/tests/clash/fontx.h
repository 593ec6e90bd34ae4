/* A FONTX2 reader of the shape other libraries ship under the same file
 * name (display drivers for ESP-IDF and graphics libraries for the Pico
 * export a fontx.h, a fontx_font and a fontx_glyph): vfontx must compile
 * and link beside it, in one unit and in one program.
 * $Header: firmware/tests/clash/fontx.h 2.1 $
 * $Revision: 2.1 $ */
#ifndef FONTX_H_
#define FONTX_H_

#include <stdbool.h>
#include <stdint.h>

#define FONTX_OK 0
#define FONTX_MAX_AREAS 64

typedef struct {
  const char *path;
  char fxname[10];
  bool opened, valid, is_ank;
  uint8_t w, h;
  uint16_t fsz;
  uint8_t bc;
} FontxFile;

typedef struct fontx_font {
  const uint8_t *data;
  uint8_t width, height;
} fontx_font;

typedef struct fontx_glyph {
  const uint8_t *bits;
  uint8_t width, height;
} fontx_glyph_t;

bool GetFontx(FontxFile *fx, uint8_t ascii, uint8_t *glyph, uint8_t *width, uint8_t *height);
int fontx_glyph(const fontx_font *font, uint32_t code, fontx_glyph_t *glyph);
int fontx_open_memory(fontx_font *font, const void *data);

#endif
