// The fonts FreeType reads: BDF, PCF, TrueType, OpenType and Windows FNT
// and FON, from the file or from bytes in memory, never compressed (a
// gzipped file is inflated beneath the table). Outlines are hinted and
// rendered in monochrome, as
// otf2bdf renders them; bitmap fonts give their strikes as they stand.
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_BDF_H
#include FT_BITMAP_H
#include FT_TRUETYPE_TABLES_H
#include FT_OUTLINE_H
#include FT_WINFONTS_H

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <numeric>
#include <string_view>
#include <utility>

#include "conv/input/readers.h"
#include "font.h"
#include "platform/files.h"

namespace {

[[maybe_unused]] const char HEADER_KEYWORD[] = "$Header: src/conv/input/freetype_reader.cpp 1.1 $";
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

// The result of a FreeType call that failed with `error`, in its words.
Status freetype_status(FT_Error error) {
  if (error == FT_Err_Out_Of_Memory) return Status::out_of_memory();
  std::string reason = "FreeType error " + std::to_string(error);
  for (const auto& e : FREETYPE_ERRORS)
    if (e.message != nullptr && e.code == error) reason = e.message;
  if (error == FT_Err_Unknown_File_Format) return Status::unsupported(reason);
  return Status::format_error(reason);
}

// The charset a Windows FNT's dfCharSet names, as BDF names charsets: its
// Windows code page (the OEM one for OEM_CHARSET), whose bytes FreeType's
// charmap of the font gives as they are (a FNT holds single bytes only).
// SYMBOL_CHARSET and MAC_CHARSET name none the system's converter knows.
struct WinfntCharset {
  int id;
  const char* registry;
  const char* encoding;
};
constexpr WinfntCharset WINFNT_CHARSETS[] = {
    {0, "MICROSOFT", "CP1252"},    // ANSI
    {128, "MICROSOFT", "CP932"},   // SHIFTJIS
    {129, "MICROSOFT", "CP949"},   // HANGUL
    {130, "MICROSOFT", "CP1361"},  // JOHAB
    {134, "MICROSOFT", "CP936"},   // GB2312
    {136, "MICROSOFT", "CP950"},   // CHINESEBIG5
    {161, "MICROSOFT", "CP1253"},  // GREEK
    {162, "MICROSOFT", "CP1254"},  // TURKISH
    {163, "MICROSOFT", "CP1258"},  // VIETNAMESE
    {177, "MICROSOFT", "CP1255"},  // HEBREW
    {178, "MICROSOFT", "CP1256"},  // ARABIC
    {186, "MICROSOFT", "CP1257"},  // BALTIC
    {204, "MICROSOFT", "CP1251"},  // RUSSIAN
    {222, "MICROSOFT", "CP874"},   // THAI
    {238, "MICROSOFT", "CP1250"},  // EASTEUROPE
    {255, "IBM", "CP437"},         // OEM
};

// Loaded as for FT_LOAD_RENDER | FT_LOAD_MONOCHROME, then rendered in mono.
constexpr FT_Int32 LOAD_FLAGS = FT_LOAD_MONOCHROME;

// The largest outline rendered whole, in pixels each way. No ink farther
// from the pen than half of it can reach a cell of at most 255 dots, even
// moved by --offset; a larger outline (a hostile font's, whose bitmap could
// take a gigabyte) is rendered into a bitmap of this size around the pen.
constexpr int RENDER_LIMIT = 1024;

// The ems in dots a grid of an outline font may have, those of pixel fonts:
// at 64 dots an em, a font of 1000 or 2048 units whose points lie on
// multiples of 16 units is one of free outlines.
constexpr long MIN_GRID = 4, MAX_GRID = 64;

// Sets the size and dots of `glyph` from `bitmap`, of one bit a dot
// (`mono`) or one byte, a dot set where the byte is at least half its greys.
void set_glyph_dots(const FT_Bitmap& bitmap, bool mono, SourceGlyph& glyph) {
  const unsigned threshold = bitmap.num_grays > 1 ? bitmap.num_grays / 2u : 128u;
  glyph.width = static_cast<int>(bitmap.width);
  glyph.rows = static_cast<int>(bitmap.rows);
  glyph.dots.assign(static_cast<std::size_t>(glyph.width) * glyph.rows, 0);
  // A bitmap font may give a glyph a box but no bitmap: it has no dots.
  if (bitmap.buffer == nullptr) return;
  std::uint8_t* dots = glyph.dots.data();
  for (int y = 0; y < glyph.rows; ++y, dots += glyph.width) {
    const unsigned char* row = bitmap.buffer + static_cast<std::ptrdiff_t>(y) * bitmap.pitch;
    // A one-bit row is ordered as a FONTX2 row: the leftmost dot in the
    // high bit. One loop for each kind of row, each without a branch.
    if (mono) {
      for (unsigned x = 0; x < bitmap.width; ++x) dots[x] = row[x >> 3] >> (7 - (x & 7)) & 1;
    } else {
      for (unsigned x = 0; x < bitmap.width; ++x) dots[x] = row[x] >= threshold;
    }
  }
}

class FreetypeSource : public Source {
 public:
  FreetypeSource(std::string bytes, std::string path)
      : bytes_(std::move(bytes)), path_(std::move(path)) {}
  ~FreetypeSource() override {
    if (face_ != nullptr) FT_Done_Face(face_);
    if (library_ != nullptr) FT_Done_FreeType(library_);
  }
  FreetypeSource(const FreetypeSource&) = delete;
  FreetypeSource& operator=(const FreetypeSource&) = delete;

  bool open(int face, Status& error) {
    FT_Error err = FT_Init_FreeType(&library_);
    if (err == 0) err = new_face(face, &face_);
    if (err != 0) {
      // A face number past the last of a readable file says how many there are.
      FT_Face first = nullptr;
      if (face > 0 && new_face(0, &first) == 0) {
        error = Status::unsupported(no_such_face(face, static_cast<int>(first->num_faces)));
        FT_Done_Face(first);
      } else {
        error = freetype_status(err);
      }
      return false;
    }
    // Unicode where the font has it; else the font's own codes.
    if (FT_Select_Charmap(face_, FT_ENCODING_UNICODE) != 0) {
      unicode_ = false;
      if (face_->num_charmaps > 0) FT_Set_Charmap(face_, face_->charmaps[0]);
    }
    if (FT_IS_SCALABLE(face_)) grid_ = find_grid();
    if (!FT_IS_SCALABLE(face_)) {
      if (face_->num_fixed_sizes < 1) {
        error = Status::format_error("a bitmap font without a bitmap size");
        return false;
      }
      err = FT_Select_Size(face_, 0);
      if (err != 0) {
        error = freetype_status(err);
        return false;
      }
      // The font's metrics give a box that may be wider than any glyph (a
      // BDF's FONTBOUNDINGBOX spans every glyph's ink): the widest advance
      // is the glyphs' own.
      for (std::uint32_t code : codes()) width_ = std::max(width_, advance(code));
    }
    return true;
  }

  SourceInfo info() const override {
    SourceInfo info;
    info.scalable = FT_IS_SCALABLE(face_);
    info.unicode = unicode_;
    if (face_->family_name != nullptr) info.family = face_->family_name;
    if (info.scalable) {
      info.grid = grid_;
      for (int i = 0; i < face_->num_fixed_sizes; ++i)
        info.strikes.push_back(face_->available_sizes[i].height);
      std::sort(info.strikes.begin(), info.strikes.end());
      info.strikes.erase(std::unique(info.strikes.begin(), info.strikes.end()),
                         info.strikes.end());
    } else {
      const FT_Size_Metrics& metrics = face_->size->metrics;
      info.width = width_;
      info.height = static_cast<int>((metrics.ascender - metrics.descender) >> 6);
    }
    const char* encoding = nullptr;
    const char* registry = nullptr;
    if (FT_Get_BDF_Charset_ID(face_, &encoding, &registry) == 0 && registry != nullptr &&
        encoding != nullptr) {
      info.charset_registry = registry;
      info.charset_encoding = encoding;
    }
    // A Windows FNT's codes are bytes of the charset its header names.
    FT_WinFNT_HeaderRec winfnt;
    if (!unicode_ && FT_Get_WinFNT_Header(face_, &winfnt) == 0)
      for (const WinfntCharset& charset : WINFNT_CHARSETS)
        if (charset.id == winfnt.charset) {
          info.charset_registry = charset.registry;
          info.charset_encoding = charset.encoding;
        }
    return info;
  }

  std::vector<std::uint32_t> codes() override {
    std::vector<std::uint32_t> codes;
    FT_UInt index = 0;
    FT_ULong code = FT_Get_First_Char(face_, &index);
    while (index != 0) {
      codes.push_back(static_cast<std::uint32_t>(code));
      code = FT_Get_Next_Char(face_, code, &index);
    }
    return codes;
  }

  std::vector<std::uint32_t> codes_of(const std::vector<std::uint32_t>& wanted) override {
    // A few codes of a Unicode map are looked up one by one, so that a
    // subset costs what its glyphs do, not what the font holds; more codes
    // than the font has glyphs, or a map of another kind, are found by
    // walking the font's codes once. Both give the codes walking gives:
    // FreeType counts a code whose glyph is past the font's last as none.
    if (!unicode_ || wanted.size() > static_cast<std::size_t>(face_->num_glyphs))
      return Source::codes_of(wanted);
    std::vector<std::uint32_t> found;
    for (std::uint32_t code : wanted)
      if (FT_Get_Char_Index(face_, code) != 0) found.push_back(code);
    return found;
  }

  bool set_size(int pixel_size, int height, int& ascent, int& descent,
                Status& error) override {
    FT_Error err;
    if (FT_IS_SCALABLE(face_)) {
      long up = 0, down = 0;
      line_of(up, down);
      long em_units = face_->units_per_EM > 0 ? face_->units_per_EM : 1;
      long em = pixel_size;
      if (em == 0) em = up + down > em_units ? std::max(1L, height * em_units / (up + down)) : height;
      err = FT_Set_Pixel_Sizes(face_, 0, static_cast<FT_UInt>(em));
      if (err == 0) {
        em_ = static_cast<int>(em);
        ascent = static_cast<int>((up * em + em_units / 2) / em_units);
        descent = static_cast<int>((down * em + em_units / 2) / em_units);
        return true;
      }
    } else {
      int best = 0;
      for (int i = 1; i < face_->num_fixed_sizes; ++i) {
        int d = std::abs(face_->available_sizes[i].height - height);
        if (d < std::abs(face_->available_sizes[best].height - height)) best = i;
      }
      err = FT_Select_Size(face_, best);
      if (err == 0) {
        ascent = static_cast<int>(face_->size->metrics.ascender >> 6);
        descent = static_cast<int>(-face_->size->metrics.descender >> 6);
        return true;
      }
    }
    error = freetype_status(err);
    return false;
  }

  int get_em() const override { return FT_IS_SCALABLE(face_) ? em_ : 0; }

  bool get_outline_box(std::uint32_t code, OutlineBox& box) override {
    // Unscaled and unhinted, the cheapest load there is: the outline's
    // points as the font stores them.
    FT_UInt index = FT_Get_Char_Index(face_, code);
    if (!FT_IS_SCALABLE(face_) || index == 0 ||
        FT_Load_Glyph(face_, index, FT_LOAD_NO_SCALE | FT_LOAD_NO_BITMAP) != 0 ||
        face_->glyph->format != FT_GLYPH_FORMAT_OUTLINE || face_->glyph->outline.n_points == 0)
      return false;
    FT_BBox cbox;
    FT_Outline_Get_CBox(&face_->glyph->outline, &cbox);
    box.x_min = cbox.xMin;
    box.y_min = cbox.yMin;
    box.x_max = cbox.xMax;
    box.y_max = cbox.yMax;
    box.units_per_em = face_->units_per_EM > 0 ? face_->units_per_EM : 1;
    return true;
  }

  int advance(std::uint32_t code) override {
    FT_UInt index = FT_Get_Char_Index(face_, code);
    if (index == 0 || FT_Load_Glyph(face_, index, FT_LOAD_DEFAULT) != 0) return 0;
    return static_cast<int>((face_->glyph->advance.x + 32) >> 6);
  }

  bool glyph(std::uint32_t code, SourceGlyph& glyph, bool& found, Status& error) override {
    FT_UInt index = FT_Get_Char_Index(face_, code);
    found = index != 0;
    if (!found) return true;
    FT_Error err = FT_Load_Glyph(face_, index, LOAD_FLAGS);
    FT_GlyphSlot slot = face_->glyph;
    FT_Bitmap clipped;
    FT_Bitmap_Init(&clipped);
    bool bounded = false;
    if (err == 0 && slot->format == FT_GLYPH_FORMAT_OUTLINE) {
      FT_BBox box;
      FT_Outline_Get_CBox(&slot->outline, &box);
      if (box.xMax - box.xMin > RENDER_LIMIT * 64 || box.yMax - box.yMin > RENDER_LIMIT * 64)
        bounded = true;
      err = bounded ? render_bounded(slot, clipped) : FT_Render_Glyph(slot, FT_RENDER_MODE_MONO);
    }
    if (err != 0) {
      error = freetype_status(err);
      return false;
    }
    glyph.left = bounded ? -RENDER_LIMIT / 2 : slot->bitmap_left;
    glyph.top = bounded ? RENDER_LIMIT / 2 : slot->bitmap_top;
    glyph.advance = static_cast<int>((slot->advance.x + 32) >> 6);
    // Embedded strikes may come in 2, 4 or 8 bits a dot, or in colour; all
    // but one bit and one byte a dot are converted to one byte a dot first.
    const FT_Bitmap* bitmap = bounded ? &clipped : &slot->bitmap;
    FT_Bitmap converted;
    FT_Bitmap_Init(&converted);
    bool mono = bitmap->pixel_mode == FT_PIXEL_MODE_MONO;
    if (!mono && bitmap->pixel_mode != FT_PIXEL_MODE_GRAY && bitmap->buffer != nullptr) {
      err = FT_Bitmap_Convert(library_, bitmap, &converted, 1);
      if (err != 0) {
        FT_Bitmap_Done(library_, &converted);
        error = freetype_status(err);
        return false;
      }
      bitmap = &converted;
    }
    set_glyph_dots(*bitmap, mono, glyph);
    FT_Bitmap_Done(library_, &converted);
    return true;
  }

 private:
  FT_Error new_face(int face, FT_Face* out) {
    if (!path_.empty()) return FT_New_Face(library_, path_.c_str(), face, out);
    return FT_New_Memory_Face(library_, reinterpret_cast<const FT_Byte*>(bytes_.data()),
                              static_cast<FT_Long>(bytes_.size()), face, out);
  }

  // Renders the outline of `slot` in mono into `bitmap`, RENDER_LIMIT
  // pixels square with the pen at its middle: FreeType's rendering of what
  // lies there, the rest left out. The bitmap's buffer is this source's.
  FT_Error render_bounded(FT_GlyphSlot slot, FT_Bitmap& bitmap) {
    bounded_buffer_.assign(static_cast<std::size_t>(RENDER_LIMIT / 8) * RENDER_LIMIT, 0);
    bitmap.rows = RENDER_LIMIT;
    bitmap.width = RENDER_LIMIT;
    bitmap.pitch = RENDER_LIMIT / 8;
    bitmap.pixel_mode = FT_PIXEL_MODE_MONO;
    bitmap.num_grays = 2;
    bitmap.buffer = bounded_buffer_.data();
    // The bitmap's lower left corner is the outline's origin.
    FT_Outline_Translate(&slot->outline, RENDER_LIMIT / 2 * 64, RENDER_LIMIT / 2 * 64);
    FT_Error err = FT_Outline_Get_Bitmap(library_, &slot->outline, &bitmap);
    FT_Outline_Translate(&slot->outline, -RENDER_LIMIT / 2 * 64, -RENDER_LIMIT / 2 * 64);
    return err;
  }

  // The grid an outline font is drawn on: the smallest em in dots, 4 to
  // 64 and fewer than its units, at which every point of the outline and the advance of every glyph
  // of a character lies on a whole dot (their font units all multiples of
  // units_per_em / em); 0 when there is none. The glyph of no character
  // (.notdef, a box a font editor draws) is not asked. The first point off
  // every such grid ends the walk, so a font of free outlines costs a glyph
  // or two.
  int find_grid() {
    const long units = face_->units_per_EM;
    if (units <= 0) return 0;
    long step = units;  // the greatest common divisor of the coordinates and the em
    bool drawn = false;
    auto em = [&] { return units / step; };
    FT_UInt index = 0;
    for (FT_ULong code = FT_Get_First_Char(face_, &index); index != 0 && em() <= MAX_GRID;
         code = FT_Get_Next_Char(face_, code, &index)) {
      if (FT_Load_Glyph(face_, index, FT_LOAD_NO_SCALE | FT_LOAD_NO_BITMAP | FT_LOAD_NO_HINTING) !=
          0)
        return 0;
      const FT_GlyphSlot slot = face_->glyph;
      step = std::gcd(step, static_cast<long>(slot->metrics.horiAdvance));
      if (slot->format != FT_GLYPH_FORMAT_OUTLINE) continue;
      const FT_Outline& outline = slot->outline;
      for (int i = 0; i < outline.n_points; ++i) {
        step = std::gcd(step, std::gcd(static_cast<long>(outline.points[i].x),
                                       static_cast<long>(outline.points[i].y)));
        drawn = true;
      }
    }
    return drawn && em() >= MIN_GRID && em() <= MAX_GRID && em() < units ? static_cast<int>(em())
                                                                           : 0;
  }

  // The font's line in font units, above and below the baseline: the
  // typographic ascender and descender of its OS/2 table, else the Windows
  // ones, else the horizontal header's.
  void line_of(long& up, long& down) const {
    const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face_, FT_SFNT_OS2));
    if (os2 != nullptr && os2->version != 0xFFFF && os2->sTypoAscender > 0 &&
        os2->sTypoAscender - os2->sTypoDescender > 0) {
      up = os2->sTypoAscender;
      down = -os2->sTypoDescender;
    } else if (os2 != nullptr && os2->version != 0xFFFF && os2->usWinAscent > 0) {
      up = os2->usWinAscent;
      down = os2->usWinDescent;
    } else {
      up = face_->ascender;
      down = -face_->descender;
    }
    if (down < 0) down = 0;
  }

  // FreeType reads the face from these bytes for its life, or from the
  // file at the path.
  std::string bytes_;
  std::string path_;
  FT_Library library_ = nullptr;
  FT_Face face_ = nullptr;
  bool unicode_ = true;
  int width_ = 0;  // bitmap fonts: the widest advance
  int grid_ = 0;   // outline fonts: find_grid()'s
  int em_ = 0;     // outline fonts: the em of the size set, in pixels
  std::vector<unsigned char> bounded_buffer_;  // the bitmap of render_bounded()
};

bool claims_freetype(std::string_view head, std::string_view) {
  static const std::string_view MAGICS[] = {
      std::string_view("\x00\x01\x00\x00", 4), "true", "typ1", "OTTO", "ttcf", "wOFF", "wOF2",
      "\x01" "fcp", "MZ", std::string_view("\x00\x02", 2), std::string_view("\x00\x03", 2),
      "%!", "\x80\x01", std::string_view("\x01\x00\x04", 3), "PFR0",
      std::string_view("\x00\x00\x01\x00", 4)};
  for (std::string_view magic : MAGICS)
    if (head.starts_with(magic)) return true;
  // BDF, after a byte-order mark or blank lines a writer may have put first.
  std::size_t at = head.starts_with("\xEF\xBB\xBF") ? 3 : 0;
  at = head.find_first_not_of(" \t\r\n", at);
  return at != std::string_view::npos && head.substr(at).starts_with("STARTFONT");
}

std::unique_ptr<Source> open_freetype_input(Input& input, int face, Status& error) {
  // A file FreeType reads as it needs; bytes in memory it keeps.
  std::unique_ptr<FreetypeSource> source;
  if (input.file != nullptr) {
    close_file(std::exchange(input.file, nullptr));
    source = std::make_unique<FreetypeSource>("", input.path);
  } else {
    source = std::make_unique<FreetypeSource>(std::move(input.bytes), "");
  }
  if (!source->open(face, error)) return nullptr;
  return source;
}

}  // namespace

/// The formats FreeType reads, told by their magic numbers: TrueType and
/// OpenType (also collections and WOFF), BDF, PCF, Windows FNT and FON,
/// Type 1 and CFF, PFR and Mac resource fonts, never compressed: a gzipped
/// one is inflated beneath the table (readers.cpp). A file is given to
/// FreeType by its path, bytes in memory as they are.
extern const InputReader FREETYPE_READER{"FreeType",
                                         "BDF, PCF, TrueType, OpenType, Windows FNT or FON",
                                         false, claims_freetype, open_freetype_input};
