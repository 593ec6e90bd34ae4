// A glyph sheet as PNG: the selected glyphs in a grid, each dot a square of
// `scale` pixels, each row labelled with the code of its first cell in a
// 5 x 7 digit font of our own; a code the font lacks is an empty, shaded
// cell. The picture is a 2-bit palette image, written row by row by libpng,
// after a text chunk of what it cannot show (the name, the dot size).
#include "conv/output/sheet_writer.h"

#include <png.h>

#include <algorithm>
#include <string>
#include <utility>

#include "conv/model/conv_digits.h"
#include "conv/output/output.h"
#include "conv/output/writers.h"
#include "text/code_runs.h"

namespace {

[[maybe_unused]] const char HEADER_KEYWORD[] = "$Header: src/conv/output/sheet_writer.cpp 1.1 $";
[[maybe_unused]] const char REVISION_KEYWORD[] = "$Revision: 1.1 $";

enum Colour : unsigned char { GROUND = 0, INK = 1, LINE = 2, LACKING = 3 };

// The labels' digits (SHEET_LABEL_DIGITS): the 5 x 7 ones of the test font
// (conv_digits.h), B and D drawn as b and d and 0 slashed, so that no digit
// can be taken for another.
constexpr DigitSize LABEL_DIGITS = SHEET_LABEL_DIGITS;
constexpr int DIGIT_WIDTH = LABEL_DIGITS.width, DIGIT_HEIGHT = LABEL_DIGITS.height;

struct Layout {
  int columns, scale, label_scale, label_digits;
  int cell_width, cell_height;  // in pixels, without the lines
  int label_height;             // of a label's digits, in pixels
  int row_height;               // the cells and the ground below them
  int label_width;              // the margin left of the grid
  long long width, height;
};

// The largest picture libpng writes: its limits on a picture's width and
// height (a million pixels each, unless it was built with others), within
// PNG's own of 2^31 - 1.
#ifdef PNG_USER_WIDTH_MAX
constexpr long long MAX_WIDTH = std::min<long long>(PNG_USER_WIDTH_MAX, PNG_UINT_31_MAX);
constexpr long long MAX_HEIGHT = std::min<long long>(PNG_USER_HEIGHT_MAX, PNG_UINT_31_MAX);
#else
constexpr long long MAX_WIDTH = PNG_UINT_31_MAX;
constexpr long long MAX_HEIGHT = PNG_UINT_31_MAX;
#endif

Layout layout_of(const SheetFont& sheet, int columns, int scale) {
  const FontHeader& header = sheet.header;
  Layout l{};
  l.columns = columns;
  l.scale = scale;
  l.cell_width = header.x_size * scale;
  l.cell_height = header.y_size * scale;
  l.label_digits = header.font_type == FONT_TYPE_DOUBLE ? 4 : 2;
  // A label's dot is as large as leaves a dot of room above and below it in
  // the cell, 1 to 4 pixels; a row whose cells are shorter than the label
  // gets rows of ground below them, so that no label reaches into the next.
  l.label_scale = get_sheet_label_scale(l.cell_height);
  l.label_height = DIGIT_HEIGHT * l.label_scale;
  l.row_height = std::max(l.cell_height, l.label_height);
  const int pitch = (DIGIT_WIDTH + 1) * l.label_scale;  // a digit and its gap
  l.label_width = l.label_digits * pitch + 3 * l.label_scale;
  l.width = l.label_width + static_cast<long long>(columns) * (l.cell_width + 1) + 1;
  l.height = static_cast<long long>(sheet.rows.size()) * (l.row_height + 1) + 1;
  return l;
}

void on_png_error(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void on_png_warning(png_structp, png_const_charp) {}

void write_to_file(png_structp png, png_bytep data, png_size_t length) {
  auto* file = static_cast<std::FILE*>(png_get_io_ptr(png));
  if (std::fwrite(data, 1, length, file) != length) png_error(png, "write error");
}
void flush_file(png_structp png) { std::fflush(static_cast<std::FILE*>(png_get_io_ptr(png))); }

}  // namespace

std::string make_sheet_text(const SheetFont& sheet, const SheetSettings& settings) {
  const FontHeader& header = sheet.header;
  std::string text = "name=";
  char hex[16];
  for (const char* c = header.font_name; *c != '\0'; ++c) {
    std::snprintf(hex, sizeof hex, "%02X", static_cast<unsigned char>(*c));
    text += hex;
  }
  text += " width=" + std::to_string(header.x_size) + " height=" + std::to_string(header.y_size) +
          " type=" + std::to_string(header.font_type) + " scale=" + std::to_string(settings.scale) +
          " columns=" + std::to_string(settings.columns) + " encoding=" +
          (sheet.encoding == Encoding::UNICODE ? "unicode"
           : sheet.encoding == Encoding::RAW   ? "raw"
                                               : "sjis");
  auto add_runs = [&](const char* key, const std::vector<CodeRange>& runs) {
    text += key;
    for (std::size_t i = 0; i < runs.size(); ++i) {
      std::snprintf(hex, sizeof hex, "%s%04X-%04X", i == 0 ? "" : ",", runs[i].start_code,
                    runs[i].end_code);
      text += hex;
    }
  };
  if (header.font_type == FONT_TYPE_DOUBLE) add_runs(" areas=", sheet.areas);
  if (!sheet.whole_rows) add_runs(" codes=", sheet.shown);
  return text;
}

namespace {

// One flag a code of the 16-bit space, so that the rows come out in order
// in one pass however the codes come: every code of the rows that hold a
// code of the font's FONTX2 form, or each code shown.
std::vector<bool> mark_shown(const ConvFont& font, std::uint32_t columns, bool whole_rows,
                             const std::vector<std::uint32_t>& shown) {
  std::vector<bool> on(0x10000, false);
  if (!whole_rows) {
    for (std::uint32_t code : shown)
      if (code <= 0xFFFF) on[code] = true;
    return on;
  }
  for (std::uint32_t code : get_fontx2_codes(font)) {
    const std::uint32_t first = code - code % columns;
    if (on[first]) continue;  // the row is marked
    for (std::uint32_t c = first; c < first + columns && c <= 0xFFFF; ++c) on[c] = true;
  }
  return on;
}

// The row of the codes from `first` to before `end` that `on` marks, each
// with the font's glyph, `next` the first glyph of the font not yet passed.
SheetRow make_sheet_row(const ConvFont& font, int columns, const std::vector<bool>& on,
                        std::uint32_t first, std::uint32_t end, std::size_t& next) {
  SheetRow row{first, std::vector<SheetCell>(static_cast<std::size_t>(columns))};
  for (std::uint32_t code = first; code < end; ++code) {
    if (!on[code]) continue;
    while (next < font.codes.size() && font.codes[next] < code) ++next;
    SheetCell& cell = row.cells[code - first];
    cell.shown = true;
    if (next < font.codes.size() && font.codes[next] == code)
      cell.glyph = font.glyphs.data() + next * std::size_t{font.header.glyph_size};
  }
  return row;
}

}  // namespace

SheetFont make_sheet(const ConvFont& font, int columns, bool whole_rows,
                     const std::vector<std::uint32_t>& shown, Encoding encoding) {
  const auto width = static_cast<std::uint32_t>(columns);
  const std::vector<bool> on = mark_shown(font, width, whole_rows, shown);
  SheetFont sheet;
  sheet.header = font.header;
  sheet.areas = font.areas;
  sheet.encoding = encoding;
  sheet.whole_rows = whole_rows;
  if (!whole_rows)
    for (std::uint32_t code = 0; code <= 0xFFFF; ++code)
      if (on[code]) add_code_to_runs(sheet.shown, code);
  std::size_t next = 0;  // the first glyph of the font not yet passed
  for (std::uint32_t first = 0; first <= 0xFFFF; first += width) {
    const std::uint32_t end = std::min<std::uint32_t>(first + width, 0x10000);
    if (std::find(on.begin() + first, on.begin() + end, true) != on.begin() + end)
      sheet.rows.push_back(make_sheet_row(font, columns, on, first, end, next));
  }
  return sheet;
}

bool chk_sheet_size(const SheetFont& sheet, const SheetSettings& settings, std::string& error) {
  Layout l = layout_of(sheet, settings.columns, settings.scale);
  if (l.width > MAX_WIDTH) {
    error = "the sheet would be " + std::to_string(l.width) + " pixels wide, more than the " +
            std::to_string(MAX_WIDTH) + " libpng writes; give fewer --columns or a smaller --scale";
    return false;
  }
  if (l.height > MAX_HEIGHT) {
    error = "the sheet would be " + std::to_string(l.height) + " pixels tall, more than the " +
            std::to_string(MAX_HEIGHT) +
            " libpng writes; give more --columns, a smaller --scale or fewer codes (--codes)";
    return false;
  }
  return true;
}

namespace {

// Packs `pixels`, four to a byte, the first in the high bits, into
// `packed`; the last byte's unused bits stay 0.
void pack_pixels(const std::vector<png_byte>& pixels, std::vector<png_byte>& packed) {
  const std::size_t width = pixels.size(), whole = width / 4;
  for (std::size_t i = 0; i < whole; ++i) {
    const png_byte* p = pixels.data() + 4 * i;
    packed[i] = static_cast<png_byte>(p[0] << 6 | p[1] << 4 | p[2] << 2 | p[3]);
  }
  if (whole < packed.size()) {
    png_byte last = 0;
    for (std::size_t x = 4 * whole; x < width; ++x)
      last = static_cast<png_byte>(last | pixels[x] << (6 - 2 * (x % 4)));
    packed[whole] = last;
  }
}

// Draws dot row `dy` of the row's label `label` (its hexadecimal digits)
// into the margin of `pixels`.
void draw_label(const Layout& l, const char* label, int dy, std::vector<png_byte>& pixels) {
  const int pitch = (DIGIT_WIDTH + 1) * l.label_scale;  // a digit and its gap
  for (int d = 0; d < l.label_digits; ++d) {
    const int digit = label[d] <= '9' ? label[d] - '0' : label[d] - 'A' + 10;
    for (int px = 0; px < DIGIT_WIDTH * l.label_scale; ++px)
      if (get_digit_dot(LABEL_DIGITS, digit, px / l.label_scale, dy))
        pixels[static_cast<std::size_t>(l.label_scale + d * pitch + px)] = INK;
  }
}

// Draws dot row `y` of the row's cells (none, -1, below them) into
// `pixels`, with the lines between them.
void draw_cells(const Layout& l, const FontHeader& header, const SheetRow& row, int y,
                std::vector<png_byte>& pixels) {
  const int row_bytes = row_bytes_of(header.x_size);
  for (int c = 0; c < l.columns; ++c) {
    const int x0 = l.label_width + c * (l.cell_width + 1);
    pixels[static_cast<std::size_t>(x0)] = LINE;
    const SheetCell& cell = row.cells[static_cast<std::size_t>(c)];
    if (!cell.shown || y < 0) continue;
    png_byte* at = pixels.data() + x0 + 1;
    if (cell.glyph == nullptr) {
      std::fill(at, at + l.cell_width, LACKING);
      continue;
    }
    // The ground is there already: each dot set is a run of ink.
    for (int x = 0; x < header.x_size; ++x)
      if (get_glyph_dot(cell.glyph, row_bytes, x, y))
        std::fill(at + x * l.scale, at + (x + 1) * l.scale, INK);
  }
  pixels[static_cast<std::size_t>(l.width - 1)] = LINE;
}

// Sets what the picture is through `png` and writes its head: the size,
// the palette of the sheet's greys and the text chunk `text`. Everything
// that shapes the bytes is set, so that every build writes the same file.
// A libpng error jumps back to the caller's setjmp.
void start_sheet_png(png_structp png, png_infop info, std::FILE* file, const Layout& l,
                     const std::string& text) {
  png_set_write_fn(png, file, write_to_file, flush_file);
  png_set_compression_level(png, 6);
  png_set_compression_mem_level(png, 8);
  png_set_compression_strategy(png, 0);
  png_set_compression_window_bits(png, 15);
  png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
  png_set_IHDR(png, info, static_cast<png_uint_32>(l.width), static_cast<png_uint_32>(l.height), 2,
               PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_BASE,
               PNG_FILTER_TYPE_BASE);
  const unsigned char grey[4] = {SHEET_GROUND_GREY, SHEET_INK_GREY, SHEET_LINE_GREY,
                                 SHEET_LACKING_GREY};  // in the order of Colour
  png_color palette[4];
  for (int i = 0; i < 4; ++i) palette[i] = {grey[i], grey[i], grey[i]};
  png_set_PLTE(png, info, palette, 4);
  png_text chunk{};
  chunk.compression = PNG_TEXT_COMPRESSION_NONE;
  chunk.key = const_cast<char*>(SHEET_TEXT_KEYWORD);
  chunk.text = const_cast<char*>(text.c_str());
  chunk.text_length = text.size();
  png_set_text(png, info, &chunk, 1);
  png_write_info(png, info);
}

// Writes the picture rows of the sheet's row `row` through `png`, each
// drawn into `pixels` and packed into `packed`.
void put_sheet_row(png_structp png, const Layout& l, const FontHeader& header,
                   const SheetRow& row, std::vector<png_byte>& pixels,
                   std::vector<png_byte>& packed) {
  char label[8];
  std::snprintf(label, sizeof label, l.label_digits == 4 ? "%04X" : "%02X", row.first_code);
  const int label_top = (l.row_height - l.label_height) / 2;
  // A picture row is drawn from a dot row of the cells (or none, below
  // them) and a dot row of the label (or none): one drawn from the same
  // two as the row above it is that row again, so each is drawn once and
  // written as many times as it stands.
  int drawn_y = -2, drawn_dy = -2;
  for (int py = 0; py < l.row_height; ++py) {
    const int y = py < l.cell_height ? py / l.scale : -1;
    const int dy = py >= label_top && py < label_top + l.label_height
                       ? (py - label_top) / l.label_scale
                       : -1;
    if (y != drawn_y || dy != drawn_dy) {
      drawn_y = y;
      drawn_dy = dy;
      std::fill(pixels.begin(), pixels.end(), GROUND);
      if (dy >= 0) draw_label(l, label, dy, pixels);
      draw_cells(l, header, row, y, pixels);
      pack_pixels(pixels, packed);
    }
    png_write_row(png, packed.data());
  }
}

// Writes the line between rows of cells through `png`.
void put_sheet_line(png_structp png, const Layout& l, std::vector<png_byte>& pixels,
                    std::vector<png_byte>& packed) {
  std::fill(pixels.begin(), pixels.end(), GROUND);
  std::fill(pixels.begin() + l.label_width, pixels.end(), LINE);
  pack_pixels(pixels, packed);
  png_write_row(png, packed.data());
}

// Writes the sheet through `png`, its text chunk `text`, into the rows
// `pixels` and `packed` of the picture's width. libpng's errors come back
// here by longjmp, so this frame and those it calls hold nothing that needs
// cleaning up. Returns false after an error.
bool put_sheet_png(png_structp png, png_infop info, std::FILE* file, const SheetFont& sheet,
                   const Layout& l, const std::string& text, std::vector<png_byte>& pixels,
                   std::vector<png_byte>& packed) {
  if (setjmp(png_jmpbuf(png))) return false;
  start_sheet_png(png, info, file, l, text);
  put_sheet_line(png, l, pixels, packed);
  for (const SheetRow& row : sheet.rows) {
    put_sheet_row(png, l, sheet.header, row, pixels, packed);
    put_sheet_line(png, l, pixels, packed);
  }
  png_write_end(png, info);
  return true;
}

}  // namespace

bool wrt_conv_sheet(std::FILE* file, const SheetFont& sheet, const SheetSettings& settings) {
  const int columns = settings.columns, scale = settings.scale;
  const Layout l = layout_of(sheet, columns, scale);
  if (l.width > MAX_WIDTH || l.height > MAX_HEIGHT) return false;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, on_png_error,
                                            on_png_warning);
  if (png == nullptr) return false;
  png_infop info = png_create_info_struct(png);
  std::vector<png_byte> pixels(static_cast<std::size_t>(l.width));
  std::vector<png_byte> packed(static_cast<std::size_t>((l.width + 3) / 4));
  const std::string text = make_sheet_text(sheet, settings);
  const bool written = info != nullptr && put_sheet_png(png, info, file, sheet, l,
                                                        text, pixels, packed);
  png_destroy_write_struct(&png, &info);
  return written;
}

namespace {

bool set_columns(std::string_view value, OutputSettings& settings, std::string& error) {
  return read_option_int(value, 1, 256, settings.sheet.columns) ||
         refuse_option("columns", value, "give 1 to 256", error);
}

bool set_scale(std::string_view value, OutputSettings& settings, std::string& error) {
  return read_option_int(value, 1, 64, settings.sheet.scale) ||
         refuse_option("scale", value, "give 1 to 64", error);
}

const WriterOption SHEET_OPTIONS[] = {
    {"columns", "N", "the sheet: glyphs a row (16), pixels a dot (3)", false, set_columns},
    {"scale", "N", nullptr, false, set_scale},
};

bool put_sheet(const OutputJob& job, long long& written, std::string& error) {
  const SheetSettings& settings = job.settings.sheet;
  const SheetFont sheet = make_sheet(*job.font, settings.columns, job.plan->whole_rows,
                                     job.plan->shown, job.plan->encoding);
  if (!chk_sheet_size(sheet, settings, error)) {
    error = job.output + ": " + error;
    return false;
  }
  return put_conv_output(job.output,
                         [&](std::FILE* f) { return wrt_conv_sheet(f, sheet, settings); },
                         written, error);
}

}  // namespace

extern const Writer SHEET_WRITER{"sheet", "a glyph sheet (OUTPUT.png)", {".png"}, false,
                                 {Encoding::SJIS, false, false, false}, true, false,
                                 SHEET_OPTIONS, put_sheet};
