/* fontx: FONTX2 fonts and maps read from memory or through a callback, UTF-8
 * decoded, text drawn through a pair of fonts. fontx.h lays out the bytes.
 *
 * Every read goes through get_bytes(), which refuses any range that ends
 * past the length the font or map was opened with, so no byte of the input
 * can make the reader read outside it. */
#include "fontx.h"

#include <string.h>

#define FONTX_C_HEADER_KEYWORD "$Header: firmware/fontx.c 1.1 $"
#define FONTX_C_REVISION_KEYWORD "$Revision: 1.1 $"

/* The area count byte at offset 17 belongs to double-byte fonts alone, so it is left out here and
   added as + 1 wherever the area table is addressed. */
#define FONT_HEADER_BYTES 17u
#define AREA_BYTES 4u
#define MAP_HEADER_BYTES 16u
#define NARROW_ENTRY_BYTES 4u
#define WIDE_ENTRY_BYTES 6u

/* Puts the value together from single bytes, so neither the alignment of the data nor the byte
   order of the processor matters: E1 8C gives 0x8CE1. */
static uint16_t get_le16(const unsigned char *bytes) {
  return (uint16_t)(bytes[0] | (unsigned)bytes[1] << 8);
}

static uint32_t get_le32(const unsigned char *bytes) {
  return get_le16(bytes) | (uint32_t)get_le16(bytes + 2) << 16;
}

/* Reads `length` bytes at `offset` of `limit` bytes held at `data` or read
 * by `read`. */
static int get_bytes(const unsigned char *data, fontx_read_fn read, void *context, uint32_t limit,
                     uint32_t offset, void *buffer, size_t length) {
  /* Testing offset first keeps limit - offset from wrapping, and no sum is formed that could
     overflow. With limit 100 and offset 90, 10 bytes pass and 11 are refused. */
  if (offset > limit || length > limit - offset) return FONTX_ERR_SHORT;
  if (data != NULL) {
    memcpy(buffer, data + offset, length);
    return FONTX_OK;
  }
  /* Whatever nonzero value the callback returns becomes FONTX_ERR_READ; its own value is not
     passed on. */
  return read(context, offset, buffer, length) == 0 ? FONTX_OK : FONTX_ERR_READ;
}

static int get_font_bytes(const fontx_font *font, uint32_t offset, void *buffer, size_t length) {
  return get_bytes(font->data, font->read, font->context, font->length, offset, buffer, length);
}

/* The start and end code of area `i`. */
static int get_area(const fontx_font *font, unsigned i, uint16_t *start, uint16_t *end) {
  unsigned char record[AREA_BYTES];
  /* Records follow the count byte, so area 2 is at 17 + 1 + 4 * 2 = 26. On failure both outputs
     keep their old values. */
  int result = get_font_bytes(font, FONT_HEADER_BYTES + 1 + AREA_BYTES * i, record, AREA_BYTES);
  if (result != FONTX_OK) return result;
  *start = get_le16(record);
  *end = get_le16(record + 2);
  return FONTX_OK;
}

/* For a double-byte font this depends on font->areas, so it is right only once open_font() has
   stored the count: 3 areas put the glyphs at 18 + 12 = 30. */
static uint32_t get_data_offset(const fontx_font *font) {
  return font->type == 0 ? FONT_HEADER_BYTES : FONT_HEADER_BYTES + 1 + AREA_BYTES * font->areas;
}

/* The caller must have set data, read, context and length, which the reads below go through. A
   failure leaves the font partly filled in, so it must not be used for lookups. */
static int open_font(fontx_font *font, uint16_t *index, unsigned index_entries) {
  unsigned char header[FONT_HEADER_BYTES + 1];
  uint32_t glyphs = 256;
  uint16_t start, end, last_end = 0;
  unsigned i;
  int result = get_font_bytes(font, 0, header, FONT_HEADER_BYTES);
  if (result != FONTX_OK) return result;
  if (memcmp(header, "FONTX2", 6) != 0) return FONTX_ERR_MAGIC;
  if (header[16] > 1) return FONTX_ERR_TYPE;
  if (header[14] == 0 || header[14] > FONTX_MAX_DOTS || header[15] == 0 ||
      header[15] > FONTX_MAX_DOTS)
    return FONTX_ERR_SIZE;
  font->width = header[14];
  font->height = header[15];
  font->type = header[16];
  /* Rows are padded to whole bytes: 12 x 12 dots take 2 * 12 = 24 bytes. The size check above caps
     this at 8 * 64 = 512, so even 65536 glyphs come to 2^25 bytes and the 32-bit products do not
     overflow. */
  font->glyph_bytes = (uint16_t)((font->width + 7u) / 8u * font->height);
  font->areas = 0;
  font->index = NULL;
  if (font->type == 1) {
    result = get_font_bytes(font, FONT_HEADER_BYTES, header + FONT_HEADER_BYTES, 1);
    if (result != FONTX_OK) return result;
    /* An index with too little room is dropped whole instead of being filled in part; fontx_find()
       then adds up the areas itself. */
    if (index_entries < header[FONT_HEADER_BYTES]) index = NULL;
    /* From here glyphs is a running total: at each area it is the number of the area's first
       glyph, and after the loop the size of the whole table. */
    glyphs = 0;
    /* Ascending areas that do not overlap hold at most 65536 codes, so the
     * glyphs before any area fit 16 bits. */
    for (i = 0; i < header[FONT_HEADER_BYTES]; ++i) {
      result = get_area(font, i, &start, &end);
      if (result != FONTX_OK) return result;
      /* Equal codes are refused as well, so no code lies in two areas; an area may start right
         after the one before ends. The search by halves depends on this order. */
      if (start > end || (i > 0 && start <= last_end)) return FONTX_ERR_AREA;
      if (index != NULL) index[i] = (uint16_t)glyphs;
      /* One area can span 0000 to FFFF, which is 65536 codes, so the difference is widened before
         1 is added. */
      glyphs += (uint32_t)(end - start) + 1u;
      last_end = end;
    }
    /* Stored before the final length check, because get_data_offset() needs the count. */
    font->areas = header[FONT_HEADER_BYTES];
    font->index = index;
  }
  /* The table lies inside the length: the data offset does too. */
  if (glyphs * font->glyph_bytes > font->length - get_data_offset(font)) return FONTX_ERR_SHORT;
  return FONTX_OK;
}

/* Neither the font data nor the index is copied: both must stay in place and unchanged while the
   font is in use. A data pointer that is not NULL is what marks a memory font in the other
   functions. */
int fontx_open_memory(fontx_font *font, const void *data, uint32_t length, uint16_t *index,
                      unsigned index_entries) {
  if (font == NULL || data == NULL) return FONTX_ERR_ARG;
  font->data = (const unsigned char *)data;
  font->read = NULL;
  font->context = NULL;
  font->length = length;
  return open_font(font, index, index_entries);
}

int fontx_open_read(fontx_font *font, fontx_read_fn read, void *context, uint32_t length,
                    uint16_t *index, unsigned index_entries) {
  if (font == NULL || read == NULL) return FONTX_ERR_ARG;
  font->data = NULL;
  font->read = read;
  font->context = context;
  font->length = length;
  return open_font(font, index, index_entries);
}

/* The area that holds `code` in a memory font, as fontx_find() finds it:
 * the last that starts at or below the code, by halves, each step keeping
 * the half that holds it without a branch on the codes. The table is read
 * in place: it lies inside the length, as the open checked. */
static int find_in_memory(const fontx_font *font, uint16_t code, unsigned *area, uint16_t *start) {
  const unsigned char *table = font->data + FONT_HEADER_BYTES + 1;
  /* The area sought, if there is one, is among the count entries from base on. At least one area
     is needed, which fontx_find() checks before the call. */
  unsigned base = 0, count = font->areas, half;
  while (count > 1) {
    half = count / 2;
    base = get_le16(table + AREA_BYTES * (base + half)) <= code ? base + half : base;
    /* The count shrinks alike whichever half is kept: 5, 3, 2, 1. When an odd count drops its
       upper half, one entry known to start above the code stays in range, which does no harm as it
       fails the comparison again. */
    count -= half;
  }
  *area = base;
  *start = get_le16(table + AREA_BYTES * base);
  return code >= *start && code <= get_le16(table + AREA_BYTES * base + 2) ? FONTX_OK
                                                                          : FONTX_MISSING;
}

/* The same through the read callback. */
static int find_by_reading(const fontx_font *font, uint16_t code, unsigned *area,
                           uint16_t *start) {
  unsigned base = 0, count = font->areas, half;
  uint16_t end;
  int result;
  while (count > 1) {
    half = count / 2;
    result = get_area(font, base + half, start, &end);
    if (result != FONTX_OK) return result;
    base = *start <= code ? base + half : base;
    count -= half;
  }
  *area = base;
  /* The chosen area is read again, since start and end hold the last one probed, which may have
     been turned down. A code in a gap or below the first area fails the range test that follows. */
  result = get_area(font, base, start, &end);
  if (result != FONTX_OK) return result;
  return code >= *start && code <= end ? FONTX_OK : FONTX_MISSING;
}

/* Sets the offset only when it returns FONTX_OK. With areas 20-7F and A0-DF and 16-byte glyphs,
   code A1 has 96 glyphs before its area and is the second in it: 26 + (96 + 1) * 16 = 1578. */
int fontx_find(const fontx_font *font, uint16_t code, uint32_t *offset) {
  unsigned area = 0, i;
  uint16_t start = 0, first_code, end;
  uint32_t first = 0;
  int result;
  if (font->type == 0) {
    if (code > 0xFF) return FONTX_MISSING;
    *offset = FONT_HEADER_BYTES + (uint32_t)code * font->glyph_bytes;
    return FONTX_OK;
  }
  /* Both searches read the entry at base even when the count is 0, so an empty table has to be
     caught here. */
  if (font->areas == 0) return FONTX_MISSING;
  result = font->data != NULL ? find_in_memory(font, code, &area, &start)
                              : find_by_reading(font, code, &area, &start);
  if (result != FONTX_OK) return result;
  if (font->index != NULL) {
    first = font->index[area];
  } else {
    /* Without an index, the glyphs before the area are the sum of the sizes of all earlier areas,
       at one read each through the callback. */
    for (i = 0; i < area; ++i) {
      result = get_area(font, i, &first_code, &end);
      if (result != FONTX_OK) return result;
      first += (uint32_t)(end - first_code) + 1u;
    }
  }
  *offset = get_data_offset(font) + (first + (uint32_t)(code - start)) * font->glyph_bytes;
  return FONTX_OK;
}

/* For a memory font the buffer is ignored and may be NULL. Otherwise the glyph is the caller's
   buffer, so the next glyph read into it replaces this one. */
int fontx_glyph(const fontx_font *font, uint16_t code, const unsigned char **glyph,
                unsigned char *buffer, size_t size) {
  uint32_t offset;
  int result = fontx_find(font, code, &offset);
  if (result != FONTX_OK) return result;
  if (font->data != NULL) {
    *glyph = font->data + offset;
    return FONTX_OK;
  }
  /* Tested after the lookup, so a code the font lacks gives FONTX_MISSING even without a buffer. */
  if (buffer == NULL || size < font->glyph_bytes) return FONTX_ERR_BUFFER;
  result = get_font_bytes(font, offset, buffer, font->glyph_bytes);
  if (result == FONTX_OK) *glyph = buffer;
  return result;
}

/* Before the end at least one byte is passed on each call, so a loop over broken text still
   finishes. */
uint32_t fontx_utf8_next(const char **text, const char *end) {
  const unsigned char *at = (const unsigned char *)*text;
  const unsigned char *stop = (const unsigned char *)end;
  /* The range allowed for the next continuation byte; some lead bytes narrow it for the byte right
     after them. */
  unsigned char low = 0x80, high = 0xBF;
  unsigned more;
  uint32_t c;
  if (at >= stop) return FONTX_END;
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
    /* Stray continuation bytes, C0, C1 and F5 to FF land here and are passed one at a time. */
    c = FONTX_REPLACEMENT;
    more = 0;
  }
  /* A byte that cannot go on the sequence ends it, and starts the next. */
  for (; more > 0; --more) {
    /* The offending byte is not passed: E3 81 41 gives a replacement, and the next call gives 41. */
    if (at >= stop || *at < low || *at > high) {
      c = FONTX_REPLACEMENT;
      break;
    }
    /* Each byte adds six bits: E3 81 82 goes from 3 to C1 to U+3042. */
    c = c << 6 | (*at++ & 0x3Fu);
    low = 0x80;
    high = 0xBF;
  }
  *text = (const char *)at;
  return c;
}

static int get_map_bytes(const fontx_map *map, uint32_t offset, void *buffer, size_t length) {
  /* The map keeps no length, so the limit is rebuilt from its counts. open_map() has checked that
     they fit the length given, so the sum does not wrap. */
  uint32_t size = MAP_HEADER_BYTES + NARROW_ENTRY_BYTES * map->narrow + WIDE_ENTRY_BYTES * map->wide;
  return get_bytes(map->data, map->read, map->context, size, offset, buffer, length);
}

/* The code point and code of entry `i` of the narrow or the wide table. */
static int get_entry(const fontx_map *map, int wide, uint32_t i, uint32_t *code_point,
                     uint16_t *code) {
  unsigned char entry[WIDE_ENTRY_BYTES];
  int result = wide ? get_map_bytes(map, MAP_HEADER_BYTES + NARROW_ENTRY_BYTES * map->narrow +
                                             WIDE_ENTRY_BYTES * i,
                                    entry, WIDE_ENTRY_BYTES)
                    : get_map_bytes(map, MAP_HEADER_BYTES + NARROW_ENTRY_BYTES * i, entry,
                                    NARROW_ENTRY_BYTES);
  if (result != FONTX_OK) return result;
  *code_point = wide ? get_le32(entry) : get_le16(entry);
  *code = get_le16(entry + (wide ? 4 : 2));
  return FONTX_OK;
}

static int open_map(fontx_map *map, uint32_t length) {
  unsigned char header[MAP_HEADER_BYTES];
  uint32_t narrow, wide, i, code_point, last = 0;
  uint16_t code;
  /* Goes to get_bytes() with the caller's length, because get_map_bytes() works from counts that
     are not yet known. */
  int result = get_bytes(map->data, map->read, map->context, length, 0, header, MAP_HEADER_BYTES);
  if (result != FONTX_OK) return result;
  if (memcmp(header, "FXMP", 4) != 0) return FONTX_ERR_MAGIC;
  if (get_le16(header + 4) != 1) return FONTX_ERR_VERSION;
  narrow = get_le32(header + 8);
  wide = get_le32(header + 12);
  /* Dividing avoids a product that a huge count could wrap, and the second subtraction is valid
     only once narrow has passed. Of 40 bytes, 24 are left for entries; 3 narrow ones take 12 and
     leave room for 2 wide ones. */
  if (narrow > (length - MAP_HEADER_BYTES) / NARROW_ENTRY_BYTES ||
      wide > (length - MAP_HEADER_BYTES - NARROW_ENTRY_BYTES * narrow) / WIDE_ENTRY_BYTES)
    return FONTX_ERR_SHORT;
  map->narrow = narrow;
  map->wide = wide;
  /* One pass covers both tables, so opening through a callback costs a read for each entry. */
  for (i = 0; i < narrow + wide; ++i) {
    result = get_entry(map, i >= narrow, i >= narrow ? i - narrow : i, &code_point, &code);
    if (result != FONTX_OK) return result;
    /* The first entry is exempt so that U+0000 may open the table. Duplicates are refused, and
       fontx_map_code() relies on the order and on the split at U+FFFF. */
    if ((i > 0 && code_point <= last) || (i >= narrow && code_point <= 0xFFFF) ||
        code_point > 0x10FFFF)
      return FONTX_ERR_ORDER;
    last = code_point;
  }
  return FONTX_OK;
}

int fontx_map_open_memory(fontx_map *map, const void *data, uint32_t length) {
  if (map == NULL || data == NULL) return FONTX_ERR_ARG;
  map->data = (const unsigned char *)data;
  map->read = NULL;
  map->context = NULL;
  return open_map(map, length);
}

int fontx_map_open_read(fontx_map *map, fontx_read_fn read, void *context, uint32_t length) {
  if (map == NULL || read == NULL) return FONTX_ERR_ARG;
  map->data = NULL;
  map->read = read;
  map->context = context;
  return open_map(map, length);
}

int fontx_map_code(const fontx_map *map, uint32_t code_point, uint16_t *code) {
  int wide = code_point > 0xFFFF;
  uint32_t low = 0, high, middle, key;
  uint16_t found;
  int result;
  if (map == NULL) {
    /* Without a map the code point must itself fit a 16-bit code. */
    if (wide) return FONTX_MISSING;
    *code = (uint16_t)code_point;
    return FONTX_OK;
  }
  high = wide ? map->wide : map->narrow;
  /* The entry sought lies from low up to but not including high, so an empty table gives
     FONTX_MISSING without a read. */
  while (low < high) {
    middle = low + (high - low) / 2;
    result = get_entry(map, wide, middle, &key, &found);
    if (result != FONTX_OK) return result;
    if (key == code_point) {
      *code = found;
      return FONTX_OK;
    }
    if (key < code_point)
      low = middle + 1;
    else
      high = middle;
  }
  return FONTX_MISSING;
}

/* Keeps the pointers, so fonts, map and buffer must outlive the text. To use a default code
   instead of the box, set default_code after this call. */
void fontx_text_init(fontx_text *text, const fontx_font *half, const fontx_font *full,
                     const fontx_map *map, unsigned char *buffer, size_t size) {
  text->half = half;
  text->full = full;
  text->map = map;
  text->default_code = FONTX_BOX;
  text->buffer = buffer;
  text->buffer_size = size;
}

/* The font of `code`: codes below 100 are the half-width font's. */
static const fontx_font *get_text_font(const fontx_text *text, uint32_t code) {
  if (code < 0x100) return text->half != NULL ? text->half : text->full;
  return text->full != NULL ? text->full : text->half;
}

static int draw_code(const fontx_text *text, uint32_t code, fontx_draw_fn draw, void *context) {
  const fontx_font *font = get_text_font(text, code);
  const unsigned char *glyph;
  int result;
  if (font == NULL) return FONTX_ERR_ARG;
  /* The default code is a long, and the cast below would cut 0x10041 down to 0x0041. */
  if (code > 0xFFFF) return FONTX_MISSING;
  result = fontx_glyph(font, (uint16_t)code, &glyph, text->buffer, text->buffer_size);
  if (result != FONTX_OK) return result;
  return draw(context, glyph, font->width, font->height) == 0 ? FONTX_OK : FONTX_STOPPED;
}

int fontx_draw_char(const fontx_text *text, uint32_t code_point, fontx_draw_fn draw,
                    void *context) {
  const fontx_font *font;
  uint16_t code;
  /* Decides which font's cell the box takes: the code point's, or the mapped code's once there is
     one. */
  uint32_t cell = code_point;
  unsigned row_bytes, x, y, right, bottom;
  int result = fontx_map_code(text->map, code_point, &code);
  if (result < 0) return result;
  if (result == FONTX_OK) {
    result = draw_code(text, code, draw, context);
    if (result != FONTX_MISSING) return result;
    cell = code;
  }
  if (text->default_code >= 0) {
    result = draw_code(text, (uint32_t)text->default_code, draw, context);
    /* A default glyph that was drawn still reports FONTX_MISSING. If the default code is missing
       too, the box follows. */
    if (result != FONTX_MISSING) return result == FONTX_OK ? FONTX_MISSING : result;
  }
  /* A box one dot short of the cell's right and bottom edges, so that boxes
   * side by side stay apart. */
  font = get_text_font(text, cell);
  if (font == NULL) return FONTX_ERR_ARG;
  /* The box is built in the buffer, so memory fonts need one here as well. */
  if (text->buffer == NULL || text->buffer_size < font->glyph_bytes) return FONTX_ERR_BUFFER;
  row_bytes = (font->width + 7u) / 8u;
  /* A cell 12 dots wide gets columns 0 to 10. At 1 or 2 dots there is no room for a gap, so the
     box fills the width. */
  right = font->width > 2 ? font->width - 2u : font->width - 1u;
  bottom = font->height > 2 ? font->height - 2u : font->height - 1u;
  memset(text->buffer, 0, font->glyph_bytes);
  /* Sets the border dots, high bit first: x = 10 is bit 0x20 of the row's second byte. */
  for (y = 0; y <= bottom; ++y)
    for (x = 0; x <= right; ++x)
      if (y == 0 || y == bottom || x == 0 || x == right)
        text->buffer[y * row_bytes + x / 8] |= (unsigned char)(0x80u >> (x % 8));
  return draw(context, text->buffer, font->width, font->height) == 0 ? FONTX_MISSING
                                                                     : FONTX_STOPPED;
}

long fontx_draw_text(const fontx_text *text, const char *utf8, size_t length, fontx_draw_fn draw,
                     void *context) {
  const char *end = utf8 + length;
  long drawn = 0;
  uint32_t c;
  int result;
  while ((c = fontx_utf8_next(&utf8, end)) != FONTX_END) {
    result = fontx_draw_char(text, c, draw, context);
    /* An error discards the count, though earlier characters have already been drawn. */
    if (result < 0) return result;
    if (result == FONTX_STOPPED) break;
    ++drawn;
  }
  return drawn;
}
