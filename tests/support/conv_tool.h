// Running vindrel-conv, and the Debian fonts its tests read (.ci/run
// installs them; the tests that need one say so and skip without it).
#ifndef VINDREL_TESTS_CONV_TOOL_H_
#define VINDREL_TESTS_CONV_TOOL_H_

#include <algorithm>
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include <zlib.h>

#include "run_tool.h"

namespace conv_tool {

using run_tool::fs::path;

// fonts-spleen, fonts-ipafont-gothic and fonts-misaki.
inline const char SPLEEN_PCF[] = "/usr/share/fonts/X11/misc/spleen-8x16.pcf.gz";
inline const char IPA_GOTHIC[] = "/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf";
inline const char MISAKI[] = "/usr/share/fonts/truetype/misaki/misaki_gothic.ttf";
// X11's fonts of other charsets, of xfonts-base (k14, jiskan16, 7x14 and
// 8x16 katakana, 7x14 Latin-2, 6x13 KOI8-R) and xfonts-intl-japanese.
inline const char K14[] = "/usr/share/fonts/X11/misc/k14.pcf.gz";            // JISX0208.1983
inline const char JISKAN16[] = "/usr/share/fonts/X11/misc/jiskan16.pcf.gz";  // JISX0208.1983
inline const char J90_16[] = "/usr/share/fonts/X11/misc/j90-16.pcf.gz";      // JISX0208.1990
inline const char J78_16[] = "/usr/share/fonts/X11/misc/j78-16.pcf.gz";      // JISC6226.1978
inline const char JKSP16[] = "/usr/share/fonts/X11/misc/jksp16.pcf.gz";      // JISX0212.1990
inline const char KANA_7X14[] = "/usr/share/fonts/X11/misc/7x14-JISX0201.1976-0.pcf.gz";
inline const char KANA_8X16[] = "/usr/share/fonts/X11/misc/8x16rk.pcf.gz";   // JISX0201.1976
inline const char KANA_A18[] = "/usr/share/fonts/X11/misc/a18rk.pcf.gz";     // JISX0201.1976
inline const char LATIN2_7X14[] = "/usr/share/fonts/X11/misc/7x14-ISO8859-2.pcf.gz";
inline const char KOI8R_6X13[] = "/usr/share/fonts/X11/misc/6x13-KOI8-R.pcf.gz";

inline bool have(const char* font) { return run_tool::fs::exists(font); }

// How vindrel-conv is started.
inline run_tool::Launch conv_launch() {
  run_tool::Launch how;
  how.argv0 = "vindrel-conv";
  how.program = VINDREL_CONV_PATH;
  return how;
}

// Runs vindrel-conv in `dir` and waits for it.
inline run_tool::Result conv(const path& dir, const std::vector<std::string>& args) {
  return run_tool::run_in(dir, args, "vindrel-conv", VINDREL_CONV_PATH);
}

// A FONTX2 file read back, apart from the tool's own reader.
struct Fontx {
  std::string name;
  int width = 0, height = 0, type = 0;
  std::vector<run_tool::Area> areas;
  std::map<std::uint16_t, std::vector<std::string>> glyphs;  // rows of '#' and '.'
};

inline Fontx read_fontx(const std::string& bytes) {
  Fontx font;
  EXPECT_GE(bytes.size(), 17u);
  EXPECT_EQ("FONTX2", bytes.substr(0, 6));
  font.name = bytes.substr(6, 8).c_str();
  font.width = static_cast<unsigned char>(bytes[14]);
  font.height = static_cast<unsigned char>(bytes[15]);
  font.type = bytes[16];
  std::size_t row_bytes = static_cast<std::size_t>((font.width - 1) / 8 + 1);
  std::size_t size = row_bytes * static_cast<std::size_t>(font.height), at = 17;
  std::vector<std::uint16_t> codes;
  if (font.type == 0) {
    for (int code = 0; code < 256; ++code) codes.push_back(static_cast<std::uint16_t>(code));
  } else {
    int count = static_cast<unsigned char>(bytes[at++]);
    for (int i = 0; i < count; ++i, at += 4) {
      auto u16 = [&](std::size_t p) {
        return static_cast<std::uint16_t>(static_cast<unsigned char>(bytes[p]) |
                                          static_cast<unsigned char>(bytes[p + 1]) << 8);
      };
      font.areas.emplace_back(u16(at), u16(at + 2));
      for (std::uint32_t code = u16(at); code <= u16(at + 2); ++code)
        codes.push_back(static_cast<std::uint16_t>(code));
    }
  }
  EXPECT_EQ(at + codes.size() * size, bytes.size()) << "size against the table";
  for (std::uint16_t code : codes) {
    std::vector<std::string> rows;
    for (int y = 0; y < font.height; ++y) {
      std::string row;
      for (int x = 0; x < font.width; ++x)
        row += static_cast<unsigned char>(bytes[at + y * row_bytes + x / 8]) & (0x80 >> (x % 8))
                   ? '#'
                   : '.';
      rows.push_back(row);
    }
    font.glyphs[code] = rows;
    at += size;
  }
  return font;
}

// The ink of rows of '#' and '.', cropped to its box; its top-left corner in
// `left` and `top`. Empty for a blank glyph.
inline std::vector<std::string> ink(const std::vector<std::string>& rows, int& left, int& top) {
  int x0 = 1 << 20, x1 = -1, y0 = 1 << 20, y1 = -1;
  for (int y = 0; y < static_cast<int>(rows.size()); ++y)
    for (int x = 0; x < static_cast<int>(rows[y].size()); ++x)
      if (rows[y][x] == '#') {
        x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
      }
  std::vector<std::string> out;
  if (x1 < 0) return out;
  for (int y = y0; y <= y1; ++y) out.push_back(rows[y].substr(x0, x1 - x0 + 1));
  left = x0;
  top = y0;
  return out;
}

// `bytes` gzipped, as gzip(1) writes them.
inline std::string gzip(const std::string& bytes) {
  z_stream z{};
  EXPECT_EQ(Z_OK, deflateInit2(&z, Z_BEST_COMPRESSION, Z_DEFLATED, 16 + MAX_WBITS, 8,
                               Z_DEFAULT_STRATEGY));
  std::string out(deflateBound(&z, bytes.size()) + 64, '\0');
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
  z.avail_in = static_cast<uInt>(bytes.size());
  z.next_out = reinterpret_cast<Bytef*>(out.data());
  z.avail_out = static_cast<uInt>(out.size());
  EXPECT_EQ(Z_STREAM_END, deflate(&z, Z_FINISH));
  out.resize(z.total_out);
  deflateEnd(&z);
  return out;
}

// `bytes`, gzipped, inflated: every member.
inline std::string gunzip(const std::string& bytes) {
  z_stream z{};
  EXPECT_EQ(Z_OK, inflateInit2(&z, 16 + MAX_WBITS));
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
  z.avail_in = static_cast<uInt>(bytes.size());
  std::string out;
  char block[1 << 16];
  int result = Z_OK;
  while (result == Z_OK || (result == Z_STREAM_END && z.avail_in > 0)) {
    if (result == Z_STREAM_END) inflateReset(&z);
    z.next_out = reinterpret_cast<Bytef*>(block);
    z.avail_out = sizeof block;
    result = inflate(&z, Z_NO_FLUSH);
    out.append(block, sizeof block - z.avail_out);
  }
  EXPECT_EQ(Z_STREAM_END, result);
  inflateEnd(&z);
  return out;
}

// `png`'s bytes with a chunk of `type` and `data` before its IEND chunk.
inline std::string with_chunk(const std::string& png, const char* type, const std::string& data) {
  std::string chunk;
  for (int shift = 24; shift >= 0; shift -= 8)
    chunk += static_cast<char>(data.size() >> shift & 0xFF);
  chunk += std::string(type) + data;
  const uLong crc = crc32(0, reinterpret_cast<const Bytef*>(chunk.data() + 4),
                          static_cast<uInt>(chunk.size() - 4));
  for (int shift = 24; shift >= 0; shift -= 8) chunk += static_cast<char>(crc >> shift & 0xFF);
  return png.substr(0, png.size() - 12) + chunk + png.substr(png.size() - 12);
}

// `text` compressed as a zlib stream.
inline std::string zlib_of(const std::string& text) {
  uLongf size = compressBound(static_cast<uLong>(text.size()));
  std::string out(size, '\0');
  EXPECT_EQ(Z_OK, compress2(reinterpret_cast<Bytef*>(out.data()), &size,
                            reinterpret_cast<const Bytef*>(text.data()),
                            static_cast<uLong>(text.size()), 9));
  out.resize(size);
  return out;
}

}  // namespace conv_tool

#endif  // VINDREL_TESTS_CONV_TOOL_H_
