// Checking FONTX2 files as a whole. The header and the table are read by the
// merge's own reader, so what the merge refuses the check names; the areas
// are then looked at one by one for what that reader lets pass, and the
// glyph data, read in large blocks, glyph by glyph.
//
// A glyph row is row_bytes_of(x_size) bytes, the leftmost dot the high bit
// of its first byte; when x_size is not a multiple of 8, the low bits of the
// row's last byte lie past its last dot. Those pad bits must be clear.
#include "show/show_check.h"

#include <algorithm>
#include <cstdio>
#include <cstdint>
#include <cstring>
#include <limits>

#include "common.h"
#include "font.h"
#include "platform/files.h"
#include "show/show_text.h"

namespace {

[[maybe_unused]] const char HEADER_KEYWORD[] = "$Header: src/show/show_check.cpp 1.1 $";
[[maybe_unused]] const char REVISION_KEYWORD[] = "$Revision: 1.1 $";

std::string range_text(const CodeRange& area) {
  char text[16];
  std::snprintf(text, sizeof text, "%04X-%04X", area.start_code, area.end_code);
  return text;
}

std::string count_text(long long count, const char* one, const char* many) {
  return std::to_string(count) + " " + (count == 1 ? one : many);
}

// Whether a double-byte code is one of Shift-JIS: a lead byte, then a trail
// byte.
bool is_sjis_code(std::uint32_t code) {
  return is_sjis_lead(static_cast<unsigned char>(code >> 8)) &&
         is_sjis_trail(static_cast<unsigned char>(code & 0xFF));
}

long long file_size(std::FILE* file) {
  if (std::fseek(file, 0, SEEK_END) != 0) return -1;
  long size = std::ftell(file);
  std::rewind(file);
  return size;
}

// The area records as stored, however many of them the file holds.
std::vector<CodeRange> stored_areas(std::FILE* file, int count) {
  std::vector<CodeRange> areas;
  unsigned char record[AREA_RECORD_SIZE];
  if (std::fseek(file, FONT_HEADER_SIZE + 1, SEEK_SET) != 0) return areas;
  for (int i = 0; i < count && std::fread(record, sizeof record, 1, file) == 1; ++i)
    areas.push_back({decode_le16(record), decode_le16(record + 2)});
  return areas;
}

// Where a double-byte font's glyphs lie in its file, for comparing the
// copies of a code that two areas hold.
struct GlyphPlaces {
  std::FILE* file = nullptr;
  std::size_t glyph_size = 0;
  std::vector<long long> first;  // per area: the offset of its first glyph; empty when unknown
  std::vector<unsigned char> block_a, block_b;  // made at the first comparison
};

// The places of the glyphs of `areas`, the records of a table of
// `area_count` areas, stored one after another in table order: after the
// table, each area's first glyph past the glyphs of the areas before it.
// None when an area starts above its end, which leaves the glyphs after it
// no place.
GlyphPlaces make_glyph_places(std::FILE* file, const FontHeader& header, int area_count,
                              const std::vector<CodeRange>& areas) {
  GlyphPlaces places;
  places.file = file;
  places.glyph_size = header.glyph_size;
  long long glyph = 0;
  for (const CodeRange& a : areas) {
    if (std::uint32_t{a.start_code} > a.end_code + 1u) {
      places.first.clear();
      break;
    }
    places.first.push_back(font_data_offset(header.font_type, area_count) +
                           glyph * header.glyph_size);
    glyph += static_cast<long long>(a.end_code) + 1 - a.start_code;
  }
  return places;
}

// Reads `bytes` bytes at `offset` into `block`; false when they are not all
// in the file or cannot be read.
bool read_glyph_bytes(std::FILE* file, long long offset, unsigned char* block, std::size_t bytes) {
  if (offset > std::numeric_limits<long>::max()) return false;
  if (std::fseek(file, static_cast<long>(offset), SEEK_SET) != 0) return false;
  return std::fread(block, 1, bytes, file) == bytes;
}

// Whether areas i and j hold the same glyph at every code of `both`, the
// codes they share, reading the two copies in blocks of whole glyphs. False
// when the places are unknown, the glyphs have no bytes, or a copy is not
// wholly in the file or cannot be read.
bool same_glyphs(GlyphPlaces& places, const std::vector<CodeRange>& areas, std::size_t i,
                 std::size_t j, const CodeRange& both) {
  if (places.first.empty() || places.glyph_size == 0) return false;
  if (places.block_a.empty()) {
    std::size_t glyphs = std::max<std::size_t>(1, CHK_BLOCK_BYTES / 2 / places.glyph_size);
    places.block_a.resize(glyphs * places.glyph_size);
    places.block_b.resize(glyphs * places.glyph_size);
  }
  const long long size = static_cast<long long>(places.glyph_size);
  long long at_a = places.first[i] + (both.start_code - areas[i].start_code) * size;
  long long at_b = places.first[j] + (both.start_code - areas[j].start_code) * size;
  long long left = static_cast<long long>(both.end_code) + 1 - both.start_code;
  const long long room = static_cast<long long>(places.block_a.size()) / size;
  while (left > 0) {
    const long long glyphs = std::min(left, room);
    const std::size_t bytes = static_cast<std::size_t>(glyphs * size);
    if (!read_glyph_bytes(places.file, at_a, places.block_a.data(), bytes) ||
        !read_glyph_bytes(places.file, at_b, places.block_b.data(), bytes) ||
        std::memcmp(places.block_a.data(), places.block_b.data(), bytes) != 0)
      return false;
    at_a += glyphs * size;
    at_b += glyphs * size;
    left -= glyphs;
  }
  return true;
}

// Adds the problems of the areas: each above its end, each out of order,
// each pair that overlaps. Two areas in order whose glyphs agree at every
// code they share are no fault but a note: a merge of a range across two
// touching areas grows the lower one over the upper one, writing each code
// they share once for each, the same glyph.
void check_areas(const std::vector<CodeRange>& areas, GlyphPlaces& places,
                 std::vector<std::string>& problems, std::vector<std::string>& notes) {
  auto empty = [](const CodeRange& a) { return std::uint32_t{a.start_code} == a.end_code + 1u; };
  auto broken = [](const CodeRange& a) { return std::uint32_t{a.start_code} > a.end_code + 1u; };
  for (const CodeRange& a : areas)
    if (broken(a)) problems.push_back("area " + range_text(a) + " starts above its end");
  const CodeRange* previous = nullptr;
  for (const CodeRange& a : areas) {
    if (broken(a) || empty(a)) continue;
    if (previous != nullptr && a.start_code < previous->start_code)
      problems.push_back("areas out of order: " + range_text(*previous) + " before " +
                         range_text(a));
    previous = &a;
  }
  for (std::size_t i = 0; i < areas.size(); ++i)
    for (std::size_t j = i + 1; j < areas.size(); ++j) {
      const CodeRange& a = areas[i];
      const CodeRange& b = areas[j];
      if (broken(a) || broken(b) || empty(a) || empty(b)) continue;
      CodeRange both{std::max(a.start_code, b.start_code), std::min(a.end_code, b.end_code)};
      if (both.start_code > both.end_code) continue;
      if (a.start_code <= b.start_code && same_glyphs(places, areas, i, j, both))
        notes.push_back("areas " + range_text(a) + " and " + range_text(b) + " share " +
                        range_text(both) +
                        ", as a merge across touching areas leaves them; their glyphs agree");
      else
        problems.push_back("areas " + range_text(a) + " and " + range_text(b) + " overlap at " +
                           range_text(both));
    }
}

// The glyph data read in blocks of whole glyphs, in file order.
struct GlyphBlocks {
  std::FILE* file;
  std::size_t glyph_size;
  long long left;  // glyphs the table counts that are not read yet
  std::vector<unsigned char> block;
  std::size_t held = 0, next = 0;  // glyphs in the block, and the next to hand out
  bool read_error = false;
};

// The next glyph, or nullptr after the last one the table counts or the
// last one wholly in the file.
const unsigned char* next_glyph(GlyphBlocks& data) {
  if (data.next == data.held) {
    std::size_t room = data.block.size() / data.glyph_size;
    std::size_t want = static_cast<std::size_t>(std::min<long long>(data.left, room));
    if (want == 0) return nullptr;
    std::size_t got = std::fread(data.block.data(), 1, want * data.glyph_size, data.file);
    if (got < want * data.glyph_size) {
      data.read_error = std::ferror(data.file) != 0;
      data.left = 0;
    } else {
      data.left -= static_cast<long long>(want);
    }
    data.held = got / data.glyph_size;
    data.next = 0;
    if (data.held == 0) return nullptr;
  }
  return data.block.data() + data.glyph_size * data.next++;
}

// The dots of a glyph of a font's size: its rows of row_bytes bytes, and
// the pad bits of a row's last byte, which lie past its last dot.
struct GlyphShape {
  int rows;
  int row_bytes;
  unsigned pad;
};

GlyphShape shape_of(const FontHeader& header) {
  const int row_bytes = row_bytes_of(header.x_size);
  const int last_dots = header.x_size - 8 * (row_bytes - 1);  // 1 to 8
  return {header.y_size, row_bytes, 0xFFu >> last_dots};
}

// Whether a pad bit of `glyph` is set.
bool has_pad_set(const GlyphShape& shape, const unsigned char* glyph) {
  for (int y = 0; shape.pad != 0 && y < shape.rows; ++y)
    if ((glyph[y * shape.row_bytes + shape.row_bytes - 1] & shape.pad) != 0) return true;
  return false;
}

// Whether a dot of `glyph` is set; its pad bits are none.
bool has_dot_set(const GlyphShape& shape, const unsigned char* glyph) {
  for (int y = 0; y < shape.rows; ++y) {
    const unsigned char* row = glyph + y * shape.row_bytes;
    for (int i = 0; i + 1 < shape.row_bytes; ++i)
      if (row[i] != 0) return true;
    if ((row[shape.row_bytes - 1] & ~shape.pad & 0xFFu) != 0) return true;
  }
  return false;
}

// What the bits of a font's glyphs show: how many have pad bits set and
// the code of the first, and, per area of a double-byte font, how many are
// drawn at codes that Shift-JIS does not have.
struct GlyphFindings {
  long long padded = 0;
  std::uint32_t first_padded = 0;
  std::vector<long long> foreign;
};

// Reads the glyphs of the codes of a single-byte font, or of each area of
// a double-byte one, in file order, as far as the file holds them, into
// `found`.
void find_in_glyphs(GlyphBlocks& data, const GlyphShape& shape, bool double_byte,
                    const std::vector<CodeRange>& areas, GlyphFindings& found) {
  // The glyph of `code`: false when there is none left to read; `outside`,
  // where given, counts a glyph drawn at a code outside Shift-JIS.
  auto look = [&](std::uint32_t code, long long* outside) {
    const unsigned char* glyph = next_glyph(data);
    if (glyph == nullptr) return false;
    if (has_pad_set(shape, glyph) && found.padded++ == 0) found.first_padded = code;
    if (outside != nullptr && !is_sjis_code(code) && has_dot_set(shape, glyph)) ++*outside;
    return true;
  };
  if (!double_byte) {
    for (std::uint32_t code = 0; code <= 0xFF && look(code, nullptr); ++code) {
    }
    return;
  }
  found.foreign.assign(areas.size(), 0);
  bool more = true;
  for (std::size_t i = 0; more && i < areas.size(); ++i)
    for (std::uint32_t code = areas[i].start_code; more && code <= areas[i].end_code; ++code)
      more = look(code, &found.foreign[i]);
}

// Adds the problem of the glyphs with pad bits set, if any.
void add_padded_problem(const GlyphFindings& found, bool double_byte,
                        std::vector<std::string>& problems) {
  if (found.padded == 1)
    problems.push_back("pad bits set in 1 glyph: " + code_text(found.first_padded, double_byte));
  else if (found.padded > 1)
    problems.push_back("pad bits set in " + std::to_string(found.padded) + " glyphs, the first " +
                       code_text(found.first_padded, double_byte));
}

// Adds the problem of the glyphs drawn at codes outside Shift-JIS, if any:
// one line for the font, which names the first area that holds such
// glyphs, as a font of another code, such as JIS, has them in every area.
void add_foreign_problem(const std::vector<CodeRange>& areas, const GlyphFindings& found,
                         std::vector<std::string>& problems) {
  long long foreign_glyphs = 0, foreign_areas = 0;
  const CodeRange* first_foreign = nullptr;
  for (std::size_t i = 0; i < found.foreign.size(); ++i)
    if (found.foreign[i] > 0) {
      foreign_glyphs += found.foreign[i];
      if (foreign_areas++ == 0) first_foreign = &areas[i];
    }
  if (first_foreign == nullptr) return;
  problems.push_back((foreign_areas == 1 ? "area " + range_text(*first_foreign)
                                         : "areas " + range_text(*first_foreign) + " and " +
                                               std::to_string(foreign_areas - 1) + " more") +
                     ": " +
                     count_text(foreign_glyphs, "glyph drawn at a code that is",
                                "glyphs drawn at codes that are") +
                     " not Shift-JIS");
}

// Reads every glyph the header and areas describe, as far as the file holds
// them, and adds the problems of their bits: pad bits set, and, in a
// double-byte font, glyphs drawn at codes that Shift-JIS does not have (a
// blank glyph there, as a table joining two runs of codes holds, is no
// fault). REQUIRES: x_size and y_size above 0, no area above its end.
void check_glyphs(std::FILE* file, const FontHeader& header, int area_count,
                  const std::vector<CodeRange>& areas, long long glyphs,
                  std::vector<std::string>& problems) {
  const bool double_byte = header.font_type == FONT_TYPE_DOUBLE;
  const std::size_t size = header.glyph_size;
  // A block of CHK_BLOCK_BYTES, or of the whole font when that is less: a
  // block is cleared when it is made, and clearing 1 MiB to read a font of
  // 1 KiB took as long as the rest of the check.
  const auto most_glyphs = static_cast<long long>(std::max<std::size_t>(1, CHK_BLOCK_BYTES / size));
  const auto block_glyphs = static_cast<std::size_t>(std::clamp(glyphs, 1LL, most_glyphs));
  GlyphBlocks data{file, size, glyphs, std::vector<unsigned char>(block_glyphs * size)};
  if (std::fseek(file, font_data_offset(header.font_type, area_count), SEEK_SET) != 0) {
    problems.push_back("glyph data cannot be read");
    return;
  }
  GlyphFindings found;
  find_in_glyphs(data, shape_of(header), double_byte, areas, found);
  if (data.read_error) problems.push_back("glyph data cannot be read");
  add_padded_problem(found, double_byte, problems);
  add_foreign_problem(areas, found, problems);
}

// Adds what the header's sizes tell: a note past the merge's largest size,
// a problem for glyphs of no dots.
void check_sizes(const FontHeader& header, FileCheck& check) {
  if (header.x_size > MAX_FONT_SIZE || header.y_size > MAX_FONT_SIZE)
    check.notes.push_back(std::to_string(header.x_size) + " x " + std::to_string(header.y_size) +
                          " dots: fine for display libraries; vindrel merges at most 32 x 32");
  if (header.x_size == 0 || header.y_size == 0)
    check.problems.push_back(std::string("glyphs of no dots (") +
                             (header.x_size != 0   ? "height 0)"
                              : header.y_size != 0 ? "width 0)"
                                                   : "width 0, height 0)"));
}

// The glyphs a font's table lays out: the areas as stored, the glyphs they
// count, and whether that count gives the size of the glyph data (not when
// the table is cut short or an area starts above its end).
struct Layout {
  int count = 0;
  std::vector<CodeRange> areas;
  long long glyphs = 256;
  bool sized = true;
};

// Reads the table of a double-byte font in `file` of `size` bytes, adds its
// problems and notes, and gives the layout it stands for.
Layout check_table(std::FILE* file, long long size, const FontHeader& header, FileCheck& check) {
  Layout layout;
  AreaTable table{};
  const FontError err = get_font_table(file, table);
  // get_font_table keeps the count it read, also when the records fall
  // short; a missing count byte leaves it 0.
  layout.count = table.area_count;
  layout.areas = stored_areas(file, layout.count);
  if (err == ERR_READ) {
    check.problems.push_back(size <= FONT_HEADER_SIZE
                                 ? std::string("code area table missing")
                                 : "code area table cut short: " +
                                       std::to_string(layout.areas.size()) + " of " +
                                       std::to_string(layout.count) + " areas");
    layout.sized = false;
  }
  // With the table cut short, the glyphs are not in the file.
  GlyphPlaces places = make_glyph_places(file, header, layout.count, layout.areas);
  if (err == ERR_READ) places.first.clear();
  check_areas(layout.areas, places, check.problems, check.notes);
  layout.glyphs = 0;
  for (const CodeRange& a : layout.areas) {
    if (std::uint32_t{a.start_code} > a.end_code + 1u) layout.sized = false;
    else layout.glyphs += static_cast<long long>(a.end_code) + 1 - a.start_code;
  }
  return layout;
}

// Adds the problems of the glyph data of `file`, `size` bytes, whose
// glyphs `layout` lays out: its length, and the bits of its glyphs.
void check_data(std::FILE* file, long long size, const FontHeader& header, const Layout& layout,
                FileCheck& check) {
  if (!layout.sized || header.glyph_size == 0) return;
  long long expected = font_file_size(header, layout.count, layout.glyphs);
  if (size < expected)
    check.problems.push_back("glyph data " + std::to_string(expected - size) + " bytes short");
  else if (size > expected)
    check.problems.push_back(std::to_string(size - expected) + " bytes after the last glyph");
  // A glyph of width 0 has no dot: every bit of it lies past the width,
  // which the problem above names already.
  if (header.x_size > 0)
    check_glyphs(file, header, layout.count, layout.areas, layout.glyphs, check.problems);
}

}  // namespace

FileCheck chk_font_file(const char* path) {
  FileCheck check;
  std::FILE* file = open_font(path);
  if (file == nullptr) {
    check.problems.push_back(font_error_text(ERR_OPEN, FontErrorText::CHECK));
    return check;
  }
  long long size = file_size(file);
  FontHeader header{};
  FontError err = get_font_header(file, header);
  if (err != ERR_NONE) {
    // The figure a finding names: what the file holds of a header cut
    // short, the code type of an unknown one.
    const long long figure = err == ERR_READ ? size : header.font_type;
    check.problems.push_back(font_error_text(err, FontErrorText::CHECK, std::to_string(figure)));
    close_file(file);
    return check;
  }
  check.read = true;
  check.x_size = header.x_size;
  check.y_size = header.y_size;
  check.font_type = header.font_type;
  check_sizes(header, check);
  const Layout layout =
      header.font_type == FONT_TYPE_DOUBLE ? check_table(file, size, header, check) : Layout{};
  check_data(file, size, header, layout, check);
  close_file(file);
  return check;
}

std::vector<std::string> chk_font_pair(const FileCheck& half, const FileCheck& full) {
  std::vector<std::string> problems;
  if (!half.read || !full.read) return problems;
  if (half.font_type != FONT_TYPE_SINGLE) problems.push_back("the half-width font is not single-byte");
  if (full.font_type != FONT_TYPE_DOUBLE) problems.push_back("the full-width font is not double-byte");
  if (half.y_size != full.y_size)
    problems.push_back("heights differ: " + std::to_string(half.y_size) + " and " +
                       std::to_string(full.y_size) + " dots");
  if (full.x_size != 2 * half.x_size)
    problems.push_back("the full width, " + std::to_string(full.x_size) +
                       " dots, is not twice the half width, " + std::to_string(half.x_size));
  return problems;
}
