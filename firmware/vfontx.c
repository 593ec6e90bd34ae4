/* vfontx: FONTX2 fonts and maps read from memory or through a callback, UTF-8
 * decoded, text drawn through a pair of fonts. vfontx.h lays out the bytes.
 *
 * Every read goes through get_bytes(), which refuses any range that ends
 * past the length the font or map was opened with, so no byte of the input,
 * then or later, can make the reader read outside it. */
#include "vfontx.h"

#include <string.h>

/* $Header: firmware/vfontx.c 2.1 $
 * $Revision: 2.1 $ */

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

/* Reads `length` bytes at `offset` of `limit` bytes held at `data` or read
 * by `read` from `base` on. */
static int get_bytes(const unsigned char *data, vfx_read_fn read, void *context, uint32_t base,
                     uint32_t limit, uint32_t offset, void *buffer, size_t length) {
  if (offset > limit || length > limit - offset) return VFX_ERR_SHORT;
  if (data != NULL) {
    memcpy(buffer, data + offset, length);
    return VFX_OK;
  }
  return read(context, base + offset, buffer, length) == 0 ? VFX_OK : VFX_ERR_READ;
}

static int get_font_bytes(const vfx_font *font, uint32_t offset, void *buffer, size_t length) {
  return get_bytes(font->data, font->read, font->context, font->base, font->length, offset,
                   buffer, length);
}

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
      if (font->data != NULL) {
        record = font->data + FONT_HEADER_BYTES + 1 + AREA_BYTES * i;
      } else {
        result = get_font_bytes(font, FONT_HEADER_BYTES + 1 + AREA_BYTES * i, records,
                                AREA_BYTES * held);
        if (result != VFX_OK) return result;
        record = records;
      }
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

/* Writes the table by high byte after the index's entries: for each byte h,
 * how many entries start below the code h * 256. */
static const uint8_t *put_leads(vfx_font *font) {
  uint8_t *leads = (uint8_t *)&font->index[font->indexed];
  unsigned high, below = 0;
  for (high = 0; high < 256; ++high) {
    while (below < font->indexed && font->index[below].start < high << 8) ++below;
    leads[high] = (uint8_t)below;
  }
  return leads;
}

static int open_font(vfx_font *font, vfx_area *index, unsigned entries) {
  unsigned char header[FONT_HEADER_BYTES + 1];
  struct table_check check;
  uint32_t glyphs = 256;
  int result = get_font_bytes(font, 0, header, FONT_HEADER_BYTES);
  if (result != VFX_OK) return result;
  if (memcmp(header, "FONTX2", 6) != 0) return VFX_ERR_MAGIC;
  if (header[16] > 1) return VFX_ERR_TYPE;
  if (header[14] == 0 || header[14] > VFX_MAX_DOTS || header[15] == 0 ||
      header[15] > VFX_MAX_DOTS)
    return VFX_ERR_SIZE;
  font->width = header[14];
  font->height = header[15];
  font->type = header[16];
  font->glyph_bytes = (uint16_t)((font->width + 7u) / 8u * font->height);
  font->areas = 0;
  font->index = NULL;
  font->leads = NULL;
  font->indexed = 0;
  if (font->type == 1) {
    result = get_font_bytes(font, FONT_HEADER_BYTES, header + FONT_HEADER_BYTES, 1);
    if (result != VFX_OK) return result;
    font->areas = header[FONT_HEADER_BYTES];
    if (FONT_HEADER_BYTES + 1 + AREA_BYTES * font->areas > font->length) return VFX_ERR_SHORT;
    check.index = entries >= font->areas ? index : NULL;
    check.entries = 0;
    check.last_start = 0;
    check.glyphs = 0;
    result = walk_areas(font, check_area, &check);
    if (result != VFX_MISSING) return result;
    glyphs = check.glyphs;
    if (check.index != NULL) {
      font->index = check.index;
      font->indexed = (uint8_t)check.entries;
      if (entries >= check.entries + VFX_LEAD_ENTRIES) font->leads = put_leads(font);
    }
  }
  /* The table lies inside the length, so the data offset does too. */
  font->room = (font->length - get_data_offset(font)) / font->glyph_bytes;
  return glyphs > font->room ? VFX_ERR_SHORT : VFX_OK;
}

int vfx_open_memory(vfx_font *font, const void *data, uint32_t length, vfx_area *index,
                    unsigned entries) {
  if (font == NULL || data == NULL) return VFX_ERR_ARG;
  font->data = (const unsigned char *)data;
  font->read = NULL;
  font->context = NULL;
  font->base = 0;
  font->length = length;
  return open_font(font, index, entries);
}

int vfx_open_read(vfx_font *font, vfx_read_fn read, void *context, uint32_t base,
                  uint32_t length, vfx_area *index, unsigned entries) {
  if (font == NULL || read == NULL) return VFX_ERR_ARG;
  font->data = NULL;
  font->read = read;
  font->context = context;
  font->base = base;
  font->length = length;
  return open_font(font, index, entries);
}

/* The glyph number of `code` by the index: the last entry that starts at or
 * below the code holds it, or else the entry before that reaches highest
 * does, or none does. */
static int find_indexed(const vfx_font *font, uint16_t code, uint32_t *glyph) {
  const vfx_area *index = font->index;
  const vfx_area *area;
  unsigned base = 0, count = font->indexed, half, high = code >> 8;
  /* The entries below the code's high byte start below the code, those from
   * the next high byte on above it: the one sought is the last of the first
   * or one of those between. */
  if (font->leads != NULL) {
    base = font->leads[high] > 0 ? font->leads[high] - 1u : 0;
    count = (high < 255 ? font->leads[high + 1] : count) - base;
  }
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
 * cost an AVR eight registers). Kept apart where the compiler allows. */
#if defined(__GNUC__)
#define VFX_NOINLINE __attribute__((noinline))
#else
#define VFX_NOINLINE
#endif

static VFX_NOINLINE int find_in_place(const vfx_font *font, uint16_t code, uint32_t *offset) {
  uint32_t glyph = find_in_memory(font->data + FONT_HEADER_BYTES + 1, font->areas, code);
  return glyph == NO_GLYPH ? VFX_MISSING : put_offset(font, glyph, offset);
}

static VFX_NOINLINE int find_by_reading(const vfx_font *font, uint16_t code, uint32_t *offset) {
  struct code_search search;
  int result;
  search.code = code;
  result = walk_areas(font, match_code, &search);
  return result == VFX_OK ? put_offset(font, search.glyph, offset) : result;
}

int vfx_find(const vfx_font *font, uint16_t code, uint32_t *offset) {
  uint32_t glyph;
  int result;
  /* The open gives an index to a double-byte font only, and lookups with
   * one are the most common: that is asked first. */
  if (font->index != NULL) {
    result = find_indexed(font, code, &glyph);
    if (result != VFX_OK) return result;
  } else if (font->type == 0) {
    if (code > 0xFF) return VFX_MISSING;
    glyph = code;
  } else if (font->data != NULL) {
    return find_in_place(font, code, offset);
  } else {
    return find_by_reading(font, code, offset);
  }
  return put_offset(font, glyph, offset);
}

int vfx_glyph(const vfx_font *font, uint16_t code, const unsigned char **glyph,
              unsigned char *buffer, size_t size) {
  uint32_t offset;
  int result = vfx_find(font, code, &offset);
  if (result != VFX_OK) return result;
  if (font->data != NULL) {
    *glyph = font->data + offset;
    return VFX_OK;
  }
  if (buffer == NULL || size < font->glyph_bytes) return VFX_ERR_BUFFER;
  result = get_font_bytes(font, offset, buffer, font->glyph_bytes);
  if (result == VFX_OK) *glyph = buffer;
  return result;
}

uint32_t vfx_utf8_next(const char **text, const char *end) {
  const unsigned char *at = (const unsigned char *)*text;
  const unsigned char *stop = (const unsigned char *)end;
  unsigned char low = 0x80, high = 0xBF;
  unsigned more;
  uint32_t c;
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

static int get_map_bytes(const vfx_map *map, uint32_t offset, void *buffer, size_t length) {
  return get_bytes(map->data, map->read, map->context, map->base, map->length, offset, buffer,
                   length);
}

static int open_map(vfx_map *map) {
  unsigned char header[MAP_HEADER_BYTES];
  int result = get_map_bytes(map, 0, header, MAP_HEADER_BYTES);
  if (result != VFX_OK) return result;
  if (memcmp(header, "FXMP", 4) != 0) return VFX_ERR_MAGIC;
  if (get_le16(header + 4) != MAP_VERSION) return VFX_ERR_VERSION;
  map->pages = get_le16(header + 6);
  if (map->pages > (map->length - MAP_HEADER_BYTES) / PAGE_ENTRY_BYTES) return VFX_ERR_SHORT;
  return VFX_OK;
}

int vfx_map_open_memory(vfx_map *map, const void *data, uint32_t length) {
  if (map == NULL || data == NULL) return VFX_ERR_ARG;
  map->data = (const unsigned char *)data;
  map->read = NULL;
  map->context = NULL;
  map->base = 0;
  map->length = length;
  return open_map(map);
}

int vfx_map_open_read(vfx_map *map, vfx_read_fn read, void *context, uint32_t base,
                      uint32_t length) {
  if (map == NULL || read == NULL) return VFX_ERR_ARG;
  map->data = NULL;
  map->read = read;
  map->context = context;
  map->base = base;
  map->length = length;
  return open_map(map);
}

/* Bits set in each value of four bits. */
static const unsigned char NIBBLE_BITS[16] = {0, 1, 1, 2, 1, 2, 2, 3, 1, 2, 2, 3, 2, 3, 3, 4};

int vfx_map_code(const vfx_map *map, uint32_t code_point, uint16_t *code) {
  unsigned char bytes[BITMAP_BYTES];
  uint32_t page = code_point >> 8, record;
  unsigned bit = code_point & 0xFFu, rank = 0, i, below;
  int result;
  if (map == NULL) {
    if (code_point > 0xFFFF) return VFX_MISSING;
    *code = (uint16_t)code_point;
    return VFX_OK;
  }
  if (page >= map->pages) return VFX_MISSING;
  result = get_map_bytes(map, MAP_HEADER_BYTES + PAGE_ENTRY_BYTES * page, bytes, PAGE_ENTRY_BYTES);
  if (result != VFX_OK) return result;
  record = get_le32(bytes);
  if (record == 0) return VFX_MISSING;
  result = get_map_bytes(map, record, bytes, BITMAP_BYTES);
  if (result != VFX_OK) return result;
  if ((bytes[bit / 8] >> (bit % 8) & 1u) == 0) return VFX_MISSING;
  for (i = 0; i < bit / 8; ++i) rank += NIBBLE_BITS[bytes[i] & 0xF] + NIBBLE_BITS[bytes[i] >> 4];
  below = bytes[bit / 8] & ((1u << (bit % 8)) - 1u);
  rank += NIBBLE_BITS[below & 0xF] + NIBBLE_BITS[below >> 4];
  if (record > UINT32_MAX - BITMAP_BYTES - CODE_BYTES * rank) return VFX_ERR_SHORT;
  result = get_map_bytes(map, record + BITMAP_BYTES + CODE_BYTES * rank, bytes, CODE_BYTES);
  if (result != VFX_OK) return result;
  *code = get_le16(bytes);
  return VFX_OK;
}

void vfx_text_init(vfx_text *text, const vfx_font *half, const vfx_font *full,
                     const vfx_map *map, unsigned char *buffer, size_t size) {
  text->half = half;
  text->full = full;
  text->map = map;
  text->default_code = VFX_BOX;
  text->buffer = buffer;
  text->buffer_size = size;
}

/* The font of `code`: codes below 100 are the half-width font's. */
static const vfx_font *get_text_font(const vfx_text *text, uint32_t code) {
  if (code < 0x100) return text->half != NULL ? text->half : text->full;
  return text->full != NULL ? text->full : text->half;
}

static int draw_code(const vfx_text *text, uint32_t code, vfx_draw_fn draw, void *context) {
  const vfx_font *font = get_text_font(text, code);
  const unsigned char *glyph;
  int result;
  if (font == NULL) return VFX_ERR_ARG;
  if (code > 0xFFFF) return VFX_MISSING;
  result = vfx_glyph(font, (uint16_t)code, &glyph, text->buffer, text->buffer_size);
  if (result != VFX_OK) return result;
  return draw(context, glyph, font->width, font->height) == 0 ? VFX_OK : VFX_STOPPED;
}

int vfx_draw_char(const vfx_text *text, uint32_t code_point, vfx_draw_fn draw,
                    void *context) {
  const vfx_font *font;
  uint16_t code;
  uint32_t cell = code_point;
  unsigned row_bytes, x, y, right, bottom;
  int result = vfx_map_code(text->map, code_point, &code);
  if (result < 0) return result;
  if (result == VFX_OK) {
    result = draw_code(text, code, draw, context);
    if (result != VFX_MISSING) return result;
    cell = code;
  }
  if (text->default_code >= 0) {
    result = draw_code(text, (uint32_t)text->default_code, draw, context);
    if (result != VFX_MISSING) return result == VFX_OK ? VFX_MISSING : result;
  }
  /* A box one dot short of the cell's right and bottom edges, so that boxes
   * side by side stay apart. */
  font = get_text_font(text, cell);
  if (font == NULL) return VFX_ERR_ARG;
  if (text->buffer == NULL || text->buffer_size < font->glyph_bytes) return VFX_ERR_BUFFER;
  row_bytes = (font->width + 7u) / 8u;
  right = font->width > 2 ? font->width - 2u : font->width - 1u;
  bottom = font->height > 2 ? font->height - 2u : font->height - 1u;
  memset(text->buffer, 0, font->glyph_bytes);
  for (y = 0; y <= bottom; ++y)
    for (x = 0; x <= right; ++x)
      if (y == 0 || y == bottom || x == 0 || x == right)
        text->buffer[y * row_bytes + x / 8] |= (unsigned char)(0x80u >> (x % 8));
  return draw(context, text->buffer, font->width, font->height) == 0 ? VFX_MISSING
                                                                     : VFX_STOPPED;
}

long vfx_draw_text(const vfx_text *text, const char *utf8, size_t length, vfx_draw_fn draw,
                     void *context) {
  const char *end = utf8 + length;
  long drawn = 0;
  uint32_t c;
  int result;
  while ((c = vfx_utf8_next(&utf8, end)) != VFX_END) {
    result = vfx_draw_char(text, c, draw, context);
    if (result < 0) return result;
    if (result == VFX_STOPPED) break;
    ++drawn;
  }
  return drawn;
}
