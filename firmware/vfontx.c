/* vfontx: FONTX2 fonts and maps read from memory or through a callback, UTF-8
 * decoded, text laid out and drawn through a pair of fonts. vfontx.h lays
 * out the bytes and gives the switches (VFX_NO_*) that leave parts out.
 *
 * SPDX-License-Identifier: MIT
 * Copyright (c) 2027 the vindrel developers
 *
 * Every read goes through get_view(), which refuses any range that ends
 * past the length the font or map was opened with, so no byte of the input,
 * then or later, can make the reader read outside it. Every open clears its
 * struct first and again when it fails, and every function refuses a
 * cleared one, so a failed open leaves nothing a lookup could trust. */
#include "vfontx.h"

#include <string.h>

/* $Header: firmware/vfontx.c 3.0 $
 * $Revision: 3.0 $ */

#define FONT_HEADER_BYTES 17u
#define AREA_BYTES 4u
#define MAP_HEADER_BYTES 16u
#define MAP_VERSION 2u
#define PAGE_ENTRY_BYTES 4u
#define BITMAP_BYTES 32u
#define CODE_BYTES 2u
/* Area records read at a time through the callback. */
#define AREAS_A_READ 8u

/* A 16-bit value, least-significant byte first; a macro, so that the walks
 * of a lookup decode it in place at every optimisation level. */
#define LE16(bytes) ((uint16_t)((bytes)[0] | (unsigned)(bytes)[1] << 8))

static uint16_t get_le16(const unsigned char *bytes) { return LE16(bytes); }

static uint32_t get_le32(const unsigned char *bytes) {
  return get_le16(bytes) | (uint32_t)get_le16(bytes + 2) << 16;
}

/* Functions kept apart where the compiler allows. */
#if defined(__GNUC__)
#define VFX_NOINLINE __attribute__((noinline))
#else
#define VFX_NOINLINE
#endif

/* Sets `*view` to the `length` bytes at `offset` of the source: in place in
 * memory, or read by the callback into `buffer`. */
static int get_view(const vfx_source *source, uint32_t offset, unsigned char *buffer,
                    size_t length, const unsigned char **view) {
  if (offset > source->length || length > source->length - offset) return VFX_ERR_SHORT;
#ifndef VFX_NO_CALLBACK
  if (source->data == NULL) {
    if (source->read(source->context, source->base + offset, buffer, length) != 0)
      return VFX_ERR_READ;
    *view = buffer;
    return VFX_OK;
  }
#else
  (void)buffer;
#endif
  *view = source->data + offset;
  return VFX_OK;
}

#ifndef VFX_NO_CALLBACK
/* Whether `length` bytes from `base` on stay below the address 2^32. */
static int fits_addresses(uint32_t base, uint32_t length) {
  return base == 0 || length <= (uint32_t)0 - base;
}
#endif

static uint32_t get_data_offset(const vfx_font *font) {
  return font->type == 0 ? FONT_HEADER_BYTES : FONT_HEADER_BYTES + 1 + AREA_BYTES * font->areas;
}

/* The glyphs of an area: none in an empty one, its end one below its start;
 * 65536 in an area of the codes 0000 to FFFF. (Of an area starting further
 * above its end, which no open lets pass, a number past any font's glyphs,
 * which the lookup then refuses.) */
static uint32_t get_area_glyphs(uint16_t start, uint16_t end) {
  return (uint32_t)end + 1u - start;
}

/* Hands the areas of a double-byte font to `visit` in table order, with the
 * number of the first glyph of each, reading the table in place or through
 * the callback a few records at a time. Stops at the first result of
 * `visit` other than VFX_MISSING and returns it; VFX_MISSING after the
 * last area. */
typedef int (*visit_fn)(void *state, uint16_t start, uint16_t end, uint32_t first);

static int walk_areas(const vfx_font *font, visit_fn visit, void *state) {
  unsigned char records[AREA_BYTES * AREAS_A_READ];
  const unsigned char *record = records;
  uint32_t first = 0;
  uint16_t start, end;
  unsigned i, held = 0;
  int result;
  for (i = 0; i < font->areas; ++i, --held, record += AREA_BYTES) {
    if (held == 0) {
      held = font->areas - i < AREAS_A_READ ? font->areas - i : AREAS_A_READ;
      result = get_view(&font->source, FONT_HEADER_BYTES + 1 + AREA_BYTES * i, records,
                        AREA_BYTES * held, &record);
      if (result != VFX_OK) return result;
    }
    start = get_le16(record);
    end = get_le16(record + 2);
    result = visit(state, start, end, first);
    if (result != VFX_MISSING) return result;
    first += get_area_glyphs(start, end);
  }
  return VFX_MISSING;
}

/* What the open learns of the table. */
struct table_check {
  vfx_area *index;        /* NULL: no index to fill */
  unsigned entries;       /* areas that hold glyphs so far */
  uint16_t last_start;
  uint32_t glyphs;        /* in all areas */
};

static int check_area(void *state, uint16_t start, uint16_t end, uint32_t first) {
  struct table_check *check = (struct table_check *)state;
  vfx_area *area;
  if ((uint32_t)end + 1u == start) return VFX_MISSING;
  if (start > end || (check->entries > 0 && start < check->last_start)) return VFX_ERR_AREA;
  check->last_start = start;
  check->glyphs = first + get_area_glyphs(start, end);
  if (check->index != NULL) {
    area = &check->index[check->entries];
    area->start = start;
    area->end = end;
    area->first = (uint16_t)first;
    area->first_high = (uint8_t)(first >> 16);
    /* The entry that reaches the highest code so far: an area before this
     * one may reach over it. */
    area->reach = (uint8_t)check->entries;
    if (check->entries > 0 && check->index[area[-1].reach].end > end) area->reach = area[-1].reach;
  }
  ++check->entries;
  return VFX_MISSING;
}

#ifndef VFX_NO_LEAD_TABLE
/* Writes the table by high byte after the index's entries: for each byte h,
 * how many entries start below the code h * 256. */
static void put_leads(const vfx_font *font) {
  uint8_t *leads = (uint8_t *)&font->index[font->indexed];
  unsigned high, below = 0;
  for (high = 0; high < 256; ++high) {
    while (below < font->indexed && font->index[below].start < high << 8) ++below;
    leads[high] = (uint8_t)below;
  }
}
#endif

/* Reads and checks the area table of a double-byte font, and fills the
 * index where there is room for it; sets `*glyphs` to the glyphs it holds. */
static int open_table(vfx_font *font, vfx_area *index, unsigned entries, uint32_t *glyphs) {
  unsigned char count[1];
  const unsigned char *view;
  struct table_check check;
  int result = get_view(&font->source, FONT_HEADER_BYTES, count, 1, &view);
  if (result != VFX_OK) return result;
  font->areas = view[0];
  if (FONT_HEADER_BYTES + 1 + AREA_BYTES * font->areas > font->source.length) return VFX_ERR_SHORT;
  check.index = entries >= font->areas ? index : NULL;
  check.entries = 0;
  check.last_start = 0;
  check.glyphs = 0;
  result = walk_areas(font, check_area, &check);
  if (result != VFX_MISSING) return result;
  *glyphs = check.glyphs;
  if (check.index != NULL) {
    font->index = check.index;
    font->indexed = (uint8_t)check.entries;
#ifndef VFX_NO_LEAD_TABLE
    if (entries >= check.entries + VFX_LEAD_ENTRIES) {
      put_leads(font);
      font->leads = 1;
    }
#endif
  }
  return VFX_OK;
}

/* Reads and checks a font whose source is set, the rest zero. */
static int read_font(vfx_font *font, vfx_area *index, unsigned entries) {
  unsigned char bytes[FONT_HEADER_BYTES];
  const unsigned char *header;
  uint32_t glyphs = 256;
  int result = get_view(&font->source, 0, bytes, FONT_HEADER_BYTES, &header);
  if (result != VFX_OK) return result;
  if (memcmp(header, "FONTX2", 6) != 0) return VFX_ERR_MAGIC;
  if (header[16] > 1) return VFX_ERR_TYPE;
  if (header[14] == 0 || header[14] > VFX_MAX_DOTS || header[15] == 0 ||
      header[15] > VFX_MAX_DOTS)
    return VFX_ERR_SIZE;
  font->width = header[14];
  font->height = header[15];
  font->type = header[16];
  if (font->type == 1) {
    result = open_table(font, index, entries, &glyphs);
    if (result != VFX_OK) return result;
  }
  /* The table lies inside the length, so the data offset does too. */
  font->glyph_bytes = (uint16_t)((font->width + 7u) / 8u * font->height);
  font->room = (font->source.length - get_data_offset(font)) / font->glyph_bytes;
  return glyphs > font->room ? VFX_ERR_SHORT : VFX_OK;
}

/* The same, the font cleared again when it fails: one function, which both
 * opens call. */
static VFX_NOINLINE int open_font(vfx_font *font, vfx_area *index, unsigned entries) {
  int result = read_font(font, index, entries);
  if (result != VFX_OK) memset(font, 0, sizeof *font);
  return result;
}

int vfx_open_memory(vfx_font *font, const void *data, uint32_t length, vfx_area *index,
                    unsigned entries) {
  if (font == NULL) return VFX_ERR_ARG;
  memset(font, 0, sizeof *font);
  if (data == NULL) return VFX_ERR_ARG;
  font->source.data = (const unsigned char *)data;
  font->source.length = length;
  return open_font(font, index, entries);
}

#ifndef VFX_NO_CALLBACK
int vfx_open_read(vfx_font *font, vfx_read_fn read, void *context, uint32_t base,
                  uint32_t length, vfx_area *index, unsigned entries) {
  if (font == NULL) return VFX_ERR_ARG;
  memset(font, 0, sizeof *font);
  if (read == NULL || !fits_addresses(base, length)) return VFX_ERR_ARG;
  font->source.read = read;
  font->source.context = context;
  font->source.base = base;
  font->source.length = length;
  return open_font(font, index, entries);
}
#endif

/* The glyph number of `code` by the index: the last entry that starts at or
 * below the code holds it, or else the entry before that reaches highest
 * does, or none does. */
static int find_indexed(const vfx_font *font, uint16_t code, uint32_t *glyph) {
  const vfx_area *index = font->index;
  const vfx_area *area;
  unsigned base = 0, count = font->indexed, half;
#ifndef VFX_NO_LEAD_TABLE
  /* The entries below the code's high byte start below the code, those from
   * the next high byte on above it: the one sought is the last of the first
   * or one of those between. */
  if (font->leads) {
    const uint8_t *leads = (const uint8_t *)(index + count);
    unsigned high = code >> 8;
    base = leads[high] > 0 ? leads[high] - 1u : 0;
    count = (high < 255 ? leads[high + 1] : count) - base;
  }
#endif
  if (count == 0 || code < index[base].start) return VFX_MISSING;
  while (count > 1) {
    half = count / 2;
    base = index[base + half].start <= code ? base + half : base;
    count -= half;
  }
  area = &index[base];
  if (code > area->end) area = &index[area->reach];
  if (code > area->end) return VFX_MISSING;
  *glyph = (area->first | (uint32_t)area->first_high << 16) + (uint32_t)(code - area->start);
  return VFX_OK;
}

#ifndef VFX_NO_CALLBACK
/* The glyph number of a code, walking the table: the first area that holds
 * it. */
struct code_search {
  uint16_t code;
  uint32_t glyph;
};

static int match_code(void *state, uint16_t start, uint16_t end, uint32_t first) {
  struct code_search *search = (struct code_search *)state;
  if (search->code < start || search->code > end) return VFX_MISSING;
  search->glyph = first + (uint32_t)(search->code - start);
  return VFX_OK;
}
#endif

/* The same in a memory font, in one pass over its table as it is now: the
 * glyph number, or NO_GLYPH. */
#define NO_GLYPH 0xFFFFFFFFu

static uint32_t find_in_memory(const unsigned char *table, unsigned areas, uint32_t code) {
  /* The glyphs before the code's area, summed in two halves, the areas
   * at even places and at odd ones: two sums that do not wait on each
   * other, each added to once a turn of two areas. */
  uint32_t even = 0, odd = 0, start, end;
  /* The areas before the code's end below it, so that test first. An
   * empty area holds no glyph, as get_area_glyphs() counts. */
  for (; areas >= 2; areas -= 2, table += 2 * AREA_BYTES) {
    start = LE16(table);
    end = LE16(table + 2);
    if (code <= end && code >= start) return even + odd + (code - start);
    even += end + 1u - start;
    start = LE16(table + AREA_BYTES);
    end = LE16(table + AREA_BYTES + 2);
    if (code <= end && code >= start) return even + odd + (code - start);
    odd += end + 1u - start;
  }
  if (areas != 0) {
    start = LE16(table);
    end = LE16(table + 2);
    if (code <= end && code >= start) return even + odd + (code - start);
  }
  return NO_GLYPH;
}

/* The offset of glyph number `glyph` into `*offset`, checked against the
 * font's length: a table read now may not be the one checked at open. */
static int put_offset(const vfx_font *font, uint32_t glyph, uint32_t *offset) {
  if (glyph >= font->room) return VFX_ERR_SHORT;
  *offset = get_data_offset(font) + glyph * font->glyph_bytes;
  return VFX_OK;
}

/* The two walks in functions of their own, which vfx_find() hands the
 * lookup on to: each keeps the registers and stack it needs to itself,
 * where one function of all the ways would save and restore the most any
 * of them needs on every lookup, the indexed ones too (the sums of a walk
 * cost an AVR eight registers). */
static VFX_NOINLINE int find_in_place(const vfx_font *font, uint16_t code, uint32_t *offset) {
  uint32_t glyph = find_in_memory(font->source.data + FONT_HEADER_BYTES + 1, font->areas, code);
  return glyph == NO_GLYPH ? VFX_MISSING : put_offset(font, glyph, offset);
}

#ifndef VFX_NO_CALLBACK
static VFX_NOINLINE int find_by_reading(const vfx_font *font, uint16_t code, uint32_t *offset) {
  struct code_search search;
  int result;
  search.code = code;
  search.glyph = 0;
  result = walk_areas(font, match_code, &search);
  return result == VFX_OK ? put_offset(font, search.glyph, offset) : result;
}
#endif

int vfx_find(const vfx_font *font, uint16_t code, uint32_t *offset) {
  uint32_t glyph;
  int result;
  if (font == NULL || offset == NULL || font->glyph_bytes == 0) return VFX_ERR_ARG;
  /* The open gives an index to a double-byte font only, and lookups with
   * one are the most common: that is asked first. */
  if (font->index != NULL) {
    result = find_indexed(font, code, &glyph);
    if (result != VFX_OK) return result;
  } else if (font->type == 0) {
    if (code > 0xFF) return VFX_MISSING;
    glyph = code;
#ifndef VFX_NO_CALLBACK
  } else if (font->source.data == NULL) {
    return find_by_reading(font, code, offset);
#endif
  } else {
    return find_in_place(font, code, offset);
  }
  return put_offset(font, glyph, offset);
}

int vfx_glyph(const vfx_font *font, uint16_t code, const unsigned char **glyph,
              unsigned char *buffer, size_t size) {
  uint32_t offset = 0;
  int result;
  if (glyph == NULL) return VFX_ERR_ARG;
  result = vfx_find(font, code, &offset);
  if (result != VFX_OK) return result;
  /* The offset lies within the length: a memory font's glyph is in place. */
  if (font->source.data != NULL) {
    *glyph = font->source.data + offset;
    return VFX_OK;
  }
#ifndef VFX_NO_CALLBACK
  if (buffer == NULL || size < font->glyph_bytes) return VFX_ERR_BUFFER;
  return get_view(&font->source, offset, buffer, font->glyph_bytes, glyph);
#else
  (void)buffer, (void)size;
  return VFX_ERR_ARG;
#endif
}

uint32_t vfx_utf8_next(const char **text, const char *end) {
  const unsigned char *at, *stop = (const unsigned char *)end;
  unsigned char low = 0x80, high = 0xBF;
  unsigned more;
  uint32_t c;
  if (text == NULL || *text == NULL) return VFX_END;
  at = (const unsigned char *)*text;
  if (at >= stop) return VFX_END;
  c = *at++;
  if (c < 0x80) {
    more = 0;
  } else if (c >= 0xC2 && c <= 0xDF) {
    more = 1;
    c &= 0x1F;
  } else if (c >= 0xE0 && c <= 0xEF) {
    /* E0 would be overlong below A0, ED a surrogate from A0 on. */
    more = 2;
    c &= 0x0F;
    if (c == 0x0) low = 0xA0;
    if (c == 0xD) high = 0x9F;
  } else if (c >= 0xF0 && c <= 0xF4) {
    /* F0 would be overlong below 90, F4 above U+10FFFF from 90 on. */
    more = 3;
    c &= 0x07;
    if (c == 0) low = 0x90;
    if (c == 4) high = 0x8F;
  } else {
    c = VFX_REPLACEMENT;
    more = 0;
  }
  /* A byte that cannot go on the sequence ends it, and starts the next. */
  for (; more > 0; --more) {
    if (at >= stop || *at < low || *at > high) {
      c = VFX_REPLACEMENT;
      break;
    }
    c = c << 6 | (*at++ & 0x3Fu);
    low = 0x80;
    high = 0xBF;
  }
  *text = (const char *)at;
  return c;
}

static int open_map(vfx_map *map) {
  unsigned char bytes[MAP_HEADER_BYTES];
  const unsigned char *header;
  int result = get_view(&map->source, 0, bytes, MAP_HEADER_BYTES, &header);
  if (result != VFX_OK) return result;
  if (memcmp(header, "FXMP", 4) != 0) return VFX_ERR_MAGIC;
  if (get_le16(header + 4) != MAP_VERSION) return VFX_ERR_VERSION;
  map->pages = get_le16(header + 6);
  if (map->pages > (map->source.length - MAP_HEADER_BYTES) / PAGE_ENTRY_BYTES) return VFX_ERR_SHORT;
  return VFX_OK;
}

/* Opens a map whose source is set, the rest zero; a failed open clears it
 * again. */
static VFX_NOINLINE int start_map(vfx_map *map) {
  int result = open_map(map);
  if (result != VFX_OK) memset(map, 0, sizeof *map);
  return result;
}

int vfx_map_open_memory(vfx_map *map, const void *data, uint32_t length) {
  if (map == NULL) return VFX_ERR_ARG;
  memset(map, 0, sizeof *map);
  if (data == NULL) return VFX_ERR_ARG;
  map->source.data = (const unsigned char *)data;
  map->source.length = length;
  return start_map(map);
}

#ifndef VFX_NO_CALLBACK
int vfx_map_open_read(vfx_map *map, vfx_read_fn read, void *context, uint32_t base,
                      uint32_t length) {
  if (map == NULL) return VFX_ERR_ARG;
  memset(map, 0, sizeof *map);
  if (read == NULL || !fits_addresses(base, length)) return VFX_ERR_ARG;
  map->source.read = read;
  map->source.context = context;
  map->source.base = base;
  map->source.length = length;
  return start_map(map);
}
#endif

/* The bits of a page's bitmap below bit `bit`: the codes stored before its
 * code. Four bytes at a time, their bits summed in place as a word's: in
 * pairs, fours, then bytes, which hold at most 8 * 8 in all, added up once
 * at the end. The order of a whole word's bytes is no matter to its count. */
static unsigned count_below(const unsigned char *bitmap, unsigned bit) {
  uint32_t sums = 0, word;
  unsigned words = bit / 32 + 1, i;
  for (i = 0; i < words; ++i, bitmap += 4) {
    word = get_le32(bitmap);
    if (i + 1 == words) word &= ((uint32_t)1 << bit % 32) - 1u;
    word -= word >> 1 & 0x55555555u;
    word = (word & 0x33333333u) + (word >> 2 & 0x33333333u);
    sums += (word + (word >> 4)) & 0x0F0F0F0Fu;
  }
  return (unsigned)((sums * 0x01010101u) >> 24);
}

/* The code at `rank` of the page whose record is at `record`: its bitmap is
 * read, and the code after it. */
static int get_page_code(const vfx_map *map, uint32_t record, unsigned bit, uint16_t *code) {
  unsigned char bytes[BITMAP_BYTES];
  const unsigned char *view;
  unsigned rank;
  int result = get_view(&map->source, record, bytes, BITMAP_BYTES, &view);
  if (result != VFX_OK) return result;
  if (((unsigned)view[bit / 8] >> (bit % 8) & 1u) == 0) return VFX_MISSING;
  rank = count_below(view, bit);
  if (record > UINT32_MAX - BITMAP_BYTES - CODE_BYTES * rank) return VFX_ERR_SHORT;
  result = get_view(&map->source, record + BITMAP_BYTES + CODE_BYTES * rank, bytes, CODE_BYTES,
                    &view);
  if (result != VFX_OK) return result;
  *code = get_le16(view);
  return VFX_OK;
}

int vfx_map_code(const vfx_map *map, uint32_t code_point, uint16_t *code) {
  unsigned char bytes[PAGE_ENTRY_BYTES];
  const unsigned char *view;
  uint32_t page = code_point >> 8, record;
  int result;
  if (code == NULL) return VFX_ERR_ARG;
  if (map == NULL) {
    if (code_point > 0xFFFF) return VFX_MISSING;
    *code = (uint16_t)code_point;
    return VFX_OK;
  }
  if (map->source.length == 0) return VFX_ERR_ARG;
  if (page >= map->pages) return VFX_MISSING;
  /* The open found the page table within the length. */
  if (map->source.data != NULL) {
    view = map->source.data + MAP_HEADER_BYTES + PAGE_ENTRY_BYTES * page;
  } else {
    result = get_view(&map->source, MAP_HEADER_BYTES + PAGE_ENTRY_BYTES * page, bytes,
                      PAGE_ENTRY_BYTES, &view);
    if (result != VFX_OK) return result;
  }
  record = get_le32(view);
  if (record == 0) return VFX_MISSING;
  return get_page_code(map, record, code_point & 0xFFu, code);
}

/* The texts of vfx_strerror, one after another, in the order of MESSAGE_OF:
 * an array of its own, which a link that never calls it drops (on an AVR,
 * where constants take RAM, 160 bytes of it). */
static const char MESSAGES[] =
    "no fault\0"
    "not there\0"
    "stopped\0"
    "null pointer, not open, or past 2^32\0"
    "read failed\0"
    "ends past its length\0"
    "not a font or map\0"
    "bad code type\0"
    "bad glyph size\0"
    "bad area\0"
    "map of another version\0"
    "buffer too small\0"
    "unknown result\0";

const char *vfx_strerror(int result) {
  /* The results from VFX_STOPPED down to VFX_ERR_BUFFER, each its text's
   * place among MESSAGES; -9 is none. */
  static const uint8_t MESSAGE_OF[] = {2, 1, 0, 3, 4, 5, 6, 7, 8, 9, 10, 12, 11};
  const char *message = MESSAGES;
  unsigned skip = result > VFX_STOPPED || result < VFX_ERR_BUFFER
                      ? 12u
                      : MESSAGE_OF[VFX_STOPPED - result];
  while (skip-- > 0) message += strlen(message) + 1;
  return message;
}

#ifndef VFX_NO_TEXT
/* The font of `code`: codes below 100 are the half-width font's. */
static const vfx_font *get_text_font(const vfx_text *text, uint32_t code) {
  if (code < 0x100) return text->half != NULL ? text->half : text->full;
  return text->full != NULL ? text->full : text->half;
}

/* Whether `font` is NULL or open. */
static int is_text_font(const vfx_font *font) { return font == NULL || font->glyph_bytes != 0; }

int vfx_text_init(vfx_text *text, const vfx_font *half, const vfx_font *full,
                  const vfx_map *map, unsigned char *buffer, size_t size) {
  uint16_t need = 0;
  if (text == NULL) return VFX_ERR_ARG;
  text->half = half;
  text->full = full;
  text->map = map;
  text->buffer = buffer;
  text->buffer_size = size;
  text->stand_in = 0;
  text->has_stand_in = 0;
  if ((half == NULL && full == NULL) || !is_text_font(half) || !is_text_font(full) ||
      (map != NULL && map->source.length == 0))
    return VFX_ERR_ARG;
  if (half != NULL) need = half->glyph_bytes;
  if (full != NULL && full->glyph_bytes > need) need = full->glyph_bytes;
  return buffer == NULL || size < need ? VFX_ERR_BUFFER : VFX_OK;
}

/* Where a character's glyph is: at `offset` of `font`, or a box of its cell. */
struct choice {
  const vfx_font *font;
  uint32_t offset;
  uint8_t box;
};

/* The glyph of font code `code` in the text's pair. */
static int find_text_code(const vfx_text *text, uint32_t code, struct choice *choice) {
  choice->font = get_text_font(text, code);
  choice->box = 0;
  if (choice->font == NULL) return VFX_ERR_ARG;
  if (code > 0xFFFF) return VFX_MISSING;
  return vfx_find(choice->font, (uint16_t)code, &choice->offset);
}

/* The glyph of `code_point`: its own (VFX_OK), else the stand-in's, else a
 * box of the cell its code or code point would have had (VFX_MISSING). */
static int choose_text_glyph(const vfx_text *text, uint32_t code_point, struct choice *choice) {
  uint16_t code = 0;
  uint32_t cell = code_point;
  int result = vfx_map_code(text->map, code_point, &code);
  if (result < 0) return result;
  if (result == VFX_OK) {
    result = find_text_code(text, code, choice);
    if (result != VFX_MISSING) return result;
    cell = code;
  }
  if (text->has_stand_in) {
    result = find_text_code(text, text->stand_in, choice);
    if (result != VFX_MISSING) return result == VFX_OK ? VFX_MISSING : result;
  }
  choice->font = get_text_font(text, cell);
  choice->box = 1;
  return choice->font != NULL ? VFX_MISSING : VFX_ERR_ARG;
}

int vfx_text_set_default(vfx_text *text, const char *character) {
  struct choice choice;
  const char *end = character;
  uint32_t code_point;
  uint16_t code = 0;
  int result;
  if (text == NULL) return VFX_ERR_ARG;
  text->has_stand_in = 0;
  if (character == NULL) return VFX_OK;
  while (end - character < 4 && *end != '\0') ++end;
  code_point = vfx_utf8_next(&character, end);
  result = vfx_map_code(text->map, code_point, &code);
  if (result != VFX_OK) return result;
  result = find_text_code(text, code, &choice);
  if (result != VFX_OK) return result;
  text->stand_in = code;
  text->has_stand_in = 1;
  return VFX_OK;
}

/* Paints a box one dot short of the cell's right and bottom edges, so that
 * boxes side by side stay apart, into `glyph`. */
static void paint_text_box(unsigned char *glyph, const vfx_font *font) {
  unsigned row_bytes = (font->width + 7u) / 8u, x, y;
  unsigned right = font->width > 2 ? font->width - 2u : font->width - 1u;
  unsigned bottom = font->height > 2 ? font->height - 2u : font->height - 1u;
  memset(glyph, 0, font->glyph_bytes);
  for (y = 0; y <= bottom; ++y)
    for (x = 0; x <= right; ++x)
      if (y == 0 || y == bottom || x == 0 || x == right)
        glyph[y * row_bytes + x / 8] =
            (unsigned char)(glyph[y * row_bytes + x / 8] | 0x80u >> (x % 8));
}

/* Draws the chosen glyph as `cell`, whose code point, place and missing
 * mark are set. */
static int draw_choice(const vfx_text *text, const struct choice *choice, vfx_cell *cell,
                       vfx_draw_fn draw, void *context) {
  const vfx_font *font = choice->font;
  int result;
  cell->width = font->width;
  cell->height = font->height;
  if ((choice->box || font->source.data == NULL) &&
      (text->buffer == NULL || text->buffer_size < font->glyph_bytes))
    return VFX_ERR_BUFFER;
  if (choice->box) {
    paint_text_box(text->buffer, font);
    cell->glyph = text->buffer;
  } else {
    result = get_view(&font->source, choice->offset, text->buffer, font->glyph_bytes,
                      &cell->glyph);
    if (result != VFX_OK) return result;
  }
  return draw(context, cell) == 0 ? VFX_OK : VFX_STOPPED;
}

int vfx_draw_char(const vfx_text *text, uint32_t code_point, int x, int y, vfx_draw_fn draw,
                  void *context) {
  struct choice choice;
  vfx_cell cell;
  int result, drawn;
  if (text == NULL || draw == NULL) return VFX_ERR_ARG;
  result = choose_text_glyph(text, code_point, &choice);
  if (result < 0) return result;
  cell.code_point = code_point;
  cell.x = x;
  cell.y = y;
  cell.missing = result == VFX_MISSING;
  drawn = draw_choice(text, &choice, &cell, draw, context);
  return drawn != VFX_OK ? drawn : result;
}

/* Takes the characters of a text that fit `max_width` into `*run`, drawing
 * each through `draw` from x, y on unless `draw` is NULL. */
static int take_text(const vfx_text *text, const char *utf8, size_t length, unsigned max_width,
                     int x, int y, vfx_draw_fn draw, void *context, vfx_run *run) {
  const char *next = utf8, *end = utf8 + length;
  struct choice choice;
  vfx_cell cell;
  int result, drawn;
  run->bytes = 0;
  run->width = 0;
  run->characters = 0;
  run->missing = 0;
  cell.y = y;
  while ((cell.code_point = vfx_utf8_next(&next, end)) != VFX_END) {
    result = choose_text_glyph(text, cell.code_point, &choice);
    if (result < 0) return result;
    if (choice.font->width > max_width - run->width) return VFX_STOPPED;
    if (draw != NULL) {
      cell.x = (int)((unsigned)x + run->width);
      cell.missing = result == VFX_MISSING;
      drawn = draw_choice(text, &choice, &cell, draw, context);
      if (drawn != VFX_OK) return drawn;
    }
    run->bytes = (size_t)(next - utf8);
    run->width += choice.font->width;
    ++run->characters;
    run->missing += result == VFX_MISSING;
  }
  return VFX_OK;
}

int vfx_measure_text(const vfx_text *text, const char *utf8, size_t length, unsigned max_width,
                     vfx_run *run) {
  if (text == NULL || utf8 == NULL || run == NULL) return VFX_ERR_ARG;
  return take_text(text, utf8, length, max_width, 0, 0, NULL, NULL, run);
}

int vfx_draw_text(const vfx_text *text, const char *utf8, size_t length, int x, int y,
                  vfx_draw_fn draw, void *context, vfx_run *run) {
  vfx_run own;
  if (run == NULL) run = &own;
  if (text == NULL || utf8 == NULL || draw == NULL) return VFX_ERR_ARG;
  /* The pen stops at the widest line an unsigned holds (65535 dots on an
   * AVR), far past any display. */
  return take_text(text, utf8, length, (unsigned)-1, x, y, draw, context, run);
}
#endif /* VFX_NO_TEXT */
