// Writing a FONTX2 font: its header and table, the growth of the output
// table by the merge range, and the merged glyph data. The layout is
// described in font.h.
#include "font.h"

#include <algorithm>
#include <cstdio>
#include <span>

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

// Bytes of glyphs moved at a time: whole glyphs, at least one of the largest
// (255 x 255 dots, 8160 bytes). Four times a stream's buffer, so that the
// streams read and write most of a large font's glyphs in place, in a quarter
// of the calls, while a small font touches a page of it.
constexpr std::size_t GLYPH_BLOCK_SIZE = std::size_t{256} << 10;

// How many glyphs from `code` on, up to `last`, lie one after another in a
// font from where the glyph of `code` lies: the codes that the area holding
// `code` goes on to give, before an area earlier in the table takes over (it
// would be the first to hold the code, and so its source) and before the
// glyph number wraps past 65535. REQUIRES: the font holds `code`.
std::uint32_t count_glyph_run(std::uint16_t code, std::uint16_t last, const FontHeader& header,
                              const AreaTable& table) {
  std::uint32_t end = last;
  if (header.font_type == FONT_TYPE_DOUBLE) {
    const int i = find_glyph_area(code, table);
    end = std::min<std::uint32_t>(end, table.areas[i].end_code);
    for (int j = 0; j < i; ++j)
      if (table.areas[j].start_code > code)
        end = std::min<std::uint32_t>(end, table.areas[j].start_code - 1u);
    const std::uint32_t glyph =
        static_cast<std::uint16_t>(table.glyph_index[i].first_glyph + code -
                                   table.areas[i].start_code);
    end = std::min<std::uint32_t>(end, code + (0xFFFFu - glyph));
  }
  return end - code + 1;
}

// Moves the glyphs of the codes `first` to `last` from `file` to `out_file`,
// block by block, as get_font_glyph() would find them one at a time.
FontError move_glyphs(std::FILE* file, std::FILE* out_file, std::uint16_t first,
                      std::uint16_t last, const FontHeader& header, const AreaTable& table,
                      std::span<unsigned char> block) {
  const std::size_t size = header.glyph_size;
  const std::size_t room = size == 0 ? 1 : block.size() / size;
  for (std::uint32_t code = first; code <= last;) {
    std::uint32_t offset = 0;
    FontError err = find_glyph_offset(static_cast<std::uint16_t>(code), header, table, offset);
    if (err != ERR_NONE) return err;
    std::uint32_t run = count_glyph_run(static_cast<std::uint16_t>(code),
                                        static_cast<std::uint16_t>(last), header, table);
    // The largest offset a header can ask for is below 2^31, so it fits
    // fseek's long everywhere. A stream already there is not sought again.
    auto position = static_cast<long>(offset);
    if (std::ftell(file) != position && std::fseek(file, position, SEEK_SET) != 0) return ERR_SEEK;
    // A glyph of no bytes is never read, as get_font_glyph counts it.
    if (size == 0) return ERR_READ;
    for (std::uint32_t left = run; left > 0;) {
      const std::size_t want = std::min<std::size_t>(left, room);
      const std::size_t got = std::fread(block.data(), size, want, file);
      if (got > 0 && std::fwrite(block.data(), size, got, out_file) != got) return ERR_WRITE;
      if (got < want) return ERR_READ;
      left -= static_cast<std::uint32_t>(got);
    }
    code += run;
  }
  return ERR_NONE;
}

}  // namespace

FontError wrt_font_glyphs(std::FILE* file1, std::FILE* file2,
                          std::FILE* out_file, const CodeRange& range,
                          const FontHeader& header1, const FontHeader& header2,
                          const AreaTable& table1, const AreaTable& table2,
                          const AreaTable& table_out, bool progress) {
  // Static, as the streams' buffers are: no heap, and no byte of it cleared
  // or even touched beyond what the glyphs fill.
  static unsigned char block[GLYPH_BLOCK_SIZE];
  // The codes `first` to `last`, each from the first font when the range
  // holds it, else from the second: a part at a time.
  auto merge_glyphs = [&](std::uint32_t first, std::uint32_t last) {
    for (std::uint32_t code = first; code <= last;) {
      const bool merged = range.start_code <= code && code <= range.end_code;
      std::uint32_t end = merged                        ? std::min<std::uint32_t>(last, range.end_code)
                          : code < range.start_code && range.start_code <= range.end_code
                              ? std::min<std::uint32_t>(last, range.start_code - 1u)
                              : last;
      FontError err = merged ? move_glyphs(file1, out_file, static_cast<std::uint16_t>(code),
                                           static_cast<std::uint16_t>(end), header1, table1, block)
                             : move_glyphs(file2, out_file, static_cast<std::uint16_t>(code),
                                           static_cast<std::uint16_t>(end), header2, table2, block);
      if (err != ERR_NONE) return err;
      code = end + 1;
    }
    return ERR_NONE;
  };

  if (header1.font_type != FONT_TYPE_DOUBLE) return merge_glyphs(0x00, 0xFF);

  for (int i = 0; i < table_out.area_count; ++i) {
    const CodeRange& area = table_out.areas[i];
    if (area.start_code <= area.end_code) {
      FontError err = merge_glyphs(area.start_code, area.end_code);
      if (err != ERR_NONE) return err;
    }
    std::fputs(".", stdout);
    if (progress) std::fflush(stdout);
  }
  std::fputs("\n", stdout);
  return ERR_NONE;
}
