// Which codes the glyphs of yaff text get: code labels as they stand, a
// character by the encoding, and two glyphs of one code refused.
#include "conv/input/yaff_codes.h"

#include <algorithm>
#include <cstdio>
#include <map>

#include "conv/model/conv_codes.h"

namespace {

[[maybe_unused]] const char HEADER_KEYWORD[] = "$Header: src/conv/input/yaff_codes.cpp 1.1 $";
[[maybe_unused]] const char REVISION_KEYWORD[] = "$Revision: 1.1 $";

// The lowest code of each character in the encoding, for glyphs of
// character labels only in a text of codes; empty where none needs it.
std::map<std::uint32_t, std::uint32_t> codes_for_chars(const YaffFont& font, bool code_labels) {
  std::map<std::uint32_t, std::uint32_t> codes;
  const YaffProperties& properties = font.properties;
  if (!code_labels || std::none_of(font.glyphs.begin(), font.glyphs.end(), [](const YaffGlyph& g) {
        return g.code_count == 0 && g.char_count != 0;
      }))
    return codes;
  if (properties.encoding == TextEncoding::SJIS) {
    for (bool double_byte : {false, true})
      if (!double_byte || properties.stated_type != FONT_TYPE_SINGLE)
        for (const CodeChar& c : get_cp932_table(double_byte)) codes.emplace(c.code_point, c.code);
  } else if (properties.encoding == TextEncoding::CHARSET) {
    const bool jis = properties.charset.kind == CharsetKind::JIS_X0208 ||
                     properties.charset.kind == CharsetKind::JIS_X0213;
    const std::uint32_t last = jis ? 0x7E7E : 0xFF;
    for (std::uint32_t code = jis ? 0x2121 : 0; code <= last; ++code) {
      std::uint32_t code_point = 0;
      if (get_charset_char(properties.charset, code, code_point)) codes.emplace(code_point, code);
    }
  }
  return codes;
}

// The codes of glyph `g`: of its code labels in a text that has any, else
// of its characters, by the encoding among code labels.
std::vector<std::uint32_t> codes_of(const YaffFont& font, const YaffGlyph& g, bool code_labels,
                                    TextEncoding encoding,
                                    const std::map<std::uint32_t, std::uint32_t>& char_codes) {
  const std::span<const std::uint32_t> labels =
      code_labels ? get_glyph_codes(font, g) : get_glyph_chars(font, g);
  std::vector<std::uint32_t> codes(labels.begin(), labels.end());
  if (code_labels && codes.empty())
    for (std::uint32_t c : get_glyph_chars(font, g)) {
      if (encoding == TextEncoding::UNICODE) codes.push_back(c);
      auto found = char_codes.find(c);
      if (found != char_codes.end()) codes.push_back(found->second);
    }
  return codes;
}

// A code as its labels write it, for a report.
std::string code_text(std::uint32_t code, bool code_labels, TextEncoding encoding) {
  char text[24];
  if (!code_labels)
    std::snprintf(text, sizeof text, "u+%04x", code);
  else if (code <= 0xFF || encoding == TextEncoding::UNICODE)
    std::snprintf(text, sizeof text, code <= 0xFF ? "0x%02x" : "0x%04x", code);
  else
    std::snprintf(text, sizeof text, "0x%02x, 0x%02x", code >> 8, code & 0xFF);
  return text;
}

// Sorts `entries` by code and keeps each code once. A code given twice by
// one glyph is one; by two glyphs, an error at the first line where a code
// comes again, set in `again` and `first` (line 0 when none).
void keep_each_code_once(std::vector<YaffEntry>& entries, YaffEntry& again, YaffEntry& first) {
  std::stable_sort(entries.begin(), entries.end(),
                   [](const YaffEntry& a, const YaffEntry& b) { return a.code < b.code; });
  std::size_t kept = 0;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    if (kept > 0 && entries[kept - 1].code == entries[i].code) {
      bool other_glyph = entries[kept - 1].line != entries[i].line;
      if (other_glyph && (again.line == 0 || entries[i].line < again.line)) {
        again = entries[i];
        first = entries[kept - 1];
      }
      continue;
    }
    entries[kept++] = entries[i];
  }
  entries.resize(kept);
}

}  // namespace

bool give_yaff_codes(const YaffFont& font, YaffCodes& codes, Status& error) {
  const TextEncoding encoding = font.properties.encoding;
  codes.code_labels = std::any_of(font.glyphs.begin(), font.glyphs.end(),
                                  [](const YaffGlyph& g) { return g.code_count != 0; });
  const std::map<std::uint32_t, std::uint32_t> char_codes =
      codes_for_chars(font, codes.code_labels);
  int left_out = 0;
  const YaffGlyph* first_left_out = nullptr;
  for (std::size_t i = 0; i < font.glyphs.size(); ++i) {
    const YaffGlyph& g = font.glyphs[i];
    std::vector<std::uint32_t> glyph_codes = codes_of(font, g, codes.code_labels, encoding, char_codes);
    if (glyph_codes.empty() && left_out++ == 0) first_left_out = &g;
    for (std::uint32_t code : glyph_codes) codes.entries.push_back({code, i, g.line});
  }
  YaffEntry again, first;
  keep_each_code_once(codes.entries, again, first);
  if (again.line != 0)
    return fail_at(again.line,
                   "a second glyph for " + code_text(again.code, codes.code_labels, encoding) +
                       " (the first at line " + std::to_string(first.line) + ")",
                   error);
  if (left_out > 0)
    codes.warning = Status::format_error(
        "glyph " + get_glyph_name(font, *first_left_out) +
            (left_out > 1 ? " and " + std::to_string(left_out - 1) + " more have" : " has") +
            " no code: left out",
        first_left_out->line);
  return true;
}
