/* What reader_check prints on a simulated device, worked out on the host
 * from the same files without the library: the font's areas walked from
 * the first, the map's page table and bitmaps read as vfontx.h lays them
 * out.
 *
 *   sim_expect HALF.FNT FULL.FNT MAP   # the lines, ending with "ok" */
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

/* $Header: firmware/sim/sim_expect.c 2.1 $
 * $Revision: 2.1 $ */

struct bytes {
  /* Allocated by get_file() and freed by main(). */
  unsigned char *data;
  unsigned long length;
};

/* Reads a whole file into memory, or ends the program with status 1, so callers need no check of
   their own. The length comes from seeking to the end, and the second seek goes back for the read. */
static struct bytes get_file(const char *path) {
  struct bytes file = {NULL, 0};
  FILE *in = fopen(path, "rb");
  long length;
  if (in == NULL || fseek(in, 0, SEEK_END) != 0 || (length = ftell(in)) < 0 ||
      fseek(in, 0, SEEK_SET) != 0) {
    fprintf(stderr, "sim_expect: cannot read %s\n", path);
    exit(1);
  }
  file.length = (unsigned long)length;
  /* The extra byte keeps the size above zero: malloc(0) may return NULL, which the next test would
     take for a failure on an empty file. */
  file.data = malloc(file.length + 1);
  if (file.data == NULL || fread(file.data, 1, file.length, in) != file.length) {
    fprintf(stderr, "sim_expect: cannot read %s\n", path);
    exit(1);
  }
  fclose(in);
  return file;
}

/* Put together byte by byte, so the result does not depend on the host's byte order. */
static unsigned get_le16(const unsigned char *at) { return at[0] | (unsigned)at[1] << 8; }

static uint32_t get_le32(const unsigned char *at) {
  return get_le16(at) | (uint32_t)get_le16(at + 2) << 16;
}

/* The result can be passed back in as `fnv`, so several pieces hash as if they were one run of
   bytes. */
static uint32_t add_fnv(uint32_t fnv, const unsigned char *bytes, unsigned long length) {
  unsigned long i;
  for (i = 0; i < length; ++i) fnv = (fnv ^ bytes[i]) * 16777619u;
  return fnv;
}

/* Hashes the low `bytes` bytes of `value`, at most 4, low byte first: 0x8140 as two bytes goes in
   as 0x40, 0x81. */
static uint32_t add_fnv_value(uint32_t fnv, uint32_t value, unsigned bytes) {
  unsigned char le[4];
  unsigned i;
  for (i = 0; i < bytes; ++i) le[i] = (unsigned char)(value >> 8 * i);
  return add_fnv(fnv, le, bytes);
}

/* Rows are padded to whole bytes: a 12 x 12 glyph takes (12 + 7) / 8 = 2 bytes a row, 24 in all. */
static unsigned get_glyph_bytes(const struct bytes *font) {
  return (font->data[14] + 7u) / 8u * font->data[15];
}

/* The glyph of `code`, or NULL: in a double-byte font, in the first area
 * of the table that holds it. */
static const unsigned char *get_glyph(const struct bytes *font, unsigned code) {
  unsigned long glyph = 0, data, i, areas;
  if (font->data[16] == 0) {
    if (code > 0xFF) return NULL;
    glyph = code;
    data = 17;
  } else {
    areas = font->data[17];
    data = 18 + 4 * areas;
    /* Glyphs are stored in the order of the areas, so each area passed over adds its number of
       codes. With areas 8140-817E and 8180-81AC, code 8181 is glyph 63 + 1 = 64. */
    for (i = 0; i < areas; ++i) {
      unsigned start = get_le16(font->data + 18 + 4 * i), end = get_le16(font->data + 20 + 4 * i);
      if (start <= code && code <= end) break;
      if (end + 1 != start) glyph += end - start + 1;
    }
    if (i == areas) return NULL;
    glyph += code - get_le16(font->data + 18 + 4 * i);
  }
  /* Adding 1 to the index tests the end of the glyph and not its start, so one cut off by the end
     of the file stops the program instead of being hashed. */
  if (data + (glyph + 1) * get_glyph_bytes(font) > font->length) {
    fprintf(stderr, "sim_expect: a glyph past the end of the font\n");
    exit(1);
  }
  return font->data + data + glyph * get_glyph_bytes(font);
}

static void put_font(const struct bytes *font) {
  char name[9];
  uint32_t fnv = 2166136261u, count = 0, code;
  const unsigned char *glyph;
  /* The name field is 8 bytes with no terminator, hence the ninth byte here; trailing spaces are
     dropped so that the name prints as reader_check writes it. */
  memcpy(name, font->data + 6, 8);
  name[8] = '\0';
  while (strlen(name) > 0 && name[strlen(name) - 1] == ' ') name[strlen(name) - 1] = '\0';
  /* `code` is wider than 16 bits so that it can pass 0xFFFF and end the loop. */
  for (code = 0; code <= 0xFFFF; ++code) {
    glyph = get_glyph(font, code);
    if (glyph == NULL) continue;
    ++count;
    fnv = add_fnv(add_fnv_value(fnv, code, 2), glyph, get_glyph_bytes(font));
  }
  printf("%s: %lu codes, fnv %08lx\n", name, (unsigned long)count, (unsigned long)fnv);
}

/* Bits set in the bytes before `bit` of a bitmap. */
static unsigned get_rank(const unsigned char *bitmap, unsigned bit) {
  /* Bit 0 is the lowest of its byte: with a first byte of 0x0B (bits 0, 1 and 3), the rank of bit
     3 is 2. */
  unsigned rank = 0, b;
  for (b = 0; b < bit; ++b) rank += bitmap[b / 8] >> (b % 8) & 1u;
  return rank;
}

/* Prints either the map's line and returns 0, or a FAIL line in its place and returns 1. */
static int put_map(const struct bytes *map, const struct bytes *half, const struct bytes *full) {
  uint32_t fnv = 2166136261u, count = 0, page, record;
  unsigned pages, bit, code;
  const unsigned char *glyph;
  const struct bytes *font;
  if (map->length < 16 || memcmp(map->data, "FXMP", 4) != 0 || get_le16(map->data + 4) != 2) {
    printf("FAIL map: not a map of version 2\n");
    return 1;
  }
  pages = get_le16(map->data + 6);
  for (page = 0; page < pages; ++page) {
    /* The page table starts at byte 16, one 32-bit offset from the start of the map for each page
       of 256 characters; 0 marks a page without any. */
    record = get_le32(map->data + 16 + 4 * page);
    if (record == 0) continue;
    for (bit = 0; bit < 256; ++bit) {
      if ((map->data[record + bit / 8] >> (bit % 8) & 1u) == 0) continue;
      /* Codes follow the 32-byte bitmap and are stored for set bits only, so the rank is the
         index. With bits 0, 1 and 3 set, the code of bit 3 is at record + 32 + 2 * 2. */
      code = get_le16(map->data + record + 32 + 2 * get_rank(map->data + record, bit));
      font = code < 0x100 ? half : full;
      glyph = get_glyph(font, code);
      if (glyph == NULL) {
        printf("FAIL map: a character it holds does not draw from the pair\n");
        return 1;
      }
      ++count;
      /* The order and widths must stay those of check_map() in reader_check.c, or the two sums
         differ for the same files. */
      fnv = add_fnv_value(add_fnv_value(fnv, page * 256 + bit, 4), code, 2);
      fnv = add_fnv(fnv, glyph, get_glyph_bytes(font));
    }
  }
  printf("map: %lu characters, fnv %08lx\n", (unsigned long)count, (unsigned long)fnv);
  return 0;
}

int main(int argc, char **argv) {
  struct bytes half, full, map;
  if (argc != 4) {
    fprintf(stderr, "usage: sim_expect HALF.FNT FULL.FNT MAP\n");
    return 2;
  }
  half = get_file(argv[1]);
  full = get_file(argv[2]);
  map = get_file(argv[3]);
  /* Byte 17, the area count of a double-byte font, is the last header byte read, hence 18. The
     lengths are tested first so that memcmp() stays inside the data. */
  if (half.length < 18 || full.length < 18 || memcmp(half.data, "FONTX2", 6) != 0 ||
      memcmp(full.data, "FONTX2", 6) != 0) {
    fprintf(stderr, "sim_expect: not FONTX2 fonts\n");
    free(half.data);
    free(full.data);
    free(map.data);
    return 1;
  }
  put_font(&half);
  put_font(&full);
  /* put_map() runs as the argument is worked out, so its own line comes out before this last one. */
  printf(put_map(&map, &half, &full) == 0 ? "ok\n" : "FAIL\n");
  free(half.data);
  free(full.data);
  free(map.data);
  return 0;
}
