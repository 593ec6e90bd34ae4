/* vfontx: a small C99 reader of FONTX2 bitmap fonts for firmware, with UTF-8
 * text drawn through a half-width and full-width pair of fonts and a map
 * from Unicode to the fonts' codes. Part of vindrel.
 *
 * SPDX-License-Identifier: MIT
 * Copyright (c) 2027 the vindrel developers
 *
 * Every name it defines starts with vfx_ or VFX_, so that it links beside
 * the other FONTX2 readers a project may hold (many call theirs fontx).
 *
 * No allocation, no stdio, no floating point and no global state: every
 * object lives where the caller puts it, and font data in flash stays there.
 * Every function that can fail returns VFX_OK (0), VFX_MISSING (1) for a
 * code or character that is not there, or a negative VFX_ERR_* code.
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
 * An area whose end is one below its start is empty. The starts of the other
 * areas ascend; an area may reach over the next ones, as a merge across two
 * touching areas leaves them, each copy of a code holding the same glyph.
 *
 * A map, from vindrel-conv --map, gives the font code of each character a
 * font or a pair holds; the .map file and the C array of its .c hold the
 * same bytes, little-endian:
 *
 *   offset    size  field
 *        0       4  id "FXMP"
 *        4       2  version, 2
 *        6       2  P, pages in the page table
 *        8       4  characters the map holds
 *       12       4  zero
 *       16     4 P  page table: for page p, the code points p * 256 to
 *                   p * 256 + 255, the offset of its record in the map, or
 *                   0 when the map holds none of them
 *
 * A page's record is a bitmap of 32 bytes, bit b % 8 (the least-significant
 * first) of byte b / 8 set when the map holds the code point p * 256 + b,
 * then the font code (16 bits) of each code point set, in ascending order.
 * A lookup reads a page table entry, a bitmap and a code: three reads.
 *
 * Through a pair, a code below 100 (hexadecimal) is the half-width font's
 * and any other the full-width font's, as in Shift-JIS.
 */
#ifndef VFONTX_H_
#define VFONTX_H_

#include <stddef.h>
#include <stdint.h>

/* Version keywords of this header, kept in a comment: a header that firmware
 * projects include defines no names but the library's own.
 * $Header: firmware/vfontx.h 3.0 $
 * $Revision: 3.0 $ */

/* Switches, each defined (-DVFX_NO_...) for every unit that includes this
 * header or none, as they change the structs:
 *   VFX_NO_CALLBACK    fonts and maps in memory alone: no vfx_open_read, no
 *                      vfx_map_open_read, and no callback fields
 *   VFX_NO_TEXT        no vfx_text and its functions: fonts, maps and UTF-8
 *   VFX_NO_LEAD_TABLE  an index of the areas alone, whatever its room: a
 *                      lookup searches by halves over all of them */

#ifdef __cplusplus
extern "C" {
#endif

/* Results. */
#define VFX_OK 0
#define VFX_MISSING 1         /* the font or map lacks the code or character */
#define VFX_STOPPED 2         /* the draw callback stopped the text, or the width ran out */
#define VFX_ERR_ARG (-1)      /* a null pointer, a font or map not open, an address past 2^32 */
#define VFX_ERR_READ (-2)     /* the read callback failed */
#define VFX_ERR_SHORT (-3)    /* the header, table or data ends past the length */
#define VFX_ERR_MAGIC (-4)    /* not a FONTX2 font, or not a map */
#define VFX_ERR_TYPE (-5)     /* a code type other than 0 and 1 */
#define VFX_ERR_SIZE (-6)     /* a width or height of 0 or above VFX_MAX_DOTS */
#define VFX_ERR_AREA (-7)     /* an area starting above its end, or before the one before */
#define VFX_ERR_VERSION (-8)  /* a map of a version this reader does not know */
#define VFX_ERR_BUFFER (-10)  /* the caller's buffer is smaller than a glyph */

/* The largest width and height of a glyph, in dots, and the bytes of the
 * largest glyph; a font's own are its glyph_bytes, and a generated header's
 * NAME_GLYPH_BYTES. */
#define VFX_MAX_DOTS 64
#define VFX_MAX_GLYPH_BYTES (VFX_MAX_DOTS / 8 * VFX_MAX_DOTS)

/* The most code areas a double-byte font lists (its count is one byte). An
 * index of an entry for each area serves the font; VFX_LEAD_ENTRIES more
 * (256 bytes) hold a table by the codes' high byte (a Shift-JIS lead byte)
 * too, which takes a lookup of a JIS X 0208 font to its area in a step or
 * two. Size it by the font: VFX_INDEX_ENTRIES(NAME_AREAS) with the
 * generated header's count, or NAME_INDEX_ENTRIES; VFX_MAX_INDEX entries
 * (2296 bytes) serve any font. */
#define VFX_MAX_AREAS 255
#define VFX_LEAD_ENTRIES 32
#define VFX_INDEX_ENTRIES(areas) ((areas) + VFX_LEAD_ENTRIES)
#define VFX_MAX_INDEX VFX_INDEX_ENTRIES(VFX_MAX_AREAS)

/* What vfx_utf8_next gives at the end of the text, and for a sequence that
 * is not UTF-8. */
#define VFX_END 0xFFFFFFFFu
#define VFX_REPLACEMENT 0xFFFDu

#ifndef VFX_NO_CALLBACK
/** Reads `length` bytes at `address` into `buffer`: the address is the base
 *  given at open (32 bits, such as a far address in an AVR's flash, or where
 *  the font starts in a file) plus the offset in the font or map. Returns 0
 *  when it read them all, anything else when it failed. */
typedef int (*vfx_read_fn)(void *context, uint32_t address, void *buffer, size_t length);
#endif

/* An entry of a font's index: an area that holds glyphs, as the open found
 * it. Eight bytes; the functions fill and read it. */
typedef struct vfx_area {
  uint16_t start, end;  /* its first and last code */
  uint16_t first;       /* the number of its first glyph, low 16 bits */
  uint8_t first_high;   /* and high 8 bits */
  uint8_t reach;        /* the entry up to this one that reaches the highest code */
} vfx_area;

/* Where the bytes of a font or a map are; the functions fill and read it. */
typedef struct vfx_source {
  const unsigned char *data; /* in memory, or NULL */
#ifndef VFX_NO_CALLBACK
  vfx_read_fn read;          /* else the callback that reads them */
  void *context;
  uint32_t base;             /* the address of the first byte, for the callback */
#endif
  uint32_t length;           /* bytes that may be read; 0 for a map not open */
} vfx_source;

/* An open font. Read width, height, type, areas, indexed and glyph_bytes;
 * leave the rest to the functions. A font whose open failed is all zeros,
 * glyph_bytes 0, and every function refuses it with VFX_ERR_ARG. */
typedef struct vfx_font {
  vfx_source source;
  uint32_t room;             /* glyphs the length holds */
  vfx_area *index;           /* the areas that hold glyphs, or NULL */
  uint16_t glyph_bytes;      /* bytes of one glyph; 0 when not open */
  uint8_t width, height;     /* of a glyph, in dots */
  uint8_t type;              /* 0 single-byte, 1 double-byte */
  uint8_t areas;             /* code areas of a double-byte font */
  uint8_t indexed;           /* entries in the index */
  uint8_t leads;             /* 1: the table by high byte follows the entries */
} vfx_font;

/* An open map; all zeros, and refused, when its open failed. */
typedef struct vfx_map {
  vfx_source source;
  uint16_t pages;  /* entries of the page table */
} vfx_map;

/** Opens the font of `length` bytes at `data` and checks all that a lookup
 *  relies on; returns VFX_OK or the first fault, VFX_ERR_*, after which the
 *  font is cleared and refused. `index`, room for `entries` areas (8 bytes
 *  each, NULL for none), holds what a lookup needs: a search of O(log areas)
 *  steps, of one or two with VFX_INDEX_ENTRIES(areas) entries. With NULL,
 *  or less room than the font's areas, each lookup walks the area table. */
int vfx_open_memory(vfx_font *font, const void *data, uint32_t length, vfx_area *index,
                    unsigned entries);

#ifndef VFX_NO_CALLBACK
/** Opens the font of `length` bytes that `read` reads with `context` from
 *  the address `base` on, as vfx_open_memory does; VFX_ERR_READ when a read
 *  fails, VFX_ERR_ARG when the bytes would pass the address 2^32. With the
 *  index a lookup reads only its glyph; without it, the area table too, 32
 *  bytes a read. */
int vfx_open_read(vfx_font *font, vfx_read_fn read, void *context, uint32_t base,
                  uint32_t length, vfx_area *index, unsigned entries);
#endif

/** Sets `*offset` to where the glyph of `code` starts in the font; returns
 *  VFX_OK, VFX_MISSING when no area holds the code, or VFX_ERR_*. The glyph
 *  lies within the length given at open, whatever the bytes say now. */
int vfx_find(const vfx_font *font, uint16_t code, uint32_t *offset);

/** Sets `*glyph` to the glyph of `code`: into the font of a memory font, else
 *  copied into `buffer` of `size` bytes (VFX_ERR_BUFFER when smaller than
 *  glyph_bytes; a memory font needs none); returns VFX_OK, VFX_MISSING or
 *  VFX_ERR_*. */
int vfx_glyph(const vfx_font *font, uint16_t code, const unsigned char **glyph,
              unsigned char *buffer, size_t size);

/** Decodes the UTF-8 character at `*text`, before `end`, and moves `*text`
 *  past it; a byte that starts no well-formed character (overlong,
 *  surrogate, above U+10FFFF, cut short) gives VFX_REPLACEMENT and is
 *  passed with the bytes of the same broken sequence; VFX_END at `end`, and
 *  for a NULL `text` or `*text`. */
uint32_t vfx_utf8_next(const char **text, const char *end);

/** Opens the map of `length` bytes at `data`: checks its id, version and
 *  page table size, reading nothing else; returns VFX_OK or VFX_ERR_*,
 *  after which the map is cleared and refused. */
int vfx_map_open_memory(vfx_map *map, const void *data, uint32_t length);

#ifndef VFX_NO_CALLBACK
/** Opens the map of `length` bytes that `read` reads with `context` from the
 *  address `base` on, as vfx_map_open_memory does, in one read;
 *  VFX_ERR_READ when it fails, VFX_ERR_ARG past the address 2^32. */
int vfx_map_open_read(vfx_map *map, vfx_read_fn read, void *context, uint32_t base,
                      uint32_t length);
#endif

/** Sets `*code` to the font code of `code_point` by `map`, in at most three
 *  reads, or with a NULL map to the code point itself (fonts keyed by
 *  Unicode); returns VFX_OK, VFX_MISSING or VFX_ERR_* (VFX_ERR_SHORT for a
 *  record that ends past the map). */
int vfx_map_code(const vfx_map *map, uint32_t code_point, uint16_t *code);

/** A short English text of a result, such as "read failed" for
 *  VFX_ERR_READ; "unknown result" for a number that is none; never NULL. */
const char *vfx_strerror(int result);

#ifndef VFX_NO_TEXT
/* What a draw callback gets: a glyph and where it goes. */
typedef struct vfx_cell {
  const unsigned char *glyph; /* height rows of (width + 7) / 8 bytes, the top first */
  uint32_t code_point;        /* the character */
  int x, y;                   /* the cell's top left dot: the pen, and the text's y */
  uint8_t width, height;      /* of the glyph, in dots */
  uint8_t missing;            /* 1: the stand-in's glyph or a box, for a character neither font has */
} vfx_cell;

/** Draws one glyph; returns 0 to go on, anything else to stop the text
 *  there (VFX_STOPPED). */
typedef int (*vfx_draw_fn)(void *context, const vfx_cell *cell);

/* What a text took: its bytes, its width and its characters, and of those
 * the stand-ins. */
typedef struct vfx_run {
  size_t bytes;        /* of the UTF-8 taken, where the rest starts */
  unsigned width;      /* in dots */
  unsigned characters; /* taken */
  unsigned missing;    /* taken and drawn as stand-ins */
} vfx_run;

/* A text's fonts and map. */
typedef struct vfx_text {
  const vfx_font *half;  /* the half-width font (codes below 100), or NULL */
  const vfx_font *full;  /* the full-width font (the other codes), or NULL */
  const vfx_map *map;    /* NULL: a character's code point is its code */
  unsigned char *buffer; /* room for a glyph (read through a callback, or the box) */
  size_t buffer_size;
  uint16_t stand_in;     /* the code drawn for a character neither font has, */
  uint8_t has_stand_in;  /* when 1; else a box */
} vfx_text;

/** Sets up `text` for the fonts `half` and `full` (either may be NULL, not
 *  both), the map `map` (or NULL), a box as its stand-in and `buffer` of
 *  `size` bytes; returns VFX_OK, VFX_ERR_ARG (no font, or one not open) or
 *  VFX_ERR_BUFFER when the buffer holds less than a glyph of the larger
 *  font, which the box and a font read through the callback need (the text
 *  is set up all the same: its memory fonts' glyphs draw without it). */
int vfx_text_init(vfx_text *text, const vfx_font *half, const vfx_font *full,
                  const vfx_map *map, unsigned char *buffer, size_t size);

/** Sets the stand-in to the first character of the UTF-8 `character`, such
 *  as "\xE3\x80\x93" (U+3013), drawn for a character neither font has;
 *  NULL sets the box. Returns VFX_OK, VFX_MISSING when neither font has it
 *  (the box stays), or VFX_ERR_*. */
int vfx_text_set_default(vfx_text *text, const char *character);

/** Draws the character `code_point` with its cell's top left at x, y
 *  through `draw`: its glyph, else the stand-in's, else a box of the cell it
 *  would have had; returns VFX_OK, VFX_MISSING when it drew a stand-in,
 *  VFX_STOPPED when `draw` refused it, or VFX_ERR_*. */
int vfx_draw_char(const vfx_text *text, uint32_t code_point, int x, int y, vfx_draw_fn draw,
                  void *context);

/** Sets `*run` to what the `length` bytes of UTF-8 at `utf8` take, a
 *  character at a time as vfx_draw_text would draw them, up to the last
 *  that ends within `max_width` dots, without drawing; returns VFX_OK when
 *  all of them fit, VFX_STOPPED when one did not (it starts at run->bytes),
 *  or VFX_ERR_* (the run then holds those before the fault). */
int vfx_measure_text(const vfx_text *text, const char *utf8, size_t length, unsigned max_width,
                     vfx_run *run);

/** Draws the `length` bytes of UTF-8 at `utf8` a character at a time from
 *  x, y on, as vfx_draw_char does, the pen moved right by each glyph's
 *  width; sets `*run` (unless NULL) to what it drew; returns VFX_OK after
 *  the last, VFX_STOPPED when `draw` refused one (run->bytes where it
 *  starts), or VFX_ERR_* (the run then holds those before the fault). */
int vfx_draw_text(const vfx_text *text, const char *utf8, size_t length, int x, int y,
                  vfx_draw_fn draw, void *context, vfx_run *run);
#endif /* VFX_NO_TEXT */

#ifdef __cplusplus
}
#endif

#endif /* VFONTX_H_ */
