/* fontx: a small C99 reader of FONTX2 bitmap fonts for firmware, with UTF-8
 * text drawn through a half-width and full-width pair of fonts and a map
 * from Unicode to the fonts' codes. Part of vindrel; the same license.
 *
 * No allocation, no stdio, no floating point and no global state: every
 * object lives where the caller puts it, and font data in flash stays there.
 * Every function that can fail returns FONTX_OK (0), FONTX_MISSING (1) for a
 * code or character that is not there, or a negative FONTX_ERR_* code.
 *
 * A FONTX2 font is laid out as follows; every multi-byte integer is an
 * unsigned 16-bit value, least-significant byte first.
 *
 *   offset  size  field
 *        0     6  id "FONTX2"
 *        6     8  font name, padded with zero bytes
 *       14     1  width of a glyph in dots
 *       15     1  height of a glyph in dots
 *       16     1  code type: 0 single-byte, 1 double-byte
 *
 * A single-byte font holds the glyphs of the codes 00 to FF from offset 17.
 * A double-byte font holds the area count N at offset 17, N areas of a start
 * and an end code (both included) from offset 18, then the glyphs of each
 * area's codes in order from offset 18 + 4 N. A glyph is `height` rows of
 * (width + 7) / 8 bytes, the top row first; the leftmost dot of a row is the
 * high bit of its first byte.
 *
 * A map, from vindrel-conv --map, gives the font code of each character a
 * font or a pair holds; the .map file and the C array of its .c hold the
 * same bytes, little-endian:
 *
 *   offset    size  field
 *        0       4  id "FXMP"
 *        4       2  version, 1
 *        6       2  zero
 *        8       4  n, entries of the characters U+0000 to U+FFFF
 *       12       4  m, entries of the characters above U+FFFF
 *       16     4 n  n entries: the code point (16 bits), the font code
 *                   (16 bits); code points ascending
 *   16 + 4 n   6 m  m entries: the code point (32 bits), the font code
 *                   (16 bits); code points ascending
 *
 * Through a pair, a code below 100 (hexadecimal) is the half-width font's
 * and any other the full-width font's, as in Shift-JIS.
 */
#ifndef FONTX_H_
#define FONTX_H_

#include <stddef.h>
#include <stdint.h>

/* Version keywords of this header, kept in a comment: a header that firmware
 * projects include defines no names but the library's own.
 * $Header: firmware/fontx.h 1.1 $
 * $Revision: 1.1 $ */

#ifdef __cplusplus
extern "C" {
#endif

/* Results. */
#define FONTX_OK 0
#define FONTX_MISSING 1         /* the font or map lacks the code or character */
#define FONTX_STOPPED 2         /* the draw callback asked to stop */
#define FONTX_ERR_ARG (-1)      /* a null pointer or an argument out of range */
#define FONTX_ERR_READ (-2)     /* the read callback failed */
#define FONTX_ERR_SHORT (-3)    /* the header, table or data ends past the length */
#define FONTX_ERR_MAGIC (-4)    /* not a FONTX2 font, or not a map */
#define FONTX_ERR_TYPE (-5)     /* a code type other than 0 and 1 */
#define FONTX_ERR_SIZE (-6)     /* a width or height of 0 or above FONTX_MAX_DOTS */
#define FONTX_ERR_AREA (-7)     /* an area starting above its end, or not above the one before */
#define FONTX_ERR_VERSION (-8)  /* a map of a version this reader does not know */
#define FONTX_ERR_ORDER (-9)    /* map entries not ascending, or in the wrong table */
#define FONTX_ERR_BUFFER (-10)  /* the caller's buffer is smaller than a glyph */

/* The largest width and height of a glyph, in dots, and the bytes of the
 * largest glyph. */
#define FONTX_MAX_DOTS 64
#define FONTX_MAX_GLYPH_BYTES (FONTX_MAX_DOTS / 8 * FONTX_MAX_DOTS)

/* The most code areas a double-byte font lists (its count is one byte). */
#define FONTX_MAX_AREAS 255

/* What fontx_utf8_next gives at the end of the text, and for a sequence
 * that is not UTF-8. */
#define FONTX_END 0xFFFFFFFFu
#define FONTX_REPLACEMENT 0xFFFDu

/* The default code of a text: draw a box for a character neither font has. */
#define FONTX_BOX (-1L)

/** Reads `length` bytes at `offset` of the font or map into `buffer`; returns
 *  0 when it read them all, anything else when it failed. */
typedef int (*fontx_read_fn)(void *context, uint32_t offset, void *buffer, size_t length);

/** Draws one glyph of `width` x `height` dots; returns 0 to go on, anything
 *  else to stop the text there. */
typedef int (*fontx_draw_fn)(void *context, const unsigned char *glyph, unsigned width,
                             unsigned height);

/* An open font. Read width, height, type, areas and glyph_bytes; leave the
 * rest to the functions. */
typedef struct fontx_font {
  const unsigned char *data; /* the font in memory, or NULL */
  fontx_read_fn read;        /* else the callback that reads it */
  void *context;
  uint32_t length;           /* bytes the font may be read from */
  uint16_t *index;           /* the first glyph of each area, or NULL */
  uint16_t glyph_bytes;      /* bytes of one glyph */
  uint8_t width, height;     /* of a glyph, in dots */
  uint8_t type;              /* 0 single-byte, 1 double-byte */
  uint8_t areas;             /* code areas of a double-byte font */
} fontx_font;

/* An open map. */
typedef struct fontx_map {
  const unsigned char *data;
  fontx_read_fn read;
  void *context;
  uint32_t narrow; /* entries of U+0000 to U+FFFF */
  uint32_t wide;   /* entries above U+FFFF */
} fontx_map;

/* A text's fonts and map. */
typedef struct fontx_text {
  const fontx_font *half;  /* the half-width font (codes below 100), or NULL */
  const fontx_font *full;  /* the full-width font (the other codes), or NULL */
  const fontx_map *map;    /* NULL: a character's code point is its code */
  long default_code;       /* drawn for a character neither font has; FONTX_BOX */
  unsigned char *buffer;   /* room for a glyph (read through a callback, or the box) */
  size_t buffer_size;
} fontx_text;

/** Opens the font of `length` bytes at `data` and checks all that a lookup
 *  relies on; returns FONTX_OK or the first fault, FONTX_ERR_*. `index`, room
 *  for `index_entries` numbers (FONTX_MAX_AREAS are enough for any font),
 *  makes lookups O(log areas); NULL or too little room: O(areas). */
int fontx_open_memory(fontx_font *font, const void *data, uint32_t length, uint16_t *index,
                      unsigned index_entries);

/** Opens the font of `length` bytes that `read` reads with `context`, as
 *  fontx_open_memory does; FONTX_ERR_READ when a read fails. */
int fontx_open_read(fontx_font *font, fontx_read_fn read, void *context, uint32_t length,
                    uint16_t *index, unsigned index_entries);

/** Sets `offset` to where the glyph of `code` starts in the font; returns
 *  FONTX_OK, FONTX_MISSING when no area holds the code, or FONTX_ERR_READ. */
int fontx_find(const fontx_font *font, uint16_t code, uint32_t *offset);

/** Sets `glyph` to the glyph of `code`: into the font of a memory font, else
 *  copied into `buffer` of `size` bytes (FONTX_ERR_BUFFER when smaller than
 *  glyph_bytes); returns FONTX_OK, FONTX_MISSING or FONTX_ERR_*. */
int fontx_glyph(const fontx_font *font, uint16_t code, const unsigned char **glyph,
                unsigned char *buffer, size_t size);

/** Decodes the UTF-8 character at `*text`, before `end`, and moves `*text`
 *  past it; a byte that starts no well-formed character (overlong,
 *  surrogate, above U+10FFFF, cut short) gives FONTX_REPLACEMENT and is
 *  passed with the bytes of the same broken sequence; FONTX_END at `end`. */
uint32_t fontx_utf8_next(const char **text, const char *end);

/** Opens the map of `length` bytes at `data` and checks its id, version,
 *  size and order; returns FONTX_OK or FONTX_ERR_*. */
int fontx_map_open_memory(fontx_map *map, const void *data, uint32_t length);

/** Opens the map of `length` bytes that `read` reads with `context`, as
 *  fontx_map_open_memory does; FONTX_ERR_READ when a read fails. */
int fontx_map_open_read(fontx_map *map, fontx_read_fn read, void *context, uint32_t length);

/** Sets `code` to the font code of `code_point` by `map`, or with a NULL map
 *  to the code point itself (fonts keyed by Unicode); returns FONTX_OK,
 *  FONTX_MISSING or FONTX_ERR_READ. */
int fontx_map_code(const fontx_map *map, uint32_t code_point, uint16_t *code);

/** Sets up `text` for the fonts `half` and `full` (either may be NULL), the
 *  map `map` (or NULL), a box as its default and `buffer` of `size` bytes. */
void fontx_text_init(fontx_text *text, const fontx_font *half, const fontx_font *full,
                     const fontx_map *map, unsigned char *buffer, size_t size);

/** Draws the character `code_point` through `draw`: its glyph, else the
 *  default code's, else a box of the cell it would have had; returns
 *  FONTX_OK, FONTX_MISSING when it drew a stand-in, FONTX_STOPPED when
 *  `draw` refused it, or FONTX_ERR_*. */
int fontx_draw_char(const fontx_text *text, uint32_t code_point, fontx_draw_fn draw,
                    void *context);

/** Draws the `length` bytes of UTF-8 at `utf8` a character at a time, as
 *  fontx_draw_char does, until `draw` refuses one; returns the characters
 *  drawn before it, or FONTX_ERR_*. */
long fontx_draw_text(const fontx_text *text, const char *utf8, size_t length, fontx_draw_fn draw,
                     void *context);

#ifdef __cplusplus
}
#endif

#endif /* FONTX_H_ */
