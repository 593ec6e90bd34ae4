// Reads a font's description and glyphs from arbitrary bytes.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "font.h"
#include "vindrel.h"

// Parses the bytes through one in-memory stream: the header, then for a double-byte font its area
// table, sorted before any lookup. Glyphs are fetched only when these load and the font's
// dimensions are within the limit. A rejected font just ends the run, while a broken expectation
// aborts.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // fmemopen wants a writable buffer, and refuses one of size 0.
  static unsigned char bytes[1 << 20];
  if (size == 0 || size > sizeof bytes) return 0;
  std::memcpy(bytes, data, size);
  std::FILE* file = fmemopen(bytes, size, "rb");
  if (file == nullptr) return 0;

  static FontHeader header;
  static AreaTable table;
  FontError err = get_font_header(file, header);
  if (err == ERR_NONE && header.font_type == FONT_TYPE_DOUBLE) {
    err = get_font_table(file, table);
    if (err == ERR_NONE) sort_area(table);
  }
  if (err == ERR_NONE && header.x_size <= MAX_FONT_SIZE &&
      header.y_size <= MAX_FONT_SIZE) {
    if (header.glyph_size > 128) std::abort();
    unsigned char glyph[1024];
    auto fetch = [&](std::uint16_t code) {
      FontError e = get_font_glyph(file, glyph, code, header, table);
      // A cut-off font may lack the code or fail to seek or read; any other error aborts.
      if (e != ERR_NONE && e != ERR_CODE_MISSING && e != ERR_SEEK && e != ERR_READ)
        std::abort();
    };
    if (header.font_type == FONT_TYPE_SINGLE) {
      for (int code = 0; code <= 0xFF; ++code) fetch(static_cast<std::uint16_t>(code));
    } else {
      for (int i = 0; i < table.area_count; ++i) {
        const CodeRange& area = table.areas[i];
        fetch(area.start_code);
        fetch(area.end_code);
        // The middle code, as 8148 for 8140-8150.
        fetch(static_cast<std::uint16_t>(area.start_code + (area.end_code - area.start_code) / 2));
        // The code just past the area; after FFFF the cast wraps it to 0000.
        fetch(static_cast<std::uint16_t>(area.end_code + 1));
      }
    }
  }
  std::fclose(file);
  return 0;
}
