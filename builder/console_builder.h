// Console fonts for the tests and the fuzz corpus, written without the
// tool's own code: PC Screen Fonts, version 1 or 2, with or without their
// Unicode table, and lines of GNU Unifont's .hex text.
//
//   PSF1: 36 04, mode (01: 512 glyphs, else 256; 02: a table follows),
//         charsize (the height; 8 dots wide), the glyphs, then each
//         glyph's code points as 16-bit little-endian values, FFFE
//         starting sequences, FFFF ending the glyph's list.
//   PSF2: 72 B5 4A 86, then 32-bit little-endian version (0), headersize
//         (32), flags (1: a table follows), length (glyphs), charsize,
//         height, width; the glyphs, rows padded to whole bytes; then each
//         glyph's characters in UTF-8, FE starting sequences, FF ending.
#ifndef VINDREL_BUILDER_CONSOLE_BUILDER_H_
#define VINDREL_BUILDER_CONSOLE_BUILDER_H_

#include <cstdint>
#include <string>
#include <vector>

#include "font_builder.h"

namespace builder {

inline constexpr char CONSOLE_BUILDER_H_HEADER_KEYWORD[] =
    "$Header: builder/console_builder.h 1.1 $";
inline constexpr char CONSOLE_BUILDER_H_REVISION_KEYWORD[] = "$Revision: 1.1 $";

/// In a glyph's list of characters: what follows is a sequence.
inline constexpr std::uint32_t PSF_SEQUENCE = 0xFFFE;

struct Psf {
  int version = 2;
  int width = 8, height = 16;  // version 1: 8 wide
  int glyphs = 256;            // version 1: 256 or 512
  bool table = false;
  // With a table: each glyph's characters, as many lists as glyphs (a list
  // missing is empty); PSF_SEQUENCE starts a sequence.
  std::vector<std::vector<std::uint32_t>> chars;
};

inline void put_psf_le(std::string& out, std::uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out += static_cast<char>(value >> (8 * i) & 0xFF);
}

inline void put_psf_utf8(std::string& out, std::uint32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | c >> 6);
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | c >> 12);
    out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | c >> 18);
    out += static_cast<char>(0x80 | (c >> 12 & 0x3F));
    out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

/// Bytes of one glyph of `psf`.
inline std::size_t psf_glyph_size(const Psf& psf) {
  return static_cast<std::size_t>((psf.width + 7) / 8) * psf.height;
}

/// The whole file; glyph i is `glyph(i)`, psf_glyph_size() bytes.
inline std::string psf_bytes(const Psf& psf, const Glyph& glyph) {
  std::string out;
  if (psf.version == 1) {
    out += "\x36\x04";
    out += static_cast<char>((psf.glyphs == 512 ? 0x01 : 0) | (psf.table ? 0x02 : 0));
    out += static_cast<char>(psf.height);
  } else {
    out += "\x72\xB5\x4A\x86";
    for (std::uint32_t field :
         {0u, 32u, psf.table ? 1u : 0u, static_cast<std::uint32_t>(psf.glyphs),
          static_cast<std::uint32_t>(psf_glyph_size(psf)), static_cast<std::uint32_t>(psf.height),
          static_cast<std::uint32_t>(psf.width)})
      put_psf_le(out, field, 4);
  }
  for (int i = 0; i < psf.glyphs; ++i) out += glyph(static_cast<std::uint16_t>(i));
  if (!psf.table) return out;
  for (int i = 0; i < psf.glyphs; ++i) {
    if (static_cast<std::size_t>(i) < psf.chars.size())
      for (std::uint32_t c : psf.chars[i]) {
        if (psf.version == 1)
          put_psf_le(out, c, 2);
        else if (c == PSF_SEQUENCE)
          out += '\xFE';
        else
          put_psf_utf8(out, c);
      }
    if (psf.version == 1)
      put_psf_le(out, 0xFFFF, 2);
    else
      out += '\xFF';
  }
  return out;
}

/// A line of .hex text: `code` in at least 4 digits, ':', the bytes in
/// upper-case hexadecimal digits, '\n'.
inline std::string hex_line(std::uint32_t code, const std::string& bytes) {
  static const char DIGITS[] = "0123456789ABCDEF";
  std::string out;
  for (int shift = code > 0xFFFFF ? 20 : code > 0xFFFF ? 16 : 12; shift >= 0; shift -= 4)
    out += DIGITS[code >> shift & 0xF];
  out += ':';
  for (char byte : bytes) {
    out += DIGITS[static_cast<unsigned char>(byte) >> 4];
    out += DIGITS[static_cast<unsigned char>(byte) & 0xF];
  }
  return out + "\n";
}

}  // namespace builder

#endif  // VINDREL_BUILDER_CONSOLE_BUILDER_H_
