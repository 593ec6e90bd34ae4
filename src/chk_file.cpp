// Checking FONTX2 files as a whole. The header and the table are read by the
// merge's own reader, so what the merge refuses the check names; the areas
// are then looked at one by one for what that reader lets pass.
#include "chk_file.h"

#include <cstdio>
#include <cstdint>

#include "font.h"
#include "platform.h"

namespace {

// Opens a font, measures it, reads its header and then, for a double-byte font, its area table,
// gathering each finding as a line of text instead of stopping at the first. A header error ends
// the check early; past that point the area checks and the size comparison all add to the same
// FileCheck. The comparison runs only if the glyph count could be worked out. A second check takes
// two finished results and compares them as a half-width and full-width pair, without touching the
// files again.
[[maybe_unused]] const char HEADER_KEYWORD[] = "$Header: src/chk_file.cpp 1.1 $";
[[maybe_unused]] const char REVISION_KEYWORD[] = "$Revision: 1.1 $";

std::string range_text(const CodeRange& area) {
  char text[16];
  std::snprintf(text, sizeof text, "%04X-%04X", area.start_code, area.end_code);
  return text;
}

// Leaves the file at its start, which the header read that follows relies on. The result is -1
// when the end cannot be reached.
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
  // Skips the header and the count byte after it. The seek is absolute, so it does not matter
  // where the table read left the file.
  if (std::fseek(file, FONT_HEADER_SIZE + 1, SEEK_SET) != 0) return areas;
  // Stops at the first record that is not whole, so the number of areas returned tells the caller
  // how many complete ones the file has.
  for (int i = 0; i < count && std::fread(record, sizeof record, 1, file) == 1; ++i)
    areas.push_back({decode_le16(record), decode_le16(record + 2)});
  return areas;
}

void check_areas(const std::vector<CodeRange>& areas, std::vector<std::string>& problems) {
  // An area whose start is one past its end, such as 8140-813F, holds no codes and is accepted.
  // Adding 1u widens the sum, so an end of FFFF gives 10000 instead of wrapping to 0.
  auto empty = [](const CodeRange& a) { return std::uint32_t{a.start_code} == a.end_code + 1u; };
  auto broken = [](const CodeRange& a) { return std::uint32_t{a.start_code} > a.end_code + 1u; };
  for (const CodeRange& a : areas)
    if (broken(a)) problems.push_back("area " + range_text(a) + " starts above its end");
  const CodeRange* previous = nullptr;
  for (const CodeRange& a : areas) {
    // Broken and empty areas do not become the reference for the order, so the next real area is
    // compared with the last real one.
    if (broken(a) || empty(a)) continue;
    if (previous != nullptr && a.start_code < previous->start_code)
      problems.push_back("areas out of order: " + range_text(*previous) + " before " +
                         range_text(a));
    // Moves on even after a report: starts 8140, 9000, 8800, 8900 give one problem, for 8800,
    // since 8900 is then compared with 8800.
    previous = &a;
  }
  // Compares every pair, not just neighbours, because the areas may be out of order.
  for (std::size_t i = 0; i < areas.size(); ++i)
    for (std::size_t j = i + 1; j < areas.size(); ++j) {
      const CodeRange& a = areas[i];
      const CodeRange& b = areas[j];
      if (broken(a) || broken(b) || empty(a) || empty(b)) continue;
      // The common part runs from the later start to the earlier end: 8140-81FF and 8180-82FF
      // share 8180-81FF. For areas that do not meet, the start comes out above the end and nothing
      // is reported.
      CodeRange both{std::max(a.start_code, b.start_code), std::min(a.end_code, b.end_code)};
      if (both.start_code <= both.end_code)
        problems.push_back("areas " + range_text(a) + " and " + range_text(b) + " overlap at " +
                           range_text(both));
    }
}

}  // namespace

FileCheck chk_font_file(const char* path) {
  FileCheck check;
  std::FILE* file = open_font(path);
  if (file == nullptr) {
    check.problems.push_back("cannot be opened as a file");
    return check;
  }
  long long size = file_size(file);
  FontHeader header{};
  FontError err = get_font_header(file, header);
  if (err == ERR_READ) {
    check.problems.push_back("header cut short: " + std::to_string(size) + " of 17 bytes");
  } else if (err == ERR_NOT_FONTX2) {
    check.problems.push_back("not a FONTX2 font");
  } else if (err == ERR_TYPE_UNKNOWN) {
    check.problems.push_back("code type " + std::to_string(header.font_type) + " is unknown");
  }
  if (err != ERR_NONE) {
    close_file(file);
    return check;
  }
  // Means only that the header was accepted; problems may still be added below. The pair check
  // depends on this flag.
  check.read = true;
  check.x_size = header.x_size;
  check.y_size = header.y_size;
  check.font_type = header.font_type;
  // A large size is a note and not a problem, since the font itself can be well formed.
  if (header.x_size > MAX_FONT_SIZE || header.y_size > MAX_FONT_SIZE)
    check.notes.push_back(std::to_string(header.x_size) + " x " + std::to_string(header.y_size) +
                          " dots: fine for display libraries; vindrel merges at most 32 x 32");
  if (header.x_size == 0 || header.y_size == 0)
    check.problems.push_back(std::string("glyphs of no dots (") +
                             (header.x_size != 0   ? "height 0)"
                              : header.y_size != 0 ? "width 0)"
                                                   : "width 0, height 0)"));

  // A single-byte font keeps these defaults: 256 glyphs and no areas. A double-byte font replaces
  // both.
  long long glyphs = 256;
  int count = 0;
  bool sized = true;
  if (header.font_type == FONT_TYPE_DOUBLE) {
    AreaTable table{};
    err = get_font_table(file, table);
    // get_font_table keeps the count it read, also when the records fall
    // short; a missing count byte leaves it 0.
    count = table.area_count;
    std::vector<CodeRange> areas = stored_areas(file, count);
    if (err == ERR_READ) {
      check.problems.push_back(size <= FONT_HEADER_SIZE
                                   ? std::string("code area table missing")
                                   : "code area table cut short: " +
                                         std::to_string(areas.size()) + " of " +
                                         std::to_string(count) + " areas");
      // With records lacking, the glyph total is unknown, and a size comparison would only add a
      // misleading second problem.
      sized = false;
    }
    check_areas(areas, check.problems);
    glyphs = 0;
    for (const CodeRange& a : areas) {
      // Both ends count, so 8140-817E adds 63 glyphs and an empty area adds 0. A broken area has
      // no usable count, which rules out the size comparison.
      if (std::uint32_t{a.start_code} > a.end_code + 1u) sized = false;
      else glyphs += static_cast<long long>(a.end_code) + 1 - a.start_code;
    }
  }
  if (sized && header.glyph_size > 0) {
    long long expected = font_file_size(header, count, glyphs);
    if (size < expected)
      check.problems.push_back("glyph data " + std::to_string(expected - size) + " bytes short");
    else if (size > expected)
      check.problems.push_back(std::to_string(size - expected) + " bytes after the last glyph");
  }
  close_file(file);
  return check;
}

std::vector<std::string> chk_font_pair(const FileCheck& half, const FileCheck& full) {
  std::vector<std::string> problems;
  // Without an accepted header the sizes and type mean nothing, so no mismatch is reported for
  // such a pair.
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
