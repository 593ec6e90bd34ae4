/* half_font.h of the WrappedText sketch, made by the firmware tests'
 * make_fixtures (HALF12.FNT, the 6 x 12 test font) and
 *   vindrel-conv --attribute PROGMEM --header HALF12.FNT half_font.c
 * and firmware/tests/packaging/sketch_arrays.py --write, which puts
 * this comment on it.
 * $Header: firmware/examples/WrappedText/half_font.h 2.1 $
 * $Revision: 2.1 $ */
#if defined(__AVR__)
#include <avr/pgmspace.h>
#endif
#ifndef PROGMEM
#define PROGMEM
#endif
#ifdef __AVR__
#include <avr/pgmspace.h>
#endif
#ifndef PROGMEM
#define PROGMEM
#endif
/* half_font: the FONTX2 font "HALF12", 6 x 12 dots, single-byte, 256 glyphs, 3089 bytes.
 * Made by vindrel-conv. */
#ifndef HALF_FONT_H_
#define HALF_FONT_H_

/* Sizes for vfontx.h: the code areas, the index's entries,
 * VFX_INDEX_ENTRIES(HALF_FONT_AREAS) (0: no index needed), and the
 * bytes of a glyph. */
#define HALF_FONT_AREAS 0
#define HALF_FONT_INDEX_ENTRIES 0
#define HALF_FONT_GLYPH_BYTES 12

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

extern PROGMEM const unsigned char half_font[];
extern const uint32_t half_font_len;

#ifdef __cplusplus
}
#endif

#endif  /* HALF_FONT_H_ */
