// Reading a FONTX2 font: its header, its code area table and single glyphs.
// The layout is described in font.h.
#include <cstring>

#include "font.h"

namespace {

[[maybe_unused]] const char HEADER_KEYWORD[] = "$Header: src/get_font.cpp 1.1 $";
[[maybe_unused]] const char REVISION_KEYWORD[] = "$Revision: 1.1 $";

// Copies a field of `size` bytes into a text of size + 1 characters, stopping
// at the first zero byte; the rest of the text is zero.
void copy_field(char* text, const unsigned char* field, std::size_t size) {
  std::memset(text, 0, size + 1);
  for (std::size_t i = 0; i < size && field[i] != 0; ++i)
    text[i] = static_cast<char>(field[i]);
}

}  // namespace

int row_bytes_of(std::uint8_t x_size) { return (static_cast<int>(x_size) - 1) / 8 + 1; }

std::uint16_t glyph_size_of(std::uint8_t x_size, std::uint8_t y_size) {
  return static_cast<std::uint16_t>(row_bytes_of(x_size) * y_size);
}

std::uint32_t font_data_offset(std::uint8_t font_type, int area_count) {
  if (font_type != FONT_TYPE_DOUBLE) return FONT_HEADER_SIZE;
  return FONT_HEADER_SIZE + 1 + AREA_RECORD_SIZE * static_cast<std::uint32_t>(area_count);
}

long long font_file_size(const FontHeader& header, int area_count, long long glyph_count) {
  return font_data_offset(header.font_type, area_count) + glyph_count * header.glyph_size;
}

FontError decode_font_header(const unsigned char* bytes, std::size_t size, FontHeader& header) {
  if (size < FONT_HEADER_SIZE) return ERR_READ;
  copy_field(header.font_id, bytes, 6);
  if (std::memcmp(header.font_id, "FONTX2", 6) != 0) return ERR_NOT_FONTX2;
  copy_field(header.font_name, bytes + 6, 8);
  header.x_size = bytes[14];
  header.y_size = bytes[15];
  header.font_type = bytes[16];
  if (header.font_type != FONT_TYPE_SINGLE &&
      header.font_type != FONT_TYPE_DOUBLE)
    return ERR_TYPE_UNKNOWN;
  header.glyph_size = glyph_size_of(header.x_size, header.y_size);
  return ERR_NONE;
}

FontError get_font_header(std::FILE* file, FontHeader& header) {
  unsigned char bytes[FONT_HEADER_SIZE];
  std::size_t got = std::fread(bytes, 1, FONT_HEADER_SIZE, file);
  return decode_font_header(bytes, got, header);
}

FontError decode_font_table(const unsigned char* bytes, std::size_t size, AreaTable& table) {
  if (size < 1) return ERR_READ;
  const int count = bytes[0];
  table.area_count = bytes[0];
  if (size < 1 + static_cast<std::size_t>(AREA_RECORD_SIZE) * count) return ERR_READ;

  // Glyph numbers are 16-bit and wrap: a whole code space counts 65536
  // glyphs, which wrap to 0.
  std::uint16_t next_glyph = 0;
  for (int i = 0; i < count; ++i) {
    const unsigned char* record = bytes + 1 + i * AREA_RECORD_SIZE;
    CodeRange& area = table.areas[i];
    area.start_code = decode_le16(record);
    area.end_code = decode_le16(record + 2);
    if (std::uint32_t{area.start_code} > std::uint32_t{area.end_code} + 1)
      return ERR_AREA_BROKEN;
    GlyphIndex& index = table.glyph_index[i];
    index.first_glyph = next_glyph;
    index.glyph_count =
        static_cast<std::uint16_t>(area.end_code - area.start_code + 1);
    next_glyph = static_cast<std::uint16_t>(next_glyph + index.glyph_count);
  }
  return ERR_NONE;
}

FontError get_font_table(std::FILE* file, AreaTable& table) {
  unsigned char bytes[1 + MAX_AREAS * AREA_RECORD_SIZE];
  std::size_t got = std::fread(bytes, 1, 1, file);
  if (got == 1 && bytes[0] != 0)
    got += std::fread(bytes + 1, 1, static_cast<std::size_t>(AREA_RECORD_SIZE) * bytes[0], file);
  return decode_font_table(bytes, got, table);
}

int find_glyph_area(std::uint16_t code, const AreaTable& table) {
  for (int i = 0; i < table.area_count; ++i)
    if (table.areas[i].start_code <= code && code <= table.areas[i].end_code) return i;
  return -1;
}

FontError find_glyph_offset(std::uint16_t code, const FontHeader& header, const AreaTable& table,
                            std::uint32_t& offset) {
  if (header.font_type != FONT_TYPE_DOUBLE) {
    offset = font_data_offset(header.font_type, 0) + std::uint32_t{header.glyph_size} * code;
    return ERR_NONE;
  }
  int i = find_glyph_area(code, table);
  if (i < 0) return ERR_CODE_MISSING;
  auto glyph = static_cast<std::uint16_t>(
      table.glyph_index[i].first_glyph + code - table.areas[i].start_code);
  offset = font_data_offset(FONT_TYPE_DOUBLE, table.area_count) +
           std::uint32_t{header.glyph_size} * glyph;
  return ERR_NONE;
}

FontError get_font_glyph(std::FILE* file, unsigned char* buffer,
                         std::uint16_t code, const FontHeader& header,
                         const AreaTable& table) {
  std::uint32_t offset = 0;
  if (FontError err = find_glyph_offset(code, header, table, offset); err != ERR_NONE) return err;

  // The largest offset a header can ask for (8160-byte glyphs of a 255 x 255
  // font, glyph 65535) is below 2^31, so it fits fseek's long everywhere.
  // Glyphs are mostly fetched in file order; a stream already at the offset
  // is not sought again, which spares a system call per glyph.
  auto position = static_cast<long>(offset);
  if (std::ftell(file) != position &&
      std::fseek(file, position, SEEK_SET) != 0)
    return ERR_SEEK;
  if (header.glyph_size == 0 ||
      std::fread(buffer, header.glyph_size, 1, file) != 1)
    return ERR_READ;
  return ERR_NONE;
}
