// vindrel-conv on glyph sheets read back: a sheet converts to the font it
// shows, also touched up and saved again in another form, and a picture
// that is no sheet is refused with the reason.
#include <gtest/gtest.h>
#include <png.h>

#include <cstdio>
#include <functional>

#include "conv_tool.h"

namespace {

using namespace run_tool;
using namespace conv_tool;

[[maybe_unused]] const char HEADER_KEYWORD[] = "$Header: tests/e2e/conv/sheet_input_test.cpp 1.1 $";
[[maybe_unused]] const char REVISION_KEYWORD[] = "$Revision: 1.1 $";

// A PNG picture as RGBA, 8 bits a sample, and its text chunks.
struct Rgba {
  // The size in pixels; pixels holds width * height * 4 bytes. Code that changes width must
  // rebuild pixels as well, since at() works out its rows from width.
  png_uint_32 width = 0, height = 0;
  std::vector<png_byte> pixels;
  std::vector<std::pair<std::string, std::string>> texts;
  // Points at the red sample, with green, blue and alpha after it. In a picture 100 wide, x 2, y 1
  // is byte (1 * 100 + 2) * 4 = 408. Nothing checks the range, and the pointer is good only until
  // pixels is resized or replaced.
  png_byte* at(png_uint_32 x, png_uint_32 y) { return &pixels[(y * width + x) * 4]; }
};

// Reads the file twice: libpng's simplified reader turns whatever form the file has into RGBA but
// gives no text, so the chunks come from a second pass with the full reader.
Rgba read_rgba(const path& file) {
  Rgba picture;
  png_image image{};
  // libpng refuses a png_image whose version is not set before the first call.
  image.version = PNG_IMAGE_VERSION;
  EXPECT_TRUE(png_image_begin_read_from_file(&image, file.c_str()));
  // Beginning the read fills in the file's own format. Setting RGBA here asks for the conversion,
  // and it must come before PNG_IMAGE_SIZE, which counts the bytes from the format.
  image.format = PNG_FORMAT_RGBA;
  picture.width = image.width;
  picture.height = image.height;
  picture.pixels.resize(PNG_IMAGE_SIZE(image));
  // A row stride of 0 means rows packed without gaps, as at() expects. No background colour is
  // needed, since the alpha is kept.
  EXPECT_TRUE(png_image_finish_read(&image, nullptr, picture.pixels.data(), 0, nullptr));
  // The text chunks, through the full reader.
  std::FILE* f = std::fopen(file.c_str(), "rb");
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  // A libpng error jumps back here with a value other than 0. The block is then passed over, texts
  // stays empty, and the structures and the file are still released below.
  if (setjmp(png_jmpbuf(png)) == 0) {
    png_init_io(png, f);
    // Reads up to the image data and no further, so only text that stands before the pixels is
    // collected.
    png_read_info(png, info);
    png_textp texts;
    int count = png_get_text(png, info, &texts, nullptr);
    // The key and text belong to info, so they are copied into strings before the structures are
    // destroyed.
    for (int i = 0; i < count; ++i) picture.texts.emplace_back(texts[i].key, texts[i].text);
  }
  png_destroy_read_struct(&png, &info, nullptr);
  std::fclose(f);
  return picture;
}

// How a paint program might save a picture again.
struct Saved {
  // The tests fill this struct by position, as in {PNG_COLOR_TYPE_RGB, 8, false, true} for a sheet
  // that keeps its text, so the order of the fields matters.
  int colour_type = PNG_COLOR_TYPE_RGB;
  // 8 or 16: write_png counts whole bytes a sample, and a depth below 8 would come to 0 bytes.
  int bit_depth = 8;
  bool interlaced = false;
  bool keep_text = false;
  // Adds a gAMA chunk only; the samples are written as they are.
  bool gamma = false;
};

// Writes the picture in the form asked for, converting the RGBA samples by hand. It returns void
// because the ASSERT macros need that; a failure ends this function but not the test that called
// it.
void write_png(const path& file, const Rgba& picture, const Saved& how) {
  std::FILE* f = std::fopen(file.c_str(), "wb");
  ASSERT_NE(nullptr, f);
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  ASSERT_EQ(0, setjmp(png_jmpbuf(png)));
  png_init_io(png, f);
  png_set_IHDR(png, info, picture.width, picture.height, how.bit_depth, how.colour_type,
               how.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_BASE,
               PNG_FILTER_TYPE_BASE);
  if (how.gamma) png_set_gAMA(png, info, 0.45455);
  std::vector<png_text> texts;
  if (how.keep_text)
    for (const auto& [key, text] : picture.texts) {
      png_text t{};
      t.compression = PNG_TEXT_COMPRESSION_NONE;
      // These pointers reach into the strings of picture itself, which is why the loop binds them
      // by reference: copies would be gone before png_set_text reads them. The casts are there
      // because png_text has no const members.
      t.key = const_cast<char*>(key.c_str());
      t.text = const_cast<char*>(text.c_str());
      texts.push_back(t);
    }
  // Set before png_write_info, so that the text goes out ahead of the pixels, where read_rgba
  // looks for it.
  if (!texts.empty()) png_set_text(png, info, texts.data(), static_cast<int>(texts.size()));
  png_write_info(png, info);
  // Samples a pixel; plain grey is what remains, with 1.
  const int channels = how.colour_type == PNG_COLOR_TYPE_RGB          ? 3
                       : how.colour_type == PNG_COLOR_TYPE_RGB_ALPHA  ? 4
                       : how.colour_type == PNG_COLOR_TYPE_GRAY_ALPHA ? 2
                                                                      : 1;
  const int bytes = how.bit_depth / 8;
  std::vector<std::vector<png_byte>> rows(picture.height,
                                          std::vector<png_byte>(picture.width * channels * bytes));
  for (png_uint_32 y = 0; y < picture.height; ++y)
    for (png_uint_32 x = 0; x < picture.width; ++x) {
      const png_byte* p = &picture.pixels[(y * picture.width + x) * 4];
      // The weights add up to 1000, so white stays 255 and black 0. The dark red {120, 10, 10}
      // comes to 42890 / 1000 = 42.
      const png_byte grey = static_cast<png_byte>((p[0] * 299 + p[1] * 587 + p[2] * 114) / 1000);
      png_byte samples[4] = {p[0], p[1], p[2], p[3]};
      // Grey takes the place of red and alpha that of green. Without an alpha channel the loop
      // below stops after the first sample.
      if (channels <= 2) samples[0] = grey, samples[1] = p[3];
      // At 16 bits the byte is written twice, which scales it exactly: 255 becomes 65535 and 0x78
      // becomes 0x7878. Both halves being equal, the byte order does not matter.
      for (int c = 0; c < channels; ++c)
        for (int b = 0; b < bytes; ++b) rows[y][(x * channels + c) * bytes + b] = samples[c];
    }
  // png_write_image wants the whole picture as row pointers, because an interlaced one is written
  // in several passes over the same rows. The rows must not be resized from here on.
  std::vector<png_bytep> pointers;
  for (auto& row : rows) pointers.push_back(row.data());
  png_write_image(png, pointers.data());
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  // Buffered bytes may reach the disk only now, so a failed close means a file cut short.
  ASSERT_EQ(0, std::fclose(f));
}

// A double-byte font of 12 x 12 dots whose areas leave codes out between
// and around them, so that its sheet has shaded cells.
const Font DOUBLE{.name = "KANJI12",
                  .x_size = 12,
                  .y_size = 12,
                  .type = 1,
                  .areas = {{0x8141, 0x817E}, {0x8180, 0x8183}, {0x889F, 0x88A5}}};
// At the default 3 pixels a dot its cells are 18 x 30 pixels, and its labels have 2 digits. The
// messages expected in ABrokenTextChunkIsRefused quote these numbers, so a change of size here
// changes them too.
const Font SINGLE{.name = "HALF", .x_size = 6, .y_size = 10};

// The way back is given no options, so the columns, dot size, codes and name must all be found in
// the sheet itself.
TEST(ConvSheet, Fontx2ToSheetToFontx2IsByteForByte) {
  // Any cell, dot size and columns, single-byte and double-byte, codes
  // lacking in the rows: the sheet converts back to the font it was made of.
  struct Case {
    const char* what;
    Font font;
    std::vector<std::string> options;
  };
  // The cases stretch the layout: dots of one pixel, rows whose height the label sets rather than
  // the cell, and cells of 17 dots, whose rows take more than two bytes.
  const Case cases[] = {
      {"double-byte, lacking codes", DOUBLE, {}},
      {"double-byte, 7 columns, dots of 1 pixel", DOUBLE, {"--columns", "7", "--scale", "1"}},
      {"single-byte", SINGLE, {}},
      {"single-byte, 32 columns, dots of 2 pixels", SINGLE, {"--columns", "32", "--scale", "2"}},
      {"cells shorter than their labels",
       Font{.name = "TINY", .x_size = 3, .y_size = 4},
       {"--scale", "1"}},
      {"cells shorter than their labels, double-byte",
       Font{.name = "TINY2", .x_size = 5, .y_size = 5, .type = 1, .areas = {{0x8140, 0x8142}}},
       {"--scale", "1"}},
      {"cells wider than a byte, no name",
       Font{.name = "", .x_size = 17, .y_size = 9, .type = 1, .areas = {{0x0041, 0x0042}}},
       {"--scale", "4"}},
  };
  TempDir dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string bytes = fixture::cell_font_bytes(c.font, 5);
    fixture::write_file(dir / "FONT.FNT", bytes);
    std::vector<std::string> args = c.options;
    args.insert(args.end(), {"FONT.FNT", "sheet.png"});
    Result r = conv(dir.path(), args);
    // Stops here on a failure, since a sheet.png of the case before would still be in the folder
    // and be read instead.
    ASSERT_EQ(0, r.status) << r.err;
    r = conv(dir.path(), {"sheet.png", "back.fnt"});
    ASSERT_EQ(0, r.status) << r.err;
    EXPECT_TRUE(fixture::same_bytes(bytes, fixture::read_file(dir / "back.fnt")));
  }
}

TEST(ConvSheet, ASheetOfSomeCodesReadsBackAsThoseCodes) {
  // The cells of a sheet's rows that --codes did not ask for are no glyphs
  // of it, though they look blank: the sheet converts to what the font with
  // the same --codes does.
  TempDir dir;
  fixture::write_file(dir / "FONT.FNT", fixture::cell_font_bytes(DOUBLE, 4));
  // The first list leaves out codes the font has, such as 88A1 beside 88A0. The second also asks
  // for codes it lacks: of 8183-8190 only 8183 is in DOUBLE.
  for (const char* codes : {"8141-8150,88A0", "8143,8183-8190"}) {
    SCOPED_TRACE(codes);
    ASSERT_EQ(0, conv(dir.path(), {"--codes", codes, "FONT.FNT", "some.png"}).status);
    // The font to expect is made by the tool with the same codes, so the way through the sheet is
    // compared with the direct one.
    ASSERT_EQ(0, conv(dir.path(), {"--codes", codes, "FONT.FNT", "some.fnt"}).status);
    Result r = conv(dir.path(), {"some.png", "back.fnt"});
    ASSERT_EQ(0, r.status) << r.err;
    EXPECT_TRUE(fixture::same_bytes(fixture::read_file(dir / "some.fnt"),
                                    fixture::read_file(dir / "back.fnt")));
  }
}

TEST(ConvSheet, ABrokenTextChunkIsRefused) {
  TempDir dir;
  fixture::write_file(dir / "FONT.FNT", fixture::cell_font_bytes(SINGLE, 4));
  ASSERT_EQ(0, conv(dir.path(), {"FONT.FNT", "sheet.png"}).status);
  Rgba picture = read_rgba(dir / "sheet.png");
  // The cases below replace the text of this one chunk and keep its key.
  ASSERT_EQ(1u, picture.texts.size());
  struct Case {
    const char* text;
    const char* reason;
  };
  // Each reason is looked for as a part of the message. With scale=5 the cell's 18 pixels do not
  // divide by 5; with width=5 scale=3 they make 6 dots, not 5.
  const Case cases[] = {
      {"name=4 width=6",
       "its vindrel-conv text chunk is broken at \"name=4\"; remove the chunk, "
       "or write the sheet again with vindrel-conv"},
      {"width=0", "its vindrel-conv text chunk is broken at \"width=0\""},
      {"encoding=latin1", "its vindrel-conv text chunk is broken at \"encoding=latin1\""},
      {"scale=5",
       "not a glyph sheet: its cells of 18 x 30 pixels are no dots of the 5 pixels its "
       "text chunk says"},
      {"width=5 scale=3",
       "not a glyph sheet: its picture is not the one its text chunk tells of "
       "(6 x 10 dots, 16 columns, labels of 2 digits)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    picture.texts[0].second = c.text;
    write_png(dir / "told.png", picture, {PNG_COLOR_TYPE_RGB, 8, false, true});
    Result r = conv(dir.path(), {"told.png", "out.fnt"});
    EXPECT_EQ(1, r.status);
    EXPECT_EQ(0u, r.err.find("vindrel-conv: told.png: ")) << r.err;
    EXPECT_NE(std::string::npos, r.err.find(c.reason)) << r.err;
    // No case may leave a font behind, which also keeps this check true for the cases after it in
    // the same folder.
    EXPECT_FALSE(exists(dir / "out.fnt"));
  }
}

TEST(ConvSheet, ASheetSavedAgainInAnyFormReadsTheSame) {
  // Without its text chunk the font has no name and its dot size is found
  // from the glyphs; the rest is the picture's.
  TempDir dir;
  fixture::write_file(dir / "FONT.FNT", fixture::cell_font_bytes(DOUBLE, 9));
  ASSERT_EQ(0, conv(dir.path(), {"FONT.FNT", "sheet.png"}).status);
  // The name travels only in the text chunk, so this is the font to expect from the forms saved
  // without it.
  Font unnamed = DOUBLE;
  unnamed.name = "";
  const std::string named_bytes = fixture::cell_font_bytes(DOUBLE, 9);
  const std::string unnamed_bytes = fixture::cell_font_bytes(unnamed, 9);
  const Rgba picture = read_rgba(dir / "sheet.png");
  struct Case {
    const char* what;
    Saved how;
  };
  // The forms reach each way write_png lays out samples: three and four channels, grey with and
  // without alpha, both depths, and interlacing.
  const Case cases[] = {
      {"RGB", {PNG_COLOR_TYPE_RGB, 8}},
      {"RGB with its text chunk", {PNG_COLOR_TYPE_RGB, 8, false, true}},
      {"RGBA of 16 bits, a gamma chunk", {PNG_COLOR_TYPE_RGB_ALPHA, 16, false, false, true}},
      {"grey", {PNG_COLOR_TYPE_GRAY, 8}},
      {"grey and alpha, interlaced", {PNG_COLOR_TYPE_GRAY_ALPHA, 8, true}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    write_png(dir / "saved.png", picture, c.how);
    Result r = conv(dir.path(), {"saved.png", "back.fnt"});
    ASSERT_EQ(0, r.status) << r.err;
    EXPECT_TRUE(fixture::same_bytes(c.how.keep_text ? named_bytes : unnamed_bytes,
                                    fixture::read_file(dir / "back.fnt")));
  }
}

// The pixels of dot `x`, `y` of the cell of code `code` (of the sheet of
// `font` drawn with the defaults: 16 columns, dots of 3 pixels, rows from
// `first`), painted in `rgb`.
void paint_dot(Rgba& picture, const Font& font, std::uint16_t first_row_code, int rows_down,
               std::uint16_t code, int x, int y, const png_byte (&rgb)[3], int pixels = 9) {
  // Repeats the layout of the drawn sheet, and must change with it. SINGLE gives 30 / 9 = 3 and
  // DOUBLE 36 / 9 = 4, the largest allowed.
  const int label_scale = std::clamp(font.y_size * 3 / 9, 1, 4);
  // The width of the labels, 6 units a digit, and 3 units beside them: 2 * 6 * 3 + 9 = 45 pixels
  // for SINGLE, 4 * 6 * 4 + 12 = 108 for DOUBLE.
  const int margin = (font.type == 1 ? 4 : 2) * 6 * label_scale + 3 * label_scale;
  // A row is as high as its cell or its label, whichever is higher: max(30, 21) = 30 for SINGLE.
  const int row_height = std::max(font.y_size * 3, 7 * label_scale);
  // Only the column comes from the codes; the caller gives the row in rows_down. code must not be
  // below first_row_code, or the remainder would be negative.
  const int column = (code - first_row_code) % 16;
  // Each cell is followed by a grid line of 1 pixel, and one more stands before the first. Dot 0
  // of code 41 in SINGLE, column 1, starts at 45 + 19 + 1 = 65.
  const int left = margin + column * (font.x_size * 3 + 1) + 1 + x * 3;
  // Rows are parted by lines of 1 pixel too: in SINGLE, row 4 starts at 4 * 31 + 1 = 125.
  const int top = rows_down * (row_height + 1) + 1 + y * 3;
  // Goes through the 3 x 3 square row by row. With pixels at 1 only its top left pixel is painted,
  // which makes a square of two kinds.
  for (int i = 0; i < pixels; ++i) {
    png_byte* p =
        picture.at(static_cast<png_uint_32>(left + i % 3), static_cast<png_uint_32>(top + i / 3));
    std::copy(rgb, rgb + 3, p);
    p[3] = 255;
  }
}

TEST(ConvSheet, PaintedDotsAreSetAndCleared) {
  // The font of a sheet whose dot was painted in black, another in dark red
  // (nearer black than white) and one cleared in light grey; saved as RGB.
  TempDir dir;
  Font font = SINGLE;
  const std::string bytes = fixture::cell_font_bytes(font, 2);
  fixture::write_file(dir / "FONT.FNT", bytes);
  ASSERT_EQ(0, conv(dir.path(), {"FONT.FNT", "sheet.png"}).status);
  // The font is read first, because the dots to paint are chosen by what its glyphs hold.
  Fontx before = read_fontx(bytes);
  // Row 4 of the sheet starts at 40; A is 41.
  auto dot_of = [&](std::uint16_t code, int x, int y) { return before.glyphs[code][y][x] == '#'; };
  // The scan keeps the last dot that fits. Should none fit, 0, 0 remains, and the two assertions
  // after it stop the test.
  int set_x = 0, set_y = 0, clear_x = 0, clear_y = 0;
  for (int y = 0; y < font.y_size; ++y)
    for (int x = 0; x < font.x_size; ++x) {
      if (!dot_of(0x41, x, y)) set_x = x, set_y = y;
      if (dot_of(0x42, x, y)) clear_x = x, clear_y = y;
    }
  ASSERT_TRUE(dot_of(0x42, clear_x, clear_y));
  ASSERT_FALSE(dot_of(0x41, set_x, set_y));
  Rgba picture = read_rgba(dir / "sheet.png");
  paint_dot(picture, font, 0x40, 4, 0x41, set_x, set_y, {0, 0, 0});
  paint_dot(picture, font, 0x40, 4, 0x43, 0, 0, {120, 10, 10});
  paint_dot(picture, font, 0x40, 4, 0x42, clear_x, clear_y, {230, 230, 230});
  write_png(dir / "painted.png", picture, {PNG_COLOR_TYPE_RGB, 8, false, true});
  Result r = conv(dir.path(), {"painted.png", "back.fnt"});
  ASSERT_EQ(0, r.status) << r.err;
  Fontx after = read_fontx(fixture::read_file(dir / "back.fnt"));
  // Starts from the old font and changes three dots, so the comparison also shows that no other
  // dot moved.
  Fontx expected = before;
  expected.glyphs[0x41][set_y][set_x] = '#';
  expected.glyphs[0x43][0][0] = '#';
  expected.glyphs[0x42][clear_y][clear_x] = '.';
  EXPECT_EQ(expected.name, after.name);
  EXPECT_EQ(expected.glyphs, after.glyphs);
  // A square painted in part, with the dot size the text chunk gives, is
  // refused at its first pixel of the other kind.
  paint_dot(picture, font, 0x40, 4, 0x44, 1, 1, {0, 0, 0}, 1);
  const bool was_set = before.glyphs[0x44][1][1] == '#';
  // If the dot was ink already, a black pixel changes nothing, so a white one is painted instead.
  // Either way the square ends with one pixel unlike the other eight.
  if (was_set) paint_dot(picture, font, 0x40, 4, 0x44, 1, 1, {255, 255, 255}, 1);
  write_png(dir / "part.png", picture, {PNG_COLOR_TYPE_RGB, 8, false, true});
  r = conv(dir.path(), {"part.png", "part.fnt"});
  EXPECT_EQ(1, r.status);
  EXPECT_NE(std::string::npos, r.err.find("vindrel-conv: part.png: pixel ")) << r.err;
  EXPECT_NE(std::string::npos, r.err.find("part ink, part ground; paint each dot's whole square of "
                                          "3 x 3 pixels"))
      << r.err;
  EXPECT_FALSE(exists(dir / "part.fnt"));
}

TEST(ConvSheet, InkPaintedInAShadedCellAddsItsCode) {
  // 8140 is shaded in the sheet of DOUBLE, whose first area starts at 8141.
  TempDir dir;
  const std::string bytes = fixture::cell_font_bytes(DOUBLE, 6);
  fixture::write_file(dir / "FONT.FNT", bytes);
  ASSERT_EQ(0, conv(dir.path(), {"FONT.FNT", "sheet.png"}).status);
  Rgba picture = read_rgba(dir / "sheet.png");
  // The top right dot of the first cell: its square starts at 108 + 1 + 11 * 3 = 142 across and 1
  // down.
  paint_dot(picture, DOUBLE, 0x8140, 0, 0x8140, 11, 0, {0, 0, 0});
  write_png(dir / "painted.png", picture, {PNG_COLOR_TYPE_RGB, 8, false, true});
  Result r = conv(dir.path(), {"painted.png", "back.fnt"});
  ASSERT_EQ(0, r.status) << r.err;
  Fontx before = read_fontx(bytes), after = read_fontx(fixture::read_file(dir / "back.fnt"));
  EXPECT_EQ(0u, before.glyphs.count(0x8140));
  // Every dot but the painted one must be blank: the shading of the cell is not to be taken for
  // ink.
  std::vector<std::string> expected(12, std::string(12, '.'));
  expected[0][11] = '#';
  EXPECT_EQ(expected, after.glyphs[0x8140]);
  // With the new code taken out, the remaining glyphs must be those of the font before.
  after.glyphs.erase(0x8140);
  EXPECT_EQ(before.glyphs, after.glyphs);
  EXPECT_EQ(0x8140, after.areas.front().first);
}

TEST(ConvSheet, APictureThatIsNoSheetIsRefused) {
  TempDir dir;
  fixture::write_file(dir / "FONT.FNT", fixture::cell_font_bytes(DOUBLE, 1));
  ASSERT_EQ(0, conv(dir.path(), {"FONT.FNT", "sheet.png"}).status);
  const Rgba sheet = read_rgba(dir / "sheet.png");
  struct Case {
    const char* what;
    std::function<void(Rgba&)> change;
    const char* reason;
  };
  // A null reason leaves only the opening of the message to be checked, which is the same for all
  // of these.
  const Case cases[] = {
      {"a white picture", [](Rgba& p) { std::fill(p.pixels.begin(), p.pixels.end(), 255); },
       "not a glyph sheet: its top row holds no grid line after a margin of labels; keep the grid "
       "lines and labels as vindrel-conv drew them"},
      {"a line across painted over",
       [](Rgba& p) {
         for (png_uint_32 x = p.width / 2; x < p.width; ++x) std::fill_n(p.at(x, 0), 3, 255);
       },
       nullptr},
      {"a label rubbed out",
       [](Rgba& p) {
         // Rows 1 to 36 are the first row of cells, 12 dots of 3 pixels high, and the 20 columns
         // lie inside the margin of 108, so the grid is untouched.
         for (png_uint_32 y = 1; y < 37; ++y)
           for (png_uint_32 x = 0; x < 20; ++x) std::fill_n(p.at(x, y), 3, 255);
       },
       "not a glyph sheet: pixel 4,"},
      {"cut at the right",
       [](Rgba& p) {
         // Built in a copy, because p.at() needs the old width to find the rows while the new ones
         // are gathered.
         Rgba cut = p;
         cut.width = p.width - 5;
         cut.pixels.clear();
         for (png_uint_32 y = 0; y < p.height; ++y)
           cut.pixels.insert(cut.pixels.end(), p.at(0, y), p.at(0, y) + cut.width * 4);
         p = cut;
       },
       "not a glyph sheet: its grid's lines down do not part cells of one width"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Rgba picture = sheet;
    c.change(picture);
    // The default form keeps no text chunk, so the picture is judged by its pixels alone.
    write_png(dir / "picture.png", picture, {});
    Result r = conv(dir.path(), {"picture.png", "out.fnt"});
    EXPECT_EQ(1, r.status);
    // The first line break must be the last character. An empty message would pass this check,
    // since both sides are then npos, but not the next one.
    EXPECT_EQ(r.err.size() - 1, r.err.find('\n')) << "one line: " << r.err;
    EXPECT_EQ(0u, r.err.find("vindrel-conv: picture.png: not a glyph sheet: ")) << r.err;
    if (c.reason != nullptr) {
      EXPECT_NE(std::string::npos, r.err.find(c.reason)) << r.err;
    }
    EXPECT_FALSE(exists(dir / "out.fnt"));
  }
  // A PNG cut short is a broken picture.
  const std::string bytes = fixture::read_file(dir / "sheet.png");
  // Half the bytes of a good sheet, so the signature and the header are still whole.
  fixture::write_file(dir / "cut.png", bytes.substr(0, bytes.size() / 2));
  Result r = conv(dir.path(), {"cut.png", "out.fnt"});
  EXPECT_EQ(1, r.status);
  EXPECT_EQ("vindrel-conv: cut.png: a broken PNG picture: the file is cut short\n", r.err);
  EXPECT_FALSE(exists(dir / "out.fnt"));
}

TEST(ConvSheet, InkInACellOfNoCodeIsReported) {
  // A sheet of some codes shows the others of its rows as blank cells: ink
  // painted there is no glyph of the sheet, and the run says so, naming the
  // cells, rather than drop it without a word.
  TempDir dir;
  fixture::write_file(dir / "FONT.FNT", fixture::cell_font_bytes(DOUBLE, 4));
  ASSERT_EQ(0, conv(dir.path(), {"--codes", "8141-8150", "FONT.FNT", "some.png"}).status);
  ASSERT_EQ(0, conv(dir.path(), {"--codes", "8141-8150", "FONT.FNT", "some.fnt"}).status);
  const Rgba drawn = read_rgba(dir / "some.png");
  struct Case {
    const char* what;
    std::vector<std::uint16_t> cells;  // of the row of 8150
    std::string warning;
  };
  // 8150 is the one code of its row that the sheet shows, so 8151 to 815F may be warned of. The
  // last case has nine cells to show that eight are named and the rest become dots.
  const Case cases[] = {
      {"none", {}, ""},
      {"8151", {0x8151},
       "vindrel-conv: warning: painted.png: ink in 1 cell of no code the sheet shows, left out: "
       "8151; write the sheet again with --codes that show them\n"},
      {"every other cell of the row",
       {0x8151, 0x8152, 0x8153, 0x8154, 0x8155, 0x8156, 0x8157, 0x8158, 0x815F},
       "vindrel-conv: warning: painted.png: ink in 9 cells of no code the sheet shows, left out: "
       "8151, 8152, 8153, 8154, 8155, 8156, 8157, 8158, ...; write the sheet again with --codes "
       "that show them\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Rgba picture = drawn;
    // The row of 8150 is the second of the sheet, hence 1 row down. For 8151 the square starts at
    // 108 + 37 + 1 + 6 = 152 across and 37 + 1 + 9 = 47 down.
    for (std::uint16_t code : c.cells) paint_dot(picture, DOUBLE, 0x8150, 1, code, 2, 3, {0, 0, 0});
    write_png(dir / "painted.png", picture, {PNG_COLOR_TYPE_RGB, 8, false, true});
    Result r = conv(dir.path(), {"painted.png", "back.fnt"});
    ASSERT_EQ(0, r.status) << r.err;
    EXPECT_TRUE(fixture::same_bytes(fixture::read_file(dir / "some.fnt"),
                                    fixture::read_file(dir / "back.fnt")));
    // Takes what stands before the line about back.fnt. With no cells painted that must be nothing
    // at all.
    EXPECT_EQ(c.warning, r.err.substr(0, r.err.find("vindrel-conv: back.fnt:")));
  }
}

TEST(ConvSheet, TextChunksAreReadWithinARoomOfTheirOwn) {
  // The sheet's text chunk is read in any of the three forms of text; the
  // others are passed over unread, however much they would inflate to; the
  // sheet's own may hold 1 MiB of text at most, all its chunks together.
  TempDir dir;
  fixture::write_file(dir / "FONT.FNT", fixture::cell_font_bytes(SINGLE, 4));
  ASSERT_EQ(0, conv(dir.path(), {"FONT.FNT", "sheet.png"}).status);
  const std::string drawn = fixture::read_file(dir / "sheet.png");
  const std::string text = read_rgba(dir / "sheet.png").texts.at(0).second;
  // The NUL that ends a keyword in a PNG text chunk is added as a character, since a string
  // literal would lose it.
  const std::string key = std::string("vindrel-conv") + '\0';
  Rgba bare = read_rgba(dir / "sheet.png");
  write_png(dir / "bare.png", bare, {PNG_COLOR_TYPE_RGB, 8});
  const std::string untold = fixture::read_file(dir / "bare.png");  // no text chunk
  std::string comments = untold;
  // Deflated once and used for all 40 comments, which would inflate to 316 MB together. The
  // lengths 12 and 9 given below keep the NULs inside the chunk headers, where a plain C string
  // would end.
  const std::string spaces = zlib_of(std::string(7900000, ' '));
  for (int i = 0; i < 40; ++i)
    comments = i % 2 ? with_chunk(comments, "iTXt", std::string("Comment\0\1\0\0\0", 12) + spaces)
                     : with_chunk(comments, "zTXt", std::string("Comment\0\0", 9) + spaces);
  struct Case {
    const char* what;
    std::string png;
    bool named;
    std::string error;  // "": converts
  };
  // One byte over 1 MiB by itself, so the limit is passed however long the sheet's own text is.
  const std::string big((1 << 20) + 1, ' ');
  // The two chunks of 600000 spaces are each below 1048576 bytes but 1200000 together, so only a
  // limit on their sum refuses them. named counts only where the error is empty.
  const Case cases[] = {
      {"tEXt, as drawn", drawn, true, ""},
      {"zTXt", with_chunk(untold, "zTXt", key + '\0' + zlib_of(text)), true, ""},
      {"iTXt, compressed",
       with_chunk(untold, "iTXt", key + std::string("\1\0en\0\0", 6) + zlib_of(text)), true, ""},
      {"iTXt, plain", with_chunk(untold, "iTXt", key + std::string("\0\0\0\0", 4) + text), true,
       ""},
      {"40 comments of 7.9 MB each, compressed", comments, false, ""},
      {"its own of more than 1 MiB, compressed",
       with_chunk(untold, "zTXt", key + '\0' + zlib_of(text + big)), false,
       "its vindrel-conv text chunk holds more than 1 MiB of text, more than a sheet's; remove "
       "the chunk, or write the sheet again with vindrel-conv"},
      {"its own of more than 1 MiB in two chunks",
       with_chunk(with_chunk(untold, "tEXt", key + text + std::string(600000, ' ')), "zTXt",
                  key + '\0' + zlib_of(text + std::string(600000, ' '))),
       false,
       "its vindrel-conv text chunk holds more than 1 MiB of text, more than a sheet's; remove "
       "the chunk, or write the sheet again with vindrel-conv"},
      {"its own, broken", with_chunk(untold, "zTXt", key + '\0' + "not zlib"), false,
       "its vindrel-conv text chunk does not inflate; remove the chunk, or write the sheet again "
       "with vindrel-conv"},
  };
  Font unnamed = SINGLE;
  unnamed.name = "";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fixture::write_file(dir / "told.png", c.png);
    Result r = conv(dir.path(), {"told.png", "back.fnt"});
    if (!c.error.empty()) {
      EXPECT_EQ(1, r.status);
      EXPECT_EQ("vindrel-conv: told.png: " + c.error + "\n", r.err);
      // Goes on without looking at back.fnt, which the cases before have left in the folder.
      continue;
    }
    ASSERT_EQ(0, r.status) << r.err;
    EXPECT_TRUE(fixture::same_bytes(fixture::cell_font_bytes(c.named ? SINGLE : unnamed, 4),
                                    fixture::read_file(dir / "back.fnt")));
  }
}

}  // namespace
