// A converted font as yaff text. The layout written, which the yaff reader
// (input/yaff_grammar.h) describes in full and reads back:
//
//   yaff: 1.0
//   name: GOTHIC
//   cell-size: 16x16
//   spacing: character-cell
//   encoding: windows-932              (unicode; none for raw codes)
//   fontx2.type: double
//   fontx2.areas: 8140-817E 8180-81FC 8240-827E ...   (double-byte: every
//                                       area on one line, in the font's order)
//
//   # あ                               (the character, where printable)
//   0x82, 0xa0:                        (one byte for a code below 100, one
//   u+3042:                             number for a Unicode code; the
//       ................                character's label where the
//       ..@.............                encoding names one)
//
// A name that is not plain ASCII without spaces at its ends is written as
// best it reads in `name` and exactly, in hex bytes, in `fontx2.name`.
#include "conv/output/yaff_writer.h"

#include <algorithm>
#include <string>

#include "conv/model/conv_codes.h"
#include "conv/output/output.h"
#include "conv/output/writers.h"
#include "font.h"
#include "text/text_codes.h"

namespace {

[[maybe_unused]] const char HEADER_KEYWORD[] = "$Header: src/conv/output/yaff_writer.cpp 1.1 $";
[[maybe_unused]] const char REVISION_KEYWORD[] = "$Revision: 1.1 $";

const char INDENT[] = "    ";

// Whether a character reads well on its own in a comment: no control,
// space, format or combining character, no surrogate or private-use one.
bool is_printable(std::uint32_t c) {
  const std::uint32_t hidden[][2] = {
      {0x0000, 0x0020}, {0x007F, 0x00A0}, {0x00AD, 0x00AD},
      {0x0300, 0x036F}, {0x2000, 0x200F}, {0x2028, 0x202F}, {0x205F, 0x206F},
      {0x3000, 0x3000}, {0x3099, 0x309A}, {0xD800, 0xF8FF}, {0xFE00, 0xFE0F},
      {0xFEFF, 0xFEFF}, {0xFFF0, 0xFFFF},
  };
  for (const auto& range : hidden)
    if (range[0] <= c && c <= range[1]) return false;
  return c <= 0x10FFFF;
}

// The name as text: printable ASCII as it stands, Shift-JIS characters as
// code page 932 reads them, any other byte (a control, a NUL inside) '?';
// spaces at its ends trimmed.
std::string readable_name(const std::string& name) {
  std::string out;
  for (std::size_t i = 0; i < name.size(); ++i) {
    auto byte = static_cast<unsigned char>(name[i]);
    auto pair = static_cast<std::uint16_t>(
        byte << 8 | (i + 1 < name.size() ? static_cast<unsigned char>(name[i + 1]) : 0));
    std::uint32_t c = 0;
    if (byte >= 0x20 && byte < 0x7F) {
      out += static_cast<char>(byte);
    } else if (byte < 0x80) {  // a control, a NUL too
      out += '?';
    } else if (i + 1 < name.size() && get_cp932_char(pair, c)) {
      put_utf8(out, c);
      ++i;
    } else if (byte > 0x7F && get_cp932_char(byte, c)) {
      put_utf8(out, c);
    } else {
      out += '?';
    }
  }
  std::size_t first = out.find_first_not_of(' '), last = out.find_last_not_of(' ');
  return first == std::string::npos ? "" : out.substr(first, last - first + 1);
}

// Whether a name reads back as it stands: ASCII, no spaces at its ends, not
// in the quotes a reader takes off.
bool is_plain(const std::string& name) {
  if (name.empty() || name.front() == ' ' || name.back() == ' ') return false;
  if (name.size() >= 2 && name.front() == '"' && name.back() == '"') return false;
  return std::all_of(name.begin(), name.end(), [](char c) { return c >= 0x20 && c < 0x7F; });
}

std::string properties(const ConvFont& font, Encoding encoding) {
  // The name's 8 bytes, less the NULs that pad it: a NUL inside is a byte
  // of it, which only fontx2.name carries.
  std::string name(font.header.font_name, 8);
  while (!name.empty() && name.back() == '\0') name.pop_back();
  std::string out = "yaff: 1.0\n";
  if (is_plain(name)) {
    out += "name: " + name + "\n";
  } else if (!name.empty()) {
    std::string readable = readable_name(name);
    if (!readable.empty()) out += "name: " + readable + "\n";
  }
  out += "cell-size: " + std::to_string(font.header.x_size) + "x" +
         std::to_string(font.header.y_size) + "\n";
  out += "spacing: character-cell\n";
  if (encoding == Encoding::SJIS) out += "encoding: windows-932\n";
  if (encoding == Encoding::UNICODE) out += "encoding: unicode\n";
  if (!name.empty() && !is_plain(name)) {
    out += "fontx2.name:";
    for (char c : name) {
      char byte[8];
      std::snprintf(byte, sizeof byte, " %02X", static_cast<unsigned char>(c));
      out += byte;
    }
    out += "\n";
  }
  const bool double_byte = font.header.font_type == FONT_TYPE_DOUBLE;
  out += std::string("fontx2.type: ") + (double_byte ? "double" : "single") + "\n";
  if (double_byte && !font.areas.empty()) {
    out += "fontx2.areas:";
    for (const CodeRange& range : font.areas) {
      char area[16];
      std::snprintf(area, sizeof area, " %04X-%04X", range.start_code, range.end_code);
      out += area;
    }
    out += "\n";
  }
  return out;
}

// The labels of a code: the code, then the character the encoding names,
// which a comment before them shows where it is printable.
std::string labels(std::uint32_t code, Encoding encoding) {
  char text[32];
  if (code <= 0xFF)
    std::snprintf(text, sizeof text, "0x%02x:\n", code);
  else if (encoding == Encoding::UNICODE)
    std::snprintf(text, sizeof text, "0x%04x:\n", code);
  else
    std::snprintf(text, sizeof text, "0x%02x, 0x%02x:\n", code >> 8, code & 0xFF);
  std::string out = text;
  std::uint32_t c = code;
  bool named = encoding == Encoding::UNICODE
                   ? !(code >= 0xD800 && code <= 0xDFFF)
                   : encoding == Encoding::SJIS && code <= 0xFFFF &&
                         get_cp932_char(static_cast<std::uint16_t>(code), c);
  if (!named) return out;
  std::snprintf(text, sizeof text, "u+%04x:\n", c);
  out += text;
  if (!is_printable(c)) return out;
  std::string shown = "# ";
  put_utf8(shown, c);
  return shown + "\n" + out;
}

}  // namespace

bool wrt_conv_yaff(std::FILE* file, const ConvFont& font, Encoding encoding) {
  std::string out = properties(font, encoding);
  std::vector<std::uint32_t> codes = get_fontx2_codes(font);
  std::sort(codes.begin(), codes.end());
  codes.erase(std::unique(codes.begin(), codes.end()), codes.end());
  const int width = font.header.x_size, height = font.header.y_size;
  const int row_bytes = row_bytes_of(font.header.x_size);
  const std::vector<unsigned char> blank(font.header.glyph_size, 0);
  for (std::uint32_t code : codes) {
    const unsigned char* glyph = get_conv_glyph(font, code);
    if (glyph == nullptr) glyph = blank.data();
    out += "\n" + labels(code, encoding);
    for (int y = 0; y < height; ++y) {
      out += INDENT;
      for (int x = 0; x < width; ++x) out += get_glyph_dot(glyph, row_bytes, x, y) ? '@' : '.';
      out += '\n';
    }
    if (out.size() >= (1 << 16)) {
      if (!put_text(file, out)) return false;
      out.clear();
    }
  }
  return put_text(file, out);
}

namespace {

bool put_yaff(const OutputJob& job, long long& written, std::string& error) {
  return put_conv_output(
      job.output, [&](std::FILE* f) { return wrt_conv_yaff(f, *job.font, job.plan->encoding); },
      written, error);
}

}  // namespace

// Keeps a FONTX2 input's areas.
extern const Writer YAFF_WRITER{"yaff", "yaff text to edit (OUTPUT.yaff)", {".yaff"}, false,
                                {Encoding::SJIS, false, false, true}, true, false, {}, put_yaff};
