// vindrel-conv's glyph sheets, read back as their users read them: the
// PNG decoded by libpng.
#include <gtest/gtest.h>
#include <png.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <set>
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

// Whether this build runs under AddressSanitizer, whose shadow memory no
// address space limit leaves room for.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool UNDER_ASAN = true;
#else
constexpr bool UNDER_ASAN = false;
#endif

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

}  // namespace
