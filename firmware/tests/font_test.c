/* Fonts: opening checks, and glyphs by code, in memory and through the read
 * callback, with and without an index. */
#include <string.h>

#include "check.h"
#include "fixtures.h"
#include "vfontx.h"

#define FONT_TEST_C_HEADER_KEYWORD "$Header: firmware/tests/font_test.c 1.1 $"
#define FONT_TEST_C_REVISION_KEYWORD "$Revision: 1.1 $"

/* How a font is opened: from memory or through the callback, with an index
 * for every area, with none, or with one too small for the font. */
enum { MEMORY, READ };
enum { FULL_INDEX, NO_INDEX, SMALL_INDEX, EXACT_INDEX };

static const char *const MODES[] = {"memory", "read"};
static const char *const INDEXES[] = {"full index with the lead table", "no index",
                                      "small index", "an index of the areas alone"};

static vfx_area index_room[VFX_MAX_INDEX];

static int open_as(vfx_font *font, int mode, int index, const unsigned char *bytes,
                   unsigned long length, struct test_source *source, unsigned areas) {
  vfx_area *room = index == NO_INDEX ? NULL : index_room;
  unsigned entries = index == FULL_INDEX    ? VFX_MAX_INDEX
                     : index == EXACT_INDEX ? areas
                     : areas > 0            ? areas - 1
                                            : 0;
  test_source_init(source, bytes, length);
  if (mode == MEMORY) return vfx_open_memory(font, bytes, length, room, entries);
  return vfx_open_read(font, test_read, source, TEST_BASE, length, room, entries);
}

/* The offset of the glyph of `code` by a walk of the font's areas (the first
 * that holds it), or 0 when it holds none. */
static uint32_t walked_offset(const struct fx_font *f, uint32_t code) {
  uint32_t glyph_bytes = (f->width + 7) / 8 * f->height, before = 0;
  unsigned i;
  if (f->type == 0) return code <= 0xFF ? 17 + code * glyph_bytes : 0;
  for (i = 0; i < f->areas; ++i) {
    uint32_t start = f->area_list[2 * i], end = f->area_list[2 * i + 1];
    if (start <= code && code <= end)
      return 18 + 4 * f->areas + (before + code - start) * glyph_bytes;
    if (end + 1 != start) before += end - start + 1;
  }
  return 0;
}

/* Whether an area of `f` reaches over a later one's start: a code may then
 * be found in either copy, each holding the same glyph. */
static int overlaps(const struct fx_font *f) {
  unsigned i, j;
  for (i = 0; i < f->areas; ++i)
    for (j = i + 1; j < f->areas; ++j)
      if (f->area_list[2 * j] <= f->area_list[2 * i + 1] &&
          f->area_list[2 * j + 1] + 1 != f->area_list[2 * j])
        return 1;
  return 0;
}

static void open_refuses_broken_fonts(void) {
  unsigned i;
  int mode, index;
  for (i = 0; i < fx_bad_font_count; ++i) {
    const struct fx_bad *bad = &fx_bad_fonts[i];
    for (mode = MEMORY; mode <= READ; ++mode) {
      for (index = FULL_INDEX; index <= NO_INDEX; ++index) {
        vfx_font font;
        struct test_source source;
        check_case("%s, %s, %s", bad->what, MODES[mode], INDEXES[index]);
        CHECK(open_as(&font, mode, index, bad->bytes, bad->length, &source, 0) == bad->expected);
        CHECK(!source.overrun);
      }
    }
  }
}

static void open_refuses_null_arguments(void) {
  vfx_font font;
  struct test_source source;
  const struct fx_font *f = &fx_fonts[0];
  test_source_init(&source, f->bytes, f->length);
  CHECK(vfx_open_memory(NULL, f->bytes, f->length, NULL, 0) == VFX_ERR_ARG);
  CHECK(vfx_open_memory(&font, NULL, f->length, NULL, 0) == VFX_ERR_ARG);
  CHECK(vfx_open_read(NULL, test_read, &source, TEST_BASE, f->length, NULL, 0) == VFX_ERR_ARG);
  CHECK(vfx_open_read(&font, NULL, &source, TEST_BASE, f->length, NULL, 0) == VFX_ERR_ARG);
  CHECK(source.reads == 0);
}

static void glyphs_of_every_area(void) {
  unsigned i, c;
  int mode, index;
  unsigned char buffer[VFX_MAX_GLYPH_BYTES];
  for (i = 0; i < fx_font_count; ++i) {
    const struct fx_font *f = &fx_fonts[i];
    for (mode = MEMORY; mode <= READ; ++mode) {
      for (index = FULL_INDEX; index <= EXACT_INDEX; ++index) {
        vfx_font font;
        struct test_source source;
        check_case("%s, %s, %s", f->what, MODES[mode], INDEXES[index]);
        if (!CHECK(open_as(&font, mode, index, f->bytes, f->length, &source, f->areas) ==
                   VFX_OK))
          continue;
        CHECK(font.width == f->width && font.height == f->height && font.type == f->type);
        CHECK(font.areas == f->areas);
        CHECK(font.glyph_bytes == (f->width + 7) / 8 * f->height);
        for (c = 0; c < f->case_count; ++c) {
          const struct fx_glyph_case *k = &f->cases[c];
          const unsigned char *glyph = NULL;
          int result = vfx_glyph(&font, k->code, &glyph, buffer, sizeof buffer);
          check_case("%s, %s, %s, code %04X", f->what, MODES[mode], INDEXES[index], k->code);
          if (!k->present) {
            CHECK(result == VFX_MISSING);
            continue;
          }
          if (!CHECK(result == VFX_OK) || !CHECK(glyph != NULL)) continue;
          CHECK(memcmp(glyph, f->expect + k->expect, font.glyph_bytes) == 0);
          /* A memory font's glyph is where it lies in the font. */
          if (mode == READ)
            CHECK(glyph == buffer);
          else if (!overlaps(f))
            CHECK(glyph == f->bytes + walked_offset(f, k->code));
          else
            CHECK(glyph >= f->bytes && glyph + font.glyph_bytes <= f->bytes + f->length);
        }
        CHECK(!source.overrun);
      }
    }
  }
}

static void every_code_where_the_table_puts_it(void) {
  /* Each code of the code space, against a walk of the table. */
  unsigned i;
  uint32_t code;
  int mode, index;
  for (i = 0; i < fx_font_count; ++i) {
    const struct fx_font *f = &fx_fonts[i];
    for (mode = MEMORY; mode <= READ; ++mode) {
      for (index = FULL_INDEX; index <= EXACT_INDEX; index += index == NO_INDEX ? 2 : 1) {
        vfx_font font;
        struct test_source source;
        unsigned long wrong = 0, found = 0;
        check_case("%s, %s, %s", f->what, MODES[mode], INDEXES[index]);
        if (!CHECK(open_as(&font, mode, index, f->bytes, f->length, &source, f->areas) ==
                   VFX_OK))
          continue;
        for (code = 0; code <= 0xFFFF; ++code) {
          uint32_t offset = 0, walked = walked_offset(f, code);
          int result = vfx_find(&font, (uint16_t)code, &offset);
          if (walked == 0 ? result != VFX_MISSING
                          : result != VFX_OK ||
                                (overlaps(f) ? memcmp(f->bytes + offset, f->bytes + walked,
                                                      font.glyph_bytes) != 0
                                             : offset != walked))
            ++wrong;
          found += result == VFX_OK;
        }
        CHECK(wrong == 0);
        CHECK(found > 0 || f->areas == 0);
        CHECK(!source.overrun);
      }
    }
  }
}

static void read_failures_are_results(void) {
  /* Every read of the open of a double-byte font fails in turn; then a
   * lookup's. */
  const struct fx_font *f = fx_text_full;
  vfx_font font;
  struct test_source source;
  unsigned char buffer[VFX_MAX_GLYPH_BYTES];
  const unsigned char *glyph;
  unsigned long reads, fail;
  int index;
  for (index = FULL_INDEX; index <= NO_INDEX; ++index) {
    check_case("%s", INDEXES[index]);
    test_source_init(&source, f->bytes, f->length);
    CHECK(vfx_open_read(&font, test_read, &source, TEST_BASE, f->length,
                          index == FULL_INDEX ? index_room : NULL, VFX_MAX_AREAS) == VFX_OK);
    reads = source.reads;
    CHECK(reads >= 2);
    for (fail = 1; fail <= reads; ++fail) {
      test_source_init(&source, f->bytes, f->length);
      source.fail_at = fail;
      check_case("%s, open, read %lu failing", INDEXES[index], fail);
      CHECK(vfx_open_read(&font, test_read, &source, TEST_BASE, f->length,
                            index == FULL_INDEX ? index_room : NULL, VFX_MAX_AREAS) ==
            VFX_ERR_READ);
    }
    test_source_init(&source, f->bytes, f->length);
    CHECK(vfx_open_read(&font, test_read, &source, TEST_BASE, f->length,
                          index == FULL_INDEX ? index_room : NULL, VFX_MAX_AREAS) == VFX_OK);
    /* The last code of the last area: every read of its lookup fails in
     * turn. */
    source.reads = 0;
    CHECK(vfx_glyph(&font, 0xEAA4, &glyph, buffer, sizeof buffer) == VFX_OK);
    reads = source.reads;
    CHECK(reads >= 1);
    for (fail = 1; fail <= reads; ++fail) {
      check_case("%s, lookup, read %lu failing", INDEXES[index], fail);
      source.reads = 0;
      source.fail_at = fail;
      CHECK(vfx_glyph(&font, 0xEAA4, &glyph, buffer, sizeof buffer) == VFX_ERR_READ);
    }
  }
}

static void a_lookup_reads_its_glyph_alone_with_the_index(void) {
  /* Through the callback, every lookup of every font with the index reads
   * the glyph and nothing else; the open reads the table 32 bytes at a
   * time. Without the index, a lookup reads the table up to its area the
   * same way. */
  unsigned i, c;
  unsigned char buffer[VFX_MAX_GLYPH_BYTES];
  const unsigned char *glyph;
  for (i = 0; i < fx_font_count; ++i) {
    const struct fx_font *f = &fx_fonts[i];
    vfx_font font;
    struct test_source source;
    unsigned long most = 0;
    check_case("%s", f->what);
    test_source_init(&source, f->bytes, f->length);
    if (!CHECK(vfx_open_read(&font, test_read, &source, TEST_BASE, f->length, index_room,
                             VFX_MAX_AREAS) == VFX_OK))
      continue;
    CHECK(source.reads == (f->type == 0 ? 1 : 2 + (f->areas + 7) / 8));
    for (c = 0; c < f->case_count; ++c) {
      source.reads = 0;
      vfx_glyph(&font, f->cases[c].code, &glyph, buffer, sizeof buffer);
      if (source.reads > most) most = source.reads;
    }
    CHECK(most == 1 || f->areas == 0);
    if (f->areas != 255) continue;
    CHECK(vfx_open_read(&font, test_read, &source, TEST_BASE, f->length, NULL, 0) == VFX_OK);
    source.reads = 0;
    CHECK(vfx_glyph(&font, f->area_list[2 * 254], &glyph, buffer, sizeof buffer) == VFX_OK);
    CHECK(source.reads == 32 + 1);
  }
}

static void a_changed_memory_font_stays_within_its_length(void) {
  /* A font in RAM rewritten after its open (or flash erased to FF): its
   * lookups give an error or a glyph inside the length given at open,
   * never an offset past it, with the index and without. */
  static unsigned char bytes[4096];
  /* Area records written over the table: erased flash, every code in each
   * area (so that codes find glyphs far past the font), zeros. */
  static const unsigned char FILLS[][4] = {
      {0xFF, 0xFF, 0xFF, 0xFF}, {0x00, 0x00, 0xFF, 0xFF}, {0x00, 0x00, 0x00, 0x00}};
  const struct fx_font *f = NULL;
  unsigned i, fill, at;
  uint32_t code;
  for (i = 0; i < fx_font_count; ++i)
    if (fx_fonts[i].type == 1 && fx_fonts[i].areas >= 4 && fx_fonts[i].length <= sizeof bytes)
      f = &fx_fonts[i];
  if (!CHECK(f != NULL)) return;
  for (fill = 0; fill < sizeof FILLS / sizeof FILLS[0]; ++fill) {
    int index;
    for (index = FULL_INDEX; index <= NO_INDEX; ++index) {
      vfx_font font;
      unsigned long past = 0, found = 0;
      memcpy(bytes, f->bytes, f->length);
      check_case("%s, records %02X%02X%02X%02X, %s", f->what, FILLS[fill][0], FILLS[fill][1],
                 FILLS[fill][2], FILLS[fill][3], INDEXES[index]);
      if (!CHECK(vfx_open_memory(&font, bytes, f->length, index == FULL_INDEX ? index_room : NULL,
                                 VFX_MAX_AREAS) == VFX_OK))
        continue;
      /* The header, the count and the table change under the font. */
      for (at = 6; at < 18; ++at) bytes[at] = 0xFF;
      for (at = 18; at < 18 + 4u * f->areas; ++at) bytes[at] = FILLS[fill][at % 4 ^ 2];
      for (code = 0; code <= 0xFFFF; ++code) {
        uint32_t offset = 0xFFFFFFFFu;
        int result = vfx_find(&font, (uint16_t)code, &offset);
        if (result == VFX_OK) {
          ++found;
          if (offset > f->length || font.glyph_bytes > f->length - offset) ++past;
        } else if (result != VFX_MISSING && result != VFX_ERR_SHORT) {
          ++past;
        }
      }
      CHECK(past == 0);
      /* With the index the lookups do not read the table at all. */
      if (index == FULL_INDEX) CHECK(found > 0);
    }
  }
}

static void glyphs_through_the_callback_need_room(void) {
  const struct fx_font *f = &fx_fonts[0];
  vfx_font font;
  struct test_source source;
  unsigned char buffer[16];
  const unsigned char *glyph = NULL;
  test_source_init(&source, f->bytes, f->length);
  CHECK(vfx_open_read(&font, test_read, &source, TEST_BASE, f->length, NULL, 0) == VFX_OK);
  CHECK(font.glyph_bytes == 16);
  CHECK(vfx_glyph(&font, 0x41, &glyph, buffer, 15) == VFX_ERR_BUFFER);
  CHECK(vfx_glyph(&font, 0x41, &glyph, NULL, 16) == VFX_ERR_BUFFER);
  CHECK(vfx_glyph(&font, 0x41, &glyph, buffer, 16) == VFX_OK && glyph == buffer);
  /* A memory font needs none. */
  CHECK(vfx_open_memory(&font, f->bytes, f->length, NULL, 0) == VFX_OK);
  CHECK(vfx_glyph(&font, 0x41, &glyph, NULL, 0) == VFX_OK && glyph == f->bytes + 17 + 16 * 0x41);
}

const struct test font_tests[] = {
    {"Font.OpenRefusesBrokenFonts", open_refuses_broken_fonts},
    {"Font.OpenRefusesNullArguments", open_refuses_null_arguments},
    {"Font.GlyphsOfEveryArea", glyphs_of_every_area},
    {"Font.EveryCodeWhereTheTablePutsIt", every_code_where_the_table_puts_it},
    {"Font.ReadFailuresAreResults", read_failures_are_results},
    {"Font.ALookupReadsItsGlyphAloneWithTheIndex", a_lookup_reads_its_glyph_alone_with_the_index},
    {"Font.AChangedMemoryFontStaysWithinItsLength", a_changed_memory_font_stays_within_its_length},
    {"Font.GlyphsThroughTheCallbackNeedRoom", glyphs_through_the_callback_need_room},
};
const unsigned font_test_count = sizeof font_tests / sizeof font_tests[0];
