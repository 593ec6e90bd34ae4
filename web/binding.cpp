// The page's way into the core: the three tools run in-process on files in
// the page's memory file system, and the font being edited, held as its
// FONTX2 bytes and read and changed through the font module's own calls.
// Beside it the core holds two more fonts, read only: the second font the
// page shows to copy and merge from, and the sample of a conversion's
// settings; and it draws text on a device's screen through the firmware
// library, firmware/vfontx.c, as the device will.
//
// Every function here is called from page.js; strings cross as UTF-8 (font
// names as bytes, escaped), glyphs as one byte a dot, row by row.
#include <emscripten.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include <sys/stat.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "vfontx.h"

#include "conv/conv.h"
#include "conv/model/conv_codes.h"
#include "font.h"
#include "vindrel.h"
#include "show/vindrel_show.h"

namespace {

[[maybe_unused]] const char HEADER_KEYWORD[] = "$Header: web/binding.cpp 1.1 $";
[[maybe_unused]] const char REVISION_KEYWORD[] = "$Revision: 1.1 $";

// The font of the page: its whole file, its header and table as the font
// module decodes them, and how many glyphs they count.
struct PageFont {
  bool open = false;
  std::string bytes;
  FontHeader header{};
  AreaTable table{};
  long long glyphs = 0;
};

// The fonts the core holds: the page's, the second font and the sample.
constexpr int SLOTS = 3;
PageFont slots[SLOTS];
PageFont& page = slots[0];
std::string reply;  // the last string handed to the page

// The slot `slot` names, or nullptr for a number that names none.
PageFont* slot_of(int slot) { return slot >= 0 && slot < SLOTS ? &slots[slot] : nullptr; }

// Offset in font.bytes of the glyph of `code`, or -1 when the font has no
// such code, found as the merge finds glyphs.
long glyph_offset(const PageFont& font, unsigned code) {
  std::uint32_t offset = 0;
  if (!font.open || code > (font.header.font_type == FONT_TYPE_DOUBLE ? 0xFFFFu : 0xFFu) ||
      find_glyph_offset(static_cast<std::uint16_t>(code), font.header, font.table, offset) != ERR_NONE)
    return -1;
  return static_cast<long>(offset);
}

long glyph_offset(unsigned code) { return glyph_offset(page, code); }

// Decodes `bytes` as a font into `into`. Returns the font module's result;
// on failure the slot stays as it was.
FontError take_font(std::string bytes, PageFont& into = page) {
  PageFont font;
  const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
  FontError err = decode_font_header(data, bytes.size(), font.header);
  if (err != ERR_NONE) return err;
  font.glyphs = 256;
  if (font.header.font_type == FONT_TYPE_DOUBLE) {
    err = decode_font_table(data + FONT_HEADER_SIZE, bytes.size() - FONT_HEADER_SIZE, font.table);
    if (err != ERR_NONE) return err;
    font.glyphs = 0;
    for (int i = 0; i < font.table.area_count; ++i) font.glyphs += font.table.glyph_index[i].glyph_count;
  }
  if (static_cast<long long>(bytes.size()) <
      font_file_size(font.header, font.table.area_count, font.glyphs))
    return ERR_READ;
  font.bytes = std::move(bytes);
  font.open = true;
  into = std::move(font);
  return ERR_NONE;
}

// Appends `text` to `out` as the inside of a JSON string; bytes outside
// printable ASCII as \u00XX, so a Shift-JIS name comes through byte by byte.
void put_json_text(std::string& out, const char* text) {
  for (const char* c = text; *c != '\0'; ++c) {
    unsigned char byte = static_cast<unsigned char>(*c);
    if (byte < 0x20 || byte >= 0x7F || byte == '"' || byte == '\\') {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\u%04x", byte);
      out += escaped;
    } else {
      out += static_cast<char>(byte);
    }
  }
}

// A device's screen: one byte a dot, row by row.
struct Screen {
  int width = 0, height = 0;
  std::vector<unsigned char> dots;
};

Screen screen;

// Sets the dots of a glyph on the screen at its cell, those past the
// screen's edges left out, as a frame buffer's driver does.
int put_cell(void* context, const vfx_cell* cell) {
  auto* on = static_cast<Screen*>(context);
  const int row_bytes = (cell->width + 7) / 8;
  for (int y = 0; y < cell->height; ++y) {
    const int row = cell->y + y;
    if (row < 0 || row >= on->height) continue;
    for (int x = 0; x < cell->width; ++x) {
      const int column = cell->x + x;
      if (column < 0 || column >= on->width) continue;
      if ((cell->glyph[y * row_bytes + x / 8] & (0x80u >> (x % 8))) != 0)
        on->dots[static_cast<std::size_t>(row) * on->width + column] = 1;
    }
  }
  return 0;
}

// What a text drawn on the screen took.
struct DeviceRun {
  int result = VFX_OK;
  unsigned characters = 0, missing = 0, lines = 0;
  bool cut = false;  // the text went on past the screen's last line
};

// The fonts and the map of a device's text, opened by the library in
// place, as the firmware opens its arrays.
struct DeviceFonts {
  vfx_font half{}, full{};
  vfx_map map{};
  vfx_area half_index[VFX_MAX_INDEX]{}, full_index[VFX_MAX_INDEX]{};
  unsigned char buffer[VFX_MAX_GLYPH_BYTES]{};
  vfx_text text{};
};

DeviceFonts device;

int open_device(const PageFont* half, const PageFont* full, const unsigned char* map, int map_size) {
  std::memset(&device, 0, sizeof device);  // no copy of its 40 KB through the stack
  int result = VFX_OK;
  const vfx_font* half_font = nullptr;
  const vfx_font* full_font = nullptr;
  if (half != nullptr && half->open) {
    result = vfx_open_memory(&device.half, half->bytes.data(), static_cast<std::uint32_t>(half->bytes.size()),
                             device.half_index, VFX_MAX_INDEX);
    if (result != VFX_OK) return result;
    half_font = &device.half;
  }
  if (full != nullptr && full->open) {
    result = vfx_open_memory(&device.full, full->bytes.data(), static_cast<std::uint32_t>(full->bytes.size()),
                             device.full_index, VFX_MAX_INDEX);
    if (result != VFX_OK) return result;
    full_font = &device.full;
  }
  const vfx_map* text_map = nullptr;
  if (map != nullptr && map_size > 0) {
    result = vfx_map_open_memory(&device.map, map, static_cast<std::uint32_t>(map_size));
    if (result != VFX_OK) return result;
    text_map = &device.map;
  }
  return vfx_text_init(&device.text, half_font, full_font, text_map, device.buffer, sizeof device.buffer);
}

// Lays `text` out on the screen from the top, a line of the taller font's
// height at a time, each broken after the last space that fits (a word
// wider than the screen where it must) and at each line feed.
int draw_on_screen(const char* text, std::size_t length, const PageFont* half, const PageFont* full,
                   const unsigned char* map, int map_size, DeviceRun& run) {
  int result = open_device(half, full, map, map_size);
  if (result != VFX_OK) return result;
  const int line_height = std::max(device.half.height, device.full.height);
  int y = 0;
  while (length > 0) {
    if (y + line_height > screen.height) {
      run.cut = true;
      return VFX_OK;
    }
    std::size_t line_end = 0;
    while (line_end < length && text[line_end] != '\n') ++line_end;
    vfx_run line{};
    result = vfx_measure_text(&device.text, text, line_end, static_cast<unsigned>(screen.width), &line);
    if (result < 0) return result;
    std::size_t take = line.bytes;
    if (result == VFX_STOPPED) {
      std::size_t space = take;
      while (space > 0 && text[space - 1] != ' ') --space;
      if (space > 0) take = space;
      if (take == 0) {  // a character wider than the screen: it alone, cut
        const char* next = text;
        vfx_utf8_next(&next, text + line_end);
        take = static_cast<std::size_t>(next - text);
      }
    }
    result = vfx_draw_text(&device.text, text, take, 0, y, put_cell, &screen, &line);
    if (result < 0) return result;
    run.characters += line.characters;
    run.missing += line.missing;
    ++run.lines;
    text += take;
    length -= take;
    if (length > 0 && *text == '\n') {  // the line feed
      ++text;
      --length;
    } else {
      while (length > 0 && *text == ' ') ++text, --length;  // the spaces at a break
    }
    y += line_height;
  }
  return VFX_OK;
}

}  // namespace

extern "C" {

/// Runs a tool (0 vindrel, 1 vindrel-conv, 2 vindrel-show) on `size` bytes
/// of NUL-terminated arguments, argv[0] first, in the current folder, and
/// gives its exit status; its output has gone to the page's streams.
EMSCRIPTEN_KEEPALIVE int web_run(int tool, const char* args, int size) {
  // The usual mask of a user's shell, in place of the runtime's 0777, which
  // would leave every new file without permissions.
  umask(022);
  std::vector<std::string> words;
  for (int at = 0; at < size;) {
    words.emplace_back(args + at);
    at += static_cast<int>(words.back().size()) + 1;
  }
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  const int argc = static_cast<int>(words.size());
  int status = 1;
  switch (tool) {
    case 0: status = vindrel_main(argc, argv.data()); break;
    case 1: status = vindrel_conv_main(argc, argv.data()); break;
    case 2: status = vindrel_show_main(argc, argv.data()); break;
  }
  std::fflush(stdout);
  std::fflush(stderr);
  return status;
}

/// Makes the `size` FONTX2 bytes at `bytes` the page's font. Returns the
/// font module's result (0 when taken); on failure the page's font stays.
EMSCRIPTEN_KEEPALIVE int web_take(const char* bytes, int size) {
  return take_font(std::string(bytes, static_cast<std::size_t>(size)));
}

/// The page's font's bytes, web_size() of them, until it next changes.
EMSCRIPTEN_KEEPALIVE const char* web_bytes() { return page.bytes.data(); }

EMSCRIPTEN_KEEPALIVE int web_size() { return static_cast<int>(page.bytes.size()); }

/// Makes a new font of blank glyphs the page's font: single-byte with its
/// 256 codes, or double-byte with no code yet. Returns 0, or ERR_SIZE_OVER
/// for a size outside 1-255 and ERR_TYPE_UNKNOWN for another type.
EMSCRIPTEN_KEEPALIVE int web_new_font(int width, int height, int type, const char* name) {
  if (width < 1 || width > 255 || height < 1 || height > 255) return ERR_SIZE_OVER;
  if (type != FONT_TYPE_SINGLE && type != FONT_TYPE_DOUBLE) return ERR_TYPE_UNKNOWN;
  FontHeader header{};
  std::memcpy(header.font_id, "FONTX2", 7);
  std::strncpy(header.font_name, name, 8);
  header.x_size = static_cast<std::uint8_t>(width);
  header.y_size = static_cast<std::uint8_t>(height);
  header.font_type = static_cast<std::uint8_t>(type);
  header.glyph_size = glyph_size_of(header.x_size, header.y_size);
  std::string bytes;
  put_font_header(bytes, header);
  if (type == FONT_TYPE_DOUBLE) {
    AreaTable table{};
    put_font_table(bytes, table);
  } else {
    bytes.append(256u * header.glyph_size, '\0');
  }
  return take_font(std::move(bytes));
}

/// The header and areas of the font of `slot` (0 the page's) as JSON: name,
/// width, height, type (0 single-byte, 1 double-byte), glyphSize, areas
/// ([start, end, glyphs] in file order), glyphs and bytes; "null" when no
/// font is there.
EMSCRIPTEN_KEEPALIVE const char* web_info_of(int slot) {
  reply.clear();
  const PageFont* font = slot_of(slot);
  if (font == nullptr || !font->open) return (reply = "null").c_str();
  const PageFont& held = *font;
  const FontHeader& h = held.header;
  reply = "{\"name\":\"";
  put_json_text(reply, h.font_name);
  reply += "\",\"width\":" + std::to_string(h.x_size) + ",\"height\":" + std::to_string(h.y_size) +
           ",\"type\":" + std::to_string(h.font_type) +
           ",\"glyphSize\":" + std::to_string(h.glyph_size) + ",\"areas\":[";
  for (int i = 0; i < held.table.area_count; ++i) {
    if (i > 0) reply += ',';
    reply += '[' + std::to_string(held.table.areas[i].start_code) + ',' +
             std::to_string(held.table.areas[i].end_code) + ',' +
             std::to_string(held.table.glyph_index[i].glyph_count) + ']';
  }
  reply += "],\"glyphs\":" + std::to_string(held.glyphs) +
           ",\"bytes\":" + std::to_string(held.bytes.size()) + "}";
  return reply.c_str();
}

EMSCRIPTEN_KEEPALIVE const char* web_info() { return web_info_of(0); }

/// Fills `dots` (width x height bytes, row by row) with 1 for each set dot
/// and 0 for each clear one of the glyph of `code` of the font of `slot`.
/// Returns 0 when the font has no such code.
EMSCRIPTEN_KEEPALIVE int web_glyph_of(int slot, unsigned code, unsigned char* dots) {
  const PageFont* font = slot_of(slot);
  const long at = font == nullptr ? -1 : glyph_offset(*font, code);
  if (at < 0) return 0;
  const PageFont& held = *font;
  const auto* glyph = reinterpret_cast<const unsigned char*>(held.bytes.data()) + at;
  const int row_bytes = row_bytes_of(held.header.x_size);
  for (int y = 0; y < held.header.y_size; ++y)
    for (int x = 0; x < held.header.x_size; ++x)
      *dots++ = get_glyph_dot(glyph, row_bytes, x, y) ? 1 : 0;
  return 1;
}

EMSCRIPTEN_KEEPALIVE int web_glyph(unsigned code, unsigned char* dots) { return web_glyph_of(0, code, dots); }

/// 1 when the font of `slot` holds `code`, else 0.
EMSCRIPTEN_KEEPALIVE int web_has(int slot, unsigned code) {
  const PageFont* font = slot_of(slot);
  return font != nullptr && glyph_offset(*font, code) >= 0 ? 1 : 0;
}

/// Makes the `size` FONTX2 bytes at `bytes` the font of `slot` (1 the
/// second font, 2 the sample; 0 is web_take's). Returns the font module's
/// result; on failure the slot stays.
EMSCRIPTEN_KEEPALIVE int web_take_into(int slot, const char* bytes, int size) {
  PageFont* font = slot_of(slot);
  if (font == nullptr) return ERR_READ;
  return take_font(std::string(bytes, static_cast<std::size_t>(size)), *font);
}

/// Empties `slot`: no font there.
EMSCRIPTEN_KEEPALIVE void web_drop(int slot) {
  if (PageFont* font = slot_of(slot)) *font = PageFont{};
}

/// The bytes of the font of `slot`, web_size_of() of them, until it changes.
EMSCRIPTEN_KEEPALIVE const char* web_bytes_of(int slot) {
  const PageFont* font = slot_of(slot);
  return font == nullptr ? "" : font->bytes.data();
}

EMSCRIPTEN_KEEPALIVE int web_size_of(int slot) {
  const PageFont* font = slot_of(slot);
  return font == nullptr ? 0 : static_cast<int>(font->bytes.size());
}

/// Sets the glyph of `code` to `dots`, as web_glyph() fills them (any
/// nonzero byte a set dot); the pad bits of each row are cleared. Returns 0
/// when the font has no such code.
EMSCRIPTEN_KEEPALIVE int web_set_glyph(unsigned code, const unsigned char* dots) {
  const long at = glyph_offset(code);
  if (at < 0) return 0;
  auto* glyph = reinterpret_cast<unsigned char*>(page.bytes.data()) + at;
  std::memset(glyph, 0, page.header.glyph_size);
  const int row_bytes = row_bytes_of(page.header.x_size);
  for (int y = 0; y < page.header.y_size; ++y)
    for (int x = 0; x < page.header.x_size; ++x)
      if (*dots++ != 0) set_glyph_dot(glyph, row_bytes, x, y);
  return 1;
}

/// Adds `code` to a double-byte font as the merge adds codes: the areas in
/// ascending order, the code joining, extending or opening one, with a
/// blank glyph. Returns 0 (also for a code the font has), ERR_AREA_OVER
/// when it would need a 256th area (the font unchanged) and
/// ERR_CODE_FORMAT for a single-byte font or a code above FFFF.
EMSCRIPTEN_KEEPALIVE int web_add_code(unsigned code) {
  if (!page.open || page.header.font_type != FONT_TYPE_DOUBLE || code > 0xFFFF)
    return ERR_CODE_FORMAT;
  if (glyph_offset(code) >= 0) return ERR_NONE;
  AreaTable table = page.table;
  sort_area(table);
  FontError err = add_code(static_cast<std::uint16_t>(code), table);
  if (err != ERR_NONE) return err;
  std::string bytes;
  put_font_header(bytes, page.header);
  put_font_table(bytes, table);
  for (int i = 0; i < table.area_count; ++i) {
    for (unsigned c = table.areas[i].start_code; c <= table.areas[i].end_code; ++c) {
      const long at = glyph_offset(c);
      if (at < 0)
        bytes.append(page.header.glyph_size, '\0');
      else
        bytes.append(page.bytes, static_cast<std::size_t>(at), page.header.glyph_size);
    }
  }
  return take_font(std::move(bytes));
}

/// The character code page 932 gives `code` of a single-byte font (a code
/// below 100) or of a double-byte one (a code above FF), as a Unicode code
/// point; -1 when it gives none.
EMSCRIPTEN_KEEPALIVE int web_char_of(unsigned code, int double_byte) {
  if (code > (double_byte ? 0xFFFFu : 0xFFu) || ((double_byte != 0) != (code > 0xFFu))) return -1;
  std::uint32_t code_point = 0;
  if (!get_cp932_char(static_cast<std::uint16_t>(code), code_point)) return -1;
  return static_cast<int>(code_point);
}

/// The same of `code` of the page's font, by its type.
EMSCRIPTEN_KEEPALIVE int web_char(unsigned code) {
  if (!page.open) return -1;
  return web_char_of(code, page.header.font_type == FONT_TYPE_DOUBLE ? 1 : 0);
}

/// The code of a single-byte or double-byte font that code page 932 gives
/// the character `code_point`, or -1 when it has none.
EMSCRIPTEN_KEEPALIVE int web_code_of(unsigned code_point, int double_byte) {
  for (const CodeChar& c : get_cp932_table(double_byte != 0))
    if (c.code_point == code_point) return c.code;
  return -1;
}

/// The same for the page's font, by its type.
EMSCRIPTEN_KEEPALIVE int web_code(unsigned code_point) {
  if (!page.open) return -1;
  return web_code_of(code_point, page.header.font_type == FONT_TYPE_DOUBLE ? 1 : 0);
}

/// Sets the page's font's name to the first 8 bytes of `name`, the rest of
/// the field cleared, as the header holds it. Returns 0, or ERR_READ when
/// no font is open.
EMSCRIPTEN_KEEPALIVE int web_set_name(const char* name) {
  if (!page.open) return ERR_READ;
  std::memset(page.header.font_name, 0, sizeof page.header.font_name);
  std::strncpy(page.header.font_name, name, 8);
  std::string header;
  put_font_header(header, page.header);
  page.bytes.replace(0, FONT_HEADER_SIZE, header, 0, FONT_HEADER_SIZE);
  return ERR_NONE;
}

/// The family and style FreeType names face `face` of the font file at
/// `path` by, "FAMILY STYLE" (either left out when the face names none);
/// "" when FreeType cannot open that face.
EMSCRIPTEN_KEEPALIVE const char* web_face_name(const char* path, int face) {
  reply.clear();
  FT_Library library = nullptr;
  if (FT_Init_FreeType(&library) != 0) return reply.c_str();
  FT_Face opened = nullptr;
  if (FT_New_Face(library, path, face, &opened) == 0) {
    if (opened->family_name != nullptr) reply = opened->family_name;
    if (opened->style_name != nullptr && opened->style_name[0] != '\0') {
      if (!reply.empty()) reply += ' ';
      reply += opened->style_name;
    }
    FT_Done_Face(opened);
  }
  FT_Done_FreeType(library);
  return reply.c_str();
}

/// The merge's own message for `code`, filled with `text`.
EMSCRIPTEN_KEEPALIVE const char* web_error_text(int code, const char* text) {
  if (code < 0 || code >= FONT_ERROR_COUNT) code = ERR_READ;
  reply = error_message(static_cast<FontError>(code), text);
  if (!reply.empty() && reply.back() == '\n') reply.pop_back();
  return reply.c_str();
}

/// Draws `length` bytes of UTF-8 `text` on a device's screen of `width` x
/// `height` dots through the firmware library, as a device running it
/// would: the half-width font of slot `half` and the full-width font of
/// slot `full` (-1 for none), the map of `map_size` bytes at `map` (none
/// when 0: code points are codes), lines broken after the last space that
/// fits and at each line feed, a character neither font has drawn as the
/// library's box. The dots are at web_screen(), one byte each, row by row.
/// Gives JSON: result (the library's), error (its text), characters,
/// missing, lines and whether the text ran past the screen (cut).
EMSCRIPTEN_KEEPALIVE const char* web_device(const char* text, int length, int width, int height,
                                            int half, int full, const unsigned char* map,
                                            int map_size) {
  screen.width = width > 0 && width <= 4096 ? width : 0;
  screen.height = height > 0 && height <= 4096 ? height : 0;
  screen.dots.assign(static_cast<std::size_t>(screen.width) * screen.height, 0);
  DeviceRun run;
  run.result = draw_on_screen(text, static_cast<std::size_t>(length < 0 ? 0 : length),
                              slot_of(half), slot_of(full), map, map_size, run);
  reply = "{\"result\":" + std::to_string(run.result) + ",\"error\":\"";
  put_json_text(reply, vfx_strerror(run.result));
  reply += "\",\"characters\":" + std::to_string(run.characters) +
           ",\"missing\":" + std::to_string(run.missing) + ",\"lines\":" + std::to_string(run.lines) +
           ",\"cut\":" + (run.cut ? "true" : "false") + "}";
  return reply.c_str();
}

EMSCRIPTEN_KEEPALIVE const unsigned char* web_screen() { return screen.dots.data(); }

}  // extern "C"
