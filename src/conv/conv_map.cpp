// The map of a font or a pair: its codes read through the same input as a
// conversion's, their characters by code page 932.
#include "conv/conv_map.h"

#include <algorithm>
#include <memory>

#include "conv/model/conv_codes.h"
#include "conv/input/source.h"
#include "font.h"
#include "text/lookalikes.h"

namespace {

[[maybe_unused]] const char HEADER_KEYWORD[] = "$Header: src/conv/conv_map.cpp 1.1 $";
[[maybe_unused]] const char REVISION_KEYWORD[] = "$Revision: 1.1 $";

// Sets `blank` to whether the glyph of each code of `codes` (a
// single-byte font's, 00-FF) sets no dot: a code the font does not draw.
bool read_blank_codes(Source& source, const std::string& path,
                      const std::vector<std::uint32_t>& codes, std::vector<bool>& blank,
                      std::string& error) {
  blank.assign(0x100, false);
  for (std::uint32_t code : codes) {
    SourceGlyph glyph;
    bool found = false;
    Status status;
    if (!source.glyph(code, glyph, found, status)) {
      error = status.report(path);
      return false;
    }
    blank[code] = !found || std::none_of(glyph.dots.begin(), glyph.dots.end(),
                                         [](std::uint8_t dot) { return dot != 0; });
  }
  return true;
}

// The codes of the FONTX2 font at `path`, which must be of `type` unless it
// is -1, its name and type, and for a single-byte font which of its codes'
// glyphs are blank (`blank`, empty for a double-byte font).
bool read_font_codes(const std::string& path, int type, std::vector<std::uint32_t>& codes,
                     std::vector<bool>& blank, MapFont& font, std::string& error) {
  Status status;
  std::unique_ptr<Source> source = open_source(path, 0, status);
  if (source == nullptr) {
    error = status.report(path);
    return false;
  }
  SourceInfo info = source->info();
  if (!info.sjis_as_stored) {
    error = path + ": not a FONTX2 font: a map is made of the FONTX2 font it is for";
    return false;
  }
  if (type == FONT_TYPE_SINGLE && info.stored_type != FONT_TYPE_SINGLE) {
    error = path + ": the half-width font of a pair is a single-byte font";
    return false;
  }
  if (type == FONT_TYPE_DOUBLE && info.stored_type != FONT_TYPE_DOUBLE) {
    error = path + ": the full-width font of a pair is a double-byte font";
    return false;
  }
  codes = source->codes();
  font.name = info.family;
  font.double_byte = info.stored_type == FONT_TYPE_DOUBLE;
  blank.clear();
  return font.double_byte || read_blank_codes(*source, path, codes, blank, error);
}

// The entries of the codes of both fonts (in a pair, the half-width font's
// are those below 100), each code of a character once, by code point and
// then code; the codes left out counted in `map`. A single-byte code whose
// glyph is blank, but the space's, is left out unless `keep_blank`.
std::vector<MapEntry> code_entries(const std::vector<std::uint32_t>& half_codes,
                                   const std::vector<bool>& blank,
                                   const std::vector<std::uint32_t>& full_codes, bool keep_blank,
                                   ConvMap& map) {
  std::vector<MapEntry> all;
  for (const std::vector<std::uint32_t>* codes : {&half_codes, &full_codes}) {
    for (std::uint32_t code : *codes) {
      std::uint32_t code_point = 0;
      // In a pair, the half-width font has the single-byte codes.
      if ((codes == &full_codes && code < 0x100) ||
          !get_cp932_char(static_cast<std::uint16_t>(code), code_point)) {
        ++map.no_character;
        continue;
      }
      if (codes == &half_codes && code != 0x20 && code < blank.size() && blank[code]) {
        ++map.blank;
        if (!keep_blank) continue;
      }
      all.push_back({code_point, static_cast<std::uint16_t>(code)});
    }
  }
  std::sort(all.begin(), all.end(), [](const MapEntry& a, const MapEntry& b) {
    return a.code_point != b.code_point ? a.code_point < b.code_point : a.code < b.code;
  });
  return all;
}

}  // namespace

bool make_conv_map(const std::string& path, const std::string& full, bool keep_blank,
                   ConvMap& map, std::string& error) {
  const bool pair = !full.empty();
  std::vector<std::uint32_t> half_codes, full_codes;
  std::vector<bool> blank, full_blank;
  map.fonts.assign(pair ? 2 : 1, MapFont{});
  map.keep_blank = keep_blank;
  if (!read_font_codes(path, pair ? FONT_TYPE_SINGLE : -1, half_codes, blank, map.fonts[0],
                       error))
    return false;
  if (pair &&
      !read_font_codes(full, FONT_TYPE_DOUBLE, full_codes, full_blank, map.fonts[1], error))
    return false;
  // Every code with its character, the lowest code of a character first.
  const std::vector<MapEntry> all = code_entries(half_codes, blank, full_codes, keep_blank, map);
  map.entries.clear();
  for (const MapEntry& entry : all) {
    if (!map.entries.empty() && map.entries.back().code_point == entry.code_point) {
      ++map.mapped_already;
      continue;
    }
    map.entries.push_back(entry);
  }
  // The JIS side of a look-alike at the code of code page 932's, where the
  // fonts have no code of its own for it.
  auto held = [&](std::uint32_t code_point) {
    return std::binary_search(
        map.entries.begin(), map.entries.end(), MapEntry{code_point, 0},
        [](const MapEntry& a, const MapEntry& b) { return a.code_point < b.code_point; });
  };
  std::vector<MapEntry> lookalikes;
  for (const MapEntry& entry : map.entries) {
    std::uint32_t jis = 0;
    if (get_jis_lookalike(entry.code_point, jis) && !held(jis))
      lookalikes.push_back({jis, entry.code});
  }
  map.entries.insert(map.entries.end(), lookalikes.begin(), lookalikes.end());
  std::sort(map.entries.begin(), map.entries.end(),
            [](const MapEntry& a, const MapEntry& b) { return a.code_point < b.code_point; });
  return true;
}
