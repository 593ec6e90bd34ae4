/* What a lookup costs on a simulated device: the instructions (Cortex-M0,
 * qemu -icount shift=0) or cycles (ATmega2560, simavr) of vfx_glyph on the
 * JIS X 0208 font JIS12.FNT in flash, with the index and without it, on
 * the font's codes in a shuffled order and on the characters of a line of
 * Japanese, and of vfx_map_code on that line; on the Cortex-M0, also of a
 * plain walk of the areas, which the lookups are measured against. Each
 * figure is the clock over a batch of lookups less the clock over the same
 * loop calling an empty function of the same shape, divided by the
 * lookups. It prints the figures and "ok"; ctest checks that it ran, not
 * what it measured.
 *
 * Fonts and the map come as reader_check.c takes them: C arrays read in
 * memory and through a callback on the Cortex-M0, objects of the .FNT
 * files and a PROGMEM array read through the callback on the ATmega2560. */
#include <stddef.h>
#include <stdint.h>
#include <string.h>

#include "plain_walk.h"
#include "sim.h"
#include "vfontx.h"

/* $Header: firmware/sim/lookup_cost.c 2.2 $
 * $Revision: 2.2 $ */

#ifdef __AVR__
#include <avr/pgmspace.h>

#include "sim_map.h"

extern const char _binary_JIS12_FNT_start[], _binary_JIS12_FNT_end[];
extern const char _binary_HALF12_FNT_start[], _binary_HALF12_FNT_end[];

#else
#include "half12.h"
#include "jis12.h"
#include "sim_map.h"

#endif

/* 吾輩は猫である。名前はまだ無い。 in Shift-JIS, the font's codes, and in
 * UTF-8 for the map. */
static const uint16_t LINE_CODES[] = {0x8CE1, 0x9479, 0x82CD, 0x944C, 0x82C5, 0x82A0,
                                      0x82E9, 0x8142, 0x96BC, 0x914F, 0x82CD, 0x82DC,
                                      0x82BE, 0x96B3, 0x82A2, 0x8142};
static const char LINE_UTF8[] =
    "\xE5\x90\xBE\xE8\xBC\xA9\xE3\x81\xAF\xE7\x8C\xAB\xE3\x81\xA7\xE3\x81\x82\xE3\x82\x8B"
    "\xE3\x80\x82\xE5\x90\x8D\xE5\x89\x8D\xE3\x81\xAF\xE3\x81\xBE\xE3\x81\xA0\xE7\x84\xA1"
    "\xE3\x81\x84\xE3\x80\x82";
#define LINE_LENGTH (sizeof LINE_CODES / sizeof LINE_CODES[0])

#define BATCH 64u

typedef int (*glyph_fn)(const vfx_font *font, uint16_t code, const unsigned char **glyph,
                        unsigned char *buffer, size_t size);

static int failures;
static unsigned char buffer[VFX_MAX_GLYPH_BYTES];
static const unsigned char empty_glyph[1];

static int get_nothing(const vfx_font *font, uint16_t code, const unsigned char **glyph,
                       unsigned char *buffer_, size_t size) {
  (void)font;
  (void)code;
  (void)buffer_;
  (void)size;
  *glyph = empty_glyph;
  return VFX_OK;
}

#ifndef __AVR__
/* A plain walk of the areas (plain_walk.h), for the lookups to be measured
 * against, in the shape of vfx_glyph. */
static int walk_glyph(const vfx_font *font, uint16_t code, const unsigned char **glyph,
                      unsigned char *buffer_, size_t size) {
  uint32_t offset = walk_areas_plainly(font->source.data, code);
  (void)buffer_;
  (void)size;
  if (offset == 0) return VFX_MISSING;
  *glyph = font->source.data + offset;
  return VFX_OK;
}
#endif

/* Called through these, so that neither loop is the compiler's to fold. */
static glyph_fn volatile lookup = vfx_glyph;
static glyph_fn volatile nothing = get_nothing;
#ifndef __AVR__
static glyph_fn volatile walk = walk_glyph;
#endif

/* The clock over `count` codes looked up by `find`. */
static uint32_t time_batch(glyph_fn volatile *find, const vfx_font *font, const uint16_t *codes,
                           unsigned count) {
  const unsigned char *glyph = NULL;
  uint32_t start, sink = 0;
  unsigned i;
  int result = 0;
  start = sim_clock();
  for (i = 0; i < count; ++i) {
    result |= (*find)(font, codes[i], &glyph, buffer, sizeof buffer);
    sink += glyph[0];
  }
  start = sim_clock() - start;
  if (result != VFX_OK) ++failures;
  (void)sink;
  return start;
}

/* The lookup a batch is timed with: vfx_glyph, else the walk. */
static glyph_fn volatile *measured = &lookup;

/* Adds the time of a batch, less the empty loop's, to `*ticks`. */
static void add_batch(const vfx_font *font, const uint16_t *codes, unsigned count,
                      uint32_t *ticks) {
  uint32_t spent = time_batch(measured, font, codes, count);
  uint32_t empty = time_batch(&nothing, font, codes, count);
  *ticks += spent > empty ? spent - empty : 0;
}

static void put_figure(const char *what, uint32_t ticks, uint32_t lookups) {
  sim_put(what);
  sim_put(": ");
  sim_put_u32(lookups == 0 ? 0 : (uint32_t)((uint64_t)ticks * SIM_CLOCK_NUM /
                                            ((uint64_t)SIM_CLOCK_DEN * lookups)));
  sim_put(" " SIM_CLOCK_UNIT " (");
  sim_put_u32(lookups);
  sim_put(" lookups)\n");
}

/* The codes the font holds in an order that jumps about the code space
 * (an odd multiplier permutes the 65536 codes), up to `most`. */
static void measure_shuffled(const char *what, const vfx_font *font, uint32_t most) {
  uint16_t codes[BATCH];
  uint32_t ticks = 0, lookups = 0, i, offset;
  unsigned held = 0;
  for (i = 0; i <= 0xFFFFu && lookups + held < most; ++i) {
    uint16_t code = (uint16_t)(i * 40503u + 12345u);
    if (vfx_find(font, code, &offset) != VFX_OK) continue;
    codes[held++] = code;
    if (held == BATCH) {
      add_batch(font, codes, held, &ticks);
      lookups += held;
      held = 0;
    }
  }
  add_batch(font, codes, held, &ticks);
  put_figure(what, ticks, lookups + held);
}

static void measure_line(const char *what, const vfx_font *font) {
  uint32_t ticks = 0;
  unsigned round;
  for (round = 0; round < 16; ++round) add_batch(font, LINE_CODES, LINE_LENGTH, &ticks);
  put_figure(what, ticks, 16 * LINE_LENGTH);
}

typedef int (*code_fn)(const vfx_map *map, uint32_t code_point, uint16_t *code);

static int get_no_code(const vfx_map *map, uint32_t code_point, uint16_t *code) {
  (void)map;
  *code = (uint16_t)code_point;
  return VFX_OK;
}

static code_fn volatile map_lookup = vfx_map_code;
static code_fn volatile no_map_lookup = get_no_code;

static uint32_t time_codes(code_fn volatile *find, const vfx_map *map, const uint32_t *code_points,
                           unsigned count) {
  uint32_t start;
  uint16_t code;
  unsigned i;
  int result = 0;
  start = sim_clock();
  for (i = 0; i < count; ++i) result |= (*find)(map, code_points[i], &code);
  start = sim_clock() - start;
  if (result != VFX_OK) ++failures;
  return start;
}

static void measure_map(const char *what, const vfx_map *map) {
  uint32_t code_points[LINE_LENGTH], ticks = 0, spent, empty;
  const char *at = LINE_UTF8;
  unsigned count, round;
  for (count = 0; count < LINE_LENGTH; ++count)
    code_points[count] = vfx_utf8_next(&at, LINE_UTF8 + sizeof LINE_UTF8 - 1);
  for (round = 0; round < 16; ++round) {
    spent = time_codes(&map_lookup, map, code_points, count);
    empty = time_codes(&no_map_lookup, map, code_points, count);
    ticks += spent > empty ? spent - empty : 0;
  }
  put_figure(what, ticks, 16 * count);
}

/* Peak stack, painted: the bytes below the caller's frame set to a mark,
 * a text drawn, then the lowest byte no longer the mark. */
#define STACK_MARK 0xA5u
#define STACK_PAINTED 1024u

static int draw_nothing(void *context, const vfx_cell *cell) {
  (void)context;
  return cell->glyph == NULL;
}

static __attribute__((noinline)) void paint_stack(unsigned char *top) {
  unsigned char *at;
  for (at = top - STACK_PAINTED; at < top; ++at) *at = STACK_MARK;
}

static __attribute__((noinline)) int draw_line(const vfx_text *text) {
  return vfx_draw_text(text, LINE_UTF8, sizeof LINE_UTF8 - 1, 0, 0, draw_nothing, NULL, NULL);
}

/* The stack a line of Japanese takes to draw through the callback, the
 * full-width font opened with `index` (or none) and the map, from the
 * frame of this function's caller down. */
static __attribute__((noinline)) void measure_stack(const char *what, const vfx_text *text) {
  unsigned char here;
  /* Painted from a little below this frame: paint_stack's own frame. */
  uintptr_t frame = (uintptr_t)&here, top = frame - 32, at = top - STACK_PAINTED;
  paint_stack((unsigned char *)top);
  if (draw_line(text) != VFX_OK) ++failures;
  while (at < top && *(volatile unsigned char *)at == STACK_MARK) ++at;
  sim_put(what);
  sim_put(": ");
  sim_put_u32((uint32_t)(frame - at));
  sim_put(" bytes of stack\n");
}

static void measure_stacks(uint32_t half_at, uint32_t half_length, uint32_t full_at,
                           uint32_t full_length, uint32_t map_at, uint32_t map_length) {
  static vfx_area index[VFX_INDEX_ENTRIES(VFX_MAX_AREAS)];
  static vfx_font half, full;
  static vfx_map map;
  static vfx_text text;
  static unsigned char glyph[32];
  int round;
  for (round = 0; round < 2; ++round) {
    if (vfx_open_read(&half, sim_read_flash, NULL, half_at, half_length, NULL, 0) != VFX_OK ||
        vfx_open_read(&full, sim_read_flash, NULL, full_at, full_length, round ? NULL : index,
                      VFX_INDEX_ENTRIES(VFX_MAX_AREAS)) != VFX_OK ||
        vfx_map_open_read(&map, sim_read_flash, NULL, map_at, map_length) != VFX_OK ||
        vfx_text_init(&text, &half, &full, &map, glyph, sizeof glyph) != VFX_OK) {
      ++failures;
      return;
    }
    measure_stack(round ? "stack, a Japanese line drawn through the callback, without the index"
                        : "stack, a Japanese line drawn through the callback, with the index",
                  &text);
  }
}

int main(void) {
  static vfx_area index[VFX_MAX_AREAS];
  static vfx_font indexed, plain;
  static vfx_map map;
  int result;
  sim_start();
#ifdef __AVR__
  {
    uint32_t at = pgm_get_far_address(_binary_JIS12_FNT_start);
    uint32_t length = pgm_get_far_address(_binary_JIS12_FNT_end) - at;
    result = vfx_open_read(&indexed, sim_read_flash, NULL, at, length, index, VFX_MAX_AREAS);
    if (result == VFX_OK) result = vfx_open_read(&plain, sim_read_flash, NULL, at, length, NULL, 0);
  }
  if (result == VFX_OK) {
    measure_shuffled("glyph lookup, JIS12 through the callback, with the index, shuffled codes",
                     &indexed, 0xFFFFu);
    measure_line("glyph lookup, JIS12 through the callback, with the index, a Japanese line",
                 &indexed);
    measure_shuffled("glyph lookup, JIS12 through the callback, without the index, shuffled codes",
                     &plain, 1024);
  }
  if (result == VFX_OK)
    result = vfx_map_open_read(&map, sim_read_flash, NULL, pgm_get_far_address(sim_map), sim_map_len);
  if (result == VFX_OK)
    measure_stacks(pgm_get_far_address(_binary_HALF12_FNT_start),
                   pgm_get_far_address(_binary_HALF12_FNT_end) -
                       pgm_get_far_address(_binary_HALF12_FNT_start),
                   pgm_get_far_address(_binary_JIS12_FNT_start),
                   pgm_get_far_address(_binary_JIS12_FNT_end) -
                       pgm_get_far_address(_binary_JIS12_FNT_start),
                   pgm_get_far_address(sim_map), sim_map_len);
#else
  {
    static vfx_area read_index[VFX_MAX_AREAS];
    static vfx_font read;
    result = vfx_open_memory(&indexed, jis12, jis12_len, index, VFX_MAX_AREAS);
    if (result == VFX_OK) result = vfx_open_memory(&plain, jis12, jis12_len, NULL, 0);
    if (result == VFX_OK)
      result = vfx_open_read(&read, sim_read_flash, NULL, (uint32_t)(uintptr_t)jis12, jis12_len,
                             read_index, VFX_MAX_AREAS);
    if (result == VFX_OK) {
      measure_shuffled("glyph lookup, JIS12 in memory, with the index, shuffled codes", &indexed,
                       0xFFFFu);
      measure_line("glyph lookup, JIS12 in memory, with the index, a Japanese line", &indexed);
      measure_shuffled("glyph lookup, JIS12 in memory, without the index, shuffled codes", &plain,
                       0xFFFFu);
      measure_line("glyph lookup, JIS12 in memory, without the index, a Japanese line", &plain);
      measured = &walk;
      measure_shuffled("a walk of the areas, JIS12 in memory, shuffled codes", &plain, 0xFFFFu);
      measure_line("a walk of the areas, JIS12 in memory, a Japanese line", &plain);
      measured = &lookup;
      measure_shuffled("glyph lookup, JIS12 through the callback, with the index, shuffled codes",
                       &read, 0xFFFFu);
    }
  }
  if (result == VFX_OK) result = vfx_map_open_memory(&map, sim_map, sim_map_len);
  if (result == VFX_OK)
    measure_stacks((uint32_t)(uintptr_t)half12, half12_len, (uint32_t)(uintptr_t)jis12, jis12_len,
                   (uint32_t)(uintptr_t)sim_map, sim_map_len);
#endif
  if (result == VFX_OK) {
#ifdef __AVR__
    measure_map("map lookup through the callback, a Japanese line", &map);
#else
    measure_map("map lookup in memory, a Japanese line", &map);
#endif
  } else {
    sim_put("FAIL: the font or the map does not open\n");
    ++failures;
  }
  sim_put(failures == 0 ? "ok\n" : "FAIL\n");
  sim_end(failures == 0 ? 0 : 1);
  return 0;
}
