// A yaff input as a Source: the text read by its grammar (yaff_grammar.h),
// its glyphs given their codes (yaff_codes.h), and what the font says of
// itself; and the row of the readers' table that claims yaff text.
#include <algorithm>

#include "conv/input/readers.h"
#include "conv/input/yaff_codes.h"
#include "conv/input/yaff_grammar.h"
#include "text/ascii.h"

namespace {

[[maybe_unused]] const char HEADER_KEYWORD[] = "$Header: src/conv/input/yaff_reader.cpp 1.1 $";
[[maybe_unused]] const char REVISION_KEYWORD[] = "$Revision: 1.1 $";

class YaffSource : public Source {
 public:
  bool read(std::string_view text, std::string& error) {
    if (!read_yaff_text(text, font_, error) || !give_yaff_codes(font_, codes_, error)) return false;
    set_info();
    return true;
  }

  SourceInfo info() const override { return info_; }

  std::vector<std::uint32_t> codes() override {
    std::vector<std::uint32_t> codes;
    codes.reserve(codes_.entries.size());
    for (const YaffEntry& e : codes_.entries) codes.push_back(e.code);
    return codes;
  }

  bool set_size(int, int, int& ascent, int& descent, std::string&) override {
    ascent = ascent_;  // a glyph is its cell, standing on the text's baseline
    descent = font_.cell.height - ascent_;
    return true;
  }

  int advance(std::uint32_t code) override { return find(code) != nullptr ? font_.cell.width : 0; }

  bool glyph(std::uint32_t code, SourceGlyph& glyph, bool& found, std::string&) override {
    const YaffCell& cell = font_.cell;
    const YaffEntry* entry = find(code);
    found = entry != nullptr;
    if (!found) return true;
    glyph.width = cell.width;
    glyph.rows = cell.height;
    glyph.left = 0;
    glyph.top = ascent_;
    glyph.advance = cell.width;
    glyph.dots.assign(static_cast<std::size_t>(cell.width) * cell.height, 0);
    if (entry->bits == NO_BITS) return true;
    const unsigned char* bits = font_.bits.data() + std::size_t{entry->bits} * cell.glyph_size;
    for (int y = 0; y < cell.height; ++y)
      for (int x = 0; x < cell.width; ++x)
        glyph.dots[static_cast<std::size_t>(y) * cell.width + x] =
            get_glyph_dot(bits, cell.row_bytes, x, y);
    return true;
  }

 private:
  const YaffEntry* find(std::uint32_t code) const {
    const std::vector<YaffEntry>& entries = codes_.entries;
    auto at = std::lower_bound(entries.begin(), entries.end(), code,
                               [](const YaffEntry& e, std::uint32_t c) { return e.code < c; });
    return at != entries.end() && at->code == code ? &*at : nullptr;
  }

  void set_info() {
    const YaffProperties& properties = font_.properties;
    const bool code_labels = codes_.code_labels;
    info_.yaff = true;
    info_.width = font_.cell.width;
    info_.height = font_.cell.height;
    info_.family = properties.has_fontx2_name ? properties.fontx2_name : properties.family;
    // Code labels are a FONTX2 font's codes, but in Unicode.
    info_.fontx2 = code_labels && properties.encoding != TextEncoding::UNICODE;
    info_.unicode = !info_.fontx2;
    info_.fontx2_type = properties.stated_type >= 0 ? properties.stated_type
                        : !codes_.entries.empty() && codes_.entries.back().code > 0xFF
                            ? FONT_TYPE_DOUBLE
                            : FONT_TYPE_SINGLE;
    if (code_labels) info_.areas = properties.areas;  // else they would be codes of no label
    info_.warning = codes_.warning;
    ascent_ = font_.cell.height + std::clamp(properties.shift_up, -font_.cell.height, 0);
  }

  YaffFont font_;
  YaffCodes codes_;
  SourceInfo info_;
  int ascent_ = 0;
};

// Whether the first line of `head` that is neither a comment nor blank,
// after a byte-order mark, is the yaff signature: the property "yaff", its
// key in any case.
bool has_yaff_signature(std::string_view head) {
  if (head.starts_with("\xEF\xBB\xBF")) head.remove_prefix(3);
  while (!head.empty()) {
    std::size_t end = head.find_first_of("\r\n");
    std::string_view line = head.substr(0, end);
    bool blank = line.find_first_not_of(" \t") == std::string_view::npos;
    if (!blank && line[0] != '#')
      return line.size() >= 5 && line[4] == ':' && equals_ignoring_case(line.substr(0, 4), "yaff");
    if (end == std::string_view::npos) return false;
    head.remove_prefix(end + 1);
  }
  return false;
}

}  // namespace

std::unique_ptr<Source> open_yaff_source(std::string_view text, std::string& error) {
  auto source = std::make_unique<YaffSource>();
  if (!source->read(text, error)) return nullptr;
  return source;
}

bool claims_yaff(std::string_view head, std::string_view name) {
  return has_yaff_signature(head) || ends_with_ignoring_case(name, ".yaff");
}

std::unique_ptr<Source> open_yaff_input(Input& input, int face, std::string& error) {
  if (face != 0) {
    error = no_such_face(face, 1);
    return nullptr;
  }
  if (!read_whole_input(input, error)) return nullptr;
  return open_yaff_source(input.bytes, error);
}
