// The copies of the firmware library that bench/vfx_variant.c builds, one
// an -O (vfx_find_O2, vfx_find_Os), each with its walk of the areas.
// $Header: bench/vfx_variant.h 1.1 $
// $Revision: 1.1 $
#ifndef VINDREL_BENCH_VFX_VARIANT_H_
#define VINDREL_BENCH_VFX_VARIANT_H_

#include <cstdint>

#include "vfontx.h"

#define VFX_VARIANT(suffix)                                                                \
  int vfx_open_memory##suffix(vfx_font* font, const void* data, std::uint32_t length,      \
                              vfx_area* index, unsigned entries);                          \
  int vfx_find##suffix(const vfx_font* font, std::uint16_t code, std::uint32_t* offset);  \
  std::uint32_t bench_walk_areas##suffix(const unsigned char* font, std::uint16_t code);

extern "C" {
VFX_VARIANT(_O2)
VFX_VARIANT(_Os)
}

#undef VFX_VARIANT

#endif  // VINDREL_BENCH_VFX_VARIANT_H_
