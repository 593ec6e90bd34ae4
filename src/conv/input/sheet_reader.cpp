// A glyph sheet read back: a PNG picture as output/sheet_writer.cpp draws
// it, touched up and saved again by a paint program, maybe in another
// form (any bit depth, grey, palette or RGB, with or without alpha, gamma
// and text chunks kept or dropped). Every pixel is taken as its grey over
// white, by its sample values alone; the grid lines, the labels and the
// shaded cells are told by their greys. The sheet's text chunk gives what
// the picture cannot show (the name, the dot size, the areas as stored);
// without it the name is empty and a dot is the largest square every glyph
// is drawn in.
#include <png.h>

#include <algorithm>
#include <cstring>
#include <numeric>
#include <string_view>
#include <utility>
#include <vector>

#include "conv/model/conv_digits.h"
#include "conv/input/readers.h"
#include "conv/model/conv_types.h"
#include "conv/model/sheet_format.h"

namespace {

[[maybe_unused]] const char HEADER_KEYWORD[] = "$Header: src/conv/input/sheet_reader.cpp 1.1 $";
[[maybe_unused]] const char REVISION_KEYWORD[] = "$Revision: 1.1 $";

// The most pixels read, a byte each: more than the sheet of any font; an
// interlaced picture, held whole in four bytes a pixel first, a quarter.
constexpr std::size_t MAX_PIXELS = std::size_t{1} << 28;
constexpr std::size_t MAX_INTERLACED_PIXELS = MAX_PIXELS / 4;
// The most memory one chunk other than the picture's may take (a paint
// program's colour profile, a text), and the most such chunks: libpng's own
// advice, where a build of it sets no limit.
constexpr png_alloc_size_t MAX_CHUNK_BYTES = 8000000;
constexpr png_uint_32 MAX_CHUNKS = 1000;

// The labels' digits, as the writer draws them.
constexpr DigitSize LABEL_DIGITS = SHEET_LABEL_DIGITS;

// The greys of the sheet's colours, each pixel taken as the nearest; in a
// cell, a pixel nearer black than white is ink.
constexpr int midway(int a, int b) { return (a + b) / 2; }
static_assert(midway(SHEET_INK_GREY, SHEET_GROUND_GREY) == 127);
static_assert(midway(SHEET_INK_GREY, SHEET_LINE_GREY) == 80);
static_assert(midway(SHEET_LINE_GREY, SHEET_LACKING_GREY) == 192);
static_assert(midway(SHEET_LACKING_GREY, SHEET_GROUND_GREY) == 239);
bool is_ink(unsigned char grey) { return grey < 128; }
bool is_line(unsigned char grey) { return grey >= 80 && grey < 192; }
bool is_lacking(unsigned char grey) { return grey >= 192 && grey < 240; }

// A picture as greys, a byte a pixel, row after row, and the sheet's text
// chunk if it has one.
struct Picture {
  int width = 0, height = 0;
  std::vector<unsigned char> grey;
  bool has_text = false;
  std::string text;
  unsigned char at(int x, int y) const {
    return grey[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + x];
  }
};

// The PNG bytes libpng reads, and the reason of its error.
struct PngInput {
  const std::string& bytes;
  std::size_t at = 0;
  std::string reason;
};

void on_png_error(png_structp png, png_const_charp message) {
  static_cast<PngInput*>(png_get_error_ptr(png))->reason = message;
  png_longjmp(png, 1);
}
void on_png_warning(png_structp, png_const_charp) {}

void read_from_bytes(png_structp png, png_bytep data, png_size_t length) {
  auto* in = static_cast<PngInput*>(png_get_io_ptr(png));
  if (in->bytes.size() - in->at < length) png_error(png, "the file is cut short");
  std::memcpy(data, in->bytes.data() + in->at, length);
  in->at += length;
}

// The grey of an RGBA pixel over white.
unsigned char grey_of(const png_byte* p) {
  unsigned rgb[3];
  for (int i = 0; i < 3; ++i) rgb[i] = (p[i] * p[3] + 255u * (255u - p[3]) + 127u) / 255u;
  return static_cast<unsigned char>((299 * rgb[0] + 587 * rgb[1] + 114 * rgb[2] + 500) / 1000);
}

// Takes the sheet's text chunk of those libpng has read, if one is there.
void take_text(png_structp png, png_infop info, Picture& picture) {
  png_textp texts = nullptr;
  int count = png_get_text(png, info, &texts, nullptr);
  for (int i = 0; i < count; ++i)
    if (std::strcmp(texts[i].key, SHEET_TEXT_KEYWORD) == 0) {
      picture.has_text = true;
      picture.text.assign(texts[i].text, texts[i].text_length);
    }
}

// Reads the picture through `png`, its rows as RGBA into `rgba` (a row, or
// the whole of an interlaced one). libpng's errors come back here by
// longjmp, so this frame and those it calls hold nothing that needs
// cleaning up. Returns false after an error, with in.reason set.
bool get_png_picture(png_structp png, png_infop info, PngInput& in, Picture& picture,
                     std::vector<png_byte>& rgba) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_set_read_fn(png, &in, read_from_bytes);
  png_set_chunk_malloc_max(png, MAX_CHUNK_BYTES);
  png_set_chunk_cache_max(png, MAX_CHUNKS);
  png_read_info(png, info);
  const png_uint_32 width = png_get_image_width(png, info);
  const png_uint_32 height = png_get_image_height(png, info);
  png_set_expand(png);  // palettes and greys of under 8 bits to 8 bits, tRNS to alpha
  png_set_strip_16(png);
  png_set_gray_to_rgb(png);
  png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);
  const int passes = png_set_interlace_handling(png);
  png_read_update_info(png, info);
  const std::size_t pixels = std::size_t{width} * height;
  if (pixels > (passes > 1 ? MAX_INTERLACED_PIXELS : MAX_PIXELS) ||
      png_get_rowbytes(png, info) != std::size_t{width} * 4)
    png_error(png, "a picture larger than any glyph sheet");
  picture.width = static_cast<int>(width);
  picture.height = static_cast<int>(height);
  take_text(png, info, picture);
  // A row at a time; an interlaced picture's passes all into the whole.
  // Room is made as rows come, so that a picture cut short takes no more.
  picture.grey.reserve(std::min(pixels, MAX_PIXELS >> 4));
  rgba.assign(std::size_t{width} * 4 * (passes > 1 ? height : 1), 0);
  for (int pass = 0; pass < passes; ++pass)
    for (png_uint_32 y = 0; y < height; ++y) {
      png_bytep row = rgba.data() + (passes > 1 ? std::size_t{y} * width * 4 : 0);
      png_read_row(png, row, nullptr);
      if (passes == 1)
        for (png_uint_32 x = 0; x < width; ++x) picture.grey.push_back(grey_of(row + 4 * x));
    }
  if (passes > 1)
    for (std::size_t i = 0; i < pixels; ++i) picture.grey.push_back(grey_of(rgba.data() + 4 * i));
  png_read_end(png, info);
  take_text(png, info, picture);
  return true;
}

// Whether every chunk of the PNG `bytes` up to its end lies within them:
// libpng makes room for a chunk as long as its length says before it reads
// it.
bool chk_chunks(const std::string& bytes) {
  std::size_t at = 8;
  while (bytes.size() - at >= 12) {
    std::size_t length = 0;
    for (int i = 0; i < 4; ++i) length = length << 8 | static_cast<unsigned char>(bytes[at + i]);
    if (length > bytes.size() - at - 12) return false;
    if (bytes.compare(at + 4, 4, "IEND") == 0) return true;
    at += 12 + length;
  }
  return false;
}

bool read_picture(const std::string& bytes, Picture& picture, std::string& error) {
  if (!chk_chunks(bytes)) {
    error = "a broken PNG picture: the file is cut short";
    return false;
  }
  PngInput in{bytes, 0, {}};
  png_structp png =
      png_create_read_struct(PNG_LIBPNG_VER_STRING, &in, on_png_error, on_png_warning);
  if (png == nullptr) {
    error = "cannot read PNG: out of memory";
    return false;
  }
  png_infop info = png_create_info_struct(png);
  std::vector<png_byte> rgba;
  const bool read = info != nullptr && get_png_picture(png, info, in, picture, rgba);
  png_destroy_read_struct(&png, &info, nullptr);
  if (!read) error = "a broken PNG picture: " + (in.reason.empty() ? "out of memory" : in.reason);
  return read;
}

// What the sheet's text chunk says; a field it lacks keeps its default.
struct SheetText {
  std::string name;
  int width = 0, height = 0, type = -1, scale = 0, columns = 0;
  Encoding encoding = Encoding::SJIS;
  std::vector<CodeRange> areas;
  bool has_codes = false;   // a sheet not of whole rows:
  std::vector<bool> codes;  // the codes it shows, a flag for each 16-bit code
};

bool get_number(std::string_view text, int low, int high, int& value) {
  if (text.empty() || text.size() > 7) return false;
  value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + (c - '0');
  }
  return value >= low && value <= high;
}

bool get_hex(std::string_view text, std::uint32_t& value) {
  value = 0;
  for (char c : text) {
    int digit = c >= '0' && c <= '9' ? c - '0' : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
    if (digit < 0) return false;
    value = value * 16 + static_cast<std::uint32_t>(digit);
  }
  return !text.empty();
}

// Reads runs "SSSS-EEEE,..." into `runs`, at most `most` of them.
bool get_runs(std::string_view text, std::size_t most, std::vector<CodeRange>& areas) {
  while (!text.empty()) {
    std::uint32_t start, end;
    if (text.size() < 9 || text[4] != '-' || !get_hex(text.substr(0, 4), start) ||
        !get_hex(text.substr(5, 4), end) || start > end || areas.size() == most)
      return false;
    areas.push_back({static_cast<std::uint16_t>(start), static_cast<std::uint16_t>(end)});
    text.remove_prefix(9);
    if (!text.empty() && (text[0] != ',' || text.size() == 1)) return false;
    if (!text.empty()) text.remove_prefix(1);
  }
  return true;
}

// The name's bytes, in two hexadecimal digits each, none of them NUL.
bool get_name(std::string_view value, std::string& name) {
  if (value.size() % 2 != 0 || value.size() > 16) return false;
  for (std::size_t i = 0; i < value.size(); i += 2) {
    std::uint32_t byte;
    if (!get_hex(value.substr(i, 2), byte) || byte == 0) return false;
    name += static_cast<char>(byte);
  }
  return true;
}

bool get_encoding(std::string_view value, Encoding& encoding) {
  encoding = value == "unicode" ? Encoding::UNICODE
             : value == "raw"   ? Encoding::RAW
                                : Encoding::SJIS;
  return value == "sjis" || value == "unicode" || value == "raw";
}

// The codes shown, as a flag for each 16-bit code.
bool get_codes_shown(std::string_view value, SheetText& out) {
  std::vector<CodeRange> runs;
  const bool ok = get_runs(value, 0x10000, runs);
  out.has_codes = true;
  out.codes.assign(0x10000, false);
  for (const CodeRange& run : runs)
    std::fill(out.codes.begin() + run.start_code, out.codes.begin() + run.end_code + 1, true);
  return ok;
}

// Reads the field `key`=`value` of the text chunk into `out`; a field of
// another name is passed over. False when it cannot be read.
bool get_sheet_field(std::string_view key, std::string_view value, SheetText& out) {
  if (key == "name") return get_name(value, out.name);
  if (key == "width") return get_number(value, 1, 255, out.width);
  if (key == "height") return get_number(value, 1, 255, out.height);
  if (key == "type") return get_number(value, 0, 1, out.type);
  if (key == "scale") return get_number(value, 1, 1000000, out.scale);
  if (key == "columns") return get_number(value, 1, 1000000, out.columns);
  if (key == "encoding") return get_encoding(value, out.encoding);
  if (key == "areas") return get_runs(value, MAX_AREAS, out.areas);
  if (key == "codes") return get_codes_shown(value, out);
  return true;
}

// Reads the fields of the text chunk; fields of other names are passed
// over. Returns false and fills in `error` at a field it cannot read.
bool get_sheet_text(std::string_view text, SheetText& out, std::string& error) {
  while (!text.empty()) {
    std::size_t end = text.find(' ');
    std::string_view field = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    if (field.empty()) continue;
    std::size_t equals = field.find('=');
    std::string_view key = field.substr(0, equals);
    std::string_view value = equals == std::string_view::npos ? "" : field.substr(equals + 1);
    if (!get_sheet_field(key, value, out)) {
      error = "its " + std::string(SHEET_TEXT_KEYWORD) + " text chunk is broken at \"" +
              std::string(field.substr(0, 40)) +
              "\"; remove the chunk, or write the sheet again with vindrel-conv";
      return false;
    }
  }
  return true;
}

// The font a sheet shows.
struct SheetGlyphs {
  int width = 0, height = 0;  // dots
  bool double_byte = false;
  std::vector<std::uint32_t> codes;  // ascending
  std::vector<std::uint8_t> dots;    // width x height for each of codes
};

const char NOT_A_SHEET[] = "not a glyph sheet: ";
const char WRITE_AGAIN[] = "; keep the grid lines and labels as vindrel-conv drew them";

std::string pixel_at(long long x, long long y) {
  return "pixel " + std::to_string(x) + "," + std::to_string(y) + ": ";
}

// The places of the grid's lines, `step` apart from `first` to `last`;
// false when they are not so.
bool chk_spacing(const std::vector<int>& lines, int first, int last, int& step) {
  if (lines.size() < 2 || lines.front() != first || lines.back() != last) return false;
  step = lines[1] - lines[0];
  if (step < 2) return false;
  for (std::size_t i = 1; i < lines.size(); ++i)
    if (lines[i] - lines[i - 1] != step) return false;
  return true;
}

// Reads the grid, labels and cells of `picture`, as `text` (where it has
// one) says it was drawn.
class SheetParse {
 public:
  SheetParse(const Picture& picture, const SheetText* text) : p_(picture), text_(text) {}

  bool parse(SheetGlyphs& out, std::string& error) {
    return find_grid(error) && find_cell_height(error) && find_labels(error) && find_scale(error) &&
           read_cells(out, error);
  }

 private:
  // The grid: the top row's line from the label margin to the right edge,
  // the lines down the whole picture, and those across its cells.
  bool find_grid(std::string& error) {
    const int w = p_.width, h = p_.height;
    if (w < 3 || h < 3) {
      error = NOT_A_SHEET + std::string("a picture of ") + std::to_string(w) + " x " +
              std::to_string(h) + " pixels is too small for a grid";
      return false;
    }
    margin_ = 0;
    while (margin_ < w && !is_line(p_.at(margin_, 0))) ++margin_;
    if (margin_ == 0 || margin_ == w) {
      error = NOT_A_SHEET + std::string("its top row holds no grid line after a margin of labels") +
              WRITE_AGAIN;
      return false;
    }
    for (int x = margin_; x < w; ++x)
      if (!is_line(p_.at(x, 0))) {
        error = NOT_A_SHEET + pixel_at(x, 0) + "the grid's top line breaks off" + WRITE_AGAIN;
        return false;
      }
    std::vector<int> downs, acrosses;
    for (int x = margin_; x < w; ++x) {
      int y = 0;
      while (y < h && is_line(p_.at(x, y))) ++y;
      if (y == h) downs.push_back(x);
    }
    for (int y = 0; y < h; ++y) {
      int x = margin_;
      while (x < w && is_line(p_.at(x, y))) ++x;
      if (x == w) acrosses.push_back(y);
    }
    int step_x = 0, step_y = 0;
    if (!chk_spacing(downs, margin_, w - 1, step_x)) {
      error =
          NOT_A_SHEET +
          std::string("its grid's lines down do not part cells of one width from pixel column ") +
          std::to_string(margin_) + " to the right edge" + WRITE_AGAIN;
      return false;
    }
    if (!chk_spacing(acrosses, 0, h - 1, step_y)) {
      error = NOT_A_SHEET +
              std::string(
                  "its grid's lines across do not part rows of one height from the top "
                  "to the bottom edge") +
              WRITE_AGAIN;
      return false;
    }
    cell_width_ = step_x - 1;
    row_height_ = step_y - 1;
    columns_ = static_cast<int>(downs.size()) - 1;
    rows_ = static_cast<int>(acrosses.size()) - 1;
    return true;
  }

  // The left pixel of cell `c`'s inside, and the top pixel of row `r`'s.
  int cell_x(int c) const { return margin_ + c * (cell_width_ + 1) + 1; }
  int row_y(int r) const { return r * (row_height_ + 1) + 1; }

  // The cells' height in pixels: the row's, unless a label taller than the
  // cells made the row; then the text's, or a shaded cell's, else the row's.
  bool find_cell_height(std::string& error) {
    cell_height_ = row_height_;
    if (text_ != nullptr && text_->height > 0 && text_->scale > 0) {
      cell_height_ = text_->height * text_->scale;
    } else if (row_height_ <= LABEL_DIGITS.height) {
      for (int r = 0; r < rows_ && cell_height_ == row_height_; ++r)
        for (int c = 0; c < columns_; ++c) {
          int shaded = 0;
          while (shaded < row_height_ && lacking_row(c, row_y(r) + shaded)) ++shaded;
          if (shaded > 0) {
            cell_height_ = shaded;
            break;
          }
        }
    }
    label_scale_ = get_sheet_label_scale(cell_height_);
    if (std::max(cell_height_, LABEL_DIGITS.height * label_scale_) != row_height_) {
      error = NOT_A_SHEET + std::string("its rows of ") + std::to_string(row_height_) +
              " pixels do not hold cells of " + std::to_string(cell_height_) + " and their labels" +
              WRITE_AGAIN;
      return false;
    }
    return true;
  }

  bool lacking_row(int c, int y) const {
    for (int x = cell_x(c); x < cell_x(c) + cell_width_; ++x)
      if (!is_lacking(p_.at(x, y))) return false;
    return true;
  }

  // The labels: 2 digits a row for a single-byte font, 4 for a double-byte
  // one, each the code of the row's first cell, a multiple of the columns,
  // the rows ascending.
  bool find_labels(std::string& error) {
    const int ls = label_scale_, pitch = (LABEL_DIGITS.width + 1) * ls;
    digits_ = (margin_ - 3 * ls) / pitch;
    if ((digits_ != 2 && digits_ != 4) || margin_ != digits_ * pitch + 3 * ls) {
      error = NOT_A_SHEET + std::string("its margin of ") + std::to_string(margin_) +
              " pixels left of the grid holds no labels of 2 or 4 digits" + WRITE_AGAIN;
      return false;
    }
    const int top_gap = (row_height_ - LABEL_DIGITS.height * ls) / 2;
    for (int r = 0; r < rows_; ++r) {
      std::uint32_t code = 0;
      for (int d = 0; d < digits_; ++d) {
        int digit = read_digit(ls + d * pitch, row_y(r) + top_gap, ls);
        if (digit < 0) {
          error = NOT_A_SHEET + pixel_at(ls + d * pitch, row_y(r) + top_gap) + "row " +
                  std::to_string(r + 1) + "'s label is no code in the sheet's digits" + WRITE_AGAIN;
          return false;
        }
        code = code * 16 + static_cast<std::uint32_t>(digit);
      }
      if (code % static_cast<std::uint32_t>(columns_) != 0 || (r > 0 && code <= firsts_.back())) {
        char label[8];
        std::snprintf(label, sizeof label, digits_ == 4 ? "%04X" : "%02X", code);
        error = NOT_A_SHEET + std::string("row ") + std::to_string(r + 1) + "'s label " + label +
                (r > 0 && code <= firsts_.back()
                     ? " does not come after the row above's"
                     : " is no multiple of its " + std::to_string(columns_) + " columns") +
                WRITE_AGAIN;
        return false;
      }
      firsts_.push_back(code);
    }
    return true;
  }

  // The digit whose dots, `ls` pixels square, stand from `x`, `y`; -1 for
  // none.
  int read_digit(int x, int y, int ls) const {
    for (int digit = 0; digit < 16; ++digit) {
      bool same = true;
      for (int dy = 0; same && dy < LABEL_DIGITS.height; ++dy)
        for (int dx = 0; same && dx < LABEL_DIGITS.width; ++dx) {
          const bool set = get_digit_dot(LABEL_DIGITS, digit, dx, dy);
          for (int py = 0; same && py < ls; ++py)
            for (int px = 0; same && px < ls; ++px)
              same = is_ink(p_.at(x + dx * ls + px, y + dy * ls + py)) == set;
        }
      if (same) return digit;
    }
    return -1;
  }

  // Whether cell `c` of row `r` is shaded: a code the font lacks.
  bool is_lacking_cell(int r, int c) const {
    for (int y = row_y(r); y < row_y(r) + cell_height_; ++y)
      if (!lacking_row(c, y)) return false;
    return true;
  }

  // Whether the code of cell `c` of row `r` is one the sheet shows: of the
  // font's type, and one the text chunk lists, where it lists them.
  bool is_code_cell(int r, int c) const {
    const std::uint32_t code = firsts_[static_cast<std::size_t>(r)] + static_cast<std::uint32_t>(c);
    if (code > (digits_ == 4 ? 0xFFFFu : 0xFFu)) return false;
    return text_ == nullptr || !text_->has_codes || text_->codes[code];
  }

  // The first pixel of the glyph cells whose square of `s` pixels at it is
  // not of one kind (ink, or not); false when there is none.
  bool find_mixed_square(int s, int& at_x, int& at_y) const {
    for (int r = 0; r < rows_; ++r)
      for (int c = 0; c < columns_; ++c) {
        if (!is_code_cell(r, c) || is_lacking_cell(r, c)) continue;
        for (int y = 0; y < cell_height_; ++y)
          for (int x = 0; x < cell_width_; ++x) {
            const int px = cell_x(c) + x, py = row_y(r) + y;
            if (is_ink(p_.at(px, py)) !=
                is_ink(p_.at(cell_x(c) + x / s * s, row_y(r) + y / s * s))) {
              at_x = px;
              at_y = py;
              return true;
            }
          }
      }
    return false;
  }

  // The dot's size in pixels: the text's, else the largest square that
  // parts both sides of a cell and in which every glyph is drawn.
  bool find_scale(std::string& error) {
    const int gcd = std::gcd(cell_width_, cell_height_);
    int at_x = 0, at_y = 0;
    if (text_ != nullptr && text_->scale > 0) {
      scale_ = text_->scale;
      if (cell_width_ % scale_ != 0 || cell_height_ % scale_ != 0) {
        error = NOT_A_SHEET + std::string("its cells of ") + std::to_string(cell_width_) + " x " +
                std::to_string(cell_height_) + " pixels are no dots of the " +
                std::to_string(scale_) + " pixels its text chunk says" + WRITE_AGAIN;
        return false;
      }
      if (find_mixed_square(scale_, at_x, at_y)) {
        error = pixel_at(at_x, at_y) +
                "a dot of the sheet is part ink, part ground; paint each dot's "
                "whole square of " +
                std::to_string(scale_) + " x " + std::to_string(scale_) +
                " pixels in black or white";
        return false;
      }
    } else {
      for (scale_ = gcd; scale_ > 1; --scale_)
        if (gcd % scale_ == 0 && !find_mixed_square(scale_, at_x, at_y)) break;
    }
    width_ = cell_width_ / scale_;
    height_ = cell_height_ / scale_;
    if (width_ > 255 || height_ > 255) {
      error = NOT_A_SHEET + std::string("its cells of ") + std::to_string(width_) + " x " +
              std::to_string(height_) + " dots of " + std::to_string(scale_) +
              (scale_ == 1 ? " pixel" : " pixels") +
              " are larger than a font's 255 x 255; paint each dot's whole square, or keep the "
              "sheet's text chunk, which tells the dot's size";
      return false;
    }
    return true;
  }

  bool read_cells(SheetGlyphs& out, std::string& error) {
    if (text_ != nullptr && ((text_->width > 0 && text_->width != width_) ||
                             (text_->columns > 0 && text_->columns != columns_) ||
                             (text_->type >= 0 && (text_->type == 1) != (digits_ == 4)))) {
      error = NOT_A_SHEET + std::string("its picture is not the one its text chunk tells of (") +
              std::to_string(width_) + " x " + std::to_string(height_) + " dots, " +
              std::to_string(columns_) + " columns, labels of " + std::to_string(digits_) +
              " digits); remove the chunk, or write the sheet again with vindrel-conv";
      return false;
    }
    out.width = width_;
    out.height = height_;
    out.double_byte = digits_ == 4;
    for (int r = 0; r < rows_; ++r)
      for (int c = 0; c < columns_; ++c) {
        if (!is_code_cell(r, c) || is_lacking_cell(r, c)) continue;
        out.codes.push_back(firsts_[static_cast<std::size_t>(r)] + static_cast<std::uint32_t>(c));
        for (int y = 0; y < height_; ++y)
          for (int x = 0; x < width_; ++x)
            out.dots.push_back(is_ink(p_.at(cell_x(c) + x * scale_, row_y(r) + y * scale_)));
      }
    return true;
  }

  const Picture& p_;
  const SheetText* text_;
  int margin_ = 0, cell_width_ = 0, row_height_ = 0, columns_ = 0, rows_ = 0;
  int cell_height_ = 0, label_scale_ = 1, digits_ = 0, scale_ = 1;
  int width_ = 0, height_ = 0;
  std::vector<std::uint32_t> firsts_;  // each row's first code
};

class SheetSource : public Source {
 public:
  SheetSource(SourceInfo info, SheetGlyphs glyphs)
      : info_(std::move(info)), glyphs_(std::move(glyphs)) {}

  SourceInfo info() const override { return info_; }
  std::vector<std::uint32_t> codes() override { return glyphs_.codes; }

  bool set_size(int, int, int& ascent, int& descent, Status&) override {
    ascent = glyphs_.height;  // a glyph is its cell, standing on its bottom
    descent = 0;
    return true;
  }

  int advance(std::uint32_t code) override { return find(code) >= 0 ? glyphs_.width : 0; }

  bool glyph(std::uint32_t code, SourceGlyph& glyph, bool& found, Status&) override {
    const long i = find(code);
    found = i >= 0;
    if (!found) return true;
    const std::size_t size = static_cast<std::size_t>(glyphs_.width) * glyphs_.height;
    glyph.width = glyphs_.width;
    glyph.rows = glyphs_.height;
    glyph.left = 0;
    glyph.top = glyphs_.height;
    glyph.advance = glyphs_.width;
    glyph.dots.assign(glyphs_.dots.begin() + static_cast<std::ptrdiff_t>(i * size),
                      glyphs_.dots.begin() + static_cast<std::ptrdiff_t>((i + 1) * size));
    return true;
  }

 private:
  long find(std::uint32_t code) const {
    auto at = std::lower_bound(glyphs_.codes.begin(), glyphs_.codes.end(), code);
    return at != glyphs_.codes.end() && *at == code ? at - glyphs_.codes.begin() : -1;
  }

  SourceInfo info_;
  SheetGlyphs glyphs_;
};

// The font of the picture, or nullptr with `error` filled in.
std::unique_ptr<Source> open_picture(const Picture& picture, std::string& error) {
  SheetText text;
  if (picture.has_text && !get_sheet_text(picture.text, text, error)) return nullptr;
  SheetGlyphs glyphs;
  if (!SheetParse(picture, picture.has_text ? &text : nullptr).parse(glyphs, error)) return nullptr;
  SourceInfo info;
  info.sjis_as_stored = text.encoding == Encoding::SJIS;
  info.stored_type = glyphs.double_byte ? FONT_TYPE_DOUBLE : FONT_TYPE_SINGLE;
  info.cell_stands = info.sjis_as_stored;
  info.unicode = text.encoding == Encoding::UNICODE;
  info.width = glyphs.width;
  info.height = glyphs.height;
  info.family = text.name;
  if (glyphs.double_byte) info.areas = text.areas;
  return std::make_unique<SheetSource>(std::move(info), std::move(glyphs));
}

}  // namespace

std::unique_ptr<Source> open_sheet_greys(int width, int height, std::vector<unsigned char> greys,
                                         const std::string* text, Status& error) {
  Picture picture;
  picture.width = width;
  picture.height = height;
  picture.grey = std::move(greys);
  picture.has_text = text != nullptr;
  if (text != nullptr) picture.text = *text;
  std::string reason;
  std::unique_ptr<Source> source = open_picture(picture, reason);
  if (source == nullptr) error = Status::format_error(reason);
  return source;
}

namespace {

bool claims_sheet(std::string_view head, std::string_view) {
  return head.starts_with("\x89PNG\r\n\x1a\n");
}

std::unique_ptr<Source> open_sheet_input(Input& input, int /*face*/, Status& error) {
  if (!read_whole_input(input, error)) return nullptr;
  Picture picture;
  std::string reason;
  std::unique_ptr<Source> source;
  if (read_picture(input.bytes, picture, reason)) source = open_picture(picture, reason);
  if (source == nullptr) error = Status::format_error(reason);
  return source;
}

}  // namespace

/// A glyph sheet vindrel-conv drew, maybe touched up in a paint program:
/// the PNG signature. Its codes from its rows' labels, a shaded cell a code
/// the font lacks; one face.
extern const InputReader SHEET_READER{"glyph sheet", "a glyph sheet it drew", true, claims_sheet,
                                      open_sheet_input};
