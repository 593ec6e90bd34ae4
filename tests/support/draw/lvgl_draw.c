/* Draws with an LVGL C font as LVGL does: a character's glyph id found
 * through the font's character maps (lv_font_get_glyph_dsc_fmt_txt() as
 * LVGL's lv_font_fmt_txt.c does it), its description and bitmap read
 * through the font's own function pointers, the glyph placed by the
 * line's height, its baseline and the box's offsets. Built with
 * -DVINDREL_FONT=symbol beside the font's .c and lvgl.h of LVGL 8 or 9 (support/).
 *
 *   lvgl_draw glyphs CODES  each character of the file CODES (hexadecimal
 *                           code points): "CODE ADVANCE LEFT TOP W H ROWS",
 *                           TOP rows above the baseline, ROWS of '#' and
 *                           '.' joined by '/'; "CODE none" for one it lacks
 *   lvgl_draw line CODES    the characters drawn on one line, the pen from
 *                           column 32, the line's top at row 32 of a frame
 *                           32 dots larger each way: "LINE_HEIGHT BASE_LINE"
 *                           then the frame's rows */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "lvgl.h"

extern const lv_font_t VINDREL_FONT;

#define MARGIN 32

static uint32_t glyph_id_of(const lv_font_fmt_txt_dsc_t *fdsc, uint32_t letter) {
  uint16_t i;
  for (i = 0; i < fdsc->cmap_num; ++i) {
    const lv_font_fmt_txt_cmap_t *cmap = &fdsc->cmaps[i];
    uint32_t rcp = letter - cmap->range_start;
    if (letter < cmap->range_start || rcp >= cmap->range_length) continue;
    if (cmap->type == LV_FONT_FMT_TXT_CMAP_FORMAT0_TINY) return cmap->glyph_id_start + rcp;
    if (cmap->type == LV_FONT_FMT_TXT_CMAP_FORMAT0_FULL) {
      const uint8_t *ofs = (const uint8_t *)cmap->glyph_id_ofs_list;
      /* A missing character's offset is 0 too: only the first may have it. */
      if (ofs[rcp] == 0 && letter != cmap->range_start) continue;
      return cmap->glyph_id_start + ofs[rcp];
    }
    {
      uint16_t low = 0, high = cmap->list_length;
      while (low < high) {
        uint16_t mid = (uint16_t)(low + (high - low) / 2);
        if (cmap->unicode_list[mid] == rcp) {
          if (cmap->type == LV_FONT_FMT_TXT_CMAP_SPARSE_TINY) return cmap->glyph_id_start + mid;
          return cmap->glyph_id_start + ((const uint16_t *)cmap->glyph_id_ofs_list)[mid];
        }
        if (cmap->unicode_list[mid] < rcp)
          low = (uint16_t)(mid + 1);
        else
          high = mid;
      }
    }
  }
  return 0;
}

#if LVGL_VERSION_MAJOR < 9
/* The glyph id of the last description, for LVGL 8's bitmap call. */
static uint32_t last_id;
#endif

bool lv_font_get_glyph_dsc_fmt_txt(const lv_font_t *font, lv_font_glyph_dsc_t *dsc_out,
                                   uint32_t unicode_letter, uint32_t unicode_letter_next) {
  const lv_font_fmt_txt_dsc_t *fdsc = (const lv_font_fmt_txt_dsc_t *)font->dsc;
  uint32_t id = glyph_id_of(fdsc, unicode_letter);
  const lv_font_fmt_txt_glyph_dsc_t *gdsc;
  (void)unicode_letter_next;
  if (id == 0) return false;
  gdsc = &fdsc->glyph_dsc[id];
  /* LVGL rounds the advance of 1/16 dots to whole dots. */
  dsc_out->adv_w = (uint16_t)((gdsc->adv_w + 8) >> 4);
  dsc_out->box_w = gdsc->box_w;
  dsc_out->box_h = gdsc->box_h;
  dsc_out->ofs_x = gdsc->ofs_x;
  dsc_out->ofs_y = gdsc->ofs_y;
  dsc_out->is_placeholder = 0;
#if LVGL_VERSION_MAJOR >= 9
  dsc_out->resolved_font = font;
  dsc_out->format = LV_FONT_GLYPH_FORMAT_A1;
  dsc_out->gid.index = id;
#else
  dsc_out->bpp = (uint8_t)fdsc->bpp;
  last_id = id;
#endif
  return true;
}

/* The packed bitmap as the font holds it (LVGL would unpack it into the
 * draw buffer). */
#if LVGL_VERSION_MAJOR >= 9
const void *lv_font_get_bitmap_fmt_txt(lv_font_glyph_dsc_t *g_dsc, lv_draw_buf_t *draw_buf) {
  const lv_font_fmt_txt_dsc_t *fdsc = (const lv_font_fmt_txt_dsc_t *)g_dsc->resolved_font->dsc;
  (void)draw_buf;
  return &fdsc->glyph_bitmap[fdsc->glyph_dsc[g_dsc->gid.index].bitmap_index];
}
#else
const uint8_t *lv_font_get_bitmap_fmt_txt(const lv_font_t *font, uint32_t letter) {
  const lv_font_fmt_txt_dsc_t *fdsc = (const lv_font_fmt_txt_dsc_t *)font->dsc;
  (void)letter;
  return &fdsc->glyph_bitmap[fdsc->glyph_dsc[last_id].bitmap_index];
}
#endif

static const uint8_t *bitmap_of(lv_font_glyph_dsc_t *dsc, uint32_t letter) {
#if LVGL_VERSION_MAJOR >= 9
  (void)letter;
  return (const uint8_t *)VINDREL_FONT.get_glyph_bitmap(dsc, NULL);
#else
  (void)dsc;
  return VINDREL_FONT.get_glyph_bitmap(&VINDREL_FONT, letter);
#endif
}

static int dot(const uint8_t *bits, int at) { return (bits[at / 8] >> (7 - at % 8)) & 1; }

static uint32_t *read_codes(const char *path, size_t *count) {
  FILE *in = fopen(path, "r");
  size_t size = 0, used = 0;
  uint32_t *codes = NULL;
  unsigned long code;
  if (in == NULL) exit(2);
  while (fscanf(in, "%lx", &code) == 1) {
    if (used == size) {
      size = size * 2 + 64;
      codes = (uint32_t *)realloc(codes, size * sizeof *codes);
      if (codes == NULL) exit(2);
    }
    codes[used++] = (uint32_t)code;
  }
  fclose(in);
  *count = used;
  return codes;
}

int main(int argc, char **argv) {
  size_t count = 0, i;
  uint32_t *codes;
  lv_font_glyph_dsc_t dsc;
  if (argc != 3) return 2;
  codes = read_codes(argv[2], &count);
  if (strcmp(argv[1], "glyphs") == 0) {
    for (i = 0; i < count; ++i) {
      const uint8_t *bits;
      int x, y;
      memset(&dsc, 0, sizeof dsc);
      if (!VINDREL_FONT.get_glyph_dsc(&VINDREL_FONT, &dsc, codes[i], 0)) {
        printf("%04lX none\n", (unsigned long)codes[i]);
        continue;
      }
      bits = bitmap_of(&dsc, codes[i]);
      printf("%04lX %d %d %d %d %d ", (unsigned long)codes[i], dsc.adv_w, dsc.ofs_x,
             dsc.ofs_y + dsc.box_h, dsc.box_w, dsc.box_h);
      for (y = 0; y < dsc.box_h; ++y) {
        for (x = 0; x < dsc.box_w; ++x) putchar(dot(bits, y * dsc.box_w + x) ? '#' : '.');
        if (y + 1 < dsc.box_h) putchar('/');
      }
      printf(dsc.box_h == 0 ? "-\n" : "\n");
    }
  } else {
    int width = 2 * MARGIN, height = VINDREL_FONT.line_height + 2 * MARGIN, pen = MARGIN, x, y;
    char *frame;
    for (i = 0; i < count; ++i)
      if (VINDREL_FONT.get_glyph_dsc(&VINDREL_FONT, &dsc, codes[i], 0)) width += dsc.adv_w;
    frame = (char *)malloc((size_t)width * (size_t)height);
    if (frame == NULL) return 2;
    memset(frame, '.', (size_t)width * (size_t)height);
    for (i = 0; i < count; ++i) {
      const uint8_t *bits;
      int left, top;
      if (!VINDREL_FONT.get_glyph_dsc(&VINDREL_FONT, &dsc, codes[i], 0)) continue;
      bits = bitmap_of(&dsc, codes[i]);
      /* As LVGL places a letter: from the line's top, the baseline is
       * line_height - base_line down; the box's bottom ofs_y above it. */
      left = pen + dsc.ofs_x;
      top = MARGIN + (VINDREL_FONT.line_height - VINDREL_FONT.base_line) - dsc.box_h - dsc.ofs_y;
      for (y = 0; y < dsc.box_h; ++y)
        for (x = 0; x < dsc.box_w; ++x)
          if (dot(bits, y * dsc.box_w + x) && left + x >= 0 && left + x < width && top + y >= 0 &&
              top + y < height)
            frame[(top + y) * width + left + x] = '#';
      pen += dsc.adv_w;
    }
    printf("%d %d\n", (int)VINDREL_FONT.line_height, (int)VINDREL_FONT.base_line);
    for (y = 0; y < height; ++y) printf("%.*s\n", width, frame + y * width);
    free(frame);
  }
  free(codes);
  return 0;
}
