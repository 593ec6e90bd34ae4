// The test font: a glyph for each code that draws the code in hexadecimal
// digits (conv_digits.h) and a dot in each corner of the cell, so that a
// reader that drops a column, a row, a bit or a glyph shows it at once.
#include <algorithm>
#include <initializer_list>

#include "conv/model/conv_digits.h"
#include "conv/input/source.h"

namespace {

[[maybe_unused]] const char HEADER_KEYWORD[] = "$Header: src/conv/input/test_font_reader.cpp 1.1 $";
[[maybe_unused]] const char REVISION_KEYWORD[] = "$Revision: 1.1 $";

// Relies on codes_ being in ascending order, which has() needs for its binary search;
// open_test_font_source() sets that up before it constructs the object.
class TestFontSource : public Source {
 public:
  TestFontSource(int width, int height, std::vector<std::uint32_t> codes)
      : width_(width), height_(height), codes_(std::move(codes)) {}

  SourceInfo info() const override {
    SourceInfo info;
    info.width = width_;
    info.height = height_;
    info.family = "TESTFONT";
    info.charset_registry = "MICROSOFT";
    info.charset_encoding = "CP932";
    info.unicode = false;
    return info;
  }

  std::vector<std::uint32_t> codes() override { return codes_; }

  // The requested size is ignored: the cell stays as constructed, all of it above the baseline.
  bool set_size(int, int, int& ascent, int& descent, Status&) override {
    ascent = height_;
    descent = 0;
    return true;
  }

  int advance(std::uint32_t code) override { return has(code) ? width_ : 0; }

  bool glyph(std::uint32_t code, SourceGlyph& glyph, bool& found, Status&) override {
    found = has(code);
    // A code the font lacks is no error: the call succeeds with `found` false and leaves `glyph`
    // untouched.
    if (!found) return true;
    glyph = SourceGlyph{width_, height_, 0, height_, width_, {}};
    glyph.dots.assign(static_cast<std::size_t>(width_ * height_), 0);
    auto set = [&](int x, int y) { glyph.dots[static_cast<std::size_t>(y * width_ + x)] = 1; };
    for (int x : {0, width_ - 1})
      for (int y : {0, height_ - 1}) set(x, y);
    DigitLayout layout;
    // Codes up to 0xFF ask for two digits, higher ones for four. Where no layout is found, the
    // glyph still counts as found and has its corner dots alone.
    if (!get_digit_layout(width_, height_, code > 0xFF ? 4 : 2, layout)) return true;
    for (int i = 0; i < layout.digits; ++i) {
      // The highest digit comes first: with four digits, 0x82A0 is shifted by 12, 8, 4 and 0 bits,
      // giving 8, 2, A and 0.
      const int digit = static_cast<int>(code >> (4 * (layout.digits - 1 - i)) & 0xF);
      // Digits fill a row before the next begins, so four at two a row stand two over two; the
      // added 1 keeps a dot between neighbours.
      const int left = layout.left + (i % layout.per_row) * (layout.size.width + 1);
      const int top = layout.top + (i / layout.per_row) * (layout.size.height + 1);
      for (int y = 0; y < layout.size.height; ++y)
        for (int x = 0; x < layout.size.width; ++x)
          if (get_digit_dot(layout.size, digit, x, y)) set(left + x, top + y);
    }
    return true;
  }

 private:
  bool has(std::uint32_t code) const {
    return std::binary_search(codes_.begin(), codes_.end(), code);
  }
  int width_, height_;
  std::vector<std::uint32_t> codes_;
};

}  // namespace

std::unique_ptr<Source> open_test_font_source(int width, int height,
                                              std::vector<std::uint32_t> codes) {
  // Sorting comes first because std::unique drops only adjacent equals: 0x42, 0x41, 0x42 becomes
  // 0x41, 0x42.
  std::sort(codes.begin(), codes.end());
  codes.erase(std::unique(codes.begin(), codes.end()), codes.end());
  return std::make_unique<TestFontSource>(width, height, std::move(codes));
}
