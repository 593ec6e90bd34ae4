// vindrel-conv's glyph sheets and C source, read back as their users read
// them: the PNG decoded by libpng, the C compiled by cc and run.
#include <gtest/gtest.h>
#include <png.h>

#include <cstdlib>
#include <set>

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
// is `columns` cells of `cell_w` x `cell_h` pixels with one-pixel lines, the
// rest on the left is the labels' margin.
struct Grid {
  int columns, cell_w, cell_h, left;
  int x(int column) const { return left + column * (cell_w + 1) + 1; }
  int y(int row) const { return row * (cell_h + 1) + 1; }
};

// Checks every cell of the sheet against the font: each dot a square of
// `scale` pixels, dark where the dot is set; lacking codes shaded; codes not
// shown left blank.
void expect_cells(const Picture& p, const Grid& g, int scale, const Font& font,
                  const std::map<std::uint16_t, std::string>& glyphs,
                  const std::vector<std::uint16_t>& row_codes, const std::set<std::uint16_t>& shown) {
  std::size_t row_bytes = fixture::row_bytes(font.x_size);
  for (std::size_t r = 0; r < row_codes.size(); ++r) {
    for (int c = 0; c < g.columns; ++c) {
      auto code = static_cast<std::uint16_t>(row_codes[r] + c);
      auto glyph = glyphs.find(code);
      int mismatches = 0;
      for (int py = 0; py < g.cell_h; ++py)
        for (int px = 0; px < g.cell_w; ++px) {
          int shade = grey(p, g.x(c) + px, g.y(static_cast<int>(r)) + py);
          int expected = 255;  // not shown
          if (shown.count(code) && glyph == glyphs.end()) expected = 224;  // lacking
          if (glyph != glyphs.end() && shown.count(code)) {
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
  // The lines between the cells.
  for (int y = 0; y < p.height; ++y)
    for (int c = 0; c <= g.columns; ++c) ASSERT_EQ(160, grey(p, g.left + c * (g.cell_w + 1), y));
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
  Grid g{16, 24, 20, 0};
  g.left = p.width - 16 * 25 - 1;
  ASSERT_EQ(6 * 21 + 1, p.height);  // rows 8140, 8150, ..., 8190
  ASSERT_GT(g.left, 0);
  std::set<std::uint16_t> shown;
  for (std::uint16_t code = 0x8140; code <= 0x8191; ++code) shown.insert(code);
  expect_cells(p, g, 2, font, glyphs, {0x8140, 0x8150, 0x8160, 0x8170, 0x8180, 0x8190}, shown);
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

// The label of sheet row `row`: its digits as blocks of pixels.
std::vector<std::vector<int>> label_digits(const Picture& p, const Grid& g, int row, int digits) {
  int scale = g.left / (4 * digits + 3);
  std::vector<std::vector<int>> blocks;
  for (int d = 0; d < digits; ++d) {
    std::vector<int> block;
    for (int y = 0; y < g.cell_h; ++y)
      for (int x = 0; x < 4 * scale; ++x)
        block.push_back(grey(p, scale + d * 4 * scale + x, g.y(row) + y));
    blocks.push_back(block);
  }
  return blocks;
}

TEST(Sheet, SingleByteRowsAndTheirLabels) {
  // 256 codes in 16 rows labelled 00 to F0: each row's first digit is its
  // own, its second is 0; the sixteen digits are drawn alike in every row
  // they stand in, and differently from each other.
  TempDir dir;
  Font font{.name = "HALF", .x_size = 8, .y_size = 16};
  std::map<std::uint16_t, std::string> glyphs;
  auto pattern = fixture::pattern(3, 16);
  fixture::write_file(dir / "HALF.FNT", fixture::font_bytes(font, [&](std::uint16_t code) {
    return glyphs[code] = pattern(code);
  }));
  Result r = conv(dir.path(), {"HALF.FNT", "half.png"});
  ASSERT_EQ(0, r.status) << r.err;
  Picture p = read_png(dir / "half.png");
  Grid g{16, 24, 48, 0};
  g.left = p.width - 16 * 25 - 1;
  ASSERT_EQ(16 * 49 + 1, p.height);
  std::set<std::uint16_t> shown;
  std::vector<std::uint16_t> rows;
  for (int code = 0; code < 256; ++code) shown.insert(static_cast<std::uint16_t>(code));
  for (int row = 0; row < 16; ++row) rows.push_back(static_cast<std::uint16_t>(row * 16));
  expect_cells(p, g, 3, font, glyphs, rows, shown);

  std::vector<std::vector<int>> zero = label_digits(p, g, 0, 2);
  std::set<std::vector<int>> firsts;
  for (int row = 0; row < 16; ++row) {
    std::vector<std::vector<int>> digits = label_digits(p, g, row, 2);
    EXPECT_EQ(zero[0], digits[1]) << "row " << row << ": its second digit is a 0";
    EXPECT_NE(std::vector<int>(digits[0].size(), 255), digits[0]) << "row " << row;
    firsts.insert(digits[0]);
  }
  EXPECT_EQ(16u, firsts.size());
  // Nothing but the labels in the margin.
  int scale = g.left / 11;
  for (int y = 0; y < p.height; ++y)
    for (int x = 0; x < g.left; ++x)
      if (x < scale || x >= scale + 8 * scale) {
        ASSERT_EQ(255, grey(p, x, y)) << x << "," << y;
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
  Grid g{16, 48, 48, 0};
  g.left = p.width - 16 * 49 - 1;
  std::set<std::uint16_t> shown;
  for (auto& entry : glyphs) shown.insert(entry.first);
  expect_cells(p, g, 3, font, glyphs, {0x82A0}, shown);
}

// Compiles C files with the system's compiler, warnings as errors.
bool compile(const fs::path& dir, const std::string& files, const std::string& out) {
  std::string command = "cd '" + dir.string() + "' && cc -std=c99 -Wall -Wextra -Werror " + files +
                        " -o " + out + " 2>compile.log";
  bool ok = std::system(command.c_str()) == 0;
  if (!ok) ADD_FAILURE() << fixture::read_file(dir / "compile.log");
  return ok;
}

const char WRITE_BACK[] =
    "#include <stdio.h>\n"
    "extern const unsigned char SYMBOL[];\n"
    "extern const unsigned int SYMBOL_len;\n"
    "int main(void) {\n"
    "  return fwrite(SYMBOL, 1, SYMBOL_len, stdout) == SYMBOL_len ? 0 : 1;\n"
    "}\n";

std::string write_back_program(const std::string& symbol, bool use_header,
                               const std::string& header = "") {
  std::string text = WRITE_BACK;
  for (std::size_t at; (at = text.find("SYMBOL")) != std::string::npos;) text.replace(at, 6, symbol);
  if (use_header) {
    text = "#include <stdio.h>\n#include \"" + header + "\"\n" +
           text.substr(text.find("int main"));
  }
  return text;
}

TEST(CSource, CompilesAndHoldsTheFontsBytes) {
  if (!have_command("cc")) GTEST_SKIP() << "no C compiler here";
  TempDir dir;
  Font font{.name = "C", .x_size = 16, .y_size = 16, .type = 1,
            .areas = {{0x8140, 0x817E}, {0x8180, 0x8190}}};
  std::string bytes = fixture::font_bytes(font, 8);
  fixture::write_file(dir / "IN.FNT", bytes);
  struct Case {
    const char* what;
    std::vector<std::string> options;
    std::string output, symbol;
    bool header;
  };
  const Case cases[] = {
      {"the name from the file", {}, "my-font 16.c", "my_font_16", false},
      {"--symbol", {"--symbol", "gothic16"}, "font.c", "gothic16", false},
      {"--attribute", {"--attribute", "__attribute__((aligned(4)))"}, "aligned.c", "aligned", false},
      {"--header", {"--header"}, "both.c", "both", true},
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
    EXPECT_NE(std::string::npos, source.find("const unsigned int " + c.symbol + "_len = 2586;"));
    // Twelve bytes a line.
    EXPECT_NE(std::string::npos,
              source.find("  0x46, 0x4f, 0x4e, 0x54, 0x58, 0x32, 0x43, 0x00, 0x00, 0x00, 0x00, "
                          "0x00,\n"));
    if (!c.options.empty() && c.options[0] == "--attribute") {
      EXPECT_NE(std::string::npos,
                source.find("__attribute__((aligned(4))) const unsigned char aligned[] = {"));
    }
    std::string header = c.output.substr(0, c.output.size() - 1) + "h";
    EXPECT_EQ(c.header, fs::exists(dir / header));
    fixture::write_file(dir / "main.c", write_back_program(c.symbol, c.header, header));
    ASSERT_TRUE(compile(dir.path(), "main.c '" + c.output + "'", "write_back"));
    ASSERT_EQ(0, std::system(("cd '" + dir.path().string() + "' && ./write_back > back.fnt").c_str()));
    EXPECT_TRUE(fixture::same_bytes(bytes, fixture::read_file(dir / "back.fnt")));
    fs::remove(dir / "write_back");
  }
}

TEST(CSource, HeaderAlone) {
  if (!have_command("cc")) GTEST_SKIP() << "no C compiler here";
  TempDir dir;
  Font font{.name = "H"};
  fixture::write_file(dir / "IN.FNT", fixture::font_bytes(font, 2));
  Result r = conv(dir.path(), {"--attribute", "__attribute__((aligned(4)))", "IN.FNT", "half.h"});
  ASSERT_EQ(0, r.status) << r.err;
  std::string header = fixture::read_file(dir / "half.h");
  EXPECT_NE(std::string::npos, header.find("#ifndef HALF_H_\n#define HALF_H_\n"));
  EXPECT_NE(std::string::npos,
            header.find("extern __attribute__((aligned(4))) const unsigned char half[];\n"));
  EXPECT_NE(std::string::npos, header.find("extern const unsigned int half_len;\n"));
  // Included twice, as headers are: the guard holds.
  fixture::write_file(dir / "twice.c", "#include \"half.h\"\n#include \"half.h\"\nint main(void) { return 0; }\n");
  std::string command = "cd '" + dir.path().string() +
                        "' && cc -std=c99 -Wall -Wextra -Werror -c twice.c";
  EXPECT_EQ(0, std::system(command.c_str()));
}

}  // namespace
