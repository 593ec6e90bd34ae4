// Writing a FONTX2 font: its header and table, the growth of the output
// table by the merge range, and the merged glyph data. The layout is
// described in font.h.
#include "font.h"

#include "platform/files.h"

#include <algorithm>
#include <cstdio>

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

// Bytes of the work file that the glyph merge gathers before it writes them.
constexpr std::size_t GLYPH_BLOCK_SIZE = std::size_t{256} << 10;
// The pages that the system copies files in and out of memory by.
constexpr std::size_t FILE_PAGE_SIZE = 4096;

// The glyphs of the merge on their way to the work file. The block stands
// for the GLYPH_BLOCK_SIZE bytes of the work file from a multiple of that
// size, each byte at its place in its page, and the fonts are read straight
// into it: the system copies page onto page, once in and once out, and the
// block is written whole at its place, where the system can keep it in
// pages as large as it is. Glyphs that follow one another in a font are read
// as one piece, whatever areas they span. An area's mark is printed once its
// glyphs are written, and a read that fails leaves the work file with the
// whole glyphs before it, so that a failure leaves the file and the marks as
// a merge that moves one glyph at a time would leave them. What is left of
// the last block goes out through the stream, with the header and table it
// still holds when the font is small.
class GlyphOutput {
 public:
  GlyphOutput(std::FILE* out, std::uint64_t start, bool progress)
      : out_(out), progress_(progress), base_(start - start % GLYPH_BLOCK_SIZE),
        from_(start), end_(start), whole_(start) {}

  // Queues the `bytes` bytes of whole glyphs of `size` at `offset` of `in`,
  // behind those queued before.
  FontError queue(std::FILE* in, std::uint64_t offset, std::uint64_t bytes, std::size_t size) {
    if (in == piece_.in && piece_.offset + piece_.bytes == offset && piece_.size == size) {
      piece_.bytes += bytes;
      return ERR_NONE;
    }
    FontError err = take_piece();
    if (err != ERR_NONE) return err;
    piece_ = {in, offset, bytes, size, end_};
    return ERR_NONE;
  }

  // Queues the mark of an area whose glyphs are all queued: behind what the
  // block holds and the piece queued, which is read only when the next one
  // comes or the glyphs stop.
  void mark() {
    if (mark_count_ < MAX_AREAS) marks_[mark_count_++] = end_ + piece_.bytes;
  }

  // Reads what is queued, writes out every whole glyph and the marks, and
  // gives `err`, or the first failure of a glyph before. With `err` ERR_NONE
  // this completes the glyphs.
  FontError stop(FontError err) {
    FontError read = take_piece();
    if (read == ERR_WRITE || broken_) return ERR_WRITE;
    if (read != ERR_NONE) err = read;
    if (whole_ < from_) {
      // The block written last ends in the glyph that could not be read.
      if (!truncate_file(out_, whole_)) return ERR_WRITE;
      from_ = whole_;
    }
    // The stream is where it was left only while no block went past it.
    if (moved_ && std::fseek(out_, static_cast<long>(from_), SEEK_SET) != 0) return ERR_WRITE;
    const std::size_t size = static_cast<std::size_t>(whole_ - from_);
    if (size > 0 && std::fwrite(at(from_), 1, size, out_) != size) return ERR_WRITE;
    from_ = whole_;
    put_marks();
    return err;
  }

 private:
  struct Piece {
    std::FILE* in = nullptr;
    std::uint64_t offset = 0, bytes = 0;
    std::size_t size = 0;
    std::uint64_t start = 0;  // where in the work file it goes
    std::uint64_t done = 0;   // how much of it is read
  };

  unsigned char* at(std::uint64_t place) { return block_ + (place - base_); }

  // Reads the queued piece, writing out each block it fills.
  FontError take_piece() {
    Piece& p = piece_;
    while (p.done < p.bytes) {
      if (end_ == base_ + GLYPH_BLOCK_SIZE) {
        FontError err = put_block();
        if (err != ERR_NONE) return err;
      }
      const std::size_t want = static_cast<std::size_t>(
          std::min<std::uint64_t>(p.bytes - p.done, base_ + GLYPH_BLOCK_SIZE - end_));
      const std::size_t got = read_at(p.in, p.offset + p.done, at(end_), want);
      p.done += got;
      end_ += got;
      whole_ = p.start + p.done - p.done % p.size;
      if (got < want) {
        p = {};
        return ERR_READ;
      }
    }
    p = {};
    return ERR_NONE;
  }

  // Writes the full block at its place and starts the next one.
  FontError put_block() {
    if (!write_at(out_, from_, at(from_), static_cast<std::size_t>(end_ - from_))) {
      broken_ = true;
      return ERR_WRITE;
    }
    moved_ = true;
    from_ = base_ = end_;
    put_marks();
    return ERR_NONE;
  }

  // Prints the marks of the areas whose glyphs are all written.
  void put_marks() {
    for (; marks_put_ < mark_count_ && marks_[marks_put_] <= from_; ++marks_put_) {
      std::fputs(".", stdout);
      if (progress_) std::fflush(stdout);
    }
  }

  // Static, as the streams' buffers are: no heap, and no byte of it cleared
  // or even touched beyond what the glyphs fill.
  alignas(FILE_PAGE_SIZE) static unsigned char block_[GLYPH_BLOCK_SIZE];
  std::FILE* out_;
  bool progress_;
  bool moved_ = false;   // whether a block went out past the stream
  bool broken_ = false;  // whether a write failed
  std::uint64_t base_;   // where in the work file the block starts
  std::uint64_t from_;   // what is written up to
  std::uint64_t end_;    // what the block holds up to
  std::uint64_t whole_;  // the end of the last whole glyph it holds
  Piece piece_;
  std::uint64_t marks_[MAX_AREAS] = {};
  int mark_count_ = 0, marks_put_ = 0;
};

alignas(FILE_PAGE_SIZE) unsigned char GlyphOutput::block_[GLYPH_BLOCK_SIZE];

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

// Queues the glyphs of the codes `first` to `last` of `file`, as
// get_font_glyph() would find them one at a time.
FontError move_glyphs(std::FILE* file, GlyphOutput& output, std::uint16_t first,
                      std::uint16_t last, const FontHeader& header, const AreaTable& table) {
  const std::size_t size = header.glyph_size;
  for (std::uint32_t code = first; code <= last;) {
    std::uint32_t offset = 0;
    FontError err = find_glyph_offset(static_cast<std::uint16_t>(code), header, table, offset);
    if (err != ERR_NONE) return err;
    // A glyph of no bytes is never read, as get_font_glyph counts it.
    if (size == 0) return ERR_READ;
    std::uint32_t run = count_glyph_run(static_cast<std::uint16_t>(code),
                                        static_cast<std::uint16_t>(last), header, table);
    err = output.queue(file, offset, std::uint64_t{run} * size, size);
    if (err != ERR_NONE) return err;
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
  const long start = std::ftell(out_file);
  if (start < 0) return ERR_WRITE;
  GlyphOutput output(out_file, static_cast<std::uint64_t>(start), progress);
  // The codes `first` to `last`, each from the first font when the range
  // holds it, else from the second: a part at a time.
  auto merge_glyphs = [&](std::uint32_t first, std::uint32_t last) {
    for (std::uint32_t code = first; code <= last;) {
      const bool merged = range.start_code <= code && code <= range.end_code;
      std::uint32_t end = merged                        ? std::min<std::uint32_t>(last, range.end_code)
                          : code < range.start_code && range.start_code <= range.end_code
                              ? std::min<std::uint32_t>(last, range.start_code - 1u)
                              : last;
      FontError err = merged ? move_glyphs(file1, output, static_cast<std::uint16_t>(code),
                                           static_cast<std::uint16_t>(end), header1, table1)
                             : move_glyphs(file2, output, static_cast<std::uint16_t>(code),
                                           static_cast<std::uint16_t>(end), header2, table2);
      if (err != ERR_NONE) return err;
      code = end + 1;
    }
    return ERR_NONE;
  };

  if (header1.font_type != FONT_TYPE_DOUBLE) return output.stop(merge_glyphs(0x00, 0xFF));

  for (int i = 0; i < table_out.area_count; ++i) {
    const CodeRange& area = table_out.areas[i];
    if (area.start_code <= area.end_code) {
      FontError err = merge_glyphs(area.start_code, area.end_code);
      if (err != ERR_NONE) return output.stop(err);
    }
    output.mark();
  }
  FontError err = output.stop(ERR_NONE);
  if (err != ERR_NONE) return err;
  std::fputs("\n", stdout);
  return ERR_NONE;
}
