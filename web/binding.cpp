// The page's way into the core: the three tools run in-process on files in
// the page's memory file system, and the font being edited, held as its
// FONTX2 bytes and read and changed through the font module's own calls.
//
// Every function here is called from page.js; strings cross as UTF-8 (font
// names as bytes, escaped), glyphs as one byte a dot, row by row.
#include <emscripten.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include <sys/stat.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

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

PageFont page;
std::string reply;  // the last string handed to the page

// Offset in page.bytes of the glyph of `code`, or -1 when the font has no
// such code, found as the merge finds glyphs.
long glyph_offset(unsigned code) {
  std::uint32_t offset = 0;
  if (!page.open || code > (page.header.font_type == FONT_TYPE_DOUBLE ? 0xFFFFu : 0xFFu) ||
      find_glyph_offset(static_cast<std::uint16_t>(code), page.header, page.table, offset) != ERR_NONE)
    return -1;
  return static_cast<long>(offset);
}

// Decodes `bytes` as the page's font. Returns the font module's result; on
// failure the page's font stays as it was.
FontError take_font(std::string bytes) {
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
  page = std::move(font);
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

/// The page's font's header and areas as JSON: name, width, height, type
/// (0 single-byte, 1 double-byte), glyphSize, areas ([start, end, glyphs]
/// in file order), glyphs and bytes; "null" when no font is open.
EMSCRIPTEN_KEEPALIVE const char* web_info() {
  reply.clear();
  if (!page.open) return (reply = "null").c_str();
  const FontHeader& h = page.header;
  reply = "{\"name\":\"";
  put_json_text(reply, h.font_name);
  reply += "\",\"width\":" + std::to_string(h.x_size) + ",\"height\":" + std::to_string(h.y_size) +
           ",\"type\":" + std::to_string(h.font_type) +
           ",\"glyphSize\":" + std::to_string(h.glyph_size) + ",\"areas\":[";
  for (int i = 0; i < page.table.area_count; ++i) {
    if (i > 0) reply += ',';
    reply += '[' + std::to_string(page.table.areas[i].start_code) + ',' +
             std::to_string(page.table.areas[i].end_code) + ',' +
             std::to_string(page.table.glyph_index[i].glyph_count) + ']';
  }
  reply += "],\"glyphs\":" + std::to_string(page.glyphs) +
           ",\"bytes\":" + std::to_string(page.bytes.size()) + "}";
  return reply.c_str();
}

/// Fills `dots` (width x height bytes, row by row) with 1 for each set dot
/// and 0 for each clear one of the glyph of `code`. Returns 0 when the font
/// has no such code.
EMSCRIPTEN_KEEPALIVE int web_glyph(unsigned code, unsigned char* dots) {
  const long at = glyph_offset(code);
  if (at < 0) return 0;
  const auto* glyph = reinterpret_cast<const unsigned char*>(page.bytes.data()) + at;
  const int row_bytes = row_bytes_of(page.header.x_size);
  for (int y = 0; y < page.header.y_size; ++y)
    for (int x = 0; x < page.header.x_size; ++x)
      *dots++ = get_glyph_dot(glyph, row_bytes, x, y) ? 1 : 0;
  return 1;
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

/// The character code page 932 gives `code` of the page's font (a
/// single-byte code in a single-byte font, a double-byte one in a
/// double-byte font), as a Unicode code point; -1 when it gives none.
EMSCRIPTEN_KEEPALIVE int web_char(unsigned code) {
  if (!page.open) return -1;
  const bool double_byte = page.header.font_type == FONT_TYPE_DOUBLE;
  if (code > (double_byte ? 0xFFFFu : 0xFFu) || (double_byte != (code > 0xFFu))) return -1;
  std::uint32_t code_point = 0;
  if (!get_cp932_char(static_cast<std::uint16_t>(code), code_point)) return -1;
  return static_cast<int>(code_point);
}

/// The code of the page's font's type (single-byte or double-byte) that
/// code page 932 gives the character `code_point`, or -1 when it has none.
EMSCRIPTEN_KEEPALIVE int web_code(unsigned code_point) {
  if (!page.open) return -1;
  for (const CodeChar& c : get_cp932_table(page.header.font_type == FONT_TYPE_DOUBLE))
    if (c.code_point == code_point) return c.code;
  return -1;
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

}  // extern "C"
