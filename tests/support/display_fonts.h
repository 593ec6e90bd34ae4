// The fonts of display libraries read back as the libraries read them, apart
// from the converter's code: an LVGL C font and an Adafruit GFX header
// compiled with a renderer that draws through them (draw/lvgl_draw.c,
// draw/gfx_draw.cpp, against the declarations of lvgl8/, lvgl9/ and gfx/),
// an LVGL binary font read by a reader of its published layout, and the
// sources they are made from (FONTX2 through the system's code page 932,
// BDF, PC Screen Font, unifont .hex) drawn the same way, so that a test
// compares what each draws dot for dot.
#ifndef VINDREL_TESTS_DISPLAY_FONTS_H_
#define VINDREL_TESTS_DISPLAY_FONTS_H_

#include <iconv.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace display {

namespace fs = std::filesystem;

using Rows = std::vector<std::string>;  // '#' and '.'

/// A glyph as it draws: the pen's advance, and its ink, cropped, `left`
/// dots right of the pen, its top row `top` rows above the baseline (the
/// row just above it is 1). A glyph of no ink has no rows, left and top 0.
struct Glyph {
  int advance = 0, left = 0, top = 0;
  Rows rows;
  bool operator==(const Glyph&) const = default;
};

using Glyphs = std::map<std::uint32_t, Glyph>;

/// A line as a renderer draws it: the pen from column 32, the line's top
/// at row 32, in a frame 32 dots larger each way than the line.
struct Line {
  int line_height = 0, ascent = 0;
  Rows frame;
};

constexpr int MARGIN = 32;

/// `rows` (of `width` dots, the box `left` right of the pen and its top
/// `top` above the baseline) cropped to its ink.
inline Glyph cropped(int advance, int left, int top, const Rows& rows) {
  Glyph glyph;
  glyph.advance = advance;
  int x0 = 1 << 20, x1 = -1, y0 = 1 << 20, y1 = -1;
  for (int y = 0; y < static_cast<int>(rows.size()); ++y)
    for (int x = 0; x < static_cast<int>(rows[y].size()); ++x)
      if (rows[y][x] == '#') {
        x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
      }
  if (x1 < 0) return glyph;
  glyph.left = left + x0;
  glyph.top = top - y0;
  for (int y = y0; y <= y1; ++y) glyph.rows.push_back(rows[y].substr(x0, x1 - x0 + 1));
  return glyph;
}

/// What a renderer's "glyphs" command printed: "CODE ADVANCE LEFT TOP W H
/// ROWS" or "CODE none" a line. `missing` gets the codes of "none".
inline Glyphs parse_dump(const std::string& text, std::vector<std::uint32_t>* missing = nullptr) {
  Glyphs glyphs;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream words(line);
    std::string code, first;
    words >> code >> first;
    const auto c = static_cast<std::uint32_t>(std::stoul(code, nullptr, 16));
    if (first == "none") {
      if (missing != nullptr) missing->push_back(c);
      continue;
    }
    int left = 0, top = 0, w = 0, h = 0;
    std::string joined;
    words >> left >> top >> w >> h >> joined;
    Rows rows;
    if (joined != "-") {
      std::istringstream parts(joined);
      for (std::string row; std::getline(parts, row, '/');) rows.push_back(row);
    }
    glyphs[c] = cropped(std::stoi(first), left, top, rows);
  }
  return glyphs;
}

/// What a renderer's "line" command printed.
inline Line parse_line(const std::string& text) {
  Line line;
  std::istringstream in(text);
  std::string row;
  int base_line = 0;
  in >> line.line_height >> base_line;
  line.ascent = line.line_height - base_line;
  std::getline(in, row);
  while (std::getline(in, row)) line.frame.push_back(row);
  return line;
}

/// The line `codes` draw with `glyphs` on a line `line_height` tall whose
/// baseline is `ascent` rows below its top, as the renderers draw it.
inline Line draw_line(const Glyphs& glyphs, int line_height, int ascent,
                      const std::vector<std::uint32_t>& codes) {
  Line line;
  line.line_height = line_height;
  line.ascent = ascent;
  int width = 2 * MARGIN;
  for (std::uint32_t c : codes)
    if (auto g = glyphs.find(c); g != glyphs.end()) width += g->second.advance;
  line.frame.assign(static_cast<std::size_t>(line_height + 2 * MARGIN),
                    std::string(static_cast<std::size_t>(width), '.'));
  int pen = MARGIN;
  for (std::uint32_t c : codes) {
    auto g = glyphs.find(c);
    if (g == glyphs.end()) continue;
    const Glyph& glyph = g->second;
    for (int y = 0; y < static_cast<int>(glyph.rows.size()); ++y)
      for (int x = 0; x < static_cast<int>(glyph.rows[y].size()); ++x) {
        const int fx = pen + glyph.left + x, fy = MARGIN + ascent - glyph.top + y;
        if (glyph.rows[y][x] == '#' && fx >= 0 && fx < width && fy >= 0 &&
            fy < static_cast<int>(line.frame.size()))
          line.frame[fy][fx] = '#';
      }
    pen += glyph.advance;
  }
  return line;
}

/// A source of fixed cells (FONTX2, PC Screen Font, unifont .hex): each
/// character's cell, rows from the line's top, and its advance; the cell is
/// the line.
struct CellFont {
  int height = 0;
  std::map<std::uint32_t, std::pair<int, Rows>> cells;  // advance, rows
};

/// The glyphs of a cell font on a line whose baseline is `ascent` rows
/// below its top (the output's: a cell font has none of its own).
inline Glyphs glyphs_of(const CellFont& font, int ascent) {
  Glyphs glyphs;
  for (const auto& [code, cell] : font.cells)
    glyphs[code] = cropped(cell.first, 0, ascent, cell.second);
  return glyphs;
}

/// The character code page 932 gives a Shift-JIS code, through the
/// system's converter (iconv's CP932, Microsoft's table); 0 for none.
inline std::uint32_t cp932_char(std::uint16_t code) {
  iconv_t cd = iconv_open("UTF-32LE", "CP932");
  if (cd == reinterpret_cast<iconv_t>(-1)) return 0;
  char in[2] = {static_cast<char>(code >> 8), static_cast<char>(code & 0xFF)};
  char* in_at = code > 0xFF ? in : in + 1;
  std::size_t in_left = code > 0xFF ? 2 : 1;
  unsigned char out[8] = {};
  char* out_at = reinterpret_cast<char*>(out);
  std::size_t out_left = sizeof out;
  const bool ok = iconv(cd, &in_at, &in_left, &out_at, &out_left) != static_cast<std::size_t>(-1) &&
                  out_left == 4;
  iconv_close(cd);
  return ok ? static_cast<std::uint32_t>(out[0] | out[1] << 8 | out[2] << 16 | out[3] << 24) : 0;
}

/// The JIS-side characters of code page 932's seven look-alikes, which a
/// font of such codes draws with the glyph of code page 932's.
inline const std::map<std::uint32_t, std::uint32_t>& lookalikes() {
  static const std::map<std::uint32_t, std::uint32_t> pairs = {
      {0xFF5E, 0x301C}, {0x2015, 0x2014}, {0x2225, 0x2016}, {0xFF0D, 0x2212},
      {0xFFE0, 0x00A2}, {0xFFE1, 0x00A3}, {0xFFE2, 0x00AC}};
  return pairs;
}

/// Adds the JIS side of each look-alike whose code page 932 side `font`
/// has and whose JIS side it lacks.
template <typename Map>
void add_lookalikes(Map& font) {
  for (const auto& [cp932, jis] : lookalikes())
    if (font.contains(cp932) && !font.contains(jis)) font[jis] = font.at(cp932);
}

/// A FONTX2 font's cells by character, code page 932's (the lowest code of
/// a character); with `full`, a pair's, the half-width font's first.
inline CellFont read_fontx2_chars(const std::string& half, const std::string& full = "") {
  CellFont font;
  for (const std::string* bytes : {&half, &full}) {
    if (bytes->size() < 17) continue;
    const int width = static_cast<unsigned char>((*bytes)[14]);
    const int height = static_cast<unsigned char>((*bytes)[15]);
    font.height = std::max(font.height, height);
    const std::size_t row_bytes = static_cast<std::size_t>((width + 7) / 8);
    const std::size_t size = row_bytes * static_cast<std::size_t>(height);
    std::vector<std::uint16_t> codes;
    std::size_t at = 17;
    if ((*bytes)[16] == 0) {
      for (int code = 0; code < 256; ++code) codes.push_back(static_cast<std::uint16_t>(code));
    } else {
      const int count = static_cast<unsigned char>((*bytes)[at++]);
      auto u16 = [&](std::size_t p) {
        return static_cast<std::uint16_t>(static_cast<unsigned char>((*bytes)[p]) |
                                          static_cast<unsigned char>((*bytes)[p + 1]) << 8);
      };
      for (int i = 0; i < count; ++i, at += 4)
        for (std::uint32_t code = u16(at); code <= u16(at + 2); ++code)
          codes.push_back(static_cast<std::uint16_t>(code));
    }
    // The codes in code order, each character at its lowest code.
    std::vector<std::pair<std::uint16_t, std::size_t>> order;
    for (std::size_t i = 0; i < codes.size(); ++i) order.emplace_back(codes[i], at + i * size);
    std::sort(order.begin(), order.end());
    for (const auto& [code, offset] : order) {
      const std::uint32_t c = cp932_char(code);
      if (c == 0 && code != 0) continue;
      if (font.cells.contains(c) || offset + size > bytes->size()) continue;
      Rows rows;
      for (int y = 0; y < height; ++y) {
        std::string row;
        for (int x = 0; x < width; ++x)
          row += static_cast<unsigned char>((*bytes)[offset + y * row_bytes + x / 8]) &
                         (0x80 >> (x % 8))
                     ? '#'
                     : '.';
        rows.push_back(row);
      }
      font.cells[c] = {width, rows};
    }
  }
  add_lookalikes(font.cells);
  return font;
}

/// GNU Unifont's .hex: each line CODE:HEX, 16 rows of 8 or 16 dots.
inline CellFont read_hex_chars(const std::string& text) {
  CellFont font;
  font.height = 16;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    const std::size_t colon = line.find(':');
    if (colon == std::string::npos) continue;
    const std::string hex = line.substr(colon + 1);
    const int width = hex.size() == 64 ? 16 : 8;
    Rows rows;
    for (int y = 0; y < 16; ++y) {
      std::string row;
      for (int x = 0; x < width; ++x) {
        const int digit = std::stoi(hex.substr(static_cast<std::size_t>(y * width / 4 + x / 4), 1),
                                    nullptr, 16);
        row += (digit >> (3 - x % 4)) & 1 ? '#' : '.';
      }
      rows.push_back(row);
    }
    font.cells[static_cast<std::uint32_t>(std::stoul(line.substr(0, colon), nullptr, 16))] = {
        width, rows};
  }
  return font;
}

/// A PC Screen Font of version 1 with its Unicode table: each glyph at
/// every character the table gives it (sequences aside), the first glyph
/// of a character where two give one.
inline CellFont read_psf1_chars(const std::string& bytes) {
  CellFont font;
  if (bytes.size() < 4 || bytes[0] != 0x36 || bytes[1] != 0x04) return font;
  const int mode = static_cast<unsigned char>(bytes[2]);
  const int height = static_cast<unsigned char>(bytes[3]);
  const int count = mode & 1 ? 512 : 256;
  font.height = height;
  std::size_t table = 4 + static_cast<std::size_t>(count) * height;
  for (int glyph = 0; glyph < count && table + 1 < bytes.size(); ++glyph) {
    Rows rows;
    for (int y = 0; y < height; ++y) {
      std::string row;
      for (int x = 0; x < 8; ++x)
        row += static_cast<unsigned char>(bytes[4 + glyph * height + y]) & (0x80 >> x) ? '#' : '.';
      rows.push_back(row);
    }
    bool sequence = false;
    for (; table + 1 < bytes.size(); table += 2) {
      const unsigned value = static_cast<unsigned char>(bytes[table]) |
                             static_cast<unsigned char>(bytes[table + 1]) << 8;
      if (value == 0xFFFF) break;
      if (value == 0xFFFE) sequence = true;
      if (!sequence && value != 0xFFFE) font.cells.emplace(value, std::make_pair(8, rows));
    }
    table += 2;
  }
  return font;
}

/// An LVGL binary font read by its published layout: the tables 'head',
/// 'cmap', 'loca' and 'glyf' (and 'kern', passed over), each its size and
/// label first, numbers little-endian; a glyph's fields and dots a stream
/// of bits, the first the high bit. `error` tells what does not hold.
struct BinFont {
  int line_height = 0, base_line = 0;  // as LVGL's loader sets them
  int ascent = 0, descent = 0, bpp = 0, compression = 0;
  Glyphs glyphs;
};

inline BinFont read_lvgl_bin(const std::string& bytes, std::string& error) {
  BinFont font;
  auto u8 = [&](std::size_t at) -> unsigned {
    return at < bytes.size() ? static_cast<unsigned char>(bytes[at]) : 0;
  };
  auto u16 = [&](std::size_t at) { return u8(at) | u8(at + 1) << 8; };
  auto s16 = [&](std::size_t at) { return static_cast<int>(static_cast<std::int16_t>(u16(at))); };
  auto u32 = [&](std::size_t at) { return u16(at) | static_cast<std::uint32_t>(u16(at + 2)) << 16; };
  // The tables in their order, each found by the size of the one before.
  std::map<std::string, std::pair<std::size_t, std::size_t>> tables;  // start, size
  for (std::size_t at = 0; at + 8 <= bytes.size();) {
    const std::size_t size = u32(at);
    if (size < 8 || at + size > bytes.size()) {
      error = "a table's size passes the file's end at " + std::to_string(at);
      return font;
    }
    tables[bytes.substr(at + 4, 4)] = {at, size};
    at += size;
  }
  for (const char* label : {"head", "cmap", "loca", "glyf"})
    if (!tables.contains(label)) {
      error = std::string("no '") + label + "' table";
      return font;
    }
  const std::size_t head = tables["head"].first;
  if (u32(head + 8) != 1) error = "head: version " + std::to_string(u32(head + 8));
  font.ascent = static_cast<int>(u16(head + 16));
  font.descent = s16(head + 18);
  const unsigned default_advance = u16(head + 30);
  const unsigned loca_format = u8(head + 34), advance_format = u8(head + 36);
  font.bpp = static_cast<int>(u8(head + 37));
  const int xy_bits = static_cast<int>(u8(head + 38)), wh_bits = static_cast<int>(u8(head + 39));
  const int advance_bits = static_cast<int>(u8(head + 40));
  font.compression = static_cast<int>(u8(head + 41));
  font.line_height = font.ascent - font.descent;
  font.base_line = -font.descent;

  // The glyphs' places in 'glyf', from its start.
  const std::size_t loca = tables["loca"].first, glyf = tables["glyf"].first;
  const std::size_t glyf_size = tables["glyf"].second;
  const std::uint32_t glyph_count = u32(loca + 8);
  std::vector<std::size_t> offsets;
  for (std::uint32_t i = 0; i < glyph_count; ++i)
    offsets.push_back(loca_format ? u32(loca + 12 + 4 * i) : u16(loca + 12 + 2 * i));
  auto glyph_of = [&](std::uint32_t id, Glyph& glyph) {
    if (id == 0 || id >= glyph_count) return false;
    std::size_t bit = (glyf + offsets[id]) * 8;
    auto read = [&](int count) {
      std::uint32_t value = 0;
      for (int i = 0; i < count; ++i, ++bit) value = value << 1 | ((u8(bit / 8) >> (7 - bit % 8)) & 1);
      return value;
    };
    auto read_signed = [&](int count) {
      std::uint32_t value = read(count);
      return count > 0 && (value >> (count - 1)) & 1 ? static_cast<int>(value) - (1 << count)
                                                     : static_cast<int>(value);
    };
    int advance = advance_bits == 0 ? static_cast<int>(default_advance) : static_cast<int>(read(advance_bits));
    if (advance_format != 0) advance = (advance + 8) / 16;
    const int x = read_signed(xy_bits), y = read_signed(xy_bits);
    const int w = static_cast<int>(read(wh_bits)), h = static_cast<int>(read(wh_bits));
    const std::size_t end = id + 1 < glyph_count ? glyf + offsets[id + 1] : glyf + glyf_size;
    if (bit + static_cast<std::size_t>(w * h * font.bpp) > end * 8) {
      error = "glyph " + std::to_string(id) + ": its dots pass its end";
      return false;
    }
    Rows rows(static_cast<std::size_t>(h), std::string(static_cast<std::size_t>(w), '.'));
    for (int r = 0; r < h; ++r)
      for (int c = 0; c < w; ++c) rows[r][c] = read(font.bpp) != 0 ? '#' : '.';
    glyph = cropped(advance, x, y + h, rows);
    return true;
  };

  // Each character of each map, by the map's format.
  const std::size_t cmap = tables["cmap"].first;
  const std::uint32_t cmaps = u32(cmap + 8);
  for (std::uint32_t i = 0; i < cmaps; ++i) {
    const std::size_t sub = cmap + 12 + 16 * i;
    const std::size_t data = cmap + u32(sub);
    const std::uint32_t start = u32(sub + 4);
    const unsigned length = u16(sub + 8), id_start = u16(sub + 10), entries = u16(sub + 12);
    const unsigned format = u8(sub + 14);
    for (unsigned k = 0; k < (format == 0 || format == 2 ? length : entries); ++k) {
      std::uint32_t code = start + k, id = id_start + k;
      if (format == 0) {  // FORMAT0_FULL: a byte of offset a code, 0 for none but the first
        if (u8(data + k) == 0 && k != 0) continue;
        id = id_start + u8(data + k);
      } else if (format == 1) {  // SPARSE_FULL: the codes, then the ids' offsets
        code = start + u16(data + 2 * k);
        id = id_start + u16(data + 2 * entries + 2 * k);
      } else if (format == 3) {  // SPARSE_TINY: the codes, ids in order
        code = start + u16(data + 2 * k);
      }
      Glyph glyph;
      if (!glyph_of(id, glyph)) {
        if (error.empty()) error = "U+" + std::to_string(code) + ": no glyph " + std::to_string(id);
        return font;
      }
      font.glyphs[code] = glyph;
    }
  }
  return font;
}

/// Runs `command` through the shell in `dir`; "" when it succeeds, else
/// the command and what it printed.
inline std::string run_in(const fs::path& dir, const std::string& command,
                          const std::string& output = "command.log") {
  const std::string full = "cd '" + dir.string() + "' && " + command + " >" + output + " 2>command.err";
  if (std::system(full.c_str()) == 0) return "";
  std::ifstream err(dir / "command.err");
  std::stringstream text;
  text << err.rdbuf();
  return command + ":\n" + text.str();
}

inline std::string read_text(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

inline void write_codes(const fs::path& path, const std::vector<std::uint32_t>& codes) {
  std::ofstream out(path);
  char hex[16];
  for (std::uint32_t c : codes) {
    std::snprintf(hex, sizeof hex, "%X\n", c);
    out << hex;
  }
}

/// Builds the renderer of the LVGL C font `source` (of the symbol
/// `symbol`) in `dir` as `program`, against LVGL `version`'s declarations
/// (8 or 9), with -Wall -Wextra -Werror and `defines` (-DLV_FONT_FMT_TXT_LARGE=1).
inline std::string build_lvgl_renderer(const fs::path& dir, const std::string& source,
                                       const std::string& symbol, int version,
                                       const std::string& program,
                                       const std::string& defines = "") {
  const std::string support = VINDREL_TEST_SUPPORT_DIR;
  return run_in(dir, "cc -std=c99 -Wall -Wextra -Werror -DLV_LVGL_H_INCLUDE_SIMPLE " + defines +
                         " -I'" + support + "/lvgl" + std::to_string(version) + "' -DVINDREL_FONT=" +
                         symbol + " '" + source + "' '" + support + "/draw/lvgl_draw.c' -o " +
                         program);
}

/// Builds the renderer of the GFX header `header` in `dir` as `program`,
/// the header compiled as C++ with -Wall -Wextra -Werror.
inline std::string build_gfx_renderer(const fs::path& dir, const std::string& header,
                                      const std::string& symbol, const std::string& program) {
  std::string upper = symbol;
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  const std::string support = VINDREL_TEST_SUPPORT_DIR;
  return run_in(dir, "c++ -std=c++17 -Wall -Wextra -Werror -I'" + support + "/gfx' -I. -DVINDREL_FONT=" +
                         symbol + " -DVINDREL_FONT_HEADER='\"" + header +
                         "\"' -DVINDREL_FONT_ASCENT=" + upper +
                         "_ASCENT '" + support + "/draw/gfx_draw.cpp' -o " + program);
}

/// The first glyph where `expected` and `actual` differ, told; "" when
/// they hold the same characters, each drawn the same.
inline std::string compare(const Glyphs& expected, const Glyphs& actual) {
  auto show = [](const Glyph& g) {
    std::string out = "advance " + std::to_string(g.advance) + ", left " +
                      std::to_string(g.left) + ", top " + std::to_string(g.top) + ":";
    for (const std::string& row : g.rows) out += " " + row;
    return out;
  };
  char name[16];
  for (const auto& [code, glyph] : expected) {
    std::snprintf(name, sizeof name, "U+%04X", code);
    auto found = actual.find(code);
    if (found == actual.end()) return std::string(name) + " is missing";
    if (!(found->second == glyph))
      return std::string(name) + " draws as " + show(found->second) + "\n  not as " + show(glyph);
  }
  for (const auto& entry : actual)
    if (!expected.contains(entry.first)) {
      std::snprintf(name, sizeof name, "U+%04X", entry.first);
      return std::string(name) + " is not in the source";
    }
  return "";
}

}  // namespace display

#endif  // VINDREL_TESTS_DISPLAY_FONTS_H_
