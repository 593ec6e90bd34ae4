/* Safety: a font or map whose open failed is refused by every lookup, the
 * struct reused or fresh; null pointers are refused by every function that
 * takes one; the callback's addresses stay below 2^32. These use the calls
 * of fonts and maps alone, so that they build on any version of the
 * library. */
#include <stdlib.h>
#include <string.h>

#include "check.h"
#include "fixtures.h"
#include "vfontx.h"

#define SAFETY_TEST_C_HEADER_KEYWORD "$Header: firmware/tests/safety_test.c 1.1 $"
#define SAFETY_TEST_C_REVISION_KEYWORD "$Revision: 1.1 $"

enum { MEMORY, READ };
static const char *const MODES[] = {"memory", "read"};

static vfx_area index_room[VFX_MAX_INDEX];

/* Whether every lookup of `font` refuses it: each code of the code space
 * and a glyph of each, copied or in place. */
static int refuses_every_lookup(const vfx_font *font) {
  unsigned char buffer[VFX_MAX_GLYPH_BYTES];
  uint32_t code;
  unsigned long taken = 0;
  for (code = 0; code <= 0xFFFF; ++code) {
    uint32_t offset = 0;
    const unsigned char *glyph = NULL;
    taken += vfx_find(font, (uint16_t)code, &offset) != VFX_ERR_ARG;
    taken += vfx_glyph(font, (uint16_t)code, &glyph, buffer, sizeof buffer) != VFX_ERR_ARG;
    taken += glyph != NULL;
  }
  return taken == 0;
}

/* A copy of `length` bytes of `bytes` on the heap, of exactly that size, so
 * that a read past it is AddressSanitizer's to see. */
static unsigned char *copy_of(const unsigned char *bytes, unsigned long length) {
  unsigned char *copy = (unsigned char *)malloc(length);
  if (copy != NULL) memcpy(copy, bytes, length);
  return copy;
}

static int open_as(vfx_font *font, int mode, const unsigned char *bytes, unsigned long length,
                   struct test_source *source) {
  test_source_init(source, bytes, length);
  if (mode == MEMORY) return vfx_open_memory(font, bytes, length, index_room, VFX_MAX_INDEX);
  return vfx_open_read(font, test_read, source, TEST_BASE, length, index_room, VFX_MAX_INDEX);
}

static void a_failed_open_leaves_a_font_every_lookup_refuses(void) {
  /* The JIS font opened, then the same struct opened again on the first 200
   * bytes of it (its table cut short) and on 64 bytes of another kind; and
   * a struct that held bytes of no open before. */
  const struct fx_font *f = fx_text_full;
  unsigned char junk[64];
  int mode;
  memset(junk, 0x5A, sizeof junk);
  for (mode = MEMORY; mode <= READ; ++mode) {
    static const struct {
      const char *what;
      unsigned long length; /* of the JIS font's bytes; 0: the junk */
      int expected;
    } CASES[] = {{"its first 200 bytes", 200, VFX_ERR_SHORT},
                 {"its first 17 bytes", 17, VFX_ERR_SHORT},
                 {"64 bytes of no font", 0, VFX_ERR_MAGIC}};
    unsigned i;
    for (i = 0; i < sizeof CASES / sizeof CASES[0]; ++i) {
      vfx_font font;
      struct test_source first, again;
      unsigned long length = CASES[i].length ? CASES[i].length : sizeof junk;
      unsigned char *bytes = copy_of(CASES[i].length ? f->bytes : junk, length);
      check_case("%s, reopened on %s", MODES[mode], CASES[i].what);
      if (!CHECK(bytes != NULL)) continue;
      if (CHECK(open_as(&font, mode, f->bytes, f->length, &first) == VFX_OK)) {
        CHECK(open_as(&font, mode, bytes, length, &again) == CASES[i].expected);
        CHECK(font.areas == 0 && font.glyph_bytes == 0 && font.indexed == 0);
        CHECK(refuses_every_lookup(&font));
        CHECK(!first.overrun && !again.overrun);
      }
      /* A struct of leftover bytes, as on the stack, opened on the same. */
      memset(&font, 0xA5, sizeof font);
      check_case("%s, a struct of leftovers opened on %s", MODES[mode], CASES[i].what);
      CHECK(open_as(&font, mode, bytes, length, &again) == CASES[i].expected);
      CHECK(refuses_every_lookup(&font));
      CHECK(!again.overrun);
      free(bytes);
    }
  }
}

/* A struct that was never written but by a failed open, as a fresh one on
 * the stack is: valgrind tells a lookup that depends on the rest of it. */
static int lookup_after_failed_open(const unsigned char *bytes, unsigned long length) {
  vfx_font font;
  uint32_t offset = 0;
  if (vfx_open_memory(&font, bytes, length, NULL, 0) == VFX_OK) return -100;
  return vfx_find(&font, 0x41, &offset);
}

static void a_fresh_font_after_a_failed_open_is_refused(void) {
  unsigned char junk[64];
  memset(junk, 0x5A, sizeof junk);
  CHECK(lookup_after_failed_open(junk, sizeof junk) == VFX_ERR_ARG);
  CHECK(lookup_after_failed_open(fx_text_full->bytes, 200) == VFX_ERR_ARG);
}

static void a_failed_map_open_leaves_a_map_every_lookup_refuses(void) {
  const struct fx_map *m = &fx_maps[2];
  unsigned char junk[64];
  int mode;
  memset(junk, 0x5A, sizeof junk);
  for (mode = MEMORY; mode <= READ; ++mode) {
    unsigned i;
    for (i = 0; i < 3; ++i) {
      /* Cut inside its head, inside its page table, and no map at all. */
      unsigned long length = i == 0 ? 10 : i == 1 ? 20 : sizeof junk;
      const unsigned char *bytes = i == 2 ? junk : m->bytes;
      vfx_map map;
      struct test_source source;
      uint32_t code_point;
      unsigned long taken = 0;
      check_case("%s, reopened on %lu bytes", MODES[mode], length);
      test_source_init(&source, m->bytes, m->length);
      CHECK(mode == MEMORY ? vfx_map_open_memory(&map, m->bytes, m->length) == VFX_OK
                           : vfx_map_open_read(&map, test_read, &source, TEST_BASE, m->length) ==
                                 VFX_OK);
      test_source_init(&source, bytes, length);
      CHECK((mode == MEMORY ? vfx_map_open_memory(&map, bytes, length)
                            : vfx_map_open_read(&map, test_read, &source, TEST_BASE, length)) < 0);
      for (code_point = 0; code_point <= 0x30000; ++code_point) {
        uint16_t code = 0;
        taken += vfx_map_code(&map, code_point, &code) != VFX_ERR_ARG;
      }
      CHECK(taken == 0);
      CHECK(!source.overrun);
    }
  }
}

static void null_pointers_are_refused(void) {
  /* Each pointer of each call of fonts and maps, NULL in turn, the others
   * good: nothing read, nothing written. */
  const struct fx_font *f = fx_text_full;
  const struct fx_map *m = &fx_maps[2];
  vfx_font font;
  vfx_map map;
  struct test_source source;
  unsigned char buffer[VFX_MAX_GLYPH_BYTES];
  const unsigned char *glyph = NULL;
  const char *text = NULL, *line = "A";
  uint32_t offset = 0;
  uint16_t code = 0;
  test_source_init(&source, f->bytes, f->length);
  CHECK(vfx_open_memory(&font, f->bytes, f->length, index_room, VFX_MAX_INDEX) == VFX_OK);
  CHECK(vfx_map_open_memory(&map, m->bytes, m->length) == VFX_OK);
  CHECK(vfx_find(&font, 0x889F, NULL) == VFX_ERR_ARG);
  CHECK(vfx_find(NULL, 0x889F, &offset) == VFX_ERR_ARG && offset == 0);
  CHECK(vfx_glyph(&font, 0x889F, NULL, buffer, sizeof buffer) == VFX_ERR_ARG);
  CHECK(vfx_glyph(NULL, 0x889F, &glyph, buffer, sizeof buffer) == VFX_ERR_ARG && glyph == NULL);
  CHECK(vfx_map_code(&map, 0x41, NULL) == VFX_ERR_ARG);
  CHECK(vfx_map_code(NULL, 0x41, NULL) == VFX_ERR_ARG);
  CHECK(vfx_map_open_memory(&map, NULL, m->length) == VFX_ERR_ARG);
  CHECK(vfx_map_open_read(&map, NULL, &source, TEST_BASE, m->length) == VFX_ERR_ARG);
  CHECK(vfx_map_code(&map, 0x41, &code) == VFX_ERR_ARG && code == 0);
  CHECK(vfx_utf8_next(NULL, line + 1) == VFX_END);
  CHECK(vfx_utf8_next(&text, line + 1) == VFX_END && text == NULL);
  CHECK(source.reads == 0);
}

/* Reads from the end of the address space down: the bytes' last at
 * FFFFFFFF, their first at 2^32 less their length. */
struct top_source {
  const unsigned char *bytes;
  uint32_t length;
  int outside; /* set when an address fell outside them */
};

static int read_top(void *context, uint32_t address, void *buffer, size_t length) {
  struct top_source *source = (struct top_source *)context;
  uint32_t first = (uint32_t)0 - source->length;
  if (address < first || length > 0xFFFFFFFFu - address + 1u) {
    source->outside = 1;
    return -1;
  }
  memcpy(buffer, source->bytes + (address - first), length);
  return 0;
}

static void callback_addresses_stay_below_2_to_32(void) {
  /* A font and a map whose last byte is at FFFFFFFF open and read; one
   * address higher, they would wrap to 0, and the open refuses them. */
  const struct fx_font *f = fx_text_full;
  const struct fx_map *m = &fx_maps[2];
  unsigned char buffer[VFX_MAX_GLYPH_BYTES];
  const unsigned char *glyph = NULL;
  struct top_source source;
  vfx_font font;
  vfx_map map;
  uint16_t code;
  uint32_t base, shift;
  source.bytes = f->bytes;
  source.length = (uint32_t)f->length;
  source.outside = 0;
  base = (uint32_t)0 - source.length;
  CHECK(vfx_open_read(&font, read_top, &source, base, source.length, index_room,
                      VFX_MAX_INDEX) == VFX_OK);
  CHECK(vfx_glyph(&font, 0xEAA4, &glyph, buffer, sizeof buffer) == VFX_OK && glyph == buffer);
  CHECK(memcmp(buffer, f->bytes + f->length - font.glyph_bytes, font.glyph_bytes) == 0);
  for (shift = 1; shift <= 0x10000u; shift *= 16) {
    check_case("the font %lu bytes past 2^32", (unsigned long)shift);
    CHECK(vfx_open_read(&font, read_top, &source, base + shift, source.length, index_room,
                        VFX_MAX_INDEX) == VFX_ERR_ARG);
    CHECK(refuses_every_lookup(&font));
  }
  CHECK(vfx_open_read(&font, read_top, &source, 0xFFFFFFFFu, 2, NULL, 0) == VFX_ERR_ARG);
  source.bytes = m->bytes;
  source.length = (uint32_t)m->length;
  base = (uint32_t)0 - source.length;
  check_case("the map");
  CHECK(vfx_map_open_read(&map, read_top, &source, base, source.length) == VFX_OK);
  CHECK(vfx_map_code(&map, m->entries[m->count - 1].code_point, &code) == VFX_OK &&
        code == m->entries[m->count - 1].code);
  CHECK(vfx_map_open_read(&map, read_top, &source, base + 1, source.length) == VFX_ERR_ARG);
  CHECK(vfx_map_code(&map, m->entries[0].code_point, &code) == VFX_ERR_ARG);
  CHECK(!source.outside);
}

const struct test safety_tests[] = {
    {"Safety.AFailedOpenLeavesAFontEveryLookupRefuses",
     a_failed_open_leaves_a_font_every_lookup_refuses},
    {"Safety.AFreshFontAfterAFailedOpenIsRefused", a_fresh_font_after_a_failed_open_is_refused},
    {"Safety.AFailedMapOpenLeavesAMapEveryLookupRefuses",
     a_failed_map_open_leaves_a_map_every_lookup_refuses},
    {"Safety.NullPointersAreRefused", null_pointers_are_refused},
    {"Safety.CallbackAddressesStayBelow2To32", callback_addresses_stay_below_2_to_32},
};
const unsigned safety_test_count = sizeof safety_tests / sizeof safety_tests[0];
