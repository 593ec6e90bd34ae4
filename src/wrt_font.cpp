// Writing a FONTX2 font: its header and table, the growth of the output
// table by the merge range, and the merged glyph data. The layout is
// described in font.h.
#include "font.h"

namespace {

[[maybe_unused]] const char HEADER_KEYWORD[] = "$Header: src/wrt_font.cpp 1.1 $";
[[maybe_unused]] const char REVISION_KEYWORD[] = "$Revision: 1.1 $";

// Writes all `size` bytes; ERR_WRITE when the stream takes fewer.
FontError write_bytes(std::FILE* file, const unsigned char* bytes, std::size_t size) {
  if (std::fwrite(bytes, 1, size, file) != size) return ERR_WRITE;
  return ERR_NONE;
}

}  // namespace

void encode_font_header(unsigned char* dst, const FontHeader& header) {
  for (int i = 0; i < 6; ++i) dst[i] = static_cast<unsigned char>(header.font_id[i]);
  for (int i = 0; i < 8; ++i) dst[6 + i] = static_cast<unsigned char>(header.font_name[i]);
  dst[14] = header.x_size;
  dst[15] = header.y_size;
  dst[16] = header.font_type;
}

std::size_t encode_font_table(unsigned char* dst, const AreaTable& table) {
  dst[0] = table.area_count;
  for (int i = 0; i < table.area_count; ++i) {
    encode_le16(dst + 1 + AREA_RECORD_SIZE * i, table.areas[i].start_code);
    encode_le16(dst + 3 + AREA_RECORD_SIZE * i, table.areas[i].end_code);
  }
  return 1 + std::size_t{AREA_RECORD_SIZE} * table.area_count;
}

void put_font_header(std::string& dst, const FontHeader& header) {
  unsigned char bytes[FONT_HEADER_SIZE];
  encode_font_header(bytes, header);
  dst.append(reinterpret_cast<const char*>(bytes), sizeof bytes);
}

void put_font_table(std::string& dst, const AreaTable& table) {
  unsigned char bytes[FONT_TABLE_MAX_SIZE];
  std::size_t size = encode_font_table(bytes, table);
  dst.append(reinterpret_cast<const char*>(bytes), size);
}

// The merge writes through fixed buffers: it takes nothing from the heap.
FontError wrt_font_header(std::FILE* file, const FontHeader& header) {
  unsigned char bytes[FONT_HEADER_SIZE];
  encode_font_header(bytes, header);
  return write_bytes(file, bytes, sizeof bytes);
}

FontError wrt_font_table(std::FILE* file, const AreaTable& table) {
  unsigned char bytes[FONT_TABLE_MAX_SIZE];
  return write_bytes(file, bytes, encode_font_table(bytes, table));
}

namespace {

// Opens an area holding only `code` at place i, moving the areas from i up.
FontError open_area(AreaTable& table, int i, std::uint16_t code) {
  if (table.area_count == MAX_AREAS) return ERR_AREA_OVER;
  for (int j = table.area_count; j > i; --j) table.areas[j] = table.areas[j - 1];
  table.areas[i] = CodeRange{code, code};
  ++table.area_count;
  return ERR_NONE;
}

}  // namespace

// The table is ascending and its areas do not overlap, though two may touch.
// Differences are 16-bit unsigned. Only area i is asked whether it holds the
// code, so with touching areas the lower one may grow over the first code of
// the upper one; the glyph merge then writes that glyph once for each.
FontError add_code(std::uint16_t code, AreaTable& table) {
  if (table.area_count == 0) return open_area(table, 0, code);

  for (int i = 0; i < table.area_count; ++i) {
    CodeRange& a = table.areas[i];
    if (code < a.start_code) {
      if (static_cast<std::uint16_t>(a.start_code - code) == 1) {
        a.start_code = code;
        return ERR_NONE;
      }
      return open_area(table, i, code);
    }
    if (code <= a.end_code) return ERR_NONE;

    if (static_cast<std::uint16_t>(code - a.end_code) == 1) {
      bool last = i == table.area_count - 1;
      if (!last &&
          static_cast<std::uint16_t>(table.areas[i + 1].start_code - code) == 1) {
        a.end_code = table.areas[i + 1].end_code;
        for (int j = i + 1; j < table.area_count - 1; ++j)
          table.areas[j] = table.areas[j + 1];
        --table.area_count;
      } else {
        a.end_code = code;
      }
      return ERR_NONE;
    }
    if (i == table.area_count - 1) return open_area(table, i + 1, code);
  }
  return ERR_NONE;
}

FontError add_code_range(const CodeRange& range, AreaTable& table) {
  for (std::uint32_t code = range.start_code; code <= range.end_code; ++code) {
    FontError err = add_code(static_cast<std::uint16_t>(code), table);
    if (err != ERR_NONE) return err;
  }
  return ERR_NONE;
}

namespace {

// Room for the largest glyph the tool accepts (32 x 32 dots, 128 bytes), and
// more.
constexpr int GLYPH_BUFFER_SIZE = 1024;

}  // namespace

FontError wrt_font_glyphs(std::FILE* file1, std::FILE* file2,
                          std::FILE* out_file, const CodeRange& range,
                          const FontHeader& header1, const FontHeader& header2,
                          const AreaTable& table1, const AreaTable& table2,
                          const AreaTable& table_out) {
  unsigned char buffer[GLYPH_BUFFER_SIZE];
  auto merge_glyph = [&](std::uint16_t code) {
    FontError err =
        range.start_code <= code && code <= range.end_code
            ? get_font_glyph(file1, buffer, code, header1, table1)
            : get_font_glyph(file2, buffer, code, header2, table2);
    if (err != ERR_NONE) return err;
    if (std::fwrite(buffer, header1.glyph_size, 1, out_file) != 1)
      return ERR_WRITE;
    return ERR_NONE;
  };

  if (header1.font_type != FONT_TYPE_DOUBLE) {
    for (std::uint32_t code = 0; code <= 0xFF; ++code) {
      FontError err = merge_glyph(static_cast<std::uint16_t>(code));
      if (err != ERR_NONE) return err;
    }
    return ERR_NONE;
  }

  for (int i = 0; i < table_out.area_count; ++i) {
    const CodeRange& area = table_out.areas[i];
    for (std::uint32_t code = area.start_code; code <= area.end_code; ++code) {
      FontError err = merge_glyph(static_cast<std::uint16_t>(code));
      if (err != ERR_NONE) return err;
    }
    std::fputs(".", stdout);
    std::fflush(stdout);
  }
  std::fputs("\n", stdout);
  return ERR_NONE;
}
