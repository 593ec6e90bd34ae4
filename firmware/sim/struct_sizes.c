/* Objects the size of each of the library's structs, for nm -S to read on
 * a cross-built object: the structs as the switches it is built with make
 * them.
 * $Header: firmware/sim/struct_sizes.c 3.0 $
 * $Revision: 3.0 $ */
#include "vfontx.h"

char size_of_vfx_font[sizeof(vfx_font)];
char size_of_vfx_map[sizeof(vfx_map)];
char size_of_vfx_area[sizeof(vfx_area)];
#ifndef VFX_NO_TEXT
char size_of_vfx_text[sizeof(vfx_text)];
char size_of_vfx_cell[sizeof(vfx_cell)];
char size_of_vfx_run[sizeof(vfx_run)];
#endif
