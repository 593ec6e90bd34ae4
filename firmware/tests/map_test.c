/* Maps: opening checks, and every character a map holds found, in memory and
 * through the read callback; none found that it lacks. */
#include "check.h"
#include "fixtures.h"
#include "fontx.h"

#define MAP_TEST_C_HEADER_KEYWORD "$Header: firmware/tests/map_test.c 1.1 $"
#define MAP_TEST_C_REVISION_KEYWORD "$Revision: 1.1 $"

enum { MEMORY, READ };
static const char *const MODES[] = {"memory", "read"};

static int open_as(fontx_map *map, int mode, const unsigned char *bytes, unsigned long length,
                   struct test_source *source) {
  test_source_init(source, bytes, length);
  if (mode == MEMORY) return fontx_map_open_memory(map, bytes, length);
  return fontx_map_open_read(map, test_read, source, length);
}

static void open_refuses_broken_maps(void) {
  unsigned i;
  int mode;
  for (i = 0; i < fx_bad_map_count; ++i) {
    for (mode = MEMORY; mode <= READ; ++mode) {
      fontx_map map;
      struct test_source source;
      check_case("%s, %s", fx_bad_maps[i].what, MODES[mode]);
      CHECK(open_as(&map, mode, fx_bad_maps[i].bytes, fx_bad_maps[i].length, &source) ==
            fx_bad_maps[i].expected);
      CHECK(!source.overrun);
    }
  }
  CHECK(fontx_map_open_memory(NULL, fx_maps[0].bytes, fx_maps[0].length) == FONTX_ERR_ARG);
  CHECK(fontx_map_open_read(NULL, test_read, NULL, 16) == FONTX_ERR_ARG);
}

/* Whether `m` holds `code_point`. */
static int holds(const struct fx_map *m, uint32_t code_point) {
  unsigned i;
  for (i = 0; i < m->count; ++i)
    if (m->entries[i].code_point == code_point) return 1;
  return 0;
}

static void every_character_and_none_else(void) {
  static const uint32_t EDGES[] = {0x0, 0x1, 0x40, 0x42, 0xFFFE, 0xFFFF, 0x10000, 0x10001,
                                   0x20B9E, 0x20BA0, 0x10FFFE, 0x10FFFF, 0x110000, FONTX_END};
  unsigned i, e;
  int mode;
  for (i = 0; i < fx_map_count; ++i) {
    const struct fx_map *m = &fx_maps[i];
    for (mode = MEMORY; mode <= READ; ++mode) {
      fontx_map map;
      struct test_source source;
      uint16_t code;
      check_case("%s, %s", m->what, MODES[mode]);
      if (!CHECK(open_as(&map, mode, m->bytes, m->length, &source) == FONTX_OK)) continue;
      for (e = 0; e < m->count; ++e) {
        uint32_t cp = m->entries[e].code_point;
        check_case("%s, %s, U+%04lX", m->what, MODES[mode], (unsigned long)cp);
        code = 0;
        CHECK(fontx_map_code(&map, cp, &code) == FONTX_OK && code == m->entries[e].code);
        /* Its neighbours, unless they are entries too. */
        if (cp > 0 && !holds(m, cp - 1)) CHECK(fontx_map_code(&map, cp - 1, &code) == FONTX_MISSING);
        if (!holds(m, cp + 1)) CHECK(fontx_map_code(&map, cp + 1, &code) == FONTX_MISSING);
      }
      for (e = 0; e < sizeof EDGES / sizeof EDGES[0]; ++e) {
        check_case("%s, %s, U+%04lX", m->what, MODES[mode], (unsigned long)EDGES[e]);
        CHECK(fontx_map_code(&map, EDGES[e], &code) == (holds(m, EDGES[e]) ? FONTX_OK : FONTX_MISSING));
      }
      CHECK(!source.overrun);
    }
  }
}

static void no_map_is_the_identity(void) {
  uint16_t code = 0;
  CHECK(fontx_map_code(NULL, 0x0000, &code) == FONTX_OK && code == 0x0000);
  CHECK(fontx_map_code(NULL, 0x3042, &code) == FONTX_OK && code == 0x3042);
  CHECK(fontx_map_code(NULL, 0xFFFF, &code) == FONTX_OK && code == 0xFFFF);
  CHECK(fontx_map_code(NULL, 0x10000, &code) == FONTX_MISSING);
  CHECK(fontx_map_code(NULL, FONTX_END, &code) == FONTX_MISSING);
}

static void read_failures_are_results(void) {
  const struct fx_map *m = &fx_maps[2];
  fontx_map map;
  struct test_source source;
  uint16_t code;
  unsigned long reads, fail;
  CHECK(open_as(&map, READ, m->bytes, m->length, &source) == FONTX_OK);
  reads = source.reads;
  CHECK(reads >= 1 + m->count);
  for (fail = 1; fail <= reads; ++fail) {
    check_case("open, read %lu failing", fail);
    test_source_init(&source, m->bytes, m->length);
    source.fail_at = fail;
    CHECK(fontx_map_open_read(&map, test_read, &source, m->length) == FONTX_ERR_READ);
  }
  CHECK(open_as(&map, READ, m->bytes, m->length, &source) == FONTX_OK);
  source.reads = 0;
  source.fail_at = 1;
  CHECK(fontx_map_code(&map, 0x20B9F, &code) == FONTX_ERR_READ);
}

const struct test map_tests[] = {
    {"Map.OpenRefusesBrokenMaps", open_refuses_broken_maps},
    {"Map.EveryCharacterAndNoneElse", every_character_and_none_else},
    {"Map.NoMapIsTheIdentity", no_map_is_the_identity},
    {"Map.ReadFailuresAreResults", read_failures_are_results},
};
const unsigned map_test_count = sizeof map_tests / sizeof map_tests[0];
