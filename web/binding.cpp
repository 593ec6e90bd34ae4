// The page's way into the core: the three tools run in-process on files in
// the page's memory file system, and the font being edited, held as its
// FONTX2 bytes and read and changed through the font module's own calls.
//
// Every function here is called from page.js; strings cross as UTF-8 (font
// names as bytes, escaped), glyphs as one byte a dot, row by row.
#include <emscripten.h>
#include <sys/stat.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "conv.h"
#include "font.h"
#include "vindrel.h"
#include "vindrel_show.h"

namespace {

[[maybe_unused]] const char HEADER_KEYWORD[] = "$Header: web/binding.cpp 1.1 $";
[[maybe_unused]] const char REVISION_KEYWORD[] = "$Revision: 1.1 $";

// The font of the page: its whole file, and its header and table as the
// font module decodes them.
struct PageFont {
  bool open = false;
  std::string bytes;
  FontHeader header{};
  AreaTable table{};
};

PageFont page;
std::string reply;  // the last string handed to the page

// Offset in page.bytes of the glyph of `code`, or -1 when the font has no
// such code: for a double-byte font the first area that holds it, as the
// merge finds glyphs.
long glyph_offset(unsigned code) {
  if (!page.open) return -1;
  const std::uint32_t data = font_data_offset(page.header.font_type, page.table.area_count);
  long index = -1;
  if (page.header.font_type != FONT_TYPE_DOUBLE) {
    if (code <= 0xFF) index = static_cast<long>(code);
  } else {
    for (int i = 0; i < page.table.area_count && index < 0; ++i) {
      const CodeRange& area = page.table.areas[i];
      if (code >= area.start_code && code <= area.end_code)
        index = page.table.glyph_index[i].first_glyph + static_cast<long>(code - area.start_code);
    }
  }
  return index < 0 ? -1 : static_cast<long>(data) + index * page.header.glyph_size;
}

// Decodes `bytes` as the page's font. Returns the font module's result; on
// failure the page's font stays as it was.
FontError take_font(std::string bytes) {
  PageFont font;
  FontError err = decode_font_header(reinterpret_cast<const unsigned char*>(bytes.data()),
                                     bytes.size(), font.header);
  if (err != ERR_NONE) return err;
  if (font.header.font_type == FONT_TYPE_DOUBLE) {
    err = decode_font_table(reinterpret_cast<const unsigned char*>(bytes.data()) + FONT_HEADER_SIZE,
                            bytes.size() - FONT_HEADER_SIZE, font.table);
    if (err != ERR_NONE) return err;
  }
  long long glyphs = 256;
  if (font.header.font_type == FONT_TYPE_DOUBLE) {
    glyphs = 0;
    for (int i = 0; i < font.table.area_count; ++i) glyphs += font.table.glyph_index[i].glyph_count;
  }
  if (static_cast<long long>(bytes.size()) <
      font_file_size(font.header, font.table.area_count, glyphs))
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

/// Opens the FONTX2 file `path` as the page's font. Returns the font
/// module's result (0 when opened); on failure the page's font stays.
EMSCRIPTEN_KEEPALIVE int web_open(const char* path) {
  std::FILE* file = std::fopen(path, "rb");
  if (file == nullptr) return ERR_OPEN;
  std::string bytes;
  char buffer[1 << 16];
  std::size_t got;
  while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0) bytes.append(buffer, got);
  const bool failed = std::ferror(file) != 0;
  std::fclose(file);
  if (failed) return ERR_READ;
  return take_font(std::move(bytes));
}

/// Writes the page's font to `path`, byte for byte. Returns 0, or ERR_WRITE.
EMSCRIPTEN_KEEPALIVE int web_write(const char* path) {
  if (!page.open) return ERR_WRITE;
  std::FILE* file = std::fopen(path, "wb");
  if (file == nullptr) return ERR_OPEN;
  bool ok = std::fwrite(page.bytes.data(), 1, page.bytes.size(), file) == page.bytes.size();
  ok = std::fclose(file) == 0 && ok;
  return ok ? ERR_NONE : ERR_WRITE;
}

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
/// (0 single-byte, 1 double-byte), glyphSize, areas ([start, end] in file
/// order), glyphs and bytes; "null" when no font is open.
EMSCRIPTEN_KEEPALIVE const char* web_info() {
  reply.clear();
  if (!page.open) return (reply = "null").c_str();
  const FontHeader& h = page.header;
  reply = "{\"name\":\"";
  put_json_text(reply, h.font_name);
  long long glyphs = 256;
  reply += "\",\"width\":" + std::to_string(h.x_size) + ",\"height\":" + std::to_string(h.y_size) +
           ",\"type\":" + std::to_string(h.font_type) +
           ",\"glyphSize\":" + std::to_string(h.glyph_size) + ",\"areas\":[";
  if (h.font_type == FONT_TYPE_DOUBLE) {
    glyphs = 0;
    for (int i = 0; i < page.table.area_count; ++i) {
      if (i > 0) reply += ',';
      reply += '[' + std::to_string(page.table.areas[i].start_code) + ',' +
               std::to_string(page.table.areas[i].end_code) + ']';
      glyphs += page.table.glyph_index[i].glyph_count;
    }
  }
  reply += "],\"glyphs\":" + std::to_string(glyphs) +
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

/// The merge's own message for `code`, filled with `text`.
EMSCRIPTEN_KEEPALIVE const char* web_error_text(int code, const char* text) {
  if (code < 0 || code >= FONT_ERROR_COUNT) code = ERR_READ;
  reply = error_message(static_cast<FontError>(code), text);
  if (!reply.empty() && reply.back() == '\n') reply.pop_back();
  return reply.c_str();
}

}  // extern "C"
