/* Maps: opening checks, and every character a map holds found, in memory and
 * through the read callback; none found that it lacks. */
#include <string.h>

#include "check.h"
#include "fixtures.h"
#include "vfontx.h"

/* Checks vfx_map on the fixture maps, with most checks run twice: once with the map's bytes in
   memory and once through the read callback. Both ways go through open_as, which sets up a fresh
   test source; lookups then go through vfx_map_code, and the source records what the callback was
   asked for. Broken maps must be refused at the open, a failed read must come back as a result,
   and a lookup may cost three reads at most. The last test damages a copy of a good map to show
   that lookups check the page table themselves. */
#define MAP_TEST_C_HEADER_KEYWORD "$Header: firmware/tests/map_test.c 1.1 $"
#define MAP_TEST_C_REVISION_KEYWORD "$Revision: 1.1 $"

enum { MEMORY, READ };
static const char *const MODES[] = {"memory", "read"};

/* The source is set up in both modes, so callers can test source->overrun without asking which
   mode ran. In READ mode the source is the callback's context and lookups go on using it, so it
   must live as long as the map. */
static int open_as(vfx_map *map, int mode, const unsigned char *bytes, unsigned long length,
                   struct test_source *source) {
  test_source_init(source, bytes, length);
  if (mode == MEMORY) return vfx_map_open_memory(map, bytes, length);
  return vfx_map_open_read(map, test_read, source, TEST_BASE, length);
}

static void open_refuses_broken_maps(void) {
  unsigned i;
  int mode;
  for (i = 0; i < fx_bad_map_count; ++i) {
    for (mode = MEMORY; mode <= READ; ++mode) {
      vfx_map map;
      struct test_source source;
      check_case("%s, %s", fx_bad_maps[i].what, MODES[mode]);
      CHECK(open_as(&map, mode, fx_bad_maps[i].bytes, fx_bad_maps[i].length, &source) ==
            fx_bad_maps[i].expected);
      /* Nothing reads through the source in memory mode, so there this holds trivially; it bears
         on the callback alone. */
      CHECK(!source.overrun);
    }
  }
  CHECK(vfx_map_open_memory(NULL, fx_maps[0].bytes, fx_maps[0].length) == VFX_ERR_ARG);
  CHECK(vfx_map_open_read(NULL, test_read, NULL, TEST_BASE, 16) == VFX_ERR_ARG);
}

/* Whether `m` holds `code_point`. */
static int holds(const struct fx_map *m, uint32_t code_point) {
  unsigned i;
  for (i = 0; i < m->count; ++i)
    if (m->entries[i].code_point == code_point) return 1;
  return 0;
}

static void every_character_and_none_else(void) {
  /* 0x40 and 0x42 lie either side of 0x41, and 0x20B9E and 0x20BA0 either side of 0x20B9F. The
     others sit where 16 bits end, where Unicode ends (0x10FFFF, then 0x110000), and at VFX_END,
     which is no character at all. */
  static const uint32_t EDGES[] = {0x0, 0x1, 0x40, 0x42, 0xFFFE, 0xFFFF, 0x10000, 0x10001,
                                   0x20B9E, 0x20BA0, 0x10FFFE, 0x10FFFF, 0x110000, VFX_END};
  unsigned i, e;
  int mode;
  for (i = 0; i < fx_map_count; ++i) {
    const struct fx_map *m = &fx_maps[i];
    for (mode = MEMORY; mode <= READ; ++mode) {
      vfx_map map;
      struct test_source source;
      uint16_t code;
      check_case("%s, %s", m->what, MODES[mode]);
      if (!CHECK(open_as(&map, mode, m->bytes, m->length, &source) == VFX_OK)) continue;
      for (e = 0; e < m->count; ++e) {
        uint32_t cp = m->entries[e].code_point;
        check_case("%s, %s, U+%04lX", m->what, MODES[mode], (unsigned long)cp);
        /* Cleared so that a code left by the entry before cannot pass for this one's. */
        code = 0;
        CHECK(vfx_map_code(&map, cp, &code) == VFX_OK && code == m->entries[e].code);
        /* Its neighbours, unless they are entries too. */
        if (cp > 0 && !holds(m, cp - 1)) CHECK(vfx_map_code(&map, cp - 1, &code) == VFX_MISSING);
        /* The top needs no guard like the one for cp - 1: after 0x10FFFF comes 0x110000, which
           still fits and is looked up like any other value. */
        if (!holds(m, cp + 1)) CHECK(vfx_map_code(&map, cp + 1, &code) == VFX_MISSING);
      }
      for (e = 0; e < sizeof EDGES / sizeof EDGES[0]; ++e) {
        check_case("%s, %s, U+%04lX", m->what, MODES[mode], (unsigned long)EDGES[e]);
        CHECK(vfx_map_code(&map, EDGES[e], &code) == (holds(m, EDGES[e]) ? VFX_OK : VFX_MISSING));
      }
      CHECK(!source.overrun);
    }
  }
}

static void no_map_is_the_identity(void) {
  uint16_t code = 0;
  CHECK(vfx_map_code(NULL, 0x0000, &code) == VFX_OK && code == 0x0000);
  CHECK(vfx_map_code(NULL, 0x3042, &code) == VFX_OK && code == 0x3042);
  CHECK(vfx_map_code(NULL, 0xFFFF, &code) == VFX_OK && code == 0xFFFF);
  /* Codes have 16 bits, so this one has no identity to give; cut to 16 bits it would wrongly
     become code 0. */
  CHECK(vfx_map_code(NULL, 0x10000, &code) == VFX_MISSING);
  CHECK(vfx_map_code(NULL, VFX_END, &code) == VFX_MISSING);
}

static void read_failures_are_results(void) {
  const struct fx_map *m = &fx_maps[2];
  vfx_map map;
  struct test_source source;
  uint16_t code;
  unsigned long reads, fail;
  CHECK(open_as(&map, READ, m->bytes, m->length, &source) == VFX_OK);
  reads = source.reads;
  CHECK(reads == 1);
  /* The source is set up by hand here because open_as would reset it after fail_at was set. */
  test_source_init(&source, m->bytes, m->length);
  source.fail_at = 1;
  CHECK(vfx_map_open_read(&map, test_read, &source, TEST_BASE, m->length) == VFX_ERR_READ);
  CHECK(open_as(&map, READ, m->bytes, m->length, &source) == VFX_OK);
  /* Forgets the read made by the open, so that the count covers the lookup alone. */
  source.reads = 0;
  CHECK(vfx_map_code(&map, 0x20B9F, &code) == VFX_OK);
  reads = source.reads;
  /* Fails each read of the lookup in turn. The count starts again from 0 every time, because
     fail_at is matched against the reads made since then. */
  for (fail = 1; fail <= reads; ++fail) {
    check_case("lookup, read %lu failing", fail);
    source.reads = 0;
    source.fail_at = fail;
    CHECK(vfx_map_code(&map, 0x20B9F, &code) == VFX_ERR_READ);
  }
}

static void a_lookup_takes_three_reads_and_an_open_one(void) {
  /* Through the callback, whatever the map holds. */
  unsigned i, e;
  for (i = 0; i < fx_map_count; ++i) {
    const struct fx_map *m = &fx_maps[i];
    vfx_map map;
    struct test_source source;
    uint16_t code;
    unsigned long most = 0;
    check_case("%s", m->what);
    if (!CHECK(open_as(&map, READ, m->bytes, m->length, &source) == VFX_OK)) continue;
    CHECK(source.reads == 1);
    for (e = 0; e < m->count; ++e) {
      source.reads = 0;
      CHECK(vfx_map_code(&map, m->entries[e].code_point, &code) == VFX_OK);
      if (source.reads > most) most = source.reads;
    }
    CHECK(most <= 3);
    /* A map with characters must reach three exactly, so a change that saves a read shows up here
       as well. An empty map looks nothing up and leaves the peak at 0. */
    CHECK(m->count == 0 || most == 3);
  }
}

/* A copy of map 1 (three characters) with the four bytes at `at` set to
 * `value`. */
static unsigned char changed[2048];

/* Each call starts again from the untouched fixture, so changes do not add up. The value is stored
   low byte first: 0xFFFFFFE0 becomes E0 FF FF FF. All calls share one buffer, so a map opened on
   it in memory is valid only until the next call. */
static unsigned long change_map(unsigned long at, uint32_t value) {
  const struct fx_map *m = &fx_maps[1];
  memcpy(changed, m->bytes, m->length);
  changed[at] = (unsigned char)value;
  changed[at + 1] = (unsigned char)(value >> 8);
  changed[at + 2] = (unsigned char)(value >> 16);
  changed[at + 3] = (unsigned char)(value >> 24);
  return m->length;
}

static void records_past_the_end_are_refused(void) {
  /* The page table is read at each lookup, not trusted from the open: a
   * record it points past the map is a fault, in memory and through the
   * callback, and nothing outside the map is read. Page 30 holds U+3042. */
  static const uint32_t OFFSETS[] = {0xFFFFFFFFu, 0xFFFFFFE0u, 0x7FFFFFFFu, 0};
  const struct fx_map *m = &fx_maps[1];
  unsigned i;
  int mode;
  for (i = 0; i < sizeof OFFSETS / sizeof OFFSETS[0]; ++i) {
    /* The 0 in the table is replaced by length - 31, where a 32-byte bitmap would end one byte
       past the map. 0xFFFFFFE0 is there for overflow: adding 32 to it in 32 bits gives 0, which
       would pass a check made on the sum. */
    uint32_t offset = OFFSETS[i] != 0 ? OFFSETS[i] : (uint32_t)m->length - 31; /* a bitmap cut short */
    for (mode = MEMORY; mode <= READ; ++mode) {
      vfx_map map;
      struct test_source source;
      uint16_t code = 0;
      /* The page is the code point without its low eight bits, so 0x3042 is on page 0x30. Its
         four-byte entry is at 16 + 4 * 0x30 = 208, after the 16 bytes of the head. */
      unsigned long length = change_map(16 + 4 * 0x30, offset);
      check_case("record at %08lX, %s", (unsigned long)offset, MODES[mode]);
      CHECK(open_as(&map, mode, changed, length, &source) == VFX_OK);
      CHECK(vfx_map_code(&map, 0x3042, &code) == VFX_ERR_SHORT);
      /* U+0041 is on page 0, whose entry was not changed, so one bad record must not spoil the
         other pages. */
      CHECK(vfx_map_code(&map, 0x0041, &code) == VFX_OK && code == 0x0041);
      CHECK(!source.overrun);
    }
  }
}

const struct test map_tests[] = {
    {"Map.OpenRefusesBrokenMaps", open_refuses_broken_maps},
    {"Map.EveryCharacterAndNoneElse", every_character_and_none_else},
    {"Map.NoMapIsTheIdentity", no_map_is_the_identity},
    {"Map.ReadFailuresAreResults", read_failures_are_results},
    {"Map.ALookupTakesThreeReadsAndAnOpenOne", a_lookup_takes_three_reads_and_an_open_one},
    {"Map.RecordsPastTheEndAreRefused", records_past_the_end_are_refused},
};
const unsigned map_test_count = sizeof map_tests / sizeof map_tests[0];
