/* The floor of vindrel-show --check on sound fonts: a C program that reads
 * each FONTX2 font as the check does (its header, its table, then its glyphs
 * in blocks of 1 MiB), checks what the check finds of a sound font (the id
 * and the code type, areas in order and apart, the size the table gives,
 * pad bits clear, no glyph drawn at a code Shift-JIS lacks) and prints
 * "FONT: ok", the check's own line; status 1 for a font that is not sound.
 *
 *   check_floor FONT...
 * $Header: bench/check_floor.c 1.1 $
 * $Revision: 1.1 $ */
#include <stdio.h>
#include <string.h>

static unsigned char block[1 << 20];

static int is_sjis(unsigned code) {
  unsigned lead = code >> 8, trail = code & 0xFF;
  return ((lead >= 0x81 && lead <= 0x9F) || (lead >= 0xE0 && lead <= 0xFC)) &&
         ((trail >= 0x40 && trail <= 0x7E) || (trail >= 0x80 && trail <= 0xFC));
}

/* Whether the font at `path` is sound. */
static int check(const char *path) {
  unsigned char head[18 + 4 * 255];
  unsigned starts[255], ends[255];
  unsigned areas = 0, area = 0, code = 0, x_size, y_size, row_bytes, glyph_size, pad;
  long glyphs = 256, offset = 17, size, left, i;
  int sound = 1;
  FILE *file = fopen(path, "rb");
  if (file == NULL) return 0;
  if (fread(head, 1, 17, file) != 17 || memcmp(head, "FONTX2", 6) != 0 || head[16] > 1 ||
      head[14] == 0 || head[15] == 0) {
    fclose(file);
    return 0;
  }
  x_size = head[14];
  y_size = head[15];
  row_bytes = (x_size + 7) / 8;
  glyph_size = row_bytes * y_size;
  pad = 0xFFu >> (x_size - 8 * (row_bytes - 1));
  if (head[16] == 1) {
    if (fread(head + 17, 1, 1, file) != 1) sound = 0;
    areas = sound ? head[17] : 0;
    if (sound && fread(head + 18, 4, areas, file) != areas) sound = 0;
    glyphs = 0;
    for (area = 0; sound && area < areas; ++area) {
      starts[area] = head[18 + 4 * area] | head[19 + 4 * area] << 8;
      ends[area] = head[20 + 4 * area] | head[21 + 4 * area] << 8;
      if (starts[area] > ends[area] || (area > 0 && starts[area] <= ends[area - 1])) sound = 0;
      glyphs += (long)(ends[area] - starts[area] + 1);
    }
    offset = 18 + 4 * (long)areas;
  }
  if (!sound || fseek(file, 0, SEEK_END) != 0 || (size = ftell(file)) != offset + glyphs * glyph_size ||
      fseek(file, offset, SEEK_SET) != 0) {
    fclose(file);
    return 0;
  }
  area = 0;
  code = areas > 0 ? starts[0] : 0;
  for (left = glyphs; sound && left > 0;) {
    long room = (long)(sizeof block / glyph_size), want = left < room ? left : room;
    if (fread(block, glyph_size, (size_t)want, file) != (size_t)want) break;
    for (i = 0; i < want; ++i) {
      const unsigned char *glyph = block + i * glyph_size;
      unsigned y, b, drawn = 0;
      for (y = 0; y < y_size; ++y) {
        const unsigned char *row = glyph + y * row_bytes;
        if ((row[row_bytes - 1] & pad) != 0) sound = 0;
        for (b = 0; b < row_bytes; ++b) drawn |= row[b];
      }
      if (areas > 0) {
        if (drawn != 0 && !is_sjis(code)) sound = 0;
        if (code++ == ends[area] && ++area < areas) code = starts[area];
      }
    }
    left -= want;
  }
  if (fclose(file) != 0 || left > 0) return 0;
  return sound;
}

int main(int argc, char **argv) {
  int i, status = 0;
  for (i = 1; i < argc; ++i) {
    if (check(argv[i]))
      printf("%s: ok\n", argv[i]);
    else
      status = 1;
  }
  return fflush(stdout) == 0 ? status : 1;
}
