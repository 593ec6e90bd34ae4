// A FONTX2 input, read by the core's own reader as the merge reads its
// fonts: the header and table once, then one glyph at a time.
#include <vector>

#include "conv/input/source.h"
#include "font.h"
#include "platform/files.h"

namespace {

[[maybe_unused]] const char HEADER_KEYWORD[] = "$Header: src/conv/input/fontx2_reader.cpp 1.1 $";
[[maybe_unused]] const char REVISION_KEYWORD[] = "$Revision: 1.1 $";

std::string fontx2_reason(FontError error) {
  switch (error) {
    case ERR_READ: return "FONTX2 header or code area table is cut short";
    case ERR_TYPE_UNKNOWN: return "FONTX2 code type is neither 0 nor 1";
    case ERR_AREA_BROKEN: return "a FONTX2 code area starts above its end";
    default: return "not a FONTX2 font";
  }
}

class Fontx2Source : public Source {
 public:
  explicit Fontx2Source(std::FILE* file) : file_(file) {}
  ~Fontx2Source() override { close_file(file_); }
  Fontx2Source(const Fontx2Source&) = delete;
  Fontx2Source& operator=(const Fontx2Source&) = delete;

  bool open(std::string& error) {
    std::rewind(file_);
    FontError err = get_font_header(file_, header_);
    if (err == ERR_NONE && header_.font_type == FONT_TYPE_DOUBLE) err = get_font_table(file_, table_);
    if (err != ERR_NONE) {
      error = fontx2_reason(err);
      return false;
    }
    if (header_.x_size == 0 || header_.y_size == 0) {
      error = "FONTX2 glyphs of no dots";
      return false;
    }
    return true;
  }

  SourceInfo info() const override {
    SourceInfo info;
    info.fontx2 = true;
    info.fontx2_type = header_.font_type;
    info.width = header_.x_size;
    info.height = header_.y_size;
    info.family = header_.font_name;
    info.unicode = false;
    info.areas.assign(table_.areas, table_.areas + table_.area_count);
    return info;
  }

  std::vector<std::uint32_t> codes() override {
    std::vector<std::uint32_t> codes;
    if (header_.font_type == FONT_TYPE_SINGLE) {
      for (std::uint32_t code = 0; code <= 0xFF; ++code) codes.push_back(code);
      return codes;
    }
    // Areas may come in any order and overlap: each code once, ascending.
    std::vector<bool> held(0x10000, false);
    for (int i = 0; i < table_.area_count; ++i)
      for (std::uint32_t code = table_.areas[i].start_code; code <= table_.areas[i].end_code; ++code)
        held[code] = true;
    for (std::uint32_t code = 0; code <= 0xFFFF; ++code)
      if (held[code]) codes.push_back(code);
    return codes;
  }

  bool set_size(int, int, int& ascent, int& descent, std::string&) override {
    ascent = header_.y_size;  // a glyph is its cell, standing on its bottom
    descent = 0;
    return true;
  }

  int advance(std::uint32_t code) override {
    if (header_.font_type == FONT_TYPE_SINGLE) return code <= 0xFF ? header_.x_size : 0;
    return code <= 0xFFFF && chk_code_exist(static_cast<std::uint16_t>(code), table_) == ERR_NONE
               ? header_.x_size
               : 0;
  }

  bool glyph(std::uint32_t code, SourceGlyph& glyph, bool& found, std::string& error) override {
    std::vector<unsigned char> bytes(header_.glyph_size);
    FontError err =
        get_font_glyph(file_, bytes.data(), static_cast<std::uint16_t>(code), header_, table_);
    found = err != ERR_CODE_MISSING;
    if (err == ERR_CODE_MISSING) return true;
    if (err != ERR_NONE) {
      error = "the glyph data ends before the glyph of a code";
      return false;
    }
    glyph.width = header_.x_size;
    glyph.rows = header_.y_size;
    glyph.left = 0;
    glyph.top = header_.y_size;
    glyph.advance = header_.x_size;
    glyph.dots.assign(static_cast<std::size_t>(glyph.width) * glyph.rows, 0);
    int row_bytes = row_bytes_of(header_.x_size);
    for (int y = 0; y < glyph.rows; ++y)
      for (int x = 0; x < glyph.width; ++x)
        glyph.dots[static_cast<std::size_t>(y) * glyph.width + x] =
            get_glyph_dot(bytes.data(), row_bytes, x, y);
    return true;
  }

 private:
  std::FILE* file_;
  FontHeader header_{};
  AreaTable table_{};
};

}  // namespace

std::unique_ptr<Source> open_fontx2_source(std::FILE* file, std::string& error) {
  auto source = std::make_unique<Fontx2Source>(file);
  if (!source->open(error)) return nullptr;
  return source;
}
