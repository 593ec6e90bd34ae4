/* Text: UTF-8 drawn through the pair of the fixtures and the map vindrel-conv
 * made of it, stand-ins for what neither font has, and fonts keyed by
 * Unicode. */
#include <string.h>

#include "check.h"
#include "fixtures.h"
#include "vfontx.h"
#include "text_map.h"

#define TEXT_TEST_C_HEADER_KEYWORD "$Header: firmware/tests/text_test.c 1.1 $"
#define TEXT_TEST_C_REVISION_KEYWORD "$Revision: 1.1 $"

enum { MEMORY, READ };
static const char *const MODES[] = {"memory", "read"};

/* The longest text drawn here has 11 glyphs. At 32 record refuses more, so a runaway drawing stops
   instead of writing past the arrays. */
#define MOST_GLYPHS 32

/* What the draw callback was given. */
struct screen {
  unsigned char glyphs[MOST_GLYPHS][VFX_MAX_GLYPH_BYTES];
  unsigned width[MOST_GLYPHS], height[MOST_GLYPHS];
  unsigned count;
  unsigned refuse; /* the glyph, counted from 1, the callback refuses; 0: none */
};

static int record(void *context, const unsigned char *glyph, unsigned width, unsigned height) {
  struct screen *screen = (struct screen *)context;
  /* The glyph about to arrive is number count + 1, so refuse = 1 turns away the first, and 0 never
     matches. A refused glyph is not counted, so the next one offered is refused too. Any result
     but 0 tells the drawing to stop. */
  if (screen->count + 1 == screen->refuse || screen->count == MOST_GLYPHS) return 1;
  /* Rows are padded to whole bytes: a glyph 12 wide and 12 high takes (12 + 7) / 8 * 12 = 24
     bytes. The bytes are copied because the text has a single glyph buffer, which the next glyph
     may overwrite. */
  memcpy(screen->glyphs[screen->count], glyph, (width + 7) / 8 * height);
  screen->width[screen->count] = width;
  screen->height[screen->count] = height;
  ++screen->count;
  return 0;
}

static void clear(struct screen *screen) { memset(screen, 0, sizeof *screen); }

/* The glyph the builder drew at `code` of `f`, among its cases. */
static const unsigned char *builder_glyph(const struct fx_font *f, uint16_t code) {
  unsigned i;
  for (i = 0; i < f->case_count; ++i)
    if (f->cases[i].code == code && f->cases[i].present) return f->expect + f->cases[i].expect;
  /* NULL means that the code is not among the cases or that the font lacks it, so callers check
     for it before comparing. */
  return NULL;
}

/* Whether glyph `i` of `screen` is the rows `rows` of '#' and '.'. */
static int drawn_as(const struct screen *screen, unsigned i, const char *const *rows) {
  unsigned x, y, row_bytes = (screen->width[i] + 7) / 8;
  for (y = 0; y < screen->height[i]; ++y) {
    /* The row's length is checked first, so the loop below stays inside the string. The number of
       rows is not checked: the caller must pass at least as many as the glyph is high. */
    if (strlen(rows[y]) != screen->width[i]) return 0;
    for (x = 0; x < screen->width[i]; ++x) {
      /* The leftmost pixel is the top bit of a byte. For x = 10 that is byte 1 of the row with
         mask 0x80 >> 2 = 0x20. */
      int set = (screen->glyphs[i][y * row_bytes + x / 8] & (0x80 >> (x % 8))) != 0;
      if (set != (rows[y][x] == '#')) return 0;
    }
  }
  return 1;
}

/* The box leaves the last column and the last row of its cell blank: 11 by 11 in a cell of 12 by
   12, and 5 by 11 in the half-width cell of 6 by 12. */
static const char *const FULL_BOX[] = {
    "###########.", "#.........#.", "#.........#.", "#.........#.", "#.........#.", "#.........#.",
    "#.........#.", "#.........#.", "#.........#.", "#.........#.", "###########.", "............"};
static const char *const HALF_BOX[] = {"#####.", "#...#.", "#...#.", "#...#.", "#...#.", "#...#.",
                                       "#...#.", "#...#.", "#...#.", "#...#.", "#####.", "......"};

/* Everything one drawing needs, kept together because the text and the callbacks are given
   pointers to these members. Open a pair where it will be used; a copy's text would still point
   into the first one. */
struct pair {
  vfx_font half, full;
  vfx_map map;
  struct test_source half_source, full_source, map_source;
  vfx_area index[VFX_MAX_AREAS];
  unsigned char buffer[VFX_MAX_GLYPH_BYTES];
  vfx_text text;
};

/* Gives 1 when both fonts and the map opened, 0 at the first that did not; the text is set up only
   after all three. The sources are reset in both modes, which clears any failure set by an earlier
   test. Only the full-width font gets an index for its areas. */
static int open_pair(struct pair *p, int mode) {
  const struct fx_font *h = fx_text_half, *f = fx_text_full;
  test_source_init(&p->half_source, h->bytes, h->length);
  test_source_init(&p->full_source, f->bytes, f->length);
  test_source_init(&p->map_source, fx_text_map, fx_text_map_len);
  if (mode == MEMORY) {
    if (vfx_open_memory(&p->half, h->bytes, h->length, NULL, 0) != VFX_OK ||
        vfx_open_memory(&p->full, f->bytes, f->length, p->index, VFX_MAX_AREAS) != VFX_OK ||
        vfx_map_open_memory(&p->map, fx_text_map, fx_text_map_len) != VFX_OK)
      return 0;
  } else {
    if (vfx_open_read(&p->half, test_read, &p->half_source, TEST_BASE, h->length, NULL, 0) != VFX_OK ||
        vfx_open_read(&p->full, test_read, &p->full_source, TEST_BASE, f->length, p->index,
                        VFX_MAX_AREAS) != VFX_OK ||
        vfx_map_open_read(&p->map, test_read, &p->map_source, TEST_BASE, fx_text_map_len) != VFX_OK)
      return 0;
  }
  vfx_text_init(&p->text, &p->half, &p->full, &p->map, p->buffer, sizeof p->buffer);
  return 1;
}

static void draws_a_line_through_the_pair_and_its_map(void) {
  /* 17 bytes that make 11 characters: two kanji, a space, 23.5, the sign U+2103, a space and OK. */
  static const char LINE[] = "\xE6\xB8\xA9\xE5\xBA\xA6 23.5\xE2\x84\x83 OK";
  /* The code each character should reach through the map, in the order drawn; U+6E29, for example,
     becomes 0x89B7. */
  static const uint16_t CODES[] = {0x89B7, 0x9378, 0x20,   0x32, 0x33, 0x2E,
                                   0x35,   0x818E, 0x20, 0x4F, 0x4B};
  static struct pair p;
  static struct screen screen;
  unsigned i;
  int mode;
  for (mode = MEMORY; mode <= READ; ++mode) {
    check_case("%s", MODES[mode]);
    if (!CHECK(open_pair(&p, mode))) continue;
    clear(&screen);
    /* sizeof LINE counts the closing zero byte, which would otherwise be drawn as a twelfth
       character. The result is the number of glyphs drawn. */
    CHECK(vfx_draw_text(&p.text, LINE, sizeof LINE - 1, record, &screen) == 11);
    if (!CHECK(screen.count == 11)) continue;
    for (i = 0; i < 11; ++i) {
      /* One-byte codes belong to the half-width font and the others to the full-width font, the
         same choice the drawing has to make. */
      const struct fx_font *f = CODES[i] < 0x100 ? fx_text_half : fx_text_full;
      const unsigned char *glyph = builder_glyph(f, CODES[i]);
      check_case("%s, character %u, code %04X", MODES[mode], i, CODES[i]);
      if (!CHECK(glyph != NULL)) continue;
      CHECK(screen.width[i] == f->width && screen.height[i] == f->height);
      CHECK(memcmp(screen.glyphs[i], glyph, (f->width + 7) / 8 * f->height) == 0);
    }
    CHECK(!p.half_source.overrun && !p.full_source.overrun && !p.map_source.overrun);
  }
}

static void the_map_holds_what_the_pair_holds(void) {
  /* Code page 932's characters of the half-width font's 256 codes (ASCII
   * and the katakana A1-DF) and JIS X 0208's 6879, each once, and the seven
   * characters JIS-minded mappings give where code page 932 differs. */
  static const struct {
    /* Where two rows share a code, two code points lead to the same glyph: U+301C and U+FF5E both
       give 0x8160. The map is therefore not one to one. */
    uint32_t code_point;
    int result;
    uint16_t code;
  } CASES[] = {
      {0x0000, VFX_OK, 0x00},    {0x0041, VFX_OK, 0x41},    {0x005C, VFX_OK, 0x5C},
      {0x007F, VFX_OK, 0x7F},    {0xFF61, VFX_OK, 0xA1},    {0xFF9F, VFX_OK, 0xDF},
      {0x3000, VFX_OK, 0x8140},  {0xFF5E, VFX_OK, 0x8160},  {0x2103, VFX_OK, 0x818E},
      {0x25A1, VFX_OK, 0x81A0},  {0x6E29, VFX_OK, 0x89B7},  {0x7199, VFX_OK, 0xEAA4},
      {0x0080, VFX_MISSING, 0},  {0x00A5, VFX_MISSING, 0},  {0x2252, VFX_OK, 0x81E0},
      {0x20AC, VFX_MISSING, 0},  {0x1F600, VFX_MISSING, 0},  {0x301C, VFX_OK, 0x8160},
      {0x2016, VFX_OK, 0x8161},  {0x2225, VFX_OK, 0x8161},  {0x2212, VFX_OK, 0x817C},
      {0xFF0D, VFX_OK, 0x817C},  {0x00A2, VFX_OK, 0x8191},  {0xFFE0, VFX_OK, 0x8191},
      {0x00A3, VFX_OK, 0x8192},  {0xFFE1, VFX_OK, 0x8192},  {0x00AC, VFX_OK, 0x81CA},
      {0xFFE2, VFX_OK, 0x81CA},  {0x2014, VFX_OK, 0x815C},  {0x2015, VFX_OK, 0x815C},
  };
  vfx_map map;
  unsigned i;
  if (!CHECK(vfx_map_open_memory(&map, fx_text_map, fx_text_map_len) == VFX_OK)) return;
  /* Pages 00 to FF (FF61 is the highest character); the count in the head. */
  CHECK(map.pages == 0x100);
  /* The count is stored low byte first from byte 8. The sum is 7077, or 0x1BA5, so the bytes are
     A5 1B 00. The third byte is widened before its shift because an int of 16 bits could not be
     shifted by 16. */
  CHECK((fx_text_map[8] | fx_text_map[9] << 8 | (unsigned long)fx_text_map[10] << 16) ==
        128 + 63 + 6879 + 7);
  for (i = 0; i < sizeof CASES / sizeof CASES[0]; ++i) {
    uint16_t code = 0;
    check_case("U+%04lX", (unsigned long)CASES[i].code_point);
    CHECK(vfx_map_code(&map, CASES[i].code_point, &code) == CASES[i].result);
    /* The 0 in the rows of missing characters is only a filler, so the code is compared for those
       found. */
    if (CASES[i].result == VFX_OK) CHECK(code == CASES[i].code);
  }
}

static void stand_ins_for_what_neither_font_has(void) {
  static const struct {
    const char *what, *utf8;
    /* Wider than a code on purpose: 0x10000 must arrive whole to be recognised as out of range,
       since in 16 bits it would turn into code 0. */
    long default_code;
    const char *const *box; /* NULL: the glyph of default_code */
  } CASES[] = {
      {"a character code page 932 lacks", "\xE2\x82\xAC", VFX_BOX, FULL_BOX},
      {"a Latin-1 character it lacks", "\xC3\xA9", VFX_BOX, HALF_BOX},
      {"a byte that is not UTF-8", "\xFF", VFX_BOX, FULL_BOX},
      {"a character above U+FFFF", "\xF0\x9F\x98\x80", VFX_BOX, FULL_BOX},
      {"a full-width default", "\xE2\x82\xAC", 0x81A0, NULL},
      {"a half-width default", "\xF0\x9F\x98\x80", 0x3F, NULL},
      {"a default neither font has", "\xC3\xA9", 0x8540, HALF_BOX},
      {"a default above FFFF", "\xE2\x82\xAC", 0x10000L, FULL_BOX},
  };
  static struct pair p;
  static struct screen screen;
  unsigned i;
  int mode;
  for (mode = MEMORY; mode <= READ; ++mode) {
    if (!CHECK(open_pair(&p, mode))) continue;
    for (i = 0; i < sizeof CASES / sizeof CASES[0]; ++i) {
      /* strlen can find the end because none of these sequences holds a zero byte. vfx_utf8_next
         moves `at`, so each case starts with its own. */
      const char *end = CASES[i].utf8 + strlen(CASES[i].utf8), *at = CASES[i].utf8;
      check_case("%s, %s", CASES[i].what, MODES[mode]);
      clear(&screen);
      p.text.default_code = CASES[i].default_code;
      CHECK(vfx_draw_char(&p.text, vfx_utf8_next(&at, end), record, &screen) == VFX_MISSING);
      if (!CHECK(screen.count == 1)) continue;
      if (CASES[i].box != NULL) {
        CHECK(drawn_as(&screen, 0, CASES[i].box));
      } else {
        /* The cast loses nothing, since the rows without a box have the defaults 0x81A0 and 0x3F.
           These also cover both fonts. */
        uint16_t code = (uint16_t)CASES[i].default_code;
        const struct fx_font *f = code < 0x100 ? fx_text_half : fx_text_full;
        const unsigned char *glyph = builder_glyph(f, code);
        CHECK(glyph != NULL && screen.width[0] == f->width &&
              memcmp(screen.glyphs[0], glyph, (f->width + 7) / 8 * f->height) == 0);
      }
    }
    /* What the font holds is no stand-in. */
    clear(&screen);
    /* The default code is still the last case's 0x10000 here, and it must not matter for a
       character that the font has. */
    CHECK(vfx_draw_char(&p.text, 0x41, record, &screen) == VFX_OK && screen.count == 1);
  }
}

static void a_refused_glyph_ends_the_text(void) {
  static struct pair p;
  static struct screen screen;
  unsigned refuse;
  if (!CHECK(open_pair(&p, MEMORY))) return;
  for (refuse = 1; refuse <= 4; ++refuse) {
    check_case("glyph %u refused", refuse);
    clear(&screen);
    screen.refuse = refuse;
    CHECK(vfx_draw_text(&p.text, "AB\xE2\x82\xAC" "C", 6, record, &screen) == (long)refuse - 1);
    CHECK(screen.count == refuse - 1);
  }
  clear(&screen);
  screen.refuse = 1;
  /* The refusal outranks VFX_MISSING, though the font lacks U+20AC. The count stays 0, so the next
     call meets the same refusal. */
  CHECK(vfx_draw_char(&p.text, 0x20AC, record, &screen) == VFX_STOPPED);
  CHECK(vfx_draw_char(&p.text, 0x41, record, &screen) == VFX_STOPPED);
}

static void fonts_keyed_by_unicode_need_no_map(void) {
  /* The font of areas 0000-0003, 00FF-0101, 8140 and FFFC-FFFF alone, as
   * the full-width font: code points are its codes, those below 100 too. */
  static const char *const BOX[] = {"####.", "#..#.", "#..#.", "#..#.", "#..#.", "####.", "....."};
  static const struct {
    uint32_t code_point;
    int drawn; /* else the box */
  } CASES[] = {{0x0000, 1}, {0x0003, 1}, {0x0004, 0}, {0x00FF, 1}, {0x0100, 1},
               {0x8140, 1}, {0x8141, 0}, {0xFFFF, 1}, {0x10000, 0}};
  const struct fx_font *f = &fx_fonts[4];
  vfx_font font;
  vfx_text text;
  /* Glyphs of this font are 5 wide and 7 high, one byte a row, so 8 bytes hold the 7 of a box. */
  unsigned char buffer[8];
  static struct screen screen;
  unsigned i;
  /* The cases above rest on this very font, so a change to the order of the fixtures shows here
     first. The list holds a first and a last code for each area, eight numbers for four areas. */
  CHECK(f->areas == 4 && f->area_list[0] == 0x0000 && f->area_list[7] == 0xFFFF);
  if (!CHECK(vfx_open_memory(&font, f->bytes, f->length, NULL, 0) == VFX_OK)) return;
  /* With neither a half-width font nor a map, each code point goes to the full-width font as it
     is. */
  vfx_text_init(&text, NULL, &font, NULL, buffer, sizeof buffer);
  for (i = 0; i < sizeof CASES / sizeof CASES[0]; ++i) {
    check_case("U+%04lX", (unsigned long)CASES[i].code_point);
    clear(&screen);
    /* U+10000 must get the box: cut to 16 bits it would be 0x0000, which this font does have. */
    CHECK(vfx_draw_char(&text, CASES[i].code_point, record, &screen) ==
          (CASES[i].drawn ? VFX_OK : VFX_MISSING));
    if (!CHECK(screen.count == 1)) continue;
    if (CASES[i].drawn) {
      const unsigned char *glyph = builder_glyph(f, (uint16_t)CASES[i].code_point);
      CHECK(glyph != NULL && memcmp(screen.glyphs[0], glyph, 7) == 0);
    } else {
      CHECK(drawn_as(&screen, 0, BOX));
    }
  }
}

static void faults_are_results(void) {
  static struct pair p;
  static struct screen screen;
  vfx_text none;
  /* Fonts read through the callback need room for a glyph. */
  if (!CHECK(open_pair(&p, READ))) return;
  /* A full-width glyph takes 24 bytes, so 23 is one too few, while a half-width one, 12 bytes,
     still fits. That is why the A below is drawn with the same buffer. */
  p.text.buffer_size = 23;
  clear(&screen);
  CHECK(vfx_draw_text(&p.text, "\xE6\xB8\xA9", 3, record, &screen) == VFX_ERR_BUFFER);
  CHECK(vfx_draw_text(&p.text, "A", 1, record, &screen) == 1);
  p.text.buffer_size = 24;
  CHECK(vfx_draw_text(&p.text, "\xE6\xB8\xA9", 3, record, &screen) == 1);
  /* A failed read ends the text with it. */
  p.full_source.reads = 0;
  /* The count of reads is set to 0 first, so that fail_at = 1 means the very next read of this
     font. */
  p.full_source.fail_at = 1;
  /* The A has been drawn by then, yet the result is the error and not 1, unlike a refusal by the
     callback, which gives the count. */
  CHECK(vfx_draw_text(&p.text, "A\xE6\xB8\xA9" "B", 5, record, &screen) == VFX_ERR_READ);
  p.map_source.reads = 0;
  p.map_source.fail_at = 1;
  /* ASCII goes through the map as well, so a map that cannot be read stops even a plain A. */
  CHECK(vfx_draw_text(&p.text, "A", 1, record, &screen) == VFX_ERR_READ);
  /* Memory fonts need no room, but for a box. */
  if (!CHECK(open_pair(&p, MEMORY))) return;
  /* Glyphs in memory can be handed over where they lie, but a box is in no font and has to be
     built in the buffer. So the first text draws both characters and the second fails. */
  p.text.buffer = NULL;
  CHECK(vfx_draw_text(&p.text, "\xE6\xB8\xA9" "A", 4, record, &screen) == 2);
  CHECK(vfx_draw_text(&p.text, "\xE2\x82\xAC", 3, record, &screen) == VFX_ERR_BUFFER);
  /* No font at all. */
  vfx_text_init(&none, NULL, NULL, NULL, p.buffer, sizeof p.buffer);
  CHECK(vfx_draw_char(&none, 0x41, record, &screen) == VFX_ERR_ARG);
}

/* The test functions are static, so a new one can be run from outside only through a row here; the
   count below follows by itself. */
const struct test text_tests[] = {
    {"Text.DrawsALineThroughThePairAndItsMap", draws_a_line_through_the_pair_and_its_map},
    {"Text.TheMapHoldsWhatThePairHolds", the_map_holds_what_the_pair_holds},
    {"Text.StandInsForWhatNeitherFontHas", stand_ins_for_what_neither_font_has},
    {"Text.ARefusedGlyphEndsTheText", a_refused_glyph_ends_the_text},
    {"Text.FontsKeyedByUnicodeNeedNoMap", fonts_keyed_by_unicode_need_no_map},
    {"Text.FaultsAreResults", faults_are_results},
};
const unsigned text_test_count = sizeof text_tests / sizeof text_tests[0];
