// WrappedText: a paragraph laid out in lines on a 128 x 64 monochrome frame
// buffer (a bit a dot, rows of 16 bytes, as an SSD1306-class display takes
// after its own reordering), each line broken after the last space that
// fits, by vfx_measure_text, and drawn with vfx_draw_text; then the frame
// printed on Serial (115200 baud) as rows of '#' and '.', the characters
// and stand-ins drawn, and "ok".
//
// half_font.c and half_map.c beside this sketch hold the 6 x 12 test font of
// vindrel's firmware tests, whose glyphs are patterns rather than letters;
// for a font of your own, make the arrays with
//   vindrel-conv --attribute PROGMEM --header HALF.FNT half_font.c
//   vindrel-conv --map --attribute PROGMEM --header HALF.FNT half_map.c
//
// $Header: firmware/examples/WrappedText/WrappedText.ino 3.0 $
// $Revision: 3.0 $
#include "vfontx.h"
#include "half_font.h"
#include "half_map.h"

#define SCREEN_WIDTH 128
#define SCREEN_HEIGHT 64

// The names of this sketch's globals are its own: an Arduino core, ESP-IDF
// and Zephyr define map, min, max, index, round, bit and the like.
static vfx_font half_font_open;
static vfx_map half_map_open;
static vfx_text ui_text;
static unsigned char glyph_room[HALF_FONT_GLYPH_BYTES];  // a glyph read from flash, or a box
static unsigned char frame[SCREEN_HEIGHT][SCREEN_WIDTH / 8];
// Half-width katakana (ｱｲｳ) the font holds, and a euro sign it does not,
// which draws as the stand-in, '?'.
static const char paragraph[] =
    "Lines break at the last space that fits: 23.5 OK, \xEF\xBD\xB1\xEF\xBD\xB2\xEF\xBD\xB3 "
    "in half-width kana, \xE2\x82\xAC as a stand-in.";

#if defined(__AVR__)
// Reads bytes of the array in flash that the address points into.
static int read_flash(void *context, uint32_t address, void *buffer, size_t length) {
  (void)context;
  memcpy_P(buffer, (const void *)(uintptr_t)address, length);
  return 0;
}

static int open_arrays() {
  int result = vfx_open_read(&half_font_open, read_flash, NULL, (uintptr_t)half_font,
                             half_font_len, NULL, 0);
  if (result != VFX_OK) return result;
  return vfx_map_open_read(&half_map_open, read_flash, NULL, (uintptr_t)half_map, half_map_len);
}
#else
static int open_arrays() {
  int result = vfx_open_memory(&half_font_open, half_font, half_font_len, NULL, 0);
  if (result != VFX_OK) return result;
  return vfx_map_open_memory(&half_map_open, half_map, half_map_len);
}
#endif

// Sets the dots of a glyph in the frame at its cell, those past the frame's
// edges left out.
static int put_cell(void *context, const vfx_cell *cell) {
  (void)context;
  unsigned row_bytes = (cell->width + 7u) / 8u;
  for (unsigned y = 0; y < cell->height; ++y) {
    int row = cell->y + (int)y;
    if (row < 0 || row >= SCREEN_HEIGHT) continue;
    for (unsigned x = 0; x < cell->width; ++x) {
      int column = cell->x + (int)x;
      if (column < 0 || column >= SCREEN_WIDTH) continue;
      if (cell->glyph[y * row_bytes + x / 8] & (0x80u >> (x % 8))) {
        unsigned char &byte = frame[row][column / 8];
        byte = (unsigned char)(byte | 0x80u >> (column % 8));
      }
    }
  }
  return 0;
}

// Lays `text` out from the top, a line of the font's height at a time, and
// adds what it drew to `*drawn`: VFX_OK, VFX_STOPPED when the frame is full
// before the text's end, or a VFX_ERR_* code.
static int draw_wrapped(const char *text, size_t length, vfx_run *drawn) {
  int y = 0;
  drawn->characters = drawn->missing = 0;
  while (length > 0) {
    if (y + half_font_open.height > SCREEN_HEIGHT) return VFX_STOPPED;
    vfx_run line;
    int result = vfx_measure_text(&ui_text, text, length, SCREEN_WIDTH, &line);
    if (result < 0) return result;
    size_t take = line.bytes;
    if (result == VFX_STOPPED) {
      // Back to the last space within what fits, unless a word fills the line.
      size_t space = take;
      while (space > 0 && text[space - 1] != ' ') --space;
      if (space > 0) take = space;
      if (take == 0) return VFX_ERR_ARG;  // a character wider than the frame
    }
    result = vfx_draw_text(&ui_text, text, take, 0, y, put_cell, NULL, &line);
    if (result != VFX_OK) return result;
    drawn->characters += line.characters;
    drawn->missing += line.missing;
    text += take;
    length -= take;
    while (length > 0 && *text == ' ') ++text, --length;  // the spaces at a break
    y += half_font_open.height;
  }
  return VFX_OK;
}

void setup() {
  Serial.begin(115200);
  vfx_run drawn;
  int result = open_arrays();
  if (result == VFX_OK)
    result = vfx_text_init(&ui_text, &half_font_open, NULL, &half_map_open, glyph_room,
                           sizeof glyph_room);
  if (result == VFX_OK) result = vfx_text_set_default(&ui_text, "?");
  if (result == VFX_OK) result = draw_wrapped(paragraph, sizeof paragraph - 1, &drawn);
  if (result != VFX_OK) {
    Serial.print("vfontx: ");
    Serial.println(result);
    return;
  }
  for (unsigned y = 0; y < SCREEN_HEIGHT; ++y) {
    for (unsigned x = 0; x < SCREEN_WIDTH; ++x)
      Serial.print(frame[y][x / 8] & (0x80u >> (x % 8)) ? '#' : '.');
    Serial.println();
  }
  Serial.print((int)drawn.characters);
  Serial.print(" characters, ");
  Serial.print((int)drawn.missing);
  Serial.println(" stand-ins");
  Serial.println("ok");
}

void loop() {}
