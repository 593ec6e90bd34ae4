/* The reader on a simulated device, with the fonts and the map in flash:
 * every code 0000-FFFF of the half-width font HALF12.FNT and of the JIS X
 * 0208 font JIS12.FNT looked up with the index, and every character of
 * their map drawn through the pair, each summed up in a line that
 * sim_expect prints for the same files on the host:
 *
 *   HALF12: 256 codes, fnv 1a2b3c4d
 *   JIS12: 6879 codes, fnv 5e6f7a8b
 *   map: 7070 characters, fnv 9c0d1e2f
 *   ok
 *
 * The fnv is FNV-1a over each code found (two bytes, low first) and its
 * glyph's bytes; for the map over each character found (four bytes), its
 * code (two) and its glyph from the pair. Each font is also read the other
 * ways the machine offers (through the callback; without the index, on
 * every 7th code), and a way that disagrees prints a FAIL line.
 *
 * On the Cortex-M0 the fonts and the map are C arrays from vindrel-conv
 * --header, read in memory and through a callback; on the ATmega2560 the
 * fonts are the .FNT files made objects by avr-objcopy and the map a
 * PROGMEM array, all read through the callback at far addresses with
 * memcpy_PF, as firmware/examples/avr_big_font.c does. */
#include <stddef.h>
#include <stdint.h>
#include <string.h>

#include "sim.h"
#include "vfontx.h"

/* $Header: firmware/sim/reader_check.c 2.1 $
 * $Revision: 2.1 $ */

#ifdef __AVR__
#include <avr/pgmspace.h>

#include "sim_map.h"

extern const char _binary_HALF12_FNT_start[], _binary_HALF12_FNT_end[];
extern const char _binary_JIS12_FNT_start[], _binary_JIS12_FNT_end[];

#else
#include "half12.h"
#include "jis12.h"
#include "sim_map.h"

#endif

#define FNV_START 2166136261u

static uint32_t add_fnv(uint32_t fnv, const unsigned char *bytes, unsigned length) {
  unsigned i;
  for (i = 0; i < length; ++i) fnv = (fnv ^ bytes[i]) * 16777619u;
  return fnv;
}

static uint32_t add_fnv_value(uint32_t fnv, uint32_t value, unsigned bytes) {
  unsigned char le[4];
  unsigned i;
  for (i = 0; i < bytes; ++i) le[i] = (unsigned char)(value >> 8 * i);
  return add_fnv(fnv, le, bytes);
}

static int failures;

static void fail(const char *what, const char *why) {
  sim_put("FAIL ");
  sim_put(what);
  sim_put(": ");
  sim_put(why);
  sim_put("\n");
  ++failures;
}

/* What a pass over the codes found. */
struct sums {
  uint32_t count, fnv;
  uint32_t sample_count, sample_fnv; /* of every 7th code */
};

/* Looks up the codes 0000-FFFF in `font` (or every 7th with `sample`). */
static int sum_font(const vfx_font *font, int sample, struct sums *sums) {
  static unsigned char buffer[VFX_MAX_GLYPH_BYTES];
  const unsigned char *glyph;
  uint32_t code;
  int result;
  sums->count = sums->sample_count = 0;
  sums->fnv = sums->sample_fnv = FNV_START;
  for (code = 0; code <= 0xFFFFu; code += sample ? 7u : 1u) {
    result = vfx_glyph(font, (uint16_t)code, &glyph, buffer, sizeof buffer);
    if (result == VFX_MISSING) continue;
    if (result != VFX_OK) return result;
    ++sums->count;
    sums->fnv = add_fnv(add_fnv_value(sums->fnv, code, 2), glyph, font->glyph_bytes);
    if (code % 7u == 0) {
      ++sums->sample_count;
      sums->sample_fnv = add_fnv(add_fnv_value(sums->sample_fnv, code, 2), glyph,
                                 font->glyph_bytes);
    }
  }
  return VFX_OK;
}

static void put_sums(const char *name, const char *what, uint32_t count, uint32_t fnv) {
  sim_put(name);
  sim_put(": ");
  sim_put_u32(count);
  sim_put(what);
  sim_put(", fnv ");
  sim_put_hex(fnv);
  sim_put("\n");
}

/* Checks a font opened the first way (with the index) against the others:
 * `same` with the index, `plain` without. */
static void check_font(const char *name, const vfx_font *first, const vfx_font *same,
                       const vfx_font *plain) {
  struct sums sums, other;
  if (sum_font(first, 0, &sums) != VFX_OK) {
    fail(name, "a lookup failed");
    return;
  }
  put_sums(name, " codes", sums.count, sums.fnv);
  if (same != NULL &&
      (sum_font(same, 0, &other) != VFX_OK || other.count != sums.count || other.fnv != sums.fnv))
    fail(name, "read through the callback it differs");
  if (plain != NULL &&
      (sum_font(plain, 1, &other) != VFX_OK || other.count != sums.sample_count ||
       other.fnv != sums.sample_fnv))
    fail(name, "without the index it differs");
}

/* Draws each character of the map's pages (and the first past them)
 * through the pair, summing up those the map holds. */
static uint32_t glyph_fnv;

static int add_glyph(void *context, const vfx_cell *cell) {
  (void)context;
  glyph_fnv = add_fnv(glyph_fnv, cell->glyph, (cell->width + 7u) / 8u * cell->height);
  return 0;
}

static void check_map(const vfx_text *text) {
  uint32_t code_point, count = 0, end = (uint32_t)text->map->pages * 256u;
  uint16_t code;
  int result;
  glyph_fnv = FNV_START;
  for (code_point = 0; code_point <= end; ++code_point) {
    result = vfx_map_code(text->map, code_point, &code);
    if (result == VFX_MISSING) continue;
    if (result != VFX_OK) {
      fail("map", "a lookup failed");
      return;
    }
    ++count;
    glyph_fnv = add_fnv_value(add_fnv_value(glyph_fnv, code_point, 4), code, 2);
    if (vfx_draw_char(text, code_point, 0, 0, add_glyph, NULL) != VFX_OK) {
      fail("map", "a character it holds does not draw from the pair");
      return;
    }
  }
  put_sums("map", " characters", count, glyph_fnv);
}

int main(void) {
  /* An index each, for the JIS X 0208 font opened with one two ways; a
   * single-byte font has no areas to index. */
  static vfx_area full_index[VFX_MAX_AREAS];
  static vfx_font half, full, half_plain, full_plain;
  static vfx_map map;
  static vfx_text text;
  static unsigned char buffer[VFX_MAX_GLYPH_BYTES];
  const vfx_font *half_same = NULL, *full_same = NULL;
#ifndef __AVR__
  static vfx_font half_read, full_read;
  static vfx_area full_index2[VFX_MAX_AREAS];
#endif
  int result;
  sim_start();
#ifdef __AVR__
  {
    uint32_t half_at = pgm_get_far_address(_binary_HALF12_FNT_start);
    uint32_t full_at = pgm_get_far_address(_binary_JIS12_FNT_start);
    uint32_t half_length = pgm_get_far_address(_binary_HALF12_FNT_end) - half_at;
    uint32_t full_length = pgm_get_far_address(_binary_JIS12_FNT_end) - full_at;
    result = vfx_open_read(&half, sim_read_flash, NULL, half_at, half_length, NULL, 0);
    if (result == VFX_OK)
      result = vfx_open_read(&full, sim_read_flash, NULL, full_at, full_length, full_index,
                             VFX_MAX_AREAS);
    if (result == VFX_OK)
      result = vfx_open_read(&half_plain, sim_read_flash, NULL, half_at, half_length, NULL, 0);
    if (result == VFX_OK)
      result = vfx_open_read(&full_plain, sim_read_flash, NULL, full_at, full_length, NULL, 0);
  }
#else
  result = vfx_open_memory(&half, half12, half12_len, NULL, 0);
  if (result == VFX_OK)
    result = vfx_open_memory(&full, jis12, jis12_len, full_index, VFX_MAX_AREAS);
  if (result == VFX_OK)
    result = vfx_open_read(&half_read, sim_read_flash, NULL, (uint32_t)(uintptr_t)half12, half12_len,
                           NULL, 0);
  if (result == VFX_OK)
    result = vfx_open_read(&full_read, sim_read_flash, NULL, (uint32_t)(uintptr_t)jis12, jis12_len,
                           full_index2, VFX_MAX_AREAS);
  if (result == VFX_OK) result = vfx_open_memory(&half_plain, half12, half12_len, NULL, 0);
  if (result == VFX_OK) result = vfx_open_memory(&full_plain, jis12, jis12_len, NULL, 0);
  half_same = &half_read;
  full_same = &full_read;
#endif
  if (result != VFX_OK) {
    fail("fonts", "they do not open");
    sim_end(1);
  }
  check_font("HALF12", &half, half_same, &half_plain);
  check_font("JIS12", &full, full_same, &full_plain);
#ifdef __AVR__
  result = vfx_map_open_read(&map, sim_read_flash, NULL, pgm_get_far_address(sim_map), sim_map_len);
#else
  result = vfx_map_open_memory(&map, sim_map, sim_map_len);
#endif
  if (result == VFX_OK) result = vfx_text_init(&text, &half, &full, &map, buffer, sizeof buffer);
  if (result != VFX_OK)
    fail("map", "it does not open");
  else
    check_map(&text);
  sim_put(failures == 0 ? "ok\n" : "FAIL\n");
  sim_end(failures == 0 ? 0 : 1);
  return 0;
}
