// Output codes: Shift-JIS as Windows code page 932 maps it (through the
// system's converter, see text/charsets.h, but for the user-defined area, whose
// characters the systems do not agree on), the JIS arithmetic, and the code
// areas of a double-byte font.
#include "conv/model/conv_codes.h"

#include <algorithm>
#include <string>

#include "common.h"
#include "text/ascii.h"
#include "text/charsets.h"
#include "text/code_runs.h"
#include "text/cp932.h"

namespace {

[[maybe_unused]] const char HEADER_KEYWORD[] = "$Header: src/conv/model/conv_codes.cpp 1.1 $";
[[maybe_unused]] const char REVISION_KEYWORD[] = "$Revision: 1.1 $";

bool is_private_use(std::uint32_t code_point) {
  return code_point >= 0xE000 && code_point <= 0xF8FF;
}

}  // namespace

bool get_cp932_char(std::uint16_t code, std::uint32_t& code_point) {
  if (code > 0xFF && get_user_area_char(code, code_point)) return true;
  char bytes[2];
  std::size_t length;
  if (code <= 0xFF) {
    if (!is_sjis_single(code)) return false;
    bytes[0] = static_cast<char>(code);
    length = 1;
  } else {
    if (!is_sjis_lead(code >> 8) || !is_sjis_trail(code & 0xFF)) return false;
    bytes[0] = static_cast<char>(code >> 8);
    bytes[1] = static_cast<char>(code & 0xFF);
    length = 2;
  }
  return decode_cp932(bytes, length, code_point) && !is_private_use(code_point);
}

const std::vector<CodeChar>& get_cp932_table(bool double_byte) {
  static std::vector<CodeChar> tables[2];
  static bool made[2] = {false, false};
  std::vector<CodeChar>& table = tables[double_byte];
  if (!made[double_byte]) {
    made[double_byte] = true;
    std::uint32_t first = double_byte ? 0x8140 : 0x00, last = double_byte ? 0xFCFC : 0xFF;
    for (std::uint32_t code = first; code <= last; ++code) {
      std::uint32_t code_point;
      if (get_cp932_char(static_cast<std::uint16_t>(code), code_point))
        table.push_back({static_cast<std::uint16_t>(code), code_point});
    }
  }
  return table;
}

bool jis_to_sjis(std::uint32_t jis, std::uint16_t& sjis) {
  const std::uint32_t row = jis >> 8, cell = jis & 0xFF;
  if (row < 0x21 || row > 0x7E || cell < 0x21 || cell > 0x7E) return false;
  // Rows 1-62 on leads 81-9F, rows 63-94 on E0-EF; an odd row takes the
  // trails 40-9E (skipping 7F), the even row after it 9F-FC.
  const std::uint32_t lead = ((row + 1) >> 1) + (row <= 0x5E ? 0x70 : 0xB0);
  const std::uint32_t trail = row & 1 ? cell + (cell <= 0x5F ? 0x1F : 0x20) : cell + 0x7E;
  sjis = static_cast<std::uint16_t>(lead << 8 | trail);
  return true;
}

std::vector<CodeRange> make_code_areas(const std::vector<std::uint16_t>& codes, int limit) {
  std::vector<CodeRange> runs;
  for (std::uint16_t code : codes) add_code_to_runs(runs, code);
  if (static_cast<int>(runs.size()) <= limit) return runs;

  // Joining two runs changes no other gap, so joining the closest pair again
  // and again joins the smallest gaps: order the gaps by size, then place.
  struct Gap {
    std::uint32_t size;
    std::size_t after;  // the run it follows
  };
  std::vector<Gap> gaps;
  for (std::size_t i = 0; i + 1 < runs.size(); ++i)
    gaps.push_back({std::uint32_t{runs[i + 1].start_code} - runs[i].end_code - 1, i});
  std::stable_sort(gaps.begin(), gaps.end(),
                   [](const Gap& a, const Gap& b) { return a.size < b.size; });
  std::vector<bool> joined(runs.size(), false);
  for (std::size_t i = 0; i < runs.size() - static_cast<std::size_t>(limit); ++i)
    joined[gaps[i].after] = true;
  std::vector<CodeRange> areas;
  for (std::size_t i = 0; i < runs.size(); ++i) {
    if (i > 0 && joined[i - 1])
      areas.back().end_code = runs[i].end_code;
    else
      areas.push_back(runs[i]);
  }
  return areas;
}

namespace {

// A run of JIS X 0208's assigned cells: its row, its first and last cell.
struct JisCells {
  int row, first, last;
};

// The non-kanji of JIS X 0208, rows 1-8: 524 cells of the 752, the rest
// unassigned.
const JisCells JIS_SYMBOL_CELLS[] = {
    {1, 1, 94},  {2, 1, 14},  {2, 26, 33}, {2, 42, 48}, {2, 60, 74}, {2, 82, 89},
    {2, 94, 94}, {3, 16, 25}, {3, 33, 58}, {3, 65, 90}, {4, 1, 83},  {5, 1, 86},
    {6, 1, 24},  {6, 33, 56}, {7, 1, 33},  {7, 49, 81}, {8, 1, 32},
};

// The Shift-JIS code of JIS X 0208's row and cell.
std::uint16_t get_jis_cell_code(int row, int cell) {
  std::uint16_t sjis = 0;
  jis_to_sjis(static_cast<std::uint32_t>((row + 0x20) << 8 | (cell + 0x20)), sjis);
  return sjis;
}

void add_jis_symbols(std::vector<CodeRange>& ranges) {
  for (const JisCells& run : JIS_SYMBOL_CELLS)
    for (int cell = run.first; cell <= run.last; ++cell)
      add_code_to_runs(ranges, get_jis_cell_code(run.row, cell));
}

// The cells of JIS X 0208's rows `first` to `last` (1-94), the last row up
// to its cell `last_cell`, as Shift-JIS.
void add_jis_rows(std::vector<CodeRange>& ranges, int first, int last, int last_cell = 94) {
  for (int row = first; row <= last; ++row)
    for (int cell = 1; cell <= (row == last ? last_cell : 94); ++cell)
      add_code_to_runs(ranges, get_jis_cell_code(row, cell));
}

// The codes from `first` to `last` that code page 932 gives a character.
void add_cp932_codes(std::vector<CodeRange>& ranges, std::uint16_t first, std::uint16_t last) {
  for (std::uint32_t code = first; code <= last; ++code) {
    std::uint32_t code_point = 0;
    if (get_cp932_char(static_cast<std::uint16_t>(code), code_point))
      add_code_to_runs(ranges, code);
  }
}

// Every cell of the lead bytes `first` to `last`.
void add_leads(std::vector<CodeRange>& ranges, unsigned first, unsigned last) {
  for (unsigned lead = first; lead <= last; ++lead)
    for (unsigned trail = 0x40; trail <= 0xFC; ++trail)
      if (is_sjis_trail(static_cast<unsigned char>(trail)))
        add_code_to_runs(ranges, lead << 8 | trail);
}

}  // namespace

bool get_code_set(std::string_view name, std::vector<CodeRange>& ranges) {
  const std::string lower = to_ascii_lower(name);
  bool known = false;
  for (const char* set_name : {"ascii", "kana", "jis-symbols", "jis1", "jis2", "jis", "nec13", "ibm",
                               "cp932", "user"})
    known = known || lower == set_name;
  if (!known) return false;
  std::vector<CodeRange> set;
  if (lower == "ascii" || lower == "cp932") set.push_back({0x20, 0x7E});
  if (lower == "kana" || lower == "cp932") set.push_back({0xA1, 0xDF});
  if (lower == "jis-symbols" || lower == "jis") add_jis_symbols(set);
  if (lower == "jis1" || lower == "jis") add_jis_rows(set, 16, 47, 51);
  if (lower == "jis2" || lower == "jis") add_jis_rows(set, 48, 84, 6);
  if (lower == "nec13") add_cp932_codes(set, 0x8740, 0x879C);
  if (lower == "ibm") {
    add_cp932_codes(set, 0xED40, 0xEEFC);
    add_cp932_codes(set, 0xFA40, 0xFC4B);
  }
  if (lower == "cp932") {
    add_leads(set, 0x81, 0x9F);
    add_leads(set, 0xE0, 0xEF);
    add_leads(set, 0xFA, 0xFC);
  }
  if (lower == "user") add_leads(set, 0xF0, 0xF9);
  ranges.insert(ranges.end(), set.begin(), set.end());
  return true;
}

void get_jis_grid(std::vector<CodeRange>& ranges) { add_jis_rows(ranges, 1, 94); }
