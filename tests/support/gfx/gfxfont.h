/* The font structures of Adafruit GFX as its gfxfont.h declares them (and
 * TFT_eSPI and LovyanGFX after it), written from their documented
 * definitions, with PROGMEM and pgm_read_* as an Arduino core gives them
 * off the AVR: the tests compile vindrel-conv's GFX fonts against them,
 * and gfx_draw.cpp draws through them as Adafruit_GFX::drawChar() does. */
#ifndef VINDREL_TEST_GFXFONT_H
#define VINDREL_TEST_GFXFONT_H

#include <stdint.h>

#ifndef PROGMEM
#define PROGMEM
#endif
#define pgm_read_byte(addr) (*(const unsigned char *)(addr))
#define pgm_read_word(addr) (*(const unsigned short *)(addr))

typedef struct {
  uint16_t bitmapOffset;
  uint8_t width;
  uint8_t height;
  uint8_t xAdvance;
  int8_t xOffset;
  int8_t yOffset;
} GFXglyph;

typedef struct {
  uint8_t *bitmap;
  GFXglyph *glyph;
  uint16_t first;
  uint16_t last;
  uint8_t yAdvance;
} GFXfont;

#endif
