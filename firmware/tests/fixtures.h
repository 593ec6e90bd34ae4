/* The fixtures of the vfontx tests, which make_fixtures writes into
 * fixtures.c: fonts from the project's builder with the glyphs of chosen
 * codes, fonts and maps that a reader must refuse (or take), and maps. */
#ifndef VFX_TESTS_FIXTURES_H_
#define VFX_TESTS_FIXTURES_H_

#include <stdint.h>

#define FIXTURES_H_HEADER_KEYWORD "$Header: firmware/tests/fixtures.h 1.1 $"
#define FIXTURES_H_REVISION_KEYWORD "$Revision: 1.1 $"

/* A code to look up, whether the font holds it, and where its glyph's bytes
 * start in the font's `expect`. */
struct fx_glyph_case {
  uint16_t code;
  int present;
  unsigned long expect;
};

/* A font as the builder wrote it. */
struct fx_font {
  const char *what;
  const unsigned char *bytes;
  unsigned long length;
  unsigned width, height, type, areas;
  const uint16_t *area_list; /* start and end of each area */
  const struct fx_glyph_case *cases;
  unsigned case_count;
  const unsigned char *expect; /* the glyphs of the cases the font holds */
};

/* Bytes that a reader must open with the result `expected`. */
struct fx_bad {
  const char *what;
  const unsigned char *bytes;
  unsigned long length;
  int expected;
};

struct fx_map_entry {
  uint32_t code_point;
  uint16_t code;
};

/* A map and the entries it holds, ascending. */
struct fx_map {
  const char *what;
  const unsigned char *bytes;
  unsigned long length;
  const struct fx_map_entry *entries;
  unsigned count;
};

/** The fonts, the first of them single-byte 8 x 16. */
extern const struct fx_font fx_fonts[];
extern const unsigned fx_font_count;

/** The pair the text tests draw with: 6 x 12 and JIS X 0208 in 12 x 12. */
extern const struct fx_font *const fx_text_half;
extern const struct fx_font *const fx_text_full;

/** Fonts to refuse, and some to take. */
extern const struct fx_bad fx_bad_fonts[];
extern const unsigned fx_bad_font_count;

/** Maps, the first empty. */
extern const struct fx_map fx_maps[];
extern const unsigned fx_map_count;

/** Maps to refuse, and some to take. */
extern const struct fx_bad fx_bad_maps[];
extern const unsigned fx_bad_map_count;

#endif /* VFX_TESTS_FIXTURES_H_ */
