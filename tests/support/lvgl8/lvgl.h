/* The declarations an LVGL 8 C font is compiled against, as LVGL 8.3's
 * lv_font.h and lv_font_fmt_txt.h declare them (LVGL is MIT-licensed; these
 * are written from its documented definitions, not copied): the tests
 * compile vindrel-conv's LVGL fonts against them, and lvgl_draw.c draws
 * through them. LV_FONT_FMT_TXT_LARGE and LV_USE_USER_DATA may be given
 * on the command line, as lv_conf.h sets them. */
#ifndef VINDREL_TEST_LVGL8_H
#define VINDREL_TEST_LVGL8_H

#include <stdbool.h>
#include <stddef.h>
#include <stdint.h>

#define LVGL_VERSION_MAJOR 8
#define LVGL_VERSION_MINOR 3
#define LVGL_VERSION_PATCH 11
/* True when the major is equal and the minor and patch asked for are not later than these: (8, 2,
   99) and (8, 3, 11) pass, (8, 4, 0) and (9, 0, 0) do not. */
#define LV_VERSION_CHECK(x, y, z)                                \
  (x == LVGL_VERSION_MAJOR && (y < LVGL_VERSION_MINOR ||         \
                               (y == LVGL_VERSION_MINOR && z <= LVGL_VERSION_PATCH)))

#ifndef LV_USE_USER_DATA
#define LV_USE_USER_DATA 1
#endif
#ifndef LV_FONT_FMT_TXT_LARGE
/* Changes the layout of the glyph records below, so a font and the code that draws it must be
   compiled with the same value. */
#define LV_FONT_FMT_TXT_LARGE 0
#endif
#define LV_ATTRIBUTE_LARGE_CONST

typedef int16_t lv_coord_t;

enum { LV_FONT_SUBPX_NONE, LV_FONT_SUBPX_HOR, LV_FONT_SUBPX_VER, LV_FONT_SUBPX_BOTH };

struct _lv_font_t;

typedef struct {
  /* In whole dots, unlike the stored glyph record's adv_w, which is in 1/16 dots: a stored 200
     becomes (200 + 8) >> 4 = 13. */
  uint16_t adv_w;
  uint16_t box_w;
  uint16_t box_h;
  int16_t ofs_x;
  /* Rows from the baseline up to the box's bottom, negative below it; with box_h 10 and ofs_y -2
     the top is 8 rows above. */
  int16_t ofs_y;
  uint8_t bpp;
  uint8_t is_placeholder : 1;
} lv_font_glyph_dsc_t;

typedef struct _lv_font_t {
  bool (*get_glyph_dsc)(const struct _lv_font_t *, lv_font_glyph_dsc_t *, uint32_t letter,
                        uint32_t letter_next);
  /* Gets no glyph description, so lvgl_draw.c remembers the id from its last successful
     get_glyph_dsc call, which must come first for the same letter. */
  const uint8_t *(*get_glyph_bitmap)(const struct _lv_font_t *, uint32_t);
  lv_coord_t line_height;
  lv_coord_t base_line;
  uint8_t subpx : 2;
  int8_t underline_position;
  int8_t underline_thickness;
  const void *dsc;
  const struct _lv_font_t *fallback;
#if LV_USE_USER_DATA
  void *user_data;
#endif
} lv_font_t;

#define LV_FONT_DECLARE(font_name) extern const lv_font_t font_name;

typedef struct {
#if LV_FONT_FMT_TXT_LARGE == 0
  /* Twenty bits reach bitmap offsets up to 1048575, and twelve bits an advance of 4095/16 dots;
     larger values need the other layout. */
  uint32_t bitmap_index : 20;
  uint32_t adv_w : 12;
  uint8_t box_w;
  uint8_t box_h;
  int8_t ofs_x;
  int8_t ofs_y;
#else
  uint32_t bitmap_index;
  uint32_t adv_w;
  uint16_t box_w;
  uint16_t box_h;
  int16_t ofs_x;
  int16_t ofs_y;
#endif
} lv_font_fmt_txt_glyph_dsc_t;

typedef enum {
  LV_FONT_FMT_TXT_CMAP_FORMAT0_FULL,
  LV_FONT_FMT_TXT_CMAP_SPARSE_FULL,
  LV_FONT_FMT_TXT_CMAP_FORMAT0_TINY,
  LV_FONT_FMT_TXT_CMAP_SPARSE_TINY,
} lv_font_fmt_txt_cmap_type_t;

typedef struct {
  uint32_t range_start;
  uint16_t range_length;
  uint16_t glyph_id_start;
  /* Offsets from range_start, not code points, in ascending order, since lvgl_draw.c searches them
     by halving. */
  const uint16_t *unicode_list;
  /* The element type follows `type`: lvgl_draw.c reads uint8_t for FORMAT0_FULL and uint16_t for
     SPARSE_FULL, and leaves it unread for the TINY kinds. */
  const void *glyph_id_ofs_list;
  uint16_t list_length;
  lv_font_fmt_txt_cmap_type_t type;
} lv_font_fmt_txt_cmap_t;

typedef struct {
  uint32_t last_letter;
  uint32_t last_glyph_id;
} lv_font_fmt_txt_glyph_cache_t;

typedef struct {
  const uint8_t *glyph_bitmap;
  /* Indexed by glyph id; id 0 means no glyph was found, so real characters start at 1. */
  const lv_font_fmt_txt_glyph_dsc_t *glyph_dsc;
  const lv_font_fmt_txt_cmap_t *cmaps;
  const void *kern_dsc;
  uint16_t kern_scale;
  uint16_t cmap_num : 9;
  uint16_t bpp : 4;
  uint16_t kern_classes : 1;
  uint16_t bitmap_format : 2;
  lv_font_fmt_txt_glyph_cache_t *cache;
} lv_font_fmt_txt_dsc_t;

bool lv_font_get_glyph_dsc_fmt_txt(const lv_font_t *font, lv_font_glyph_dsc_t *dsc_out,
                                   uint32_t unicode_letter, uint32_t unicode_letter_next);
const uint8_t *lv_font_get_bitmap_fmt_txt(const lv_font_t *font, uint32_t letter);

#endif
