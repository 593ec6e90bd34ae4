/* Fonts: opening checks, and glyphs by code, in memory and through the read
 * callback, with and without an index. */
#include <string.h>

#include "check.h"
#include "fixtures.h"
#include "fontx.h"

#define FONT_TEST_C_HEADER_KEYWORD "$Header: firmware/tests/font_test.c 1.1 $"
#define FONT_TEST_C_REVISION_KEYWORD "$Revision: 1.1 $"

/* How a font is opened: from memory or through the callback, with an index
 * for every area, with none, or with one too small for the font. */
enum { MEMORY, READ };
enum { FULL_INDEX, NO_INDEX, SMALL_INDEX };

static const char *const MODES[] = {"memory", "read"};
static const char *const INDEXES[] = {"full index", "no index", "small index"};

static uint16_t index_room[FONTX_MAX_AREAS];

static int open_as(fontx_font *font, int mode, int index, const unsigned char *bytes,
                   unsigned long length, struct test_source *source, unsigned areas) {
  uint16_t *room = index == NO_INDEX ? NULL : index_room;
  unsigned entries = index == FULL_INDEX ? FONTX_MAX_AREAS : areas > 0 ? areas - 1 : 0;
  test_source_init(source, bytes, length);
  if (mode == MEMORY) return fontx_open_memory(font, bytes, length, room, entries);
  return fontx_open_read(font, test_read, source, length, room, entries);
}

/* The offset of the glyph of `code` by a walk of the font's areas, or 0
 * when it holds none. */
static uint32_t walked_offset(const struct fx_font *f, uint32_t code) {
  uint32_t glyph_bytes = (f->width + 7) / 8 * f->height, before = 0;
  unsigned i;
  if (f->type == 0) return code <= 0xFF ? 17 + code * glyph_bytes : 0;
  for (i = 0; i < f->areas; ++i) {
    uint32_t start = f->area_list[2 * i], end = f->area_list[2 * i + 1];
    if (start <= code && code <= end)
      return 18 + 4 * f->areas + (before + code - start) * glyph_bytes;
    before += end - start + 1;
  }
  return 0;
}

static void open_refuses_broken_fonts(void) {
  unsigned i;
  int mode, index;
  for (i = 0; i < fx_bad_font_count; ++i) {
    const struct fx_bad *bad = &fx_bad_fonts[i];
    for (mode = MEMORY; mode <= READ; ++mode) {
      for (index = FULL_INDEX; index <= NO_INDEX; ++index) {
        fontx_font font;
        struct test_source source;
        check_case("%s, %s, %s", bad->what, MODES[mode], INDEXES[index]);
        CHECK(open_as(&font, mode, index, bad->bytes, bad->length, &source, 0) == bad->expected);
        CHECK(!source.overrun);
      }
    }
  }
}

static void open_refuses_null_arguments(void) {
  fontx_font font;
  struct test_source source;
  const struct fx_font *f = &fx_fonts[0];
  test_source_init(&source, f->bytes, f->length);
  CHECK(fontx_open_memory(NULL, f->bytes, f->length, NULL, 0) == FONTX_ERR_ARG);
  CHECK(fontx_open_memory(&font, NULL, f->length, NULL, 0) == FONTX_ERR_ARG);
  CHECK(fontx_open_read(NULL, test_read, &source, f->length, NULL, 0) == FONTX_ERR_ARG);
  CHECK(fontx_open_read(&font, NULL, &source, f->length, NULL, 0) == FONTX_ERR_ARG);
  CHECK(source.reads == 0);
}

static void glyphs_of_every_area(void) {
  unsigned i, c;
  int mode, index;
  unsigned char buffer[FONTX_MAX_GLYPH_BYTES];
  for (i = 0; i < fx_font_count; ++i) {
    const struct fx_font *f = &fx_fonts[i];
    for (mode = MEMORY; mode <= READ; ++mode) {
      for (index = FULL_INDEX; index <= SMALL_INDEX; ++index) {
        fontx_font font;
        struct test_source source;
        check_case("%s, %s, %s", f->what, MODES[mode], INDEXES[index]);
        if (!CHECK(open_as(&font, mode, index, f->bytes, f->length, &source, f->areas) ==
                   FONTX_OK))
          continue;
        CHECK(font.width == f->width && font.height == f->height && font.type == f->type);
        CHECK(font.areas == f->areas);
        CHECK(font.glyph_bytes == (f->width + 7) / 8 * f->height);
        for (c = 0; c < f->case_count; ++c) {
          const struct fx_glyph_case *k = &f->cases[c];
          const unsigned char *glyph = NULL;
          int result = fontx_glyph(&font, k->code, &glyph, buffer, sizeof buffer);
          check_case("%s, %s, %s, code %04X", f->what, MODES[mode], INDEXES[index], k->code);
          if (!k->present) {
            CHECK(result == FONTX_MISSING);
            continue;
          }
          if (!CHECK(result == FONTX_OK) || !CHECK(glyph != NULL)) continue;
          CHECK(memcmp(glyph, f->expect + k->expect, font.glyph_bytes) == 0);
          /* A memory font's glyph is where it lies in the font. */
          CHECK(mode == READ ? glyph == buffer : glyph == f->bytes + walked_offset(f, k->code));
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
      for (index = FULL_INDEX; index <= NO_INDEX; ++index) {
        fontx_font font;
        struct test_source source;
        unsigned long wrong = 0, found = 0;
        check_case("%s, %s, %s", f->what, MODES[mode], INDEXES[index]);
        if (!CHECK(open_as(&font, mode, index, f->bytes, f->length, &source, f->areas) ==
                   FONTX_OK))
          continue;
        for (code = 0; code <= 0xFFFF; ++code) {
          uint32_t offset = 0, walked = walked_offset(f, code);
          int result = fontx_find(&font, (uint16_t)code, &offset);
          if (walked == 0 ? result != FONTX_MISSING : result != FONTX_OK || offset != walked)
            ++wrong;
          found += result == FONTX_OK;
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
  fontx_font font;
  struct test_source source;
  unsigned char buffer[FONTX_MAX_GLYPH_BYTES];
  const unsigned char *glyph;
  unsigned long reads, fail;
  int index;
  for (index = FULL_INDEX; index <= NO_INDEX; ++index) {
    check_case("%s", INDEXES[index]);
    test_source_init(&source, f->bytes, f->length);
    CHECK(fontx_open_read(&font, test_read, &source, f->length,
                          index == FULL_INDEX ? index_room : NULL, FONTX_MAX_AREAS) == FONTX_OK);
    reads = source.reads;
    CHECK(reads >= 2 + f->areas);
    for (fail = 1; fail <= reads; ++fail) {
      test_source_init(&source, f->bytes, f->length);
      source.fail_at = fail;
      check_case("%s, open, read %lu failing", INDEXES[index], fail);
      CHECK(fontx_open_read(&font, test_read, &source, f->length,
                            index == FULL_INDEX ? index_room : NULL, FONTX_MAX_AREAS) ==
            FONTX_ERR_READ);
    }
    test_source_init(&source, f->bytes, f->length);
    CHECK(fontx_open_read(&font, test_read, &source, f->length,
                          index == FULL_INDEX ? index_room : NULL, FONTX_MAX_AREAS) == FONTX_OK);
    /* The last code of the last area: every read of its lookup fails in
     * turn. */
    source.reads = 0;
    CHECK(fontx_glyph(&font, 0xEAA4, &glyph, buffer, sizeof buffer) == FONTX_OK);
    reads = source.reads;
    CHECK(reads > 1);
    for (fail = 1; fail <= reads; ++fail) {
      check_case("%s, lookup, read %lu failing", INDEXES[index], fail);
      source.reads = 0;
      source.fail_at = fail;
      CHECK(fontx_glyph(&font, 0xEAA4, &glyph, buffer, sizeof buffer) == FONTX_ERR_READ);
    }
  }
}

static void lookups_take_log_areas_reads_with_an_index(void) {
  /* Through the callback, a lookup of 255 areas with the index reads 8
   * records as it halves them, the one found and the glyph; without, it
   * also walks the areas before. */
  const struct fx_font *f = NULL;
  fontx_font font;
  struct test_source source;
  unsigned char buffer[FONTX_MAX_GLYPH_BYTES];
  const unsigned char *glyph;
  unsigned i;
  for (i = 0; i < fx_font_count; ++i)
    if (fx_fonts[i].areas == 255) f = &fx_fonts[i];
  if (!CHECK(f != NULL)) return;
  test_source_init(&source, f->bytes, f->length);
  CHECK(fontx_open_read(&font, test_read, &source, f->length, index_room, FONTX_MAX_AREAS) ==
        FONTX_OK);
  source.reads = 0;
  CHECK(fontx_glyph(&font, 0xFE41, &glyph, buffer, sizeof buffer) == FONTX_OK);
  CHECK(source.reads <= 10);
  test_source_init(&source, f->bytes, f->length);
  CHECK(fontx_open_read(&font, test_read, &source, f->length, NULL, 0) == FONTX_OK);
  source.reads = 0;
  CHECK(fontx_glyph(&font, 0xFE41, &glyph, buffer, sizeof buffer) == FONTX_OK);
  CHECK(source.reads >= 255);
}

static void glyphs_through_the_callback_need_room(void) {
  const struct fx_font *f = &fx_fonts[0];
  fontx_font font;
  struct test_source source;
  unsigned char buffer[16];
  const unsigned char *glyph = NULL;
  test_source_init(&source, f->bytes, f->length);
  CHECK(fontx_open_read(&font, test_read, &source, f->length, NULL, 0) == FONTX_OK);
  CHECK(font.glyph_bytes == 16);
  CHECK(fontx_glyph(&font, 0x41, &glyph, buffer, 15) == FONTX_ERR_BUFFER);
  CHECK(fontx_glyph(&font, 0x41, &glyph, NULL, 16) == FONTX_ERR_BUFFER);
  CHECK(fontx_glyph(&font, 0x41, &glyph, buffer, 16) == FONTX_OK && glyph == buffer);
  /* A memory font needs none. */
  CHECK(fontx_open_memory(&font, f->bytes, f->length, NULL, 0) == FONTX_OK);
  CHECK(fontx_glyph(&font, 0x41, &glyph, NULL, 0) == FONTX_OK && glyph == f->bytes + 17 + 16 * 0x41);
}

const struct test font_tests[] = {
    {"Font.OpenRefusesBrokenFonts", open_refuses_broken_fonts},
    {"Font.OpenRefusesNullArguments", open_refuses_null_arguments},
    {"Font.GlyphsOfEveryArea", glyphs_of_every_area},
    {"Font.EveryCodeWhereTheTablePutsIt", every_code_where_the_table_puts_it},
    {"Font.ReadFailuresAreResults", read_failures_are_results},
    {"Font.LookupsTakeLogAreasReadsWithAnIndex", lookups_take_log_areas_reads_with_an_index},
    {"Font.GlyphsThroughTheCallbackNeedRoom", glyphs_through_the_callback_need_room},
};
const unsigned font_test_count = sizeof font_tests / sizeof font_tests[0];
