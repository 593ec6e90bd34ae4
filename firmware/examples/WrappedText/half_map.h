/* half_map.h of the WrappedText sketch, made by the firmware tests'
 * make_fixtures (HALF12.FNT, the 6 x 12 test font) and
 *   vindrel-conv --map --attribute PROGMEM --header HALF12.FNT half_map.c
 * and firmware/tests/packaging/sketch_arrays.py --write, which puts
 * this comment on it.
 * $Header: firmware/examples/WrappedText/half_map.h 2.1 $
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
/* half_map: the map from Unicode to the codes of the FONTX2 font
 * "HALF12" (single-byte):
 * 191 characters by code page 932, 1486 bytes.
 * vfontx.h lays it out; vfx_map_open_memory() opens it. Made by vindrel-conv. */
#ifndef HALF_MAP_H_
#define HALF_MAP_H_

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

extern PROGMEM const unsigned char half_map[];
extern const uint32_t half_map_len;

#ifdef __cplusplus
}
#endif

#endif  /* HALF_MAP_H_ */
