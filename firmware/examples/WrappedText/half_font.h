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

#ifdef __cplusplus
extern "C" {
#endif

extern PROGMEM const unsigned char half_font[];
extern const unsigned long half_font_len;

#ifdef __cplusplus
}
#endif

#endif  /* HALF_FONT_H_ */
