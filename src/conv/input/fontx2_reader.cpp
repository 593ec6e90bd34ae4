// A FONTX2 input, read by the core's own decoders as the merge reads its
// fonts: the header and table once, then one glyph at a time, from the
// file or from the bytes of a gzipped one in memory.
#include <algorithm>
#include <utility>
#include <vector>

#include "conv/input/readers.h"
#include "font.h"
#include "platform/files.h"

namespace {

[[maybe_unused]] const char HEADER_KEYWORD[] = "$Header: src/conv/input/fontx2_reader.cpp 1.1 $";
[[maybe_unused]] const char REVISION_KEYWORD[] = "$Revision: 1.1 $";

std::string fontx2_reason(FontError error) {
  return font_error_text(error, FontErrorText::FONTX2_REASON);
}

// The font of an open file (file_), or of bytes in memory (bytes_) when
// file_ is nullptr.
class Fontx2Source : public Source {
 public:
  Fontx2Source(std::FILE* file, std::string bytes) : file_(file), bytes_(std::move(bytes)) {}
  ~Fontx2Source() override {
    if (file_ != nullptr) close_file(file_);
  }
  Fontx2Source(const Fontx2Source&) = delete;
  Fontx2Source& operator=(const Fontx2Source&) = delete;

  bool open(Status& error) {
    FontError err = file_ != nullptr ? read_head() : decode_head();
    if (err != ERR_NONE) {
      error = Status::format_error(fontx2_reason(err));
      return false;
    }
    if (header_.x_size == 0 || header_.y_size == 0) {
      error = Status::format_error("FONTX2 glyphs of no dots");
      return false;
    }
    return true;
  }

  SourceInfo info() const override {
    SourceInfo info;
    info.sjis_as_stored = true;
    info.stored_type = header_.font_type;
    info.cell_stands = true;
    info.width = header_.x_size;
    info.height = header_.y_size;
    info.family = name_;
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
      for (std::uint32_t code = table_.areas[i].start_code; code <= table_.areas[i].end_code;
           ++code)
        held[code] = true;
    for (std::uint32_t code = 0; code <= 0xFFFF; ++code)
      if (held[code]) codes.push_back(code);
    return codes;
  }

  bool set_size(int, int, int& ascent, int& descent, Status&) override {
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

  bool glyph(std::uint32_t code, SourceGlyph& glyph, bool& found, Status& error) override {
    std::vector<unsigned char> bytes(header_.glyph_size);
    FontError err =
        file_ != nullptr
            ? get_font_glyph(file_, bytes.data(), static_cast<std::uint16_t>(code), header_, table_)
            : copy_glyph(static_cast<std::uint16_t>(code), bytes.data());
    found = err != ERR_CODE_MISSING;
    if (err == ERR_CODE_MISSING) return true;
    if (err != ERR_NONE) {
      error = Status::format_error("the glyph data ends before the glyph of a code");
      return false;
    }
    set_cell_glyph(glyph, bytes.data(), row_bytes_of(header_.x_size), header_.x_size,
                   header_.y_size, header_.y_size);
    return true;
  }

 private:
  // The header and, for a double-byte font, the table: from the file's
  // start, or from the bytes.
  FontError read_head() {
    std::rewind(file_);
    FontError err = get_font_header(file_, header_);
    if (err != ERR_NONE) return err;
    // The name's 8 bytes as they stand, a NUL inside too: the header's
    // record keeps them only up to the first NUL, as the merge reads them.
    unsigned char name[8];
    if (std::fseek(file_, 6, SEEK_SET) != 0 ||
        std::fread(name, 1, sizeof name, file_) != sizeof name ||
        std::fseek(file_, FONT_HEADER_SIZE, SEEK_SET) != 0)
      return ERR_READ;
    set_name(name);
    if (header_.font_type == FONT_TYPE_DOUBLE) err = get_font_table(file_, table_);
    return err;
  }

  // The name: the 8 bytes of the header's field less the NULs that pad it.
  void set_name(const unsigned char* field) {
    name_.assign(reinterpret_cast<const char*>(field), 8);
    while (!name_.empty() && name_.back() == '\0') name_.pop_back();
  }

  FontError decode_head() {
    const auto* data = reinterpret_cast<const unsigned char*>(bytes_.data());
    FontError err = decode_font_header(data, bytes_.size(), header_);
    if (err == ERR_NONE) set_name(data + 6);  // a whole header stands in the bytes
    if (err == ERR_NONE && header_.font_type == FONT_TYPE_DOUBLE)
      err = decode_font_table(data + FONT_HEADER_SIZE, bytes_.size() - FONT_HEADER_SIZE, table_);
    return err;
  }

  // The glyph of `code` from the bytes into `buffer`, as get_font_glyph()
  // reads it from a file: ERR_CODE_MISSING when no area holds the code,
  // ERR_READ when the glyph is not wholly in the bytes (always so for a
  // glyph of no bytes).
  FontError copy_glyph(std::uint16_t code, unsigned char* buffer) const {
    std::uint32_t offset = 0;
    if (FontError err = find_glyph_offset(code, header_, table_, offset); err != ERR_NONE)
      return err;
    if (header_.glyph_size == 0 || offset > bytes_.size() ||
        bytes_.size() - offset < header_.glyph_size)
      return ERR_READ;
    std::copy_n(bytes_.data() + offset, header_.glyph_size, reinterpret_cast<char*>(buffer));
    return ERR_NONE;
  }

  std::FILE* file_;
  std::string bytes_;
  FontHeader header_{};
  std::string name_;
  AreaTable table_{};
};

bool claims_fontx2(std::string_view head, std::string_view) { return head.starts_with("FONTX2"); }

std::unique_ptr<Source> open_fontx2_input(Input& input, int /*face*/, Status& error) {
  auto source =
      std::make_unique<Fontx2Source>(std::exchange(input.file, nullptr), std::move(input.bytes));
  if (!source->open(error)) return nullptr;
  return source;
}

}  // namespace

/// FONTX2: the id "FONTX2" first. Read through the core's decoders, from
/// the file (glyph by glyph) or from memory; one face.
extern const InputReader FONTX2_READER{"FONTX2", "FONTX2", true, claims_fontx2, open_fontx2_input};
