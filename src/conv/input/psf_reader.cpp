// A PC Screen Font, the Linux console's font, version 1 or 2: read whole
// into memory (from the file, or the bytes a gzipped one inflates to), its
// header checked field by field against the file's length, its glyphs kept
// as they stand and its Unicode table, where it has one, read into the
// characters of the glyphs. The font's own codes are its glyphs' indices;
// the plan reads them through the table, or keeps them with --encoding raw.
#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "conv/input/readers.h"
#include "font.h"
#include "text/utf8.h"

namespace {

[[maybe_unused]] const char HEADER_KEYWORD[] = "$Header: src/conv/input/psf_reader.cpp 1.1 $";
[[maybe_unused]] const char REVISION_KEYWORD[] = "$Revision: 1.1 $";

constexpr std::string_view PSF1_MAGIC("\x36\x04", 2);
constexpr std::string_view PSF2_MAGIC("\x72\xB5\x4A\x86", 4);

constexpr int PSF1_HEADER_SIZE = 4;
constexpr unsigned PSF1_MODE_512 = 0x01;           // 512 glyphs, else 256
constexpr unsigned PSF1_MODE_TABLE = 0x02 | 0x04;  // a Unicode table follows the glyphs
constexpr std::uint32_t PSF1_END = 0xFFFF;         // ends a glyph's list
constexpr std::uint32_t PSF1_SEQUENCE = 0xFFFE;    // starts a sequence of characters

constexpr std::size_t PSF2_HEADER_SIZE = 32;
constexpr std::uint32_t PSF2_FLAG_TABLE = 0x01;
constexpr unsigned char PSF2_END = 0xFF;
constexpr unsigned char PSF2_SEQUENCE = 0xFE;

// Wider or taller glyphs than any font has: refused before the glyphs'
// sizes are multiplied out.
constexpr std::uint32_t PSF_MAX_DOTS = 4096;

std::uint32_t get_u16(std::string_view bytes, std::size_t at) {
  return static_cast<unsigned char>(bytes[at]) | static_cast<unsigned char>(bytes[at + 1]) << 8;
}

std::uint32_t get_u32(std::string_view bytes, std::size_t at) {
  std::uint32_t value = 0;
  for (int i = 3; i >= 0; --i) value = value << 8 | static_cast<unsigned char>(bytes[at + i]);
  return value;
}

// What a PC Screen Font holds, its glyphs in `bytes` from `glyphs_at`.
struct PsfFont {
  int version = 0;  // 1 or 2
  std::uint32_t glyph_count = 0;
  int width = 0, height = 0;
  std::size_t row_bytes = 0, glyph_size = 0, glyphs_at = 0;
  bool has_table = false;
  std::vector<SourceChar> characters;  // from the table, in glyph order
};

std::string bytes_of(std::uint64_t n) { return std::to_string(n) + (n == 1 ? " byte" : " bytes"); }

// Checks that the glyphs lie within the bytes.
bool chk_psf_glyphs(std::string_view bytes, const PsfFont& font, std::string& error) {
  const std::uint64_t need = font.glyphs_at + std::uint64_t{font.glyph_count} * font.glyph_size;
  if (need <= bytes.size()) return true;
  error = "PSF" + std::to_string(font.version) +
          " glyphs cut short: " + std::to_string(font.glyph_count) + " glyphs of " +
          bytes_of(font.glyph_size) + " need " + bytes_of(need) + ", the file has " +
          bytes_of(bytes.size());
  return false;
}

std::string table_cut_short(const PsfFont& font, std::uint32_t glyph) {
  return "PSF" + std::to_string(font.version) + " Unicode table cut short: it ends in glyph " +
         std::to_string(glyph) + "'s entry of " + std::to_string(font.glyph_count);
}

// A code point the table may give a glyph: a character, no surrogate.
bool is_character(std::uint32_t code_point) {
  return code_point <= 0x10FFFF && !(code_point >= 0xD800 && code_point <= 0xDFFF);
}

// Version 1: a 4-byte header (magic, mode, charsize), 256 or 512 glyphs 8
// dots wide, and the table as 16-bit code points.
bool read_psf1(std::string_view bytes, PsfFont& font, std::string& error) {
  font.version = 1;
  if (bytes.size() < PSF1_HEADER_SIZE) {
    error = "PSF1 header cut short: it has 4 bytes, the file " + bytes_of(bytes.size());
    return false;
  }
  const unsigned mode = static_cast<unsigned char>(bytes[2]);
  font.height = static_cast<unsigned char>(bytes[3]);
  if (font.height == 0) {
    error = "PSF1 glyphs of no rows (its charsize is 0)";
    return false;
  }
  font.glyph_count = mode & PSF1_MODE_512 ? 512 : 256;
  font.width = 8;
  font.row_bytes = 1;
  font.glyph_size = static_cast<std::size_t>(font.height);
  font.glyphs_at = PSF1_HEADER_SIZE;
  font.has_table = (mode & PSF1_MODE_TABLE) != 0;
  if (!chk_psf_glyphs(bytes, font, error)) return false;
  if (!font.has_table) return true;
  std::size_t at = font.glyphs_at + font.glyph_count * font.glyph_size;
  for (std::uint32_t glyph = 0; glyph < font.glyph_count; ++glyph) {
    bool sequence = false;
    for (;;) {
      if (bytes.size() - at < 2) {
        error = table_cut_short(font, glyph);
        return false;
      }
      const std::uint32_t value = get_u16(bytes, at);
      at += 2;
      if (value == PSF1_END) break;
      if (value == PSF1_SEQUENCE) sequence = true;
      if (!sequence && is_character(value)) font.characters.push_back({glyph, value});
    }
  }
  return true;
}

// Version 2: a header of little-endian 32-bit fields (magic, version,
// headersize, flags, length, charsize, height, width), the glyphs at
// headersize, their rows padded to whole bytes, and the table in UTF-8.
bool read_psf2(std::string_view bytes, PsfFont& font, std::string& error) {
  font.version = 2;
  if (bytes.size() < PSF2_HEADER_SIZE) {
    error = "PSF2 header cut short: it has 32 bytes, the file " + bytes_of(bytes.size());
    return false;
  }
  const std::uint32_t version = get_u32(bytes, 4);
  const std::uint32_t header_size = get_u32(bytes, 8);
  const std::uint32_t flags = get_u32(bytes, 12);
  const std::uint32_t length = get_u32(bytes, 16);
  const std::uint32_t char_size = get_u32(bytes, 20);
  const std::uint32_t height = get_u32(bytes, 24);
  const std::uint32_t width = get_u32(bytes, 28);
  if (version != 0) {
    error =
        "PSF2 version " + std::to_string(version) + ", not 0: a layout this reader does not know";
    return false;
  }
  if (header_size < PSF2_HEADER_SIZE || header_size > bytes.size()) {
    error = "PSF2 header size " + std::to_string(header_size) + " is not from 32 to the file's " +
            bytes_of(bytes.size());
    return false;
  }
  if (width == 0 || height == 0 || width > PSF_MAX_DOTS || height > PSF_MAX_DOTS) {
    error = "PSF2 glyphs of " + std::to_string(width) + " x " + std::to_string(height) +
            " dots: a font's are 1 to " + std::to_string(PSF_MAX_DOTS) + " each way";
    return false;
  }
  font.width = static_cast<int>(width);
  font.height = static_cast<int>(height);
  font.row_bytes = (width + 7) / 8;
  font.glyph_size = font.row_bytes * height;
  if (char_size != font.glyph_size) {
    error = "PSF2 glyphs of " + bytes_of(char_size) + " (its charsize), but " +
            std::to_string(width) + " x " + std::to_string(height) + " dots take " +
            bytes_of(font.glyph_size);
    return false;
  }
  font.glyph_count = length;
  font.glyphs_at = header_size;
  font.has_table = (flags & PSF2_FLAG_TABLE) != 0;
  if (!chk_psf_glyphs(bytes, font, error)) return false;
  if (!font.has_table) return true;
  std::size_t at = font.glyphs_at + std::size_t{font.glyph_count} * font.glyph_size;
  for (std::uint32_t glyph = 0; glyph < font.glyph_count; ++glyph) {
    bool sequence = false;
    for (;;) {
      if (at == bytes.size()) {
        error = table_cut_short(font, glyph);
        return false;
      }
      const unsigned char byte = static_cast<unsigned char>(bytes[at]);
      if (byte == PSF2_END) {
        ++at;
        break;
      }
      if (byte == PSF2_SEQUENCE) sequence = true;
      if (sequence) {  // a sequence's characters are skipped, up to FF
        ++at;
        continue;
      }
      std::uint32_t code_point = 0;
      const std::size_t n = get_utf8_char(bytes.substr(at), code_point);
      if (n == 0) {
        error = "PSF2 Unicode table: bytes that are not UTF-8 at offset " + std::to_string(at) +
                ", in glyph " + std::to_string(glyph) + "'s entry";
        return false;
      }
      at += n;
      font.characters.push_back({glyph, code_point});
    }
  }
  return true;
}

class PsfSource : public Source {
 public:
  PsfSource(std::string bytes, PsfFont font, std::string family)
      : bytes_(std::move(bytes)), font_(std::move(font)), family_(std::move(family)) {}

  SourceInfo info() const override {
    SourceInfo info;
    info.width = font_.width;
    info.height = font_.height;
    info.family = family_;
    info.unicode = false;  // the glyphs' indices, of no charset but the table's
    info.characters = font_.characters;
    return info;
  }

  std::vector<std::uint32_t> codes() override {
    std::vector<std::uint32_t> codes(font_.glyph_count);
    for (std::uint32_t i = 0; i < font_.glyph_count; ++i) codes[i] = i;
    return codes;
  }

  bool set_size(int, int, int& ascent, int& descent, Status&) override {
    ascent = font_.height;  // a glyph is its cell, standing on its bottom
    descent = 0;
    return true;
  }

  int advance(std::uint32_t code) override { return code < font_.glyph_count ? font_.width : 0; }

  bool glyph(std::uint32_t code, SourceGlyph& glyph, bool& found, Status&) override {
    found = code < font_.glyph_count;
    if (!found) return true;
    const auto* bits = reinterpret_cast<const unsigned char*>(bytes_.data()) + font_.glyphs_at +
                       std::size_t{code} * font_.glyph_size;
    set_cell_glyph(glyph, bits, static_cast<int>(font_.row_bytes), static_cast<int>(font_.width),
                   static_cast<int>(font_.height), static_cast<int>(font_.height));
    return true;
  }

 private:
  std::string bytes_;
  PsfFont font_;
  std::string family_;
};

bool claims_psf(std::string_view head, std::string_view) {
  return head.starts_with(PSF1_MAGIC) || head.starts_with(PSF2_MAGIC);
}

std::unique_ptr<Source> open_psf_input(Input& input, int /*face*/, Status& error) {
  if (!read_whole_input(input, error)) return nullptr;
  PsfFont font;
  std::string reason;
  const bool read = input.bytes.starts_with(PSF2_MAGIC) ? read_psf2(input.bytes, font, reason)
                                                        : read_psf1(input.bytes, font, reason);
  if (!read) {
    error = Status::format_error(reason);
    return nullptr;
  }
  return std::make_unique<PsfSource>(std::move(input.bytes), std::move(font),
                                     get_input_stem(input));
}

}  // namespace

/// PC Screen Font, versions 1 and 2: the magic 36 04 or 72 B5 4A 86. Read
/// whole; its codes are its glyphs' indices, their characters those of its
/// Unicode table (SourceInfo.characters). One face.
extern const InputReader PSF_READER{"PC Screen Font", "Linux console (PSF)", true, claims_psf,
                                    open_psf_input};
