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
  int x[MOST_GLYPHS], y[MOST_GLYPHS];
  uint32_t code_point[MOST_GLYPHS];
  int missing[MOST_GLYPHS];
  unsigned count;
  unsigned refuse; /* the glyph, counted from 1, the callback refuses; 0: none */
};

static int record(void *context, const vfx_cell *cell) {
  struct screen *screen = (struct screen *)context;
  unsigned i = screen->count;
  if (i + 1 == screen->refuse || i == MOST_GLYPHS) return 1;
  memcpy(screen->glyphs[i], cell->glyph, (cell->width + 7u) / 8u * cell->height);
  screen->width[i] = cell->width;
  screen->height[i] = cell->height;
  screen->x[i] = cell->x;
  screen->y[i] = cell->y;
  screen->code_point[i] = cell->code_point;
  screen->missing[i] = cell->missing;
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
  return vfx_text_init(&p->text, &p->half, &p->full, &p->map, p->buffer, sizeof p->buffer) ==
         VFX_OK;
}

static void draws_a_line_through_the_pair_and_its_map(void) {
  static const char LINE[] = "\xE6\xB8\xA9\xE5\xBA\xA6 23.5\xE2\x84\x83 OK";
  static const uint16_t CODES[] = {0x89B7, 0x9378, 0x20,   0x32, 0x33, 0x2E,
                                   0x35,   0x818E, 0x20, 0x4F, 0x4B};
  static const uint32_t CODE_POINTS[] = {0x6E29, 0x5EA6, 0x20, 0x32, 0x33, 0x2E,
                                          0x35,   0x2103, 0x20, 0x4F, 0x4B};
  static struct pair p;
  static struct screen screen;
  unsigned i;
  int mode, x;
  for (mode = MEMORY; mode <= READ; ++mode) {
    vfx_run run;
    check_case("%s", MODES[mode]);
    if (!CHECK(open_pair(&p, mode))) continue;
    clear(&screen);
    CHECK(vfx_draw_text(&p.text, LINE, sizeof LINE - 1, -4, 7, record, &screen, &run) == VFX_OK);
    CHECK(run.bytes == sizeof LINE - 1 && run.characters == 11 && run.missing == 0);
    CHECK(run.width == 3 * 12 + 8 * 6);
    if (!CHECK(screen.count == 11)) continue;
    /* Each glyph right of the last, from the pen on, on the text's line. */
    for (i = 0, x = -4; i < 11; x += (int)screen.width[i++]) {
      const struct fx_font *f = CODES[i] < 0x100 ? fx_text_half : fx_text_full;
      const unsigned char *glyph = builder_glyph(f, CODES[i]);
      check_case("%s, character %u, code %04X", MODES[mode], i, CODES[i]);
      if (!CHECK(glyph != NULL)) continue;
      CHECK(screen.width[i] == f->width && screen.height[i] == f->height);
      CHECK(memcmp(screen.glyphs[i], glyph, (f->width + 7) / 8 * f->height) == 0);
      CHECK(screen.x[i] == x && screen.y[i] == 7);
      CHECK(screen.code_point[i] == CODE_POINTS[i] && !screen.missing[i]);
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
  /* The stand-in is set as a character: its code by the map, drawn when
   * a font holds it; else the box stays. */
  static const struct {
    const char *what, *utf8;
    const char *stand_in; /* NULL: the box */
    int set;              /* what vfx_text_set_default gives */
    uint16_t code;        /* the stand-in's code, when set */
    const char *const *box;
  } CASES[] = {
      {"a character code page 932 lacks", "\xE2\x82\xAC", NULL, VFX_OK, 0, FULL_BOX},
      {"a Latin-1 character it lacks", "\xC3\xA9", NULL, VFX_OK, 0, HALF_BOX},
      {"a byte that is not UTF-8", "\xFF", NULL, VFX_OK, 0, FULL_BOX},
      {"a character above U+FFFF", "\xF0\x9F\x98\x80", NULL, VFX_OK, 0, FULL_BOX},
      {"a full-width stand-in, U+25A1", "\xE2\x82\xAC", "\xE2\x96\xA1", VFX_OK, 0x81A0, NULL},
      {"a half-width stand-in, ?", "\xF0\x9F\x98\x80", "?", VFX_OK, 0x3F, NULL},
      {"the first character of several", "\xC3\xA9", "?!", VFX_OK, 0x3F, NULL},
      {"a stand-in neither font has", "\xC3\xA9", "\xE2\x82\xAC", VFX_MISSING, 0, HALF_BOX},
      {"a stand-in above U+FFFF", "\xE2\x82\xAC", "\xF0\x9F\x98\x80", VFX_MISSING, 0, FULL_BOX},
      {"a stand-in cut short", "\xE2\x82\xAC", "\xE3\x80", VFX_MISSING, 0, FULL_BOX},
  };
  static struct pair p;
  static struct screen screen;
  unsigned i;
  int mode;
  for (mode = MEMORY; mode <= READ; ++mode) {
    if (!CHECK(open_pair(&p, mode))) continue;
    for (i = 0; i < sizeof CASES / sizeof CASES[0]; ++i) {
      const char *end = CASES[i].utf8 + strlen(CASES[i].utf8), *at = CASES[i].utf8;
      uint32_t code_point = vfx_utf8_next(&at, end);
      check_case("%s, %s", CASES[i].what, MODES[mode]);
      clear(&screen);
      /* A stand-in set before is replaced, or dropped for the box. */
      CHECK(vfx_text_set_default(&p.text, "#") == VFX_OK);
      CHECK(vfx_text_set_default(&p.text, CASES[i].stand_in) == CASES[i].set);
      CHECK(vfx_draw_char(&p.text, code_point, 3, 4, record, &screen) == VFX_MISSING);
      if (!CHECK(screen.count == 1)) continue;
      CHECK(screen.missing[0] && screen.code_point[0] == code_point);
      CHECK(screen.x[0] == 3 && screen.y[0] == 4);
      if (CASES[i].box != NULL) {
        CHECK(drawn_as(&screen, 0, CASES[i].box));
      } else {
        uint16_t code = CASES[i].code;
        const struct fx_font *f = code < 0x100 ? fx_text_half : fx_text_full;
        const unsigned char *glyph = builder_glyph(f, code);
        CHECK(glyph != NULL && screen.width[0] == f->width &&
              memcmp(screen.glyphs[0], glyph, (f->width + 7) / 8 * f->height) == 0);
      }
    }
    /* What the font holds is no stand-in. */
    clear(&screen);
    CHECK(vfx_draw_char(&p.text, 0x41, 0, 0, record, &screen) == VFX_OK && screen.count == 1);
    CHECK(!screen.missing[0]);
  }
}

static void a_refused_glyph_ends_the_text(void) {
  /* Refused at each of the four glyphs of "AB€C" in turn, or none: the run
   * holds those before it, and its bytes are where the refused one starts. */
  static const size_t BYTES_BEFORE[] = {0, 1, 2, 5, 6};
  static struct pair p;
  static struct screen screen;
  unsigned refuse;
  if (!CHECK(open_pair(&p, MEMORY))) return;
  for (refuse = 1; refuse <= 5; ++refuse) {
    vfx_run run;
    check_case("glyph %u refused", refuse);
    clear(&screen);
    screen.refuse = refuse;
    CHECK(vfx_draw_text(&p.text, "AB\xE2\x82\xAC" "C", 6, 0, 0, record, &screen, &run) ==
          (refuse <= 4 ? VFX_STOPPED : VFX_OK));
    CHECK(screen.count == refuse - 1 && run.characters == refuse - 1);
    CHECK(run.bytes == BYTES_BEFORE[refuse - 1]);
    CHECK(run.missing == (refuse > 3));
    CHECK(run.width == (refuse - 1) * 6 + (refuse > 3 ? 6 : 0));
  }
  clear(&screen);
  screen.refuse = 1;
  CHECK(vfx_draw_char(&p.text, 0x20AC, 0, 0, record, &screen) == VFX_STOPPED);
  CHECK(vfx_draw_char(&p.text, 0x41, 0, 0, record, &screen) == VFX_STOPPED);
  /* Without a run to fill, the same. */
  clear(&screen);
  screen.refuse = 2;
  CHECK(vfx_draw_text(&p.text, "AB", 2, 0, 0, record, &screen, NULL) == VFX_STOPPED);
}

static void the_measure_is_what_the_draw_takes(void) {
  /* "温A€B" in each width from 0 to past the whole (12 + 6 + 12 + 6 dots;
   * € is a box of the full-width cell): the run of the characters that end
   * within the width, and where the rest starts; the same as drawing them. */
  static const char TEXT[] = "\xE6\xB8\xA9" "A\xE2\x82\xAC" "B";
  static const unsigned ENDS[] = {12, 18, 30, 36};        /* the width after each character */
  static const size_t BYTES[] = {3, 4, 7, 8};              /* the bytes after each */
  static struct pair p;
  static struct screen screen;
  int mode;
  for (mode = MEMORY; mode <= READ; ++mode) {
    unsigned max_width;
    if (!CHECK(open_pair(&p, mode))) continue;
    for (max_width = 0; max_width <= 40; ++max_width) {
      vfx_run run, drawn;
      unsigned fit = 0;
      int result;
      while (fit < 4 && ENDS[fit] <= max_width) ++fit;
      check_case("%s, %u dots", MODES[mode], max_width);
      result = vfx_measure_text(&p.text, TEXT, sizeof TEXT - 1, max_width, &run);
      CHECK(result == (fit == 4 ? VFX_OK : VFX_STOPPED));
      CHECK(run.characters == fit && run.width == (fit ? ENDS[fit - 1] : 0));
      CHECK(run.bytes == (fit ? BYTES[fit - 1] : 0) && run.missing == (fit > 2));
      /* Drawing what fits takes the same. */
      clear(&screen);
      CHECK(vfx_draw_text(&p.text, TEXT, run.bytes, 0, 0, record, &screen, &drawn) == VFX_OK);
      CHECK(drawn.bytes == run.bytes && drawn.width == run.width && screen.count == fit);
    }
  }
}

static void init_checks_its_fonts_and_buffer(void) {
  /* The larger glyph of the pair is 12 x 12, 24 bytes: the box and a font
   * read through the callback need them. */
  static struct pair p;
  vfx_font closed;
  vfx_map closed_map;
  unsigned char buffer[24];
  if (!CHECK(open_pair(&p, READ))) return;
  CHECK(vfx_text_init(&p.text, &p.half, &p.full, &p.map, buffer, 24) == VFX_OK);
  CHECK(vfx_text_init(&p.text, &p.half, &p.full, &p.map, buffer, 23) == VFX_ERR_BUFFER);
  CHECK(vfx_text_init(&p.text, &p.half, &p.full, &p.map, NULL, 24) == VFX_ERR_BUFFER);
  CHECK(vfx_text_init(&p.text, &p.half, NULL, &p.map, buffer, 12) == VFX_OK);
  CHECK(vfx_text_init(&p.text, &p.half, NULL, &p.map, buffer, 11) == VFX_ERR_BUFFER);
  CHECK(vfx_text_init(NULL, &p.half, &p.full, &p.map, buffer, 24) == VFX_ERR_ARG);
  CHECK(vfx_text_init(&p.text, NULL, NULL, &p.map, buffer, 24) == VFX_ERR_ARG);
  /* A font or a map whose open failed. */
  CHECK(vfx_open_memory(&closed, "FONTX", 5, NULL, 0) == VFX_ERR_SHORT);
  CHECK(vfx_map_open_memory(&closed_map, "FXMP", 4) == VFX_ERR_SHORT);
  CHECK(vfx_text_init(&p.text, &p.half, &closed, &p.map, buffer, 24) == VFX_ERR_ARG);
  CHECK(vfx_text_init(&p.text, &closed, &p.full, &p.map, buffer, 24) == VFX_ERR_ARG);
  CHECK(vfx_text_init(&p.text, &p.half, &p.full, &closed_map, buffer, 24) == VFX_ERR_ARG);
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
  unsigned char buffer[8];
  static struct screen screen;
  unsigned i;
  CHECK(f->areas == 4 && f->area_list[0] == 0x0000 && f->area_list[7] == 0xFFFF);
  if (!CHECK(vfx_open_memory(&font, f->bytes, f->length, NULL, 0) == VFX_OK)) return;
  CHECK(vfx_text_init(&text, NULL, &font, NULL, buffer, sizeof buffer) == VFX_OK);
  for (i = 0; i < sizeof CASES / sizeof CASES[0]; ++i) {
    check_case("U+%04lX", (unsigned long)CASES[i].code_point);
    clear(&screen);
    CHECK(vfx_draw_char(&text, CASES[i].code_point, 0, 0, record, &screen) ==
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
  vfx_run run;
  /* Fonts read through the callback need room for a glyph. */
  if (!CHECK(open_pair(&p, READ))) return;
  p.text.buffer_size = 23;
  clear(&screen);
  CHECK(vfx_draw_text(&p.text, "\xE6\xB8\xA9", 3, 0, 0, record, &screen, &run) == VFX_ERR_BUFFER);
  CHECK(run.characters == 0 && run.bytes == 0);
  CHECK(vfx_draw_text(&p.text, "A", 1, 0, 0, record, &screen, &run) == VFX_OK);
  CHECK(run.characters == 1);
  p.text.buffer_size = 24;
  CHECK(vfx_draw_text(&p.text, "\xE6\xB8\xA9", 3, 0, 0, record, &screen, &run) == VFX_OK);
  CHECK(run.characters == 1);
  /* A failed read ends the text with it, the run holding what came before. */
  p.full_source.reads = 0;
  p.full_source.fail_at = 1;
  CHECK(vfx_draw_text(&p.text, "A\xE6\xB8\xA9" "B", 5, 0, 0, record, &screen, &run) ==
        VFX_ERR_READ);
  CHECK(run.characters == 1 && run.bytes == 1 && run.width == 6);
  p.map_source.reads = 0;
  p.map_source.fail_at = 1;
  CHECK(vfx_draw_text(&p.text, "A", 1, 0, 0, record, &screen, &run) == VFX_ERR_READ);
  p.map_source.reads = 0;
  p.map_source.fail_at = 1;
  CHECK(vfx_measure_text(&p.text, "A", 1, 100, &run) == VFX_ERR_READ);
  /* Memory fonts need no room, but for a box. */
  if (!CHECK(open_pair(&p, MEMORY))) return;
  p.text.buffer = NULL;
  CHECK(vfx_draw_text(&p.text, "\xE6\xB8\xA9" "A", 4, 0, 0, record, &screen, &run) == VFX_OK);
  CHECK(run.characters == 2);
  CHECK(vfx_draw_text(&p.text, "\xE2\x82\xAC", 3, 0, 0, record, &screen, &run) == VFX_ERR_BUFFER);
  /* Measuring needs no room at all. */
  CHECK(vfx_measure_text(&p.text, "\xE2\x82\xAC", 3, 100, &run) == VFX_OK && run.width == 12);
  /* No font at all. */
  CHECK(vfx_text_init(&none, NULL, NULL, NULL, p.buffer, sizeof p.buffer) == VFX_ERR_ARG);
  CHECK(vfx_draw_char(&none, 0x41, 0, 0, record, &screen) == VFX_ERR_ARG);
}

static void null_pointers_are_refused(void) {
  static struct pair p;
  static struct screen screen;
  vfx_run run;
  if (!CHECK(open_pair(&p, MEMORY))) return;
  clear(&screen);
  CHECK(vfx_text_set_default(NULL, "?") == VFX_ERR_ARG);
  CHECK(vfx_draw_char(NULL, 0x41, 0, 0, record, &screen) == VFX_ERR_ARG);
  CHECK(vfx_draw_char(&p.text, 0x41, 0, 0, NULL, &screen) == VFX_ERR_ARG);
  CHECK(vfx_draw_text(NULL, "A", 1, 0, 0, record, &screen, &run) == VFX_ERR_ARG);
  CHECK(vfx_draw_text(&p.text, NULL, 1, 0, 0, record, &screen, &run) == VFX_ERR_ARG);
  CHECK(vfx_draw_text(&p.text, "A", 1, 0, 0, NULL, &screen, &run) == VFX_ERR_ARG);
  CHECK(vfx_measure_text(NULL, "A", 1, 100, &run) == VFX_ERR_ARG);
  CHECK(vfx_measure_text(&p.text, NULL, 1, 100, &run) == VFX_ERR_ARG);
  CHECK(vfx_measure_text(&p.text, "A", 1, 100, NULL) == VFX_ERR_ARG);
  CHECK(screen.count == 0);
}

static void every_result_has_its_text(void) {
  static const int RESULTS[] = {VFX_OK,        VFX_MISSING,   VFX_STOPPED,    VFX_ERR_ARG,
                                VFX_ERR_READ,  VFX_ERR_SHORT, VFX_ERR_MAGIC,  VFX_ERR_TYPE,
                                VFX_ERR_SIZE,  VFX_ERR_AREA,  VFX_ERR_VERSION, VFX_ERR_BUFFER};
  static const int UNKNOWN[] = {3, 100, -9, -11, -1000};
  const char *unknown = vfx_strerror(-9);
  unsigned i, j;
  CHECK(strcmp(vfx_strerror(VFX_ERR_READ), "read failed") == 0);
  for (i = 0; i < sizeof RESULTS / sizeof RESULTS[0]; ++i) {
    check_case("result %d", RESULTS[i]);
    CHECK(vfx_strerror(RESULTS[i]) != NULL && vfx_strerror(RESULTS[i])[0] != '\0');
    CHECK(strcmp(vfx_strerror(RESULTS[i]), unknown) != 0);
    for (j = 0; j < i; ++j) CHECK(strcmp(vfx_strerror(RESULTS[i]), vfx_strerror(RESULTS[j])) != 0);
  }
  for (i = 0; i < sizeof UNKNOWN / sizeof UNKNOWN[0]; ++i) {
    check_case("result %d", UNKNOWN[i]);
    CHECK(strcmp(vfx_strerror(UNKNOWN[i]), "unknown result") == 0);
  }
}

const struct test text_tests[] = {
    {"Text.DrawsALineThroughThePairAndItsMap", draws_a_line_through_the_pair_and_its_map},
    {"Text.TheMapHoldsWhatThePairHolds", the_map_holds_what_the_pair_holds},
    {"Text.StandInsForWhatNeitherFontHas", stand_ins_for_what_neither_font_has},
    {"Text.ARefusedGlyphEndsTheText", a_refused_glyph_ends_the_text},
    {"Text.TheMeasureIsWhatTheDrawTakes", the_measure_is_what_the_draw_takes},
    {"Text.InitChecksItsFontsAndBuffer", init_checks_its_fonts_and_buffer},
    {"Text.FontsKeyedByUnicodeNeedNoMap", fonts_keyed_by_unicode_need_no_map},
    {"Text.FaultsAreResults", faults_are_results},
    {"Text.NullPointersAreRefused", null_pointers_are_refused},
    {"Text.EveryResultHasItsText", every_result_has_its_text},
};
const unsigned text_test_count = sizeof text_tests / sizeof text_tests[0];
