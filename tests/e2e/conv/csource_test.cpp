// vindrel-conv's glyph sheets and C source, read back as their users read
// them: the PNG decoded by libpng, the C compiled by cc and run.
#include <gtest/gtest.h>
#include <png.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <utility>

#include "conv_tool.h"

namespace {

using namespace run_tool;
using namespace conv_tool;

// A PNG read back as palette indices, one byte a pixel.
struct Picture {
  int width = 0, height = 0;
  std::vector<png_color> palette;
  std::vector<std::vector<unsigned char>> rows;
  unsigned char at(int x, int y) const { return rows[y][x]; }
};

Picture read_png(const fs::path& path) {
  Picture picture;
  std::FILE* file = std::fopen(path.c_str(), "rb");
  EXPECT_NE(nullptr, file);
  if (file == nullptr) return picture;
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  if (setjmp(png_jmpbuf(png))) {
    ADD_FAILURE() << "libpng cannot read " << path;
    png_destroy_read_struct(&png, &info, nullptr);
    std::fclose(file);
    return Picture{};
  }
  png_init_io(png, file);
  png_read_info(png, info);
  EXPECT_EQ(PNG_COLOR_TYPE_PALETTE, png_get_color_type(png, info));
  png_set_packing(png);  // one byte a pixel
  png_read_update_info(png, info);
  picture.width = static_cast<int>(png_get_image_width(png, info));
  picture.height = static_cast<int>(png_get_image_height(png, info));
  png_colorp colours = nullptr;
  int count = 0;
  png_get_PLTE(png, info, &colours, &count);
  picture.palette.assign(colours, colours + count);
  picture.rows.assign(static_cast<std::size_t>(picture.height),
                      std::vector<unsigned char>(static_cast<std::size_t>(picture.width)));
  std::vector<png_bytep> pointers;
  for (auto& row : picture.rows) pointers.push_back(row.data());
  png_read_image(png, pointers.data());
  png_read_end(png, nullptr);
  png_destroy_read_struct(&png, &info, nullptr);
  std::fclose(file);
  return picture;
}

int grey(const Picture& p, int x, int y) { return p.palette[p.at(x, y)].green; }

// The layout of a sheet, found from the picture as a reader would: the grid
// is `columns` cells of `cell_w` x `cell_h` pixels with one-pixel lines, in
// rows of `row_h` pixels (the cells, and ground below cells shorter than
// the labels), the rest on the left is the labels' margin.
struct Grid {
  int columns, cell_w, cell_h, row_h, left;
  int x(int column) const { return left + column * (cell_w + 1) + 1; }
  int y(int row) const { return row * (row_h + 1) + 1; }
};

// Checks every cell of the sheet against the font: each dot a square of
// `scale` pixels, dark where the dot is set; lacking codes shaded; codes not
// shown left blank; ground below the cells to the row's foot.
void expect_cells(const Picture& p, const Grid& g, int scale, const Font& font,
                  const std::map<std::uint16_t, std::string>& glyphs,
                  const std::vector<std::uint16_t>& row_codes, const std::set<std::uint16_t>& shown) {
  std::size_t row_bytes = fixture::row_bytes(font.x_size);
  for (std::size_t r = 0; r < row_codes.size(); ++r) {
    for (int c = 0; c < g.columns; ++c) {
      auto code = static_cast<std::uint16_t>(row_codes[r] + c);
      auto glyph = glyphs.find(code);
      int mismatches = 0;
      for (int py = 0; py < g.row_h; ++py)
        for (int px = 0; px < g.cell_w; ++px) {
          int shade = grey(p, g.x(c) + px, g.y(static_cast<int>(r)) + py);
          int expected = 255;  // not shown, or below the cell
          bool in_cell = py < g.cell_h && shown.count(code);
          if (in_cell && glyph == glyphs.end()) {
            expected = 224;  // lacking
          } else if (in_cell) {
            int dx = px / scale, dy = py / scale;
            bool set = static_cast<unsigned char>(glyph->second[dy * row_bytes + dx / 8]) &
                       (0x80 >> (dx % 8));
            expected = set ? 0 : 255;
          }
          mismatches += shade != expected;
        }
      EXPECT_EQ(0, mismatches) << "cell of " << std::hex << code;
    }
  }
  // The lines between the cells, and between the rows.
  for (int y = 0; y < p.height; ++y)
    for (int c = 0; c <= g.columns; ++c) ASSERT_EQ(160, grey(p, g.left + c * (g.cell_w + 1), y));
  for (std::size_t r = 0; r <= row_codes.size(); ++r)
    for (int x = g.left; x < p.width; ++x)
      ASSERT_EQ(160, grey(p, x, static_cast<int>(r) * (g.row_h + 1))) << "line above row " << r;
}

// A row's label as a reader sees it: its digits, each 7 rows of 5 dots
// ('#' set), each dot a square of `scale` pixels, `top` the label's first
// pixel row. The margin is 6 dots a digit and 3 more wide (a dot before the
// digits, one after each, two before the grid); whatever else stands in the
// row's part of the margin, or in the lines between rows, fails the test.
struct Label {
  int scale = 0, top = 0;
  std::vector<std::vector<std::string>> digits;
};

Label read_label(const Picture& p, const Grid& g, int row, int digits) {
  Label label;
  EXPECT_EQ(0, g.left % (6 * digits + 3)) << "margin " << g.left;
  int s = label.scale = g.left / (6 * digits + 3);
  int y0 = g.y(row), y1 = y0 + g.row_h;
  label.top = -1;
  for (int y = y0; y < y1 && label.top < 0; ++y)
    for (int x = 0; x < g.left; ++x)
      if (grey(p, x, y) == 0) {
        label.top = y;
        break;
      }
  if (s == 0 || label.top < 0) {
    ADD_FAILURE() << "row " << row << " has no label";
    return label;
  }
  EXPECT_LE(label.top + 7 * s, y1) << "row " << row << ": the label passes the row's foot";
  std::vector<std::vector<bool>> ink(static_cast<std::size_t>(g.row_h),
                                     std::vector<bool>(static_cast<std::size_t>(g.left)));
  int uneven = 0;
  for (int d = 0; d < digits; ++d) {
    std::vector<std::string> digit(7, std::string(5, '.'));
    for (int dy = 0; dy < 7; ++dy)
      for (int dx = 0; dx < 5; ++dx) {
        int x0 = s + d * 6 * s + dx * s, top = label.top + dy * s;
        bool set = top < y1 && grey(p, x0, top) == 0;
        digit[dy][dx] = set ? '#' : '.';
        for (int y = top; y < std::min(top + s, y1); ++y)
          for (int x = x0; x < x0 + s; ++x) {
            uneven += (grey(p, x, y) == 0) != set;
            ink[y - y0][x] = set;
          }
      }
    label.digits.push_back(digit);
  }
  EXPECT_EQ(0, uneven) << "row " << row << ": dots that are not squares of " << s;
  int stray = 0;
  for (int y = y0; y < y1; ++y)
    for (int x = 0; x < g.left; ++x) stray += (grey(p, x, y) == 0) != ink[y - y0][x];
  for (int x = 0; x < g.left; ++x) stray += grey(p, x, y0 - 1) != 255 || grey(p, x, y1) != 255;
  EXPECT_EQ(0, stray) << "row " << row << ": pixels in the margin that are not its label";
  return label;
}

// The dots two digits differ by.
int dots_apart(const std::vector<std::string>& a, const std::vector<std::string>& b) {
  int apart = 0;
  for (std::size_t y = 0; y < a.size(); ++y)
    for (std::size_t x = 0; x < a[y].size(); ++x) apart += a[y][x] != b[y][x];
  return apart;
}

TEST(Sheet, DoubleByteFontWithLackingCodes) {
  TempDir dir;
  Font font{.name = "SHEET", .x_size = 12, .y_size = 10, .type = 1,
            .areas = {{0x8140, 0x8145}, {0x8150, 0x815F}, {0x8190, 0x8191}}};
  auto pattern = fixture::pattern(9, fixture::glyph_size(font));
  std::map<std::uint16_t, std::string> glyphs;
  fixture::write_file(dir / "IN.FNT", fixture::font_bytes(font, [&](std::uint16_t code) {
    std::string g = pattern(code);
    for (std::size_t at = 1; at < g.size(); at += 2) g[at] = static_cast<char>(g[at] & 0xF0);
    return glyphs[code] = g;
  }));
  // 8146-814F and 8160-818F lack glyphs; 8192-819F are not asked for.
  Result r = conv(dir.path(), {"--codes", "8140-8191", "--scale", "2", "IN.FNT", "sheet.png"});
  ASSERT_EQ(0, r.status) << r.err;
  Picture p = read_png(dir / "sheet.png");
  Grid g{16, 24, 20, 20, 0};
  g.left = p.width - 16 * 25 - 1;
  ASSERT_EQ(6 * 21 + 1, p.height);  // rows 8140, 8150, ..., 8190
  ASSERT_GT(g.left, 0);
  std::set<std::uint16_t> shown;
  for (std::uint16_t code = 0x8140; code <= 0x8191; ++code) shown.insert(code);
  expect_cells(p, g, 2, font, glyphs, {0x8140, 0x8150, 0x8160, 0x8170, 0x8180, 0x8190}, shown);
  // Labels of four digits, of 2-pixel dots in the 20-pixel rows: 8140 to
  // 8190 differ in their third digit only.
  std::set<std::vector<std::string>> thirds;
  Label first = read_label(p, g, 0, 4);
  for (int row = 0; row < 6; ++row) {
    Label label = read_label(p, g, row, 4);
    ASSERT_EQ(4u, label.digits.size());
    EXPECT_EQ(2, label.scale);
    for (int d : {0, 1, 3}) EXPECT_EQ(first.digits[d], label.digits[d]) << "row " << row;
    thirds.insert(label.digits[2]);
  }
  EXPECT_EQ(6u, thirds.size());
  // 82 codes asked for, 24 of them in the font; 817F names no character.
  EXPECT_NE(std::string::npos, r.err.find("57 codes missing")) << r.err;

  // Without --codes: the rows that hold a code of the font, whole, the codes
  // it lacks there shaded (8146-814F, 8192-819F).
  r = conv(dir.path(), {"--scale", "2", "IN.FNT", "rows.png"});
  ASSERT_EQ(0, r.status) << r.err;
  p = read_png(dir / "rows.png");
  ASSERT_EQ(3 * 21 + 1, p.height);
  shown.clear();
  for (std::uint16_t first : {0x8140, 0x8150, 0x8190})
    for (int c = 0; c < 16; ++c) shown.insert(static_cast<std::uint16_t>(first + c));
  expect_cells(p, g, 2, font, glyphs, {0x8140, 0x8150, 0x8190}, shown);
}

// A single-byte font of `width` x `height` dots, its sheet at `scale`, and
// the glyphs it holds.
struct SingleSheet {
  Font font;
  std::map<std::uint16_t, std::string> glyphs;
  Picture picture;
};

SingleSheet single_sheet(const TempDir& dir, int width, int height, int scale) {
  SingleSheet sheet;
  sheet.font = Font{.name = "HALF", .x_size = width, .y_size = height};
  auto pattern = fixture::pattern(3, fixture::glyph_size(sheet.font));
  std::string name = "H" + std::to_string(width) + "x" + std::to_string(height);
  fixture::write_file(dir / (name + ".FNT"), fixture::font_bytes(sheet.font, [&](std::uint16_t code) {
    return sheet.glyphs[code] = pattern(code);
  }));
  std::string png = name + "-" + std::to_string(scale) + ".png";
  Result r = conv(dir.path(), {"--scale", std::to_string(scale), name + ".FNT", png});
  EXPECT_EQ(0, r.status) << r.err;
  sheet.picture = read_png(dir / png);
  return sheet;
}

TEST(Sheet, SingleByteRowsAndTheirLabels) {
  // 256 codes in 16 rows labelled 00 to F0: each row's first digit is its
  // own, its second is 0; the sixteen digits are drawn alike in every row
  // they stand in, and no two of them differ by fewer than 3 dots (none can
  // be taken for another, 8 for B or 0 for D).
  TempDir dir;
  SingleSheet sheet = single_sheet(dir, 8, 16, 3);
  const Picture& p = sheet.picture;
  Grid g{16, 24, 48, 48, 0};
  g.left = p.width - 16 * 25 - 1;
  ASSERT_EQ(16 * 49 + 1, p.height);
  std::set<std::uint16_t> shown;
  std::vector<std::uint16_t> rows;
  for (int code = 0; code < 256; ++code) shown.insert(static_cast<std::uint16_t>(code));
  for (int row = 0; row < 16; ++row) rows.push_back(static_cast<std::uint16_t>(row * 16));
  expect_cells(p, g, 3, sheet.font, sheet.glyphs, rows, shown);

  // Labels of 48-pixel rows: dots of 4 pixels, a dot's room above and below.
  std::vector<std::vector<std::string>> firsts;
  Label zero = read_label(p, g, 0, 2);
  ASSERT_EQ(2u, zero.digits.size());
  for (int row = 0; row < 16; ++row) {
    SCOPED_TRACE("row " + std::to_string(row));
    Label label = read_label(p, g, row, 2);
    ASSERT_EQ(2u, label.digits.size());
    EXPECT_EQ(4, label.scale);
    EXPECT_EQ(zero.digits[0], label.digits[1]) << "its second digit is a 0";
    EXPECT_GE(label.top - g.y(row), 4);
    EXPECT_GE(g.y(row) + g.row_h - (label.top + 7 * 4), 4);
    firsts.push_back(label.digits[0]);
  }
  for (std::size_t a = 0; a < firsts.size(); ++a)
    for (std::size_t b = a + 1; b < firsts.size(); ++b)
      EXPECT_GE(dots_apart(firsts[a], firsts[b]), 3) << std::hex << a << " and " << b;
}

TEST(Sheet, LabelsOfShortRowsKeepToTheirRows) {
  // Cells shorter than a label (7 pixels at dots of one pixel) get rows of
  // ground below them, so each row holds its whole label, the same digits as
  // a sheet of tall cells shows, and none reaches into the next row.
  TempDir dir;
  std::vector<std::vector<std::string>> digits;  // 0 to F, from 48-pixel rows
  {
    SingleSheet tall = single_sheet(dir, 8, 16, 3);
    Grid g{16, 24, 48, 48, tall.picture.width - 16 * 25 - 1};
    for (int row = 0; row < 16; ++row) digits.push_back(read_label(tall.picture, g, row, 2).digits[0]);
  }
  struct Case {
    int width, height, scale;
    int row_h, label_scale;
  };
  const Case cases[] = {
      {8, 4, 1, 7, 1},    // cells of 4 pixels, 3 rows of ground below them
      {8, 6, 1, 7, 1},    // the tallest cell under the label
      {6, 3, 2, 7, 1},    // 3 dots at 2 pixels
      {8, 7, 1, 7, 1},    // as tall as the label: no ground below
      {8, 17, 1, 17, 1},  // labels of 1-pixel dots up to 17 pixels
      {8, 18, 1, 18, 2},  // and of 2-pixel dots from 18
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height) + " at --scale " +
                 std::to_string(c.scale));
    SingleSheet sheet = single_sheet(dir, c.width, c.height, c.scale);
    const Picture& p = sheet.picture;
    int cell_w = c.width * c.scale, cell_h = c.height * c.scale;
    Grid g{16, cell_w, cell_h, c.row_h, p.width - 16 * (cell_w + 1) - 1};
    ASSERT_EQ(16 * (c.row_h + 1) + 1, p.height);
    std::set<std::uint16_t> shown;
    std::vector<std::uint16_t> rows;
    for (int code = 0; code < 256; ++code) shown.insert(static_cast<std::uint16_t>(code));
    for (int row = 0; row < 16; ++row) rows.push_back(static_cast<std::uint16_t>(row * 16));
    expect_cells(p, g, c.scale, sheet.font, sheet.glyphs, rows, shown);
    for (int row = 0; row < 16; ++row) {
      Label label = read_label(p, g, row, 2);
      ASSERT_EQ(2u, label.digits.size());
      EXPECT_EQ(c.label_scale, label.scale);
      EXPECT_EQ(digits[row], label.digits[0]) << "row " << row;
      EXPECT_EQ(digits[0], label.digits[1]) << "row " << row;
    }
  }
}

TEST(Sheet, OutlineFontBeforeItIsMade) {
  // A TrueType font at --size 16 gives the sheet of the FONTX2 font it would
  // make: the same dots as that font's glyphs.
  if (!have(IPA_GOTHIC)) GTEST_SKIP() << "fonts-ipafont-gothic is not installed";
  TempDir dir;
  std::vector<std::string> common = {"--size", "16", "--codes", "82A0-82AF", IPA_GOTHIC};
  std::vector<std::string> to_png = common, to_fnt = common;
  to_png.push_back("kana.png");
  to_fnt.push_back("KANA.FNT");
  ASSERT_EQ(0, conv(dir.path(), to_png).status);
  ASSERT_EQ(0, conv(dir.path(), to_fnt).status);
  std::string bytes = fixture::read_file(dir / "KANA.FNT");
  ASSERT_EQ(17u + 1 + 4 + 16 * 32, bytes.size());
  Font font{.x_size = 16, .y_size = 16, .type = 1};
  std::map<std::uint16_t, std::string> glyphs;
  for (int i = 0; i < 16; ++i)
    glyphs[static_cast<std::uint16_t>(0x82A0 + i)] = bytes.substr(22 + 32 * i, 32);
  Picture p = read_png(dir / "kana.png");
  Grid g{16, 48, 48, 48, 0};
  g.left = p.width - 16 * 49 - 1;
  std::set<std::uint16_t> shown;
  for (auto& entry : glyphs) shown.insert(entry.first);
  expect_cells(p, g, 3, font, glyphs, {0x82A0}, shown);
}

// Runs `command` in `dir` through the shell; a failure is reported with
// what the command printed.
bool run_logged(const fs::path& dir, const std::string& command) {
  std::string full = "cd '" + dir.string() + "' && " + command + " >command.log 2>&1";
  bool ok = std::system(full.c_str()) == 0;
  if (!ok) ADD_FAILURE() << command << ":\n" << fixture::read_file(dir / "command.log");
  return ok;
}

// The compilers and their warnings, all of them errors.
const std::string AS_C = "cc -std=c99 -Wall -Wextra -pedantic -Werror -c ";
const std::string AS_CXX = "c++ -x c++ -Wall -Wextra -pedantic -Werror -c ";
// avr-gcc where CMake found it, else empty: the AVR's compile is then left
// out of a test, its other checks still made.
const std::string AVR_GCC = AVR_GCC_PATH;
const std::string FOR_AVR = "'" + AVR_GCC + "' -mmcu=atmega328p -std=c99 -Wall -Wextra -Werror -c ";

// A C++ unit that reads the array through `header`, or else through
// declarations of C linkage of its own, and writes SYMBOL_len bytes of it
// to the file its argument names.
std::string write_back_program(const std::string& symbol, const std::string& header) {
  std::string text = "#include <cstdio>\n";
  if (header.empty())
    text += "extern \"C\" const unsigned char SYMBOL[];\nextern \"C\" const unsigned long SYMBOL_len;\n";
  else
    text += "#include \"" + header + "\"\n";
  text +=
      "int main(int, char** argv) {\n"
      "  std::FILE* out = std::fopen(argv[1], \"wb\");\n"
      "  if (out == nullptr || std::fwrite(SYMBOL, 1, SYMBOL_len, out) != SYMBOL_len) return 1;\n"
      "  return std::fclose(out) == 0 ? 0 : 1;\n"
      "}\n";
  for (std::size_t at; (at = text.find("SYMBOL")) != std::string::npos;) text.replace(at, 6, symbol);
  return text;
}

TEST(CSource, CompilesAndHoldsTheFontsBytes) {
  // Each .c is compiled as C and as C++, and both objects are linked from a
  // C++ unit, which must read the very bytes of the FONTX2 font the
  // converter writes.
  if (!have_command("cc") || !have_command("c++")) GTEST_SKIP() << "no C or C++ compiler here";
  TempDir dir;
  Font font{.name = "C", .x_size = 16, .y_size = 16, .type = 1,
            .areas = {{0x8140, 0x817E}, {0x8180, 0x8190}}};
  fixture::write_file(dir / "IN.FNT", fixture::font_bytes(font, 8));
  ASSERT_EQ(0, conv(dir.path(), {"IN.FNT", "OUT.FNT"}).status);
  std::string bytes = fixture::read_file(dir / "OUT.FNT");
  ASSERT_EQ(2586u, bytes.size());
  struct Case {
    const char* what;
    std::vector<std::string> options;
    std::string output, symbol;
    bool header;
  };
  const Case cases[] = {
      {"other characters made _", {}, "my-font 16.c", "my_font_16", false},
      {"every part of the name but the extension", {}, "gothic.16.c", "gothic_16", false},
      {"a leading digit", {}, "16dots.c", "font_16dots", false},
      {"a keyword of C", {}, "int.c", "int_font", false},
      {"a keyword of C++", {}, "class.c", "class_font", false},
      {"an alternative token of C++", {}, "and.c", "and_font", false},
      {"--symbol", {"--symbol", "gothic16"}, "font.c", "gothic16", false},
      {"--attribute", {"--attribute", "__attribute__((aligned(4)))"}, "aligned.c", "aligned", false},
      {"--header", {"--header"}, "both.c", "both", true},
      {"--header and --attribute", {"--header", "--attribute", "__attribute__((aligned(4)))"},
       "gothic.32.c", "gothic_32", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::string> args = c.options;
    args.push_back("IN.FNT");
    args.push_back(c.output);
    Result r = conv(dir.path(), args);
    ASSERT_EQ(0, r.status) << r.err;
    std::string source = fixture::read_file(dir / c.output);
    EXPECT_EQ(0u, source.find("/* " + c.symbol + ": the FONTX2 font \"C\", 16 x 16 dots, "
                              "double-byte, 80 glyphs, 2586 bytes.\n * 2 code areas:\n"
                              " * 8140-817E 8180-8190\n"))
        << source.substr(0, 200);
    EXPECT_NE(std::string::npos, source.find("const unsigned long " + c.symbol + "_len = 2586;"));
    // Twelve bytes a line.
    EXPECT_NE(std::string::npos,
              source.find("  0x46, 0x4f, 0x4e, 0x54, 0x58, 0x32, 0x43, 0x00, 0x00, 0x00, 0x00, "
                          "0x00,\n"));
    if (c.options.size() > 1 && c.options[c.options.size() - 2] == "--attribute") {
      EXPECT_NE(std::string::npos, source.find("__attribute__((aligned(4))) const unsigned char " +
                                               c.symbol + "[] = {"));
    }
    std::string header = c.output.substr(0, c.output.size() - 1) + "h";
    EXPECT_EQ(c.header, fs::exists(dir / header));
    fixture::write_file(dir / "main.cpp", write_back_program(c.symbol, c.header ? header : ""));
    std::string quoted = "'" + c.output + "'";
    ASSERT_TRUE(run_logged(dir.path(), AS_C + quoted + " -o as_c.o"));
    ASSERT_TRUE(run_logged(dir.path(), AS_CXX + quoted + " -o as_cxx.o"));
    ASSERT_TRUE(run_logged(dir.path(), AS_CXX + "main.cpp -o main.o"));
    for (const char* object : {"as_c", "as_cxx"}) {
      SCOPED_TRACE(object);
      std::string program = std::string(object) + "_back";
      ASSERT_TRUE(run_logged(dir.path(), "c++ main.o " + std::string(object) + ".o -o " + program));
      ASSERT_TRUE(run_logged(dir.path(), "./" + program + " back.fnt"));
      EXPECT_TRUE(fixture::same_bytes(bytes, fixture::read_file(dir / "back.fnt")));
      fs::remove(dir / "back.fnt");
    }
  }
}

TEST(CSource, ProgmemCompilesAsItIs) {
  // With the attribute AVR programs give fonts in flash, the .c compiles as
  // it is, nothing included before it, for an ATmega (where avr-gcc is
  // here) and as plain C99 for the host, as for a Cortex-M, where PROGMEM
  // means nothing: each file starts by including <avr/pgmspace.h> on an AVR
  // and defining PROGMEM where it is not defined. The same for a map's C
  // and a .h alone, included twice. Its length is an unsigned long, which
  // holds the size of a font above 65535 bytes where an int has 16 bits. No
  // AVR object can be that large (32767 bytes at most), so of that font's
  // .c the AVR's compiler gets all but the array's definition.
  if (!have_command("cc")) GTEST_SKIP() << "no C compiler here";
  TempDir dir;
  Font small{.name = "AVR", .x_size = 16, .y_size = 16, .type = 1, .areas = {{0x8140, 0x817E}}};
  fixture::write_file(dir / "SMALL.FNT", fixture::font_bytes(small, 4));
  std::vector<Area> areas;
  for (std::uint16_t lead : {0x8100, 0x8200, 0x8300}) {
    areas.push_back({static_cast<std::uint16_t>(lead + 0x40), static_cast<std::uint16_t>(lead + 0x7E)});
    areas.push_back({static_cast<std::uint16_t>(lead + 0x80), static_cast<std::uint16_t>(lead + 0xFC)});
  }
  Font large{.name = "AVR", .x_size = 32, .y_size = 32, .type = 1, .areas = areas};
  fixture::write_file(dir / "LARGE.FNT", fixture::font_bytes(large, 5));
  ASSERT_EQ(0, conv(dir.path(), {"LARGE.FNT", "OUT.FNT"}).status);
  std::size_t size = fixture::read_file(dir / "OUT.FNT").size();
  ASSERT_GT(size, 65535u);
  const std::string prelude =
      "#ifdef __AVR__\n#include <avr/pgmspace.h>\n#endif\n#ifndef PROGMEM\n#define PROGMEM\n#endif\n";

  struct Case {
    const char* what;
    std::vector<std::string> options;
    const char* input;
    std::string output;
  };
  const Case cases[] = {
      {"without a header", {"--attribute", "PROGMEM"}, "SMALL.FNT", "small.c"},
      {"with its header", {"--attribute", "PROGMEM", "--header"}, "SMALL.FNT", "both.c"},
      {"PROGMEM among others", {"--attribute", "PROGMEM __attribute__((aligned(2)))"},
       "SMALL.FNT", "aligned.c"},
      {"a map", {"--map", "--attribute", "PROGMEM"}, "SMALL.FNT", "map.c"},
      {"above 65535 bytes", {"--attribute", "PROGMEM"}, "LARGE.FNT", "large.c"},
      {"a .h alone", {"--attribute", "PROGMEM"}, "SMALL.FNT", "alone.h"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::string> args = c.options;
    args.push_back(c.input);
    args.push_back(c.output);
    Result r = conv(dir.path(), args);
    ASSERT_EQ(0, r.status) << r.err;
    std::string source = fixture::read_file(dir / c.output);
    EXPECT_EQ(0u, source.find(prelude + "/* ")) << source.substr(0, 200);
    if (c.options.back() == "--header") {
      EXPECT_EQ(0u, fixture::read_file(dir / "both.h").find(prelude + "/* "));
    }
    std::string compiled = c.output;
    if (c.output.back() == 'h') {
      compiled = "twice.c";
      fixture::write_file(dir / compiled, "#include \"" + c.output + "\"\n#include \"" + c.output +
                                              "\"\nconst unsigned char *get(void) { return alone; }\n");
    }
    EXPECT_TRUE(run_logged(dir.path(), AS_C + compiled + " -o host.o"));
    if (AVR_GCC.empty()) continue;
    if (c.input == std::string("LARGE.FNT")) {
      EXPECT_NE(std::string::npos,
                source.find("const unsigned long large_len = " + std::to_string(size) + ";\n"));
      std::size_t from = source.find("PROGMEM const unsigned char large[] = {\n");
      std::size_t to = source.find("};\n", from);
      ASSERT_NE(std::string::npos, to);
      source.erase(from, to + 3 - from);
      compiled = "large_len.c";
      fixture::write_file(dir / compiled, source);
    }
    EXPECT_TRUE(run_logged(dir.path(), FOR_AVR + compiled + " -o avr.o"));
  }

  // An attribute that does not name PROGMEM leaves the source as it was.
  for (const char* attribute : {"__attribute__((aligned(4)))", "MY_PROGMEM", "PROGMEM2"}) {
    SCOPED_TRACE(attribute);
    ASSERT_EQ(0, conv(dir.path(), {"--attribute", attribute, "SMALL.FNT", "plain.c"}).status);
    EXPECT_EQ(0u, fixture::read_file(dir / "plain.c").find("/* plain: the FONTX2 font"));
  }
}

TEST(CSource, HeaderAlone) {
  if (!have_command("cc") || !have_command("c++")) GTEST_SKIP() << "no C or C++ compiler here";
  TempDir dir;
  Font font{.name = "H"};
  fixture::write_file(dir / "IN.FNT", fixture::font_bytes(font, 2));
  Result r = conv(dir.path(), {"--attribute", "__attribute__((aligned(4)))", "IN.FNT", "half.h"});
  ASSERT_EQ(0, r.status) << r.err;
  std::string header = fixture::read_file(dir / "half.h");
  EXPECT_NE(std::string::npos, header.find("#ifndef HALF_H_\n#define HALF_H_\n"));
  EXPECT_NE(std::string::npos,
            header.find("extern __attribute__((aligned(4))) const unsigned char half[];\n"));
  EXPECT_NE(std::string::npos, header.find("extern const unsigned long half_len;\n"));
  // Included twice, as headers are, in C and in C++: the guard holds.
  fixture::write_file(dir / "twice.c", "#include \"half.h\"\n#include \"half.h\"\nint main(void) { return 0; }\n");
  EXPECT_TRUE(run_logged(dir.path(), AS_C + "twice.c"));
  EXPECT_TRUE(run_logged(dir.path(), AS_CXX + "twice.c"));
}

}  // namespace

TEST(CSource, HeaderAndSourceTakeTheirPlacesOnlyAsAPair) {
  // With --header the .h and the .c are written beside their places and
  // renamed only when both are complete: a .c that cannot be written or
  // renamed leaves the old pair (the .h put back from its copy when it was
  // renamed already), one line telling so, and nothing beside them.
  if (!as_root()) GTEST_SKIP() << "folders and files of two users can be planted only by root";
  auto own = [](const fs::path& path) { ASSERT_EQ(0, lchown(path.c_str(), NOBODY, NOBODY)); };
  struct Case {
    const char* what;
    std::function<void(const fs::path& out)> plant;  // the folder of the pair, empty
    long file_size_limit;
    std::string error;
  };
  const Case cases[] = {
      {"the .c's folder is read-only, the .h a link into one that is not",
       [&](const fs::path& out) {
         fs::create_directory(out.parent_path() / "rw");
         own(out.parent_path() / "rw");
         fixture::write_file(out.parent_path() / "rw" / "x.h", "old h");
         own(out.parent_path() / "rw" / "x.h");
         fs::create_symlink("../rw/x.h", out / "x.h");
         fixture::write_file(out / "x.c", "old c");
         own(out / "x.c");
         own(out);
         fs::permissions(out, fs::perms(0555));
       },
       -1,
       "vindrel-conv: out/x.c: cannot create a file beside it: Permission denied; "
       "out/x.h is left as it was\n"},
      {"the .c is root's in a sticky folder: its rename is refused, the .h put back",
       [&](const fs::path& out) {
         fs::permissions(out, fs::perms(01777));
         fixture::write_file(out / "x.h", "old h");
         own(out / "x.h");
         fixture::write_file(out / "x.c", "old c");
       },
       -1,
       "vindrel-conv: out/x.c: cannot rename: Operation not permitted; out/x.h is left as it "
       "was\n"},
      {"the same without an old .h: the new one is removed",
       [&](const fs::path& out) {
         fs::permissions(out, fs::perms(01777));
         fixture::write_file(out / "x.c", "old c");
       },
       -1,
       "vindrel-conv: out/x.c: cannot rename: Operation not permitted; out/x.h is left as it "
       "was\n"},
      {"the .c passes the file size limit",
       [&](const fs::path& out) {
         own(out);
         fixture::write_file(out / "x.h", "old h");
         own(out / "x.h");
         fixture::write_file(out / "x.c", "old c");
         own(out / "x.c");
       },
       4096, "vindrel-conv: out/x.c: write error: File too large; out/x.h is left as it was\n"},
  };
  AsNobody nobody;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    fixture::write_file(dir / "IN.FNT",
                        fixture::font_bytes(Font{.name = "PAIR", .x_size = 8, .y_size = 8}, 3));
    own(dir.path());
    own(dir / "IN.FNT");
    fs::create_directory(dir / "out");
    c.plant(dir / "out");
    ASSERT_FALSE(HasFatalFailure());
    auto held = [&] {
      std::map<std::string, std::string> files;  // name: bytes, of out/ and rw/
      for (const char* folder : {"out", "rw"})
        if (fs::exists(dir / folder))
          for (const std::string& name : names_in(dir / folder)) {
            fs::path path = dir / folder / name;
            files[std::string(folder) + "/" + name] =
                fs::is_symlink(path) ? "-> " + fs::read_symlink(path).string()
                                     : fixture::read_file(path);
          }
      return files;
    };
    std::map<std::string, std::string> before = held();
    Launch how = nobody.launch(conv_launch());
    how.file_size_limit = c.file_size_limit;
    Child child = start_in(dir.path(), {"--header", "IN.FNT", "out/x.c"}, how);
    Result r = finish(child);
    EXPECT_EQ(1, r.status);
    EXPECT_EQ(c.error, r.err);
    EXPECT_EQ(before, held());
  }
}

// The calls a run under the fault library failed, as its log tells them:
// each call's name and the path it was made on.
std::vector<std::pair<std::string, std::string>> failed_calls(const fs::path& log) {
  std::vector<std::pair<std::string, std::string>> calls;
  std::istringstream told(fixture::read_file(log));
  for (std::string line; std::getline(told, line);) {
    std::istringstream fields(line);
    std::string call, fd, mode, offset, path;
    fields >> call >> fd >> mode >> offset;
    std::getline(fields >> std::ws, path);
    calls.emplace_back(call, path);
  }
  return calls;
}

TEST(CSource, EveryFailedCallLeavesAMatchingPair) {
  // The --header conversion over an old pair, its Nth call that writes,
  // syncs, gives permissions, renames or closes failed, for every N until a
  // run gets through. Each run ends 0 with the new pair, or 1 with one line
  // and the old pair, or (a folder sync failed after both renames) 1 with
  // the new pair; nothing else is left beside them. Then the rename of the
  // .c fails and so does the one that puts the old .h back: the run says
  // which file is which and where the old .h is kept.
  TempDir dir, ref, logs;
  std::string font = fixture::font_bytes(Font{.name = "SWEEP", .x_size = 4, .y_size = 4}, 5);
  fixture::write_file(dir / "IN.FNT", font);
  fixture::write_file(ref / "IN.FNT", font);
  ASSERT_EQ(0, conv(ref.path(), {"--header", "IN.FNT", "x.c"}).status);
  const std::string new_h = fixture::read_file(ref / "x.h");
  const std::string new_c = fixture::read_file(ref / "x.c");
  const std::vector<std::string> pair = {"IN.FNT", "x.c", "x.h"};
  std::string asan = std::getenv("ASAN_OPTIONS") != nullptr ? std::getenv("ASAN_OPTIONS") : "";
  auto run = [&](const std::string& faults, const fs::path& log) {
    fixture::write_file(dir / "x.h", "old h");
    fixture::write_file(dir / "x.c", "old c");
    Launch how = conv_launch();
    // The sanitizer's runtime would be first in the library list.
    how.env = {"LD_PRELOAD=" FAULT_INJECT_PATH, "VINDREL_FAULT_AT=" + faults,
               "VINDREL_FAULT_LOG=" + log.string(),
               "ASAN_OPTIONS=" + asan + (asan.empty() ? "" : ":") + "verify_asan_link_order=0"};
    Child child = start_in(dir.path(), {"--header", "IN.FNT", "x.c"}, how);
    return finish(child);
  };
  std::multiset<std::string> failures;  // the calls whose failure failed a run
  int second_rename = 0;
  for (int n = 1;; ++n) {
    SCOPED_TRACE("call " + std::to_string(n) + " failed");
    if (n > 2000) {
      ADD_FAILURE() << "the runs never ended making calls";
      break;
    }
    fs::path log = logs / ("fault" + std::to_string(n));
    Result r = run(std::to_string(n), log);
    std::string h = fixture::read_file(dir / "x.h"), c = fixture::read_file(dir / "x.c");
    EXPECT_EQ(pair, names_in(dir.path())) << "nothing beside the pair";
    if (!fs::exists(log)) {
      EXPECT_EQ(0, r.status) << r.err;
      EXPECT_TRUE(h == new_h && c == new_c);
      EXPECT_GT(n, 1) << "the fault library failed no call: is it preloaded?";
      break;
    }
    auto [call, path] = failed_calls(log).at(0);
    SCOPED_TRACE(call + " on " + path);
    bool in_place = r.err.find("written, but its folder cannot be synced") != std::string::npos;
    if (r.status == 0 || in_place) {
      EXPECT_TRUE(h == new_h && c == new_c) << r.err;
    } else {
      EXPECT_EQ(1, r.status);
      EXPECT_EQ(1, std::count(r.err.begin(), r.err.end(), '\n')) << r.err;
      EXPECT_EQ("old h", h);
      EXPECT_EQ("old c", c);
      failures.insert(call);
      if (call == "rename" && r.err.starts_with("vindrel-conv: x.c: cannot rename"))
        second_rename = n;
    }
  }
  for (const char* call : {"fwrite", "fflush", "fsync", "fchmod", "fclose", "rename"})
    EXPECT_GT(failures.count(call), 0u) << call << " never failed a run";
  EXPECT_GE(failures.count("rename"), 2u) << "both renames failed a run";
  ASSERT_GT(second_rename, 0) << "the .c's rename never failed";

  fs::path log = logs / "put-back";
  Result r = run(std::to_string(second_rename) + "," + std::to_string(second_rename + 1), log);
  auto calls = failed_calls(log);
  ASSERT_EQ(2u, calls.size());
  EXPECT_EQ("rename", calls[1].first);
  std::string kept = calls[1].second;
  EXPECT_EQ(1, r.status);
  EXPECT_EQ("vindrel-conv: x.c: cannot rename: Input/output error; x.h is the new one, and its "
            "old file, kept as " + kept + ", cannot be put back: Input/output error\n",
            r.err);
  EXPECT_EQ(new_h, fixture::read_file(dir / "x.h"));
  EXPECT_EQ("old c", fixture::read_file(dir / "x.c"));
  ASSERT_TRUE(kept.ends_with(".$t$")) << kept;
  EXPECT_EQ("old h", fixture::read_file(dir / kept));
  std::vector<std::string> left = {"IN.FNT", kept, "x.c", "x.h"};
  std::sort(left.begin(), left.end());
  EXPECT_EQ(left, names_in(dir.path()));
}

TEST(CSource, APairOfOneFileIsRefused) {
  // An .h that is the .c under another name, by a link of either kind,
  // makes no pair: refused before anything is written, both as they were.
  for (bool symbolic : {true, false}) {
    SCOPED_TRACE(symbolic ? "a symbolic link" : "a hard link");
    TempDir dir;
    fixture::write_file(dir / "IN.FNT", fixture::font_bytes(Font{.name = "ONE"}, 1));
    fixture::write_file(dir / "x.c", "old c");
    if (symbolic)
      fs::create_symlink("x.c", dir / "x.h");
    else
      fs::create_hard_link(dir / "x.c", dir / "x.h");
    Result r = conv(dir.path(), {"--header", "IN.FNT", "x.c"});
    EXPECT_EQ(1, r.status);
    EXPECT_EQ("vindrel-conv: x.c: x.h names the same file; a pair needs two\n", r.err);
    EXPECT_EQ("old c", fixture::read_file(dir / "x.c"));
    EXPECT_EQ(symbolic, fs::is_symlink(dir / "x.h"));
    EXPECT_EQ((std::vector<std::string>{"IN.FNT", "x.c", "x.h"}), names_in(dir.path()));
  }
}

// Whether this build runs under AddressSanitizer, whose shadow memory no
// address space limit leaves room for.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool UNDER_ASAN = true;
#else
constexpr bool UNDER_ASAN = false;
#endif

// The bytes of the array a .c file of vindrel-conv defines, read back from
// its text, "0x" and two digits each; sets `lines` to its lines, and
// `uneven` to those of them but the last that do not hold twelve.
std::string array_bytes(const std::string& source, std::size_t& lines, std::size_t& uneven) {
  std::string bytes;
  lines = uneven = 0;
  std::size_t at = source.find("[] = {\n");
  std::size_t end = source.find("};\n", at);
  if (at == std::string::npos || end == std::string::npos) return bytes;
  auto digit = [](char c) { return c <= '9' ? c - '0' : c - 'a' + 10; };
  int count = 0;
  for (std::size_t i = at + 7; i < end; ++i) {
    if (source[i] == '\n') {
      ++lines;
      uneven += count != 12 && i + 1 < end;
      count = 0;
    } else if (source.compare(i, 2, "0x") == 0 && i + 3 < end) {
      bytes += static_cast<char>(digit(source[i + 2]) << 4 | digit(source[i + 3]));
      ++count;
      i += 3;
    }
  }
  return bytes;
}

TEST(CSource, TextIsWrittenAsItIsMade) {
  // A font of 8 MiB makes 49 MiB of C text, more than the whole address
  // space of 32 MiB the run gets: the text is written a line at a time as
  // the bytes come, and never held whole. (Under AddressSanitizer, which
  // needs far more room, the text is only read back.)
  TempDir dir;
  Font font{.name = "WIDE", .x_size = 255, .y_size = 255, .type = 1, .areas = {{0x1000, 0x13FF}}};
  fixture::write_file(dir / "IN.FNT", fixture::font_bytes(font, 7));
  ASSERT_EQ(0, conv(dir.path(), {"IN.FNT", "OUT.FNT"}).status);
  const std::string bytes = fixture::read_file(dir / "OUT.FNT");
  for (bool header : {false, true}) {
    SCOPED_TRACE(header ? "with --header" : "alone");
    Launch how = conv_launch();
    if (!UNDER_ASAN) how.memory_limit = 32L << 20;
    std::vector<std::string> args = {"IN.FNT", "wide.c"};
    if (header) args.insert(args.begin(), "--header");
    Child child = start_in(dir.path(), args, how);
    Result r = finish(child);
    ASSERT_EQ(0, r.status) << r.err;
    std::string source = fixture::read_file(dir / "wide.c");
    EXPECT_GT(source.size(), 32u << 20);
    std::size_t lines = 0, uneven = 0;
    EXPECT_TRUE(fixture::same_bytes(bytes, array_bytes(source, lines, uneven)));
    EXPECT_EQ((bytes.size() + 11) / 12, lines);
    EXPECT_EQ(0u, uneven) << "lines of other than twelve bytes";
    EXPECT_TRUE(source.ends_with("};\nconst unsigned long wide_len = " +
                                 std::to_string(bytes.size()) + ";\n"));
    EXPECT_EQ(header, fs::exists(dir / "wide.h"));
  }
}

// The font name the comment of a C file gives, its \xHH escapes read back;
// "(none)" when there is none.
std::string comment_name(const std::string& source) {
  const std::string start = ": the FONTX2 font \"";
  std::size_t at = source.find(start);
  std::size_t end = source.find('"', at + start.size());
  if (at == std::string::npos || end == std::string::npos || source.find("*/") < end)
    return "(none)";
  std::string name;
  for (std::size_t i = at + start.size(); i < end; ++i) {
    if (source.compare(i, 2, "\\x") == 0 && i + 3 < end) {
      name += static_cast<char>(std::stoi(source.substr(i + 2, 2), nullptr, 16));
      i += 3;
    } else {
      name += source[i];
    }
  }
  return name;
}

TEST(CSource, NamesCannotBreakTheCText) {
  // A font name is written into the comment of the .c and the .h escaped,
  // so that none ends the comment or opens one, and reads back as it was;
  // the .c includes its .h by the name after the folder, and a name that
  // no #include line holds alike everywhere is refused before anything is
  // written. Each file written compiles as C and as C++, warnings as
  // errors, and holds the font's bytes.
  if (!have_command("cc") || !have_command("c++")) GTEST_SKIP() << "no C or C++ compiler here";
  struct Case {
    const char* what;
    std::string name, output, symbol;
    bool header;
    std::string error;  // "": written
  };
  const Case cases[] = {
      {"a name that ends the comment", "*/f()/*", "x.c", "x", true, ""},
      {"a name that opens a comment", "a/*b", "x.c", "x", false, ""},
      {"a line end in the name", "a\nb", "x.c", "x", true, ""},
      {"a quote and a backslash", "q\"\\x", "x.c", "x", false, ""},
      {"bytes beyond ASCII", "\x83\x53\x83\x56", "x.c", "x", true, ""},
      {"a line end in the file's name, without a header", "F", "a\nb.c", "a_b", false, ""},
      {"a header in a folder, included by its own name", "F", "sub/in.c", "in", true, ""},
      {"a star in the header's name", "F", "x*.c", "x_", true, ""},
      {"a line end in the header's name", "F", "a\nb.c", "a_b", true,
       "vindrel-conv: a\\x0Ab.h: its name holds a control character, which an #include line "
       "cannot hold\n"},
      {"a quote in the header's name", "F", "q\"x.c", "q_x", true,
       "vindrel-conv: q\"x.h: its name holds a quote, which an #include line cannot hold\n"},
      {"a backslash, a character of a name here", "F", "a\\b.c", "b", true,
       "vindrel-conv: a\\b.h: its name holds a backslash, which an #include line cannot hold\n"},
      {"an apostrophe", "F", "it's.c", "it_s", true,
       "vindrel-conv: it's.h: its name holds an apostrophe, which an #include line cannot hold\n"},
      {"a trigraph", "F", "a?\?-.c", "a___", true,
       "vindrel-conv: a?\?-.h: its name holds '?\?-', which C reads as a trigraph\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    fs::create_directory(dir / "sub");
    Font font{.name = "IN", .x_size = 8, .y_size = 8, .type = 1, .areas = {{0x8140, 0x8143}}};
    fixture::write_file(dir / "IN.FNT", fixture::font_bytes(font, 6));
    ASSERT_EQ(0, conv(dir.path(), {"--name", c.name, "IN.FNT", "OUT.FNT"}).status);
    const std::string bytes = fixture::read_file(dir / "OUT.FNT");
    std::vector<std::string> before = names_in(dir.path());
    std::vector<std::string> args = {"--name", c.name, "IN.FNT", c.output};
    if (c.header) args.insert(args.begin(), "--header");
    Result r = conv(dir.path(), args);
    if (!c.error.empty()) {
      EXPECT_EQ(1, r.status);
      EXPECT_EQ(c.error, r.err);
      EXPECT_EQ(before, names_in(dir.path()));
      continue;
    }
    ASSERT_EQ(0, r.status) << r.err;
    fs::path source = dir / c.output;
    fs::path header = source;
    header.replace_extension(".h");
    EXPECT_EQ(c.name, comment_name(fixture::read_file(source)));
    EXPECT_EQ(c.header, fs::exists(header));
    if (c.header) {
      EXPECT_EQ(c.name, comment_name(fixture::read_file(header)));
    }
    // The .c as C and as C++, linked from a C++ unit beside it (which
    // includes the header, when there is one) that writes the array back.
    fs::path folder = source.parent_path();
    fs::copy_file(source, folder / "unit.c");
    fixture::write_file(folder / "main.cpp",
                        write_back_program(c.symbol, c.header ? header.filename().string() : ""));
    ASSERT_TRUE(run_logged(folder, AS_C + "unit.c -o as_c.o"));
    ASSERT_TRUE(run_logged(folder, AS_CXX + "unit.c -o as_cxx.o"));
    ASSERT_TRUE(run_logged(folder, AS_CXX + "main.cpp -o main.o"));
    for (const char* object : {"as_c.o", "as_cxx.o"}) {
      SCOPED_TRACE(object);
      ASSERT_TRUE(run_logged(folder, "c++ main.o " + std::string(object) + " -o back"));
      ASSERT_TRUE(run_logged(folder, "./back back.fnt"));
      EXPECT_TRUE(fixture::same_bytes(bytes, fixture::read_file(folder / "back.fnt")));
    }
  }
}

// The width and height of a PNG file, read by libpng through all its rows,
// so that a cut or broken stream fails; {-1, -1} when it cannot be read.
std::pair<long, long> png_size(const fs::path& path) {
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) return {-1, -1};
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  std::pair<long, long> size{-1, -1};
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    std::fclose(file);
    return {-1, -1};
  }
  png_init_io(png, file);
  png_read_info(png, info);
  std::vector<png_byte> row(png_get_rowbytes(png, info));
  for (png_uint_32 y = 0; y < png_get_image_height(png, info); ++y)
    png_read_row(png, row.data(), nullptr);
  png_read_end(png, nullptr);
  size = {static_cast<long>(png_get_image_width(png, info)),
          static_cast<long>(png_get_image_height(png, info))};
  png_destroy_read_struct(&png, &info, nullptr);
  std::fclose(file);
  return size;
}

TEST(Sheet, ASheetLibpngCannotWriteIsRefusedWithItsSize) {
  // A sheet up to libpng's limits, a million pixels each way, is written
  // and reads back; one beyond them is refused before anything is written,
  // with the size it would have and what makes it smaller.
  TempDir dir;
  // 248 dots at 64 pixels: rows of 15873 pixels with their line, so 63 rows
  // and the top line make exactly a million.
  const Font tall{.name = "TALL", .x_size = 1, .y_size = 248};
  const Font wide{.name = "WIDE", .x_size = 255, .y_size = 1};
  const Font many{.name = "MANY", .x_size = 1, .y_size = 16, .type = 1, .areas = {{0x0000, 0xFFFF}}};
  fixture::write_file(dir / "TALL.FNT", fixture::font_bytes(tall, 1));
  fixture::write_file(dir / "WIDE.FNT", fixture::font_bytes(wide, 1));
  fixture::write_file(dir / "MANY.FNT", fixture::font_bytes(many, 1));
  fixture::write_file(dir / "OLD.png", "old sheet");
  struct Case {
    const char* what;
    std::vector<std::string> args;
    long width, height;  // of the sheet written
    std::string error;   // "": written
  };
  const Case cases[] = {
      {"a million pixels tall", {"--scale", "64", "--columns", "1", "--codes", "00-3E", "TALL.FNT"},
       126, 1000000, ""},
      {"a row more",
       {"--scale", "64", "--columns", "1", "--codes", "00-3F", "TALL.FNT"},
       0, 0,
       "vindrel-conv: OLD.png: the sheet would be 1015873 pixels tall, more than the 1000000 "
       "libpng writes; give more --columns, a smaller --scale or fewer codes (--codes)\n"},
      {"every row of a font of 65536 codes",
       {"--scale", "64", "MANY.FNT"},
       0, 0,
       "vindrel-conv: OLD.png: the sheet would be 4198401 pixels tall, more than the 1000000 "
       "libpng writes; give more --columns, a smaller --scale or fewer codes (--codes)\n"},
      {"256 columns of 255 dots at 64 pixels",
       {"--scale", "64", "--columns", "256", "WIDE.FNT"},
       0, 0,
       "vindrel-conv: OLD.png: the sheet would be 4178237 pixels wide, more than the 1000000 "
       "libpng writes; give fewer --columns or a smaller --scale\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::string> args = c.args;
    args.push_back("OLD.png");
    std::vector<std::string> before = names_in(dir.path());
    Result r = conv(dir.path(), args);
    EXPECT_EQ(before, names_in(dir.path()));
    if (c.error.empty()) {
      EXPECT_EQ(0, r.status) << r.err;
      EXPECT_EQ(std::make_pair(c.width, c.height), png_size(dir / "OLD.png"));
      fixture::write_file(dir / "OLD.png", "old sheet");
    } else {
      EXPECT_EQ(1, r.status);
      EXPECT_EQ(c.error, r.err);
      EXPECT_EQ("old sheet", fixture::read_file(dir / "OLD.png"));
    }
  }
}

TEST(Sheet, ThirteenThousandRangesDrawEachCodeOnce) {
  // 13,000 --codes ranges that overlap draw the sheet of the one range they
  // make, byte for byte, in the time of that sheet.
  TempDir dir;
  Font wide{.name = "WIDE", .x_size = 8, .y_size = 8, .type = 1, .areas = {{0x1000, 0x8000}}};
  fixture::write_file(dir / "IN.FNT", fixture::font_bytes(wide, 4));
  std::string codes;
  for (int i = 0; i < 13000; ++i) {
    char range[16];
    std::snprintf(range, sizeof range, "%s%04X-%04X", i ? "," : "", 0x1000 + i, 0x1040 + i);
    codes += range;
  }
  auto start = std::chrono::steady_clock::now();
  Result r = conv(dir.path(), {"--codes", codes, "IN.FNT", "many.png"});
  double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  ASSERT_EQ(0, r.status) << r.err;
  EXPECT_LT(seconds, UNDER_ASAN ? 60 : 10);
  ASSERT_EQ(0, conv(dir.path(), {"--codes", "1000-4307", "IN.FNT", "one.png"}).status);
  EXPECT_TRUE(fixture::same_bytes(fixture::read_file(dir / "one.png"),
                                  fixture::read_file(dir / "many.png")));
}
