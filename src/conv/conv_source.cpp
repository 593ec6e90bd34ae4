// Reading the input font: FONTX2 through the core library, everything else
// through FreeType, which reads BDF, PCF (also gzipped), TrueType, OpenType
// and Windows FNT, renders outlines and picks embedded bitmap strikes.
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_BDF_H
#include FT_BITMAP_H

#include <cstring>
#include <filesystem>
#include <memory>

#include "conv.h"
#include "platform.h"

namespace {

[[maybe_unused]] const char HEADER_KEYWORD[] = "$Header: src/conv/conv_source.cpp 1.1 $";
[[maybe_unused]] const char REVISION_KEYWORD[] = "$Revision: 1.1 $";

// FreeType's own texts for its error codes.
#undef FTERRORS_H_
#define FT_ERRORDEF(e, v, s) {e, s},
#define FT_ERROR_START_LIST {
#define FT_ERROR_END_LIST \
  { 0, nullptr }          \
  }                       \
  ;
const struct {
  int code;
  const char* message;
} FREETYPE_ERRORS[] =
#include FT_ERRORS_H

std::string freetype_reason(FT_Error error) {
  for (const auto& e : FREETYPE_ERRORS)
    if (e.message != nullptr && e.code == error) return e.message;
  return "FreeType error " + std::to_string(error);
}

// Outlines are hinted and rendered in monochrome, as otf2bdf renders them.
constexpr FT_Int32 LOAD_FLAGS = FT_LOAD_RENDER | FT_LOAD_MONOCHROME;

}  // namespace

struct Source {
  bool fontx2 = false;
  // A FONTX2 font.
  std::FILE* file = nullptr;
  FontHeader header{};
  AreaTable table{};
  // Any other font.
  std::string bytes;
  FT_Library library = nullptr;
  FT_Face face = nullptr;
  bool unicode = true;
};

namespace {

std::string fontx2_reason(FontError error) {
  switch (error) {
    case ERR_READ: return "FONTX2 header or code area table is cut short";
    case ERR_TYPE_UNKNOWN: return "FONTX2 code type is neither 0 nor 1";
    case ERR_AREA_BROKEN: return "a FONTX2 code area starts above its end";
    default: return "not a FONTX2 font";
  }
}

bool open_fontx2(Source& source, std::string& error) {
  std::rewind(source.file);
  FontError err = get_font_header(source.file, source.header);
  if (err == ERR_NONE && source.header.font_type == FONT_TYPE_DOUBLE)
    err = get_font_table(source.file, source.table);
  if (err != ERR_NONE) {
    error = fontx2_reason(err);
    return false;
  }
  if (source.header.x_size == 0 || source.header.y_size == 0) {
    error = "FONTX2 glyphs of no dots";
    return false;
  }
  return true;
}

bool open_freetype(Source& source, std::string& error) {
  FT_Error err = FT_Init_FreeType(&source.library);
  if (err == 0)
    err = FT_New_Memory_Face(source.library,
                             reinterpret_cast<const FT_Byte*>(source.bytes.data()),
                             static_cast<FT_Long>(source.bytes.size()), 0, &source.face);
  if (err != 0) {
    error = freetype_reason(err);
    return false;
  }
  // Unicode where the font has it; else the font's own codes.
  if (FT_Select_Charmap(source.face, FT_ENCODING_UNICODE) != 0) {
    source.unicode = false;
    if (source.face->num_charmaps > 0) FT_Set_Charmap(source.face, source.face->charmaps[0]);
  }
  if (!FT_IS_SCALABLE(source.face)) {
    if (source.face->num_fixed_sizes < 1) {
      error = "a bitmap font without a bitmap size";
      return false;
    }
    err = FT_Select_Size(source.face, 0);
    if (err != 0) {
      error = freetype_reason(err);
      return false;
    }
  }
  return true;
}

}  // namespace

Source* get_source(const std::string& path, std::string& error) {
  std::error_code ec;
  auto status = std::filesystem::status(path, ec);
  if (ec) {
    error = "cannot open: " + ec.message();
    return nullptr;
  }
  if (!std::filesystem::is_regular_file(status)) {
    error = "not a regular file";
    return nullptr;
  }
  auto source = std::make_unique<Source>();
  source->file = open_font(path.c_str());
  if (source->file == nullptr) {
    error = "cannot open";
    return nullptr;
  }
  char id[6];
  source->fontx2 = std::fread(id, 1, sizeof id, source->file) == sizeof id &&
                   std::memcmp(id, "FONTX2", sizeof id) == 0;
  if (source->fontx2) {
    if (!open_fontx2(*source, error)) {
      close_source(source.release());
      return nullptr;
    }
    return source.release();
  }
  std::rewind(source->file);
  char buffer[1 << 16];
  std::size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, source->file)) > 0) source->bytes.append(buffer, n);
  bool read_ok = !std::ferror(source->file);
  close_file(source->file);
  source->file = nullptr;
  if (!read_ok || source->bytes.empty()) {
    error = read_ok ? "empty file" : "read error";
    return nullptr;
  }
  if (!open_freetype(*source, error)) {
    close_source(source.release());
    return nullptr;
  }
  return source.release();
}

void close_source(Source* source) {
  if (source == nullptr) return;
  if (source->file != nullptr) close_file(source->file);
  if (source->face != nullptr) FT_Done_Face(source->face);
  if (source->library != nullptr) FT_Done_FreeType(source->library);
  delete source;
}

SourceInfo get_source_info(const Source* source) {
  SourceInfo info;
  if (source->fontx2) {
    info.fontx2 = true;
    info.fontx2_type = source->header.font_type;
    info.width = source->header.x_size;
    info.height = source->header.y_size;
    info.family = source->header.font_name;
    info.unicode = false;
    return info;
  }
  FT_Face face = source->face;
  info.scalable = FT_IS_SCALABLE(face);
  info.unicode = source->unicode;
  if (face->family_name != nullptr) info.family = face->family_name;
  if (!info.scalable) {
    const FT_Size_Metrics& metrics = face->size->metrics;
    info.width = static_cast<int>(metrics.max_advance >> 6);
    info.height = static_cast<int>((metrics.ascender - metrics.descender) >> 6);
  }
  const char* encoding = nullptr;
  const char* registry = nullptr;
  if (FT_Get_BDF_Charset_ID(face, &encoding, &registry) == 0 && registry != nullptr &&
      encoding != nullptr) {
    info.charset_registry = registry;
    info.charset_encoding = encoding;
  }
  return info;
}

std::vector<std::uint32_t> get_source_codes(Source* source) {
  std::vector<std::uint32_t> codes;
  if (source->fontx2) {
    if (source->header.font_type == FONT_TYPE_SINGLE) {
      for (std::uint32_t code = 0; code <= 0xFF; ++code) codes.push_back(code);
      return codes;
    }
    std::vector<bool> held(0x10000, false);
    for (int i = 0; i < source->table.area_count; ++i)
      for (std::uint32_t code = source->table.areas[i].start_code;
           code <= source->table.areas[i].end_code; ++code)
        held[code] = true;
    for (std::uint32_t code = 0; code <= 0xFFFF; ++code)
      if (held[code]) codes.push_back(code);
    return codes;
  }
  FT_UInt index = 0;
  FT_ULong code = FT_Get_First_Char(source->face, &index);
  while (index != 0) {
    codes.push_back(static_cast<std::uint32_t>(code));
    code = FT_Get_Next_Char(source->face, code, &index);
  }
  return codes;
}

int set_source_size(Source* source, int em, int height, std::string& error) {
  if (source->fontx2) return source->header.y_size;
  FT_Face face = source->face;
  FT_Error err;
  if (FT_IS_SCALABLE(face)) {
    err = FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(em));
    if (err == 0) {
      FT_Long ascender = FT_MulFix(face->ascender, face->size->metrics.y_scale);
      return static_cast<int>((ascender + 32) >> 6);
    }
  } else {
    int best = 0;
    for (int i = 1; i < face->num_fixed_sizes; ++i) {
      int d = std::abs(face->available_sizes[i].height - height);
      if (d < std::abs(face->available_sizes[best].height - height)) best = i;
    }
    err = FT_Select_Size(face, best);
    if (err == 0) return static_cast<int>(face->size->metrics.ascender >> 6);
  }
  error = freetype_reason(err);
  return -1;
}

bool get_source_glyph(Source* source, std::uint32_t code, SourceGlyph& glyph,
                      std::string& error) {
  if (source->fontx2) {
    const FontHeader& header = source->header;
    std::vector<unsigned char> bytes(header.glyph_size);
    FontError err = get_font_glyph(source->file, bytes.data(), static_cast<std::uint16_t>(code),
                                   header, source->table);
    if (err == ERR_CODE_MISSING) return false;
    if (err != ERR_NONE) {
      error = "the glyph data ends before the glyph of a code";
      return false;
    }
    glyph.width = header.x_size;
    glyph.rows = header.y_size;
    glyph.left = 0;
    glyph.top = header.y_size;
    glyph.advance = header.x_size;
    glyph.dots.assign(static_cast<std::size_t>(glyph.width) * glyph.rows, 0);
    int row_bytes = row_bytes_of(header.x_size);
    for (int y = 0; y < glyph.rows; ++y)
      for (int x = 0; x < glyph.width; ++x)
        glyph.dots[static_cast<std::size_t>(y) * glyph.width + x] =
            (bytes[static_cast<std::size_t>(y) * row_bytes + x / 8] >> (7 - x % 8)) & 1;
    return true;
  }
  FT_UInt index = FT_Get_Char_Index(source->face, code);
  if (index == 0) return false;
  FT_Error err = FT_Load_Glyph(source->face, index, LOAD_FLAGS);
  if (err != 0) {
    error = freetype_reason(err);
    return false;
  }
  FT_GlyphSlot slot = source->face->glyph;
  glyph.left = slot->bitmap_left;
  glyph.top = slot->bitmap_top;
  glyph.advance = static_cast<int>((slot->advance.x + 32) >> 6);
  // Embedded strikes may come in 2, 4 or 8 bits a dot, or in colour; all but
  // one bit and one byte a dot are converted to one byte a dot first.
  const FT_Bitmap* bitmap = &slot->bitmap;
  FT_Bitmap converted;
  FT_Bitmap_Init(&converted);
  bool mono = bitmap->pixel_mode == FT_PIXEL_MODE_MONO;
  if (!mono && bitmap->pixel_mode != FT_PIXEL_MODE_GRAY && bitmap->buffer != nullptr) {
    err = FT_Bitmap_Convert(source->library, bitmap, &converted, 1);
    if (err != 0) {
      FT_Bitmap_Done(source->library, &converted);
      error = freetype_reason(err);
      return false;
    }
    bitmap = &converted;
  }
  unsigned threshold = bitmap->num_grays > 1 ? bitmap->num_grays / 2u : 128u;
  glyph.width = static_cast<int>(bitmap->width);
  glyph.rows = static_cast<int>(bitmap->rows);
  glyph.dots.assign(static_cast<std::size_t>(glyph.width) * glyph.rows, 0);
  // A bitmap font may give a glyph a box but no bitmap: it has no dots.
  if (bitmap->buffer != nullptr) {
    for (int y = 0; y < glyph.rows; ++y) {
      const unsigned char* row = bitmap->buffer + static_cast<std::ptrdiff_t>(y) * bitmap->pitch;
      for (int x = 0; x < glyph.width; ++x) {
        bool set = mono ? (row[x / 8] >> (7 - x % 8)) & 1 : row[x] >= threshold;
        glyph.dots[static_cast<std::size_t>(y) * glyph.width + x] = set;
      }
    }
  }
  FT_Bitmap_Done(source->library, &converted);
  return true;
}
