/* The firmware library on arbitrary bytes: opened as a font and as a map,
 * from memory and through the read callback, which must agree; then glyphs
 * looked up, opened again on a part of them in the same structs, and text
 * measured and drawn, every read inside the bytes given. The bytes are also
 * the text. */
#include <stdint.h>
#include <stdlib.h>
#include <string.h>

#include "vfontx.h"

#define FUZZ_VFONTX_C_HEADER_KEYWORD "$Header: fuzz/fuzz_vfontx.c 1.1 $"
#define FUZZ_VFONTX_C_REVISION_KEYWORD "$Revision: 1.1 $"

struct bytes {
  const uint8_t *data;
  size_t size;
};

/* Where the bytes start for the callback: a far address, as in an AVR's
 * upper flash. */
#define BASE 0x10000u

static int read_bytes(void *context, uint32_t address, void *buffer, size_t length) {
  const struct bytes *b = (const struct bytes *)context;
  uint32_t offset = address - BASE;
  if (address < BASE || offset > b->size || length > b->size - offset) abort(); /* a read past the end */
  memcpy(buffer, b->data + offset, length);
  return 0;
}

static int check_glyph(void *context, const vfx_cell *cell) {
  unsigned i, sum = 0;
  (void)context;
  if (cell->width == 0 || cell->width > VFX_MAX_DOTS || cell->height == 0 ||
      cell->height > VFX_MAX_DOTS)
    abort();
  /* Every byte of the glyph is read; the sum never stops the text. */
  for (i = 0; i < (cell->width + 7u) / 8u * cell->height; ++i) sum += cell->glyph[i];
  return sum == 0x7FFFFFFF;
}

/* A code from the bytes at `at`, or the edges of the code space. */
static uint16_t code_at(const uint8_t *data, size_t size, unsigned at) {
  if (size < 2 || at + 1 >= size) return at % 2 ? 0xFFFF : 0x0000;
  return (uint16_t)(data[at] | data[at + 1] << 8);
}

static void look_up(const vfx_font *memory, const vfx_font *read, uint16_t code,
                    size_t size) {
  static unsigned char buffer[VFX_MAX_GLYPH_BYTES];
  const unsigned char *in_memory = NULL, *copied = NULL;
  uint32_t offset = 0;
  int a = vfx_glyph(memory, code, &in_memory, NULL, 0);
  int b = vfx_glyph(read, code, &copied, buffer, sizeof buffer);
  if (a != b || vfx_find(memory, code, &offset) != a) abort();
  if (a == VFX_OK && (offset + memory->glyph_bytes > size || in_memory != memory->source.data + offset ||
                      memcmp(in_memory, copied, memory->glyph_bytes) != 0))
    abort();
}

/* The font opened, then opened again, in the same structs, on the first
 * `cut` bytes: both ways agree, and a failed open leaves fonts that every
 * lookup refuses; one that opens reads within the cut. */
static void reopen(const vfx_font *memory, const vfx_font *read, const uint8_t *data,
                   size_t size, size_t cut) {
  static vfx_area index[VFX_MAX_AREAS], read_index[VFX_MAX_AREAS];
  struct bytes b;
  vfx_font memory_again = *memory, read_again = *read;
  uint32_t offset;
  unsigned i;
  int result;
  b.data = data;
  b.size = cut;
  result = vfx_open_memory(&memory_again, data, (uint32_t)cut, index, size % 2 ? VFX_MAX_AREAS : 0);
  if (result != vfx_open_read(&read_again, read_bytes, &b, BASE, (uint32_t)cut, read_index,
                              size % 2 ? VFX_MAX_AREAS : 0))
    abort();
  for (i = 0; i < 64; ++i) {
    uint16_t code = code_at(data, size, 17 + 2 * i);
    if (result != VFX_OK) {
      if (vfx_find(&memory_again, code, &offset) != VFX_ERR_ARG ||
          vfx_find(&read_again, code, &offset) != VFX_ERR_ARG)
        abort();
    } else {
      look_up(&memory_again, &read_again, code, cut);
    }
  }
}

int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  static vfx_area index[VFX_MAX_AREAS], read_index[VFX_MAX_AREAS];
  static unsigned char buffer[VFX_MAX_GLYPH_BYTES];
  struct bytes b;
  vfx_font memory_font, read_font;
  vfx_map memory_map, read_map;
  vfx_text text;
  int font_result, map_result;
  unsigned i;
  b.data = data;
  b.size = size;
  if (size > 0xFFFFFFFFu) return 0;
  /* Both with an index or both without: where areas overlap and their
   * glyphs differ, the search and the walk may take different copies. */
  font_result = vfx_open_memory(&memory_font, data, (uint32_t)size, index,
                                size % 2 ? VFX_MAX_AREAS : 0);
  if (font_result != vfx_open_read(&read_font, read_bytes, &b, BASE, (uint32_t)size, read_index,
                                   size % 2 ? VFX_MAX_AREAS : 0))
    abort();
  if (font_result == VFX_OK) {
    for (i = 0; i < memory_font.areas; ++i) {
      unsigned char record[4];
      uint16_t start, end;
      read_bytes(&b, BASE + 18 + 4 * i, record, 4);
      start = (uint16_t)(record[0] | record[1] << 8);
      end = (uint16_t)(record[2] | record[3] << 8);
      look_up(&memory_font, &read_font, start, size);
      look_up(&memory_font, &read_font, end, size);
      look_up(&memory_font, &read_font, (uint16_t)(start - 1), size);
      look_up(&memory_font, &read_font, (uint16_t)(end + 1), size);
    }
    for (i = 0; i < 64; ++i) look_up(&memory_font, &read_font, code_at(data, size, 17 + 2 * i), size);
    reopen(&memory_font, &read_font, data, size, size / 2);
    reopen(&memory_font, &read_font, data, size, size > 200 ? 200 : size - 1);
  }
  map_result = vfx_map_open_memory(&memory_map, data, (uint32_t)size);
  if (map_result != vfx_map_open_read(&read_map, read_bytes, &b, BASE, (uint32_t)size)) abort();
  if (map_result == VFX_OK) {
    for (i = 0; i < 64; ++i) {
      uint32_t code_point = (uint32_t)code_at(data, size, 16 + 2 * i) << (i % 2 ? 5 : 0);
      uint16_t a = 0, c = 0;
      int ra = vfx_map_code(&memory_map, code_point, &a);
      if (ra != vfx_map_code(&read_map, code_point, &c) || (ra == VFX_OK && a != c)) abort();
    }
  }
  /* The bytes as text, through the fonts they make, or a font of none. */
  if (vfx_text_init(&text, font_result == VFX_OK ? &memory_font : NULL,
                    font_result == VFX_OK ? &read_font : NULL,
                    map_result == VFX_OK ? &memory_map : NULL, buffer, sizeof buffer) !=
      (font_result == VFX_OK ? VFX_OK : VFX_ERR_ARG))
    abort();
  if (font_result == VFX_OK) {
    vfx_run measured, drawn;
    char stand_in[2];
    stand_in[0] = size > 0 ? (char)data[0] : '?';
    stand_in[1] = '\0';
    if (vfx_text_set_default(&text, stand_in) < 0) abort();
    /* What the measure takes in a width is what the draw takes of it. */
    if (vfx_measure_text(&text, (const char *)data, size, size > 0 ? data[size - 1] : 0u,
                         &measured) < 0 ||
        vfx_draw_text(&text, (const char *)data, measured.bytes, 0, 0, check_glyph, NULL,
                      &drawn) != VFX_OK ||
        drawn.width != measured.width || drawn.characters != measured.characters)
      abort();
    if (vfx_draw_text(&text, (const char *)data, size, 0, 0, check_glyph, NULL, &drawn) < 0)
      abort();
  }
  return 0;
}
