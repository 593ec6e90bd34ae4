// A yaff input as a Source: a font of the text read by its grammar
// (yaff_grammar.h), its glyphs given their codes (yaff_codes.h), each glyph
// given as it stands by its metrics, and what the font says of itself; and
// the row of the readers' table that claims yaff text.
#include "conv/input/yaff_reader.h"

#include <algorithm>
#include <cstdio>
#include <utility>

#include "conv/input/readers.h"
#include "conv/input/yaff_codes.h"
#include "conv/input/yaff_grammar.h"
#include "conv/input/yaff_lexer.h"
#include "platform/files.h"
#include "text/ascii.h"

namespace {

[[maybe_unused]] const char HEADER_KEYWORD[] = "$Header: src/conv/input/yaff_reader.cpp 1.1 $";
[[maybe_unused]] const char REVISION_KEYWORD[] = "$Revision: 1.1 $";

class YaffSource : public Source {
 public:
  bool read(YaffLines& lines, int face, Status& error) {
    if (!read_yaff_lines(lines, face, font_, error)) {
      if (error.ok()) error = Status::unsupported(no_such_face(face, font_.faces));
      return false;
    }
    if (!give_yaff_codes(font_, codes_, error)) return false;
    set_info(face);
    return true;
  }

  SourceInfo info() const override { return info_; }

  std::vector<std::uint32_t> codes() override {
    std::vector<std::uint32_t> codes;
    codes.reserve(codes_.entries.size());
    for (const YaffEntry& e : codes_.entries) codes.push_back(e.code);
    return codes;
  }

  bool set_size(int, int, int& ascent, int& descent, Status&) override {
    ascent = font_.ascent;  // the text's own line, whatever the cell
    descent = font_.descent;
    return true;
  }

  int advance(std::uint32_t code) override {
    const YaffEntry* entry = find(code);
    return entry != nullptr ? font_.glyphs[entry->glyph].advance : 0;
  }

  bool glyph(std::uint32_t code, SourceGlyph& glyph, bool& found, Status&) override {
    const YaffEntry* entry = find(code);
    found = entry != nullptr;
    if (!found) return true;
    const YaffGlyph& g = font_.glyphs[entry->glyph];
    glyph.width = g.width;
    glyph.rows = g.height;
    glyph.left = g.left;
    glyph.top = g.shift + g.height;
    glyph.advance = g.advance;
    glyph.dots.assign(static_cast<std::size_t>(g.width) * g.height, 0);
    for (int y = 0; y < g.height; ++y)
      for (int x = 0; x < g.width; ++x)
        glyph.dots[static_cast<std::size_t>(y) * g.width + x] = get_yaff_dot(font_, g, x, y);
    return true;
  }

 private:
  const YaffEntry* find(std::uint32_t code) const {
    const std::vector<YaffEntry>& entries = codes_.entries;
    auto at = std::lower_bound(entries.begin(), entries.end(), code,
                               [](const YaffEntry& e, std::uint32_t c) { return e.code < c; });
    return at != entries.end() && at->code == code ? &*at : nullptr;
  }

  void set_info(int face) {
    const YaffProperties& properties = font_.properties;
    const bool code_labels = codes_.code_labels;
    info_.areas_stand = true;
    info_.width = font_.width;
    info_.height = font_.height;
    // A FONTX2 name holds 8 bytes: a name of the text's, cut where a
    // character ends.
    info_.family = properties.has_fontx2_name ? properties.fontx2_name
                                              : std::string(cut_at_char(properties.family, 8));
    // Code labels are a FONTX2 font's codes, but in Unicode or a charset.
    const TextEncoding encoding = properties.encoding;
    info_.sjis_as_stored = code_labels && (encoding == TextEncoding::NONE ||
                                           encoding == TextEncoding::SJIS);
    info_.cell_stands = info_.sjis_as_stored;
    info_.unicode = !code_labels || encoding == TextEncoding::UNICODE;
    if (code_labels && encoding == TextEncoding::CHARSET) {
      info_.charset_registry = properties.charset_registry;
      info_.charset_encoding = properties.charset_encoding;
    }
    if (code_labels && encoding == TextEncoding::NAMED) info_.charset_name = properties.encoding_name;
    // In a charset of bytes, or one of a name known nowhere, a glyph's
    // character labels place it, its code labels by the charset where it
    // has none.
    if (code_labels && (encoding == TextEncoding::NAMED ||
                        (encoding == TextEncoding::CHARSET &&
                         properties.charset.kind == CharsetKind::CONVERTER)))
      list_characters();
    info_.more_warnings = font_.warnings;
    info_.stored_type = properties.stated_type >= 0 ? properties.stated_type
                        : !codes_.entries.empty() && codes_.entries.back().code > 0xFF
                            ? FONT_TYPE_DOUBLE
                            : FONT_TYPE_SINGLE;
    if (code_labels) info_.areas = properties.areas;  // else they would be codes of no label
    std::string faces;
    if (face == 0 && font_.faces > 1)
      faces = "the text holds " + std::to_string(font_.faces) +
              " fonts, apart by lines '---': read the first (give --face " +
              (font_.faces == 2 ? "1 for the second)"
                                : face_numbers(1, font_.faces) +
                                      (font_.faces - 1 > MAX_FACE ? "," : "") + " for another)");
    if (codes_.warning.ok())
      info_.warning = faces.empty() ? Status() : Status::format_error(faces);
    else
      info_.warning = Status::format_error(
          codes_.warning.message() + (faces.empty() ? "" : "; " + faces), codes_.warning.line());
  }

  // Sets the characters of the font's codes: each glyph's character
  // labels, else its code's in the charset the encoding names.
  void list_characters() {
    const YaffProperties& properties = font_.properties;
    for (const YaffEntry& e : codes_.entries) {
      const std::span<const std::uint32_t> chars = get_glyph_chars(font_, font_.glyphs[e.glyph]);
      for (std::uint32_t c : chars) info_.characters.push_back({e.code, c});
      std::uint32_t code_point = 0;
      if (chars.empty() && properties.encoding == TextEncoding::CHARSET &&
          get_charset_char(properties.charset, e.code, code_point))
        info_.characters.push_back({e.code, code_point});
    }
  }

  YaffFont font_;
  YaffCodes codes_;
  SourceInfo info_;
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

std::unique_ptr<Source> open_yaff_face(std::string_view text, int face, Status& error) {
  YaffLines lines(text);
  auto source = std::make_unique<YaffSource>();
  if (!source->read(lines, face, error)) return nullptr;
  return source;
}

std::unique_ptr<Source> open_yaff_source(std::string_view text, Status& error) {
  return open_yaff_face(text, 0, error);
}

namespace {

bool claims_yaff(std::string_view head, std::string_view name) {
  return has_yaff_signature(head) || ends_with_ignoring_case(name, ".yaff");
}

std::unique_ptr<Source> open_yaff_input(Input& input, int face, Status& error) {
  // A file is read a block at a time, each line checked as it comes.
  if (input.file == nullptr) return open_yaff_face(input.bytes, face, error);
  std::FILE* file = std::exchange(input.file, nullptr);
  std::unique_ptr<YaffSource> source;
  if (std::fseek(file, 0, SEEK_SET) != 0) {
    error = Status::read_error(last_system_error());
  } else {
    YaffLines lines(file);
    source = std::make_unique<YaffSource>();
    if (!source->read(lines, face, error)) source.reset();
  }
  close_file(file);
  return source;
}

}  // namespace

/// yaff text: the property "yaff" (its key in any case) on the first line
/// that is neither a comment nor blank, after a byte-order mark; else a
/// name ending in .yaff, in any case. One face.
extern const InputReader YAFF_READER{"yaff text", "yaff", false, claims_yaff, open_yaff_input};
