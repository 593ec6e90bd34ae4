// Writing a converted font: FONTX2 through the core library's writers, BDF
// 2.1, and the output file, which is only ever replaced by a complete font.
#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>

#include "conv.h"
#include "platform.h"
#include "replace.h"

namespace {

// Turns a finished ConvFont into output bytes: a FONTX2 file, a BDF 2.1 text, or a C source and
// header pair holding the FONTX2 image as an array. The wrt_conv functions take an open stream and
// report by FontError, without closing it. put_conv_output() chooses that stream, standard output
// or a new file swapped into place, and runs whichever writer it is handed. For the C pair, the
// bytes from fontx2_bytes() and a name from c_symbol_of() go to both writers' common helpers, so
// array, length and declarations agree only if the same font and symbol are given to each.
[[maybe_unused]] const char HEADER_KEYWORD[] = "$Header: src/conv/conv_write.cpp 1.1 $";
[[maybe_unused]] const char REVISION_KEYWORD[] = "$Revision: 1.1 $";

// A short write counts as failure; an empty text succeeds, since 0 of 0 bytes are written. The
// stream may still be buffering, so an error can also surface later, at a flush.
bool put_text(std::FILE* file, const std::string& text) {
  return std::fwrite(text.data(), 1, text.size(), file) == text.size();
}

// The high half of each byte comes first, so the leftmost dots lead as BDF wants: bytes 3C 80 give
// "3C80".
std::string hex_row(const unsigned char* row, int bytes) {
  static const char DIGITS[] = "0123456789ABCDEF";
  std::string out;
  for (int i = 0; i < bytes; ++i) {
    out += DIGITS[row[i] >> 4];
    out += DIGITS[row[i] & 0xF];
  }
  return out + "\n";
}

// A name as the XLFD font name holds it: no '-', '?', '*', ',' or '"'.
std::string xlfd_field(const std::string& text) {
  std::string out;
  // Hyphens part the fields of an XLFD name, and '?' and '*' are its wildcards; one left in would
  // shift or blur the fields after it. "A-B" becomes "A_B".
  for (char c : text) out += std::strchr("-?*,\"", c) != nullptr || c == '\0' ? '_' : c;
  return out;
}

}  // namespace

FontError wrt_conv_fontx2(std::FILE* file, const ConvFont& font) {
  FontError err = wrt_font_header(file, font.header);
  if (err != ERR_NONE) return err;
  if (font.header.font_type == FONT_TYPE_DOUBLE) {
    AreaTable table{};
    // The count is a single byte, so the font must come with at most 255 areas.
    table.area_count = static_cast<std::uint8_t>(font.areas.size());
    for (std::size_t i = 0; i < font.areas.size(); ++i) table.areas[i] = font.areas[i];
    err = wrt_font_table(file, table);
    if (err != ERR_NONE) return err;
  }
  // fwrite() of a zero-sized item returns 0, which would look like a failed write, so a font of no
  // glyphs skips the call.
  if (!font.glyphs.empty() &&
      std::fwrite(font.glyphs.data(), font.glyphs.size(), 1, file) != 1)
    return ERR_WRITE;
  return ERR_NONE;
}

// Adds up the length without building the image: header, glyph data and, for a double-byte font,
// one count byte and the area records. It must stay in step with the layout fontx2_bytes()
// produces.
long long fontx2_size(const ConvFont& font) {
  return FONT_HEADER_SIZE + static_cast<long long>(font.glyphs.size()) +
         (font.header.font_type == FONT_TYPE_DOUBLE
              ? 1 + AREA_RECORD_SIZE * static_cast<long long>(font.areas.size())
              : 0);
}

// Builds in memory the same sequence wrt_conv_fontx2() writes: header, area table if double-byte,
// glyphs. Earlier contents of `bytes` are dropped, and the returned error text is always empty.
std::string fontx2_bytes(const ConvFont& font, std::string& bytes) {
  bytes.clear();
  put_font_header(bytes, font.header);
  if (font.header.font_type == FONT_TYPE_DOUBLE) {
    AreaTable table{};
    table.area_count = static_cast<std::uint8_t>(font.areas.size());
    for (std::size_t i = 0; i < font.areas.size(); ++i) table.areas[i] = font.areas[i];
    put_font_table(bytes, table);
  }
  bytes.append(font.glyphs.begin(), font.glyphs.end());
  return "";
}

FontError wrt_conv_bdf(std::FILE* file, const ConvFont& font) {
  const int width = font.header.x_size, height = font.header.y_size;
  // The cell is split at the baseline: 16 rows with an ascent of 14 leave a descent of 2, so the
  // boxes below get a vertical offset of -2.
  const int descent = height - font.ascent;
  const std::string name = font.header.font_name;
  std::string w = std::to_string(width), h = std::to_string(height);
  std::string out = "STARTFONT 2.1\n";
  // Point size and average width are in tenths. At 72 dots per inch a pixel is a point, so 16 rows
  // give 160.
  out += "FONT -vindrel-" + xlfd_field(name) + "-Medium-R-Normal--" + h + "-" +
         std::to_string(height * 10) + "-72-72-C-" + std::to_string(width * 10) + "-" +
         xlfd_field(font.charset_registry) + "-" + xlfd_field(font.charset_encoding) + "\n";
  out += "SIZE " + h + " 72 72\n";
  out += "FONTBOUNDINGBOX " + w + " " + h + " 0 " + std::to_string(-descent) + "\n";
  // Must equal the number of property lines up to ENDPROPERTIES; adding or dropping one means
  // changing it.
  out += "STARTPROPERTIES 17\n";
  out += "FOUNDRY \"vindrel\"\n";
  out += "FAMILY_NAME \"" + name + "\"\n";
  out += "WEIGHT_NAME \"Medium\"\nSLANT \"R\"\nSETWIDTH_NAME \"Normal\"\nADD_STYLE_NAME \"\"\n";
  out += "PIXEL_SIZE " + h + "\nPOINT_SIZE " + std::to_string(height * 10) + "\n";
  out += "RESOLUTION_X 72\nRESOLUTION_Y 72\nSPACING \"C\"\n";
  out += "AVERAGE_WIDTH " + std::to_string(width * 10) + "\n";
  out += "CHARSET_REGISTRY \"" + font.charset_registry + "\"\n";
  out += "CHARSET_ENCODING \"" + font.charset_encoding + "\"\n";
  out += "FONT_ASCENT " + std::to_string(font.ascent) + "\n";
  out += "FONT_DESCENT " + std::to_string(descent) + "\n";
  out += "DEFAULT_CHAR " + std::to_string(font.bdf_codes.empty() ? 0 : font.bdf_codes[0]) + "\n";
  out += "ENDPROPERTIES\n";
  out += "CHARS " + std::to_string(font.bdf_codes.size()) + "\n";
  if (!put_text(file, out)) return ERR_WRITE;

  const int row_bytes = row_bytes_of(font.header.x_size);
  const std::size_t glyph_size = font.header.glyph_size;
  // The scalable width is in thousandths of the em, here the cell height, rounded to nearest: 6 x
  // 13 gives (6000 + 6) / 13 = 462. The height must not be 0.
  const std::string swidth = std::to_string((width * 1000 + height / 2) / height);
  for (std::size_t i = 0; i < font.bdf_codes.size(); ++i) {
    char start[32];
    std::snprintf(start, sizeof start, "STARTCHAR %04X\n", font.bdf_codes[i]);
    out = start;
    out += "ENCODING " + std::to_string(font.bdf_codes[i]) + "\n";
    out += "SWIDTH " + swidth + " 0\nDWIDTH " + w + " 0\n";
    out += "BBX " + w + " " + h + " 0 " + std::to_string(-descent) + "\nBITMAP\n";
    // Glyph i belongs to bdf_codes[i], so codes and glyph data must be in the same order, each
    // glyph taking glyph_size bytes.
    const unsigned char* glyph = font.glyphs.data() + i * glyph_size;
    for (int y = 0; y < height; ++y) out += hex_row(glyph + y * row_bytes, row_bytes);
    out += "ENDCHAR\n";
    if (!put_text(file, out)) return ERR_WRITE;
  }
  return put_text(file, "ENDFONT\n") ? ERR_NONE : ERR_WRITE;
}

std::string put_conv_output(const std::string& path,
                            const std::function<FontError(std::FILE*)>& write, long long& bytes) {
  if (path == "-") {
    // Without this, a platform that translates line ends would alter 0A bytes within the font.
    set_binary_mode(stdout);
    // The flush brings out errors that buffering hid from the writer.
    if (write(stdout) != ERR_NONE || std::fflush(stdout) != 0)
      return "standard output: write error";
    bytes = -1;  // a pipe has no size to ask for
    return "";
  }

  // The output is written beside its place under a name of this run's own,
  // then renamed over it in one step; a link is followed to its file.
  std::string target = resolve_links(path.c_str());
  std::FILE* old = open_font(target.c_str());
  std::string error;
  // The size is taken while the new stream is still open; a failed ftell() gives -1 and counts as
  // a failed write. `old` may be null, and is closed only after the replacement.
  bool done = replace_with_new_file(
      target, "~vindrel-conv", old,
      [&](std::FILE* file) { return write(file) == ERR_NONE && (bytes = std::ftell(file)) >= 0; },
      &error);
  if (old != nullptr) close_file(old);
  return done ? "" : path + ": " + error;
}

namespace {

// Names c_symbol_of() may not return bare, as they would not compile as an array's name.
const char* const C_KEYWORDS[] = {
    "auto", "break", "case", "char", "const", "continue", "default", "do", "double", "else",
    "enum", "extern", "float", "for", "goto", "if", "inline", "int", "long", "register",
    "restrict", "return", "short", "signed", "sizeof", "static", "struct", "switch", "typedef",
    "union", "unsigned", "void", "volatile", "while", "bool", "true", "false"};

// The comment that heads the C files: the font, its size, type and areas.
std::string c_comment(const ConvFont& font, const std::string& symbol, long long size) {
  const FontHeader& h = font.header;
  // The divisor is at least 1, so a glyph size of 0 cannot divide by zero.
  std::size_t glyphs = font.glyphs.size() / std::max<std::size_t>(h.glyph_size, 1);
  std::string out = "/* " + symbol + ": the FONTX2 font \"" + one_line(h.font_name) + "\", " +
                    std::to_string(h.x_size) + " x " + std::to_string(h.y_size) + " dots, " +
                    (h.font_type == FONT_TYPE_DOUBLE ? "double-byte" : "single-byte") + ", " +
                    std::to_string(glyphs) + " glyphs, " + std::to_string(size) + " bytes.\n";
  if (h.font_type == FONT_TYPE_DOUBLE) {
    out += " * " + std::to_string(font.areas.size()) + " code areas:";
    for (std::size_t i = 0; i < font.areas.size(); ++i) {
      char area[16];
      std::snprintf(area, sizeof area, " %04X-%04X", font.areas[i].start_code, font.areas[i].end_code);
      // Starts a new comment line before every sixth area, the first included.
      if (i % 6 == 0) out += "\n *";
      out += area;
    }
    out += "\n";
  }
  return out + " * Made by vindrel-conv. */\n";
}

std::string guard_of(const std::string& symbol) {
  std::string guard;
  for (char c : symbol) guard += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return guard + "_H_";
}

std::string with_attribute(const std::string& attribute) {
  return attribute.empty() ? "" : attribute + " ";
}

}  // namespace

// Cuts at the first dot, so "out/kanji.c" and "out/kanji.h" both give "kanji". "8x16.c" gives
// "font_8x16", "int.c" gives "int_font", and a bare ".c" gives "font_".
std::string c_symbol_of(const std::string& path) {
  std::size_t slash = path.find_last_of("/\\:");
  std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  std::size_t dot = name.find('.');
  if (dot != std::string::npos) name.resize(dot);
  for (char& c : name)
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_') c = '_';
  if (name.empty() || std::isdigit(static_cast<unsigned char>(name[0]))) name = "font_" + name;
  for (const char* keyword : C_KEYWORDS)
    if (name == keyword) name += "_font";
  return name;
}

FontError wrt_conv_csource(std::FILE* file, const ConvFont& font, const std::string& bytes,
                           const std::string& symbol, const std::string& attribute,
                           const std::string& include) {
  std::string out = c_comment(font, symbol, static_cast<long long>(bytes.size()));
  if (!include.empty()) out += "#include \"" + include + "\"\n";
  out += "\n" + with_attribute(attribute) + "const unsigned char " + symbol + "[] = {\n";
  static const char HEX[] = "0123456789abcdef";
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    auto b = static_cast<unsigned char>(bytes[i]);
    out += i % 12 == 0 ? "  " : " ";
    out += "0x";
    out += HEX[b >> 4];
    out += HEX[b & 0xF];
    // No comma follows the last byte; lines break after twelve bytes and at the end.
    out += i + 1 < bytes.size() ? "," : "";
    if (i % 12 == 11 || i + 1 == bytes.size()) out += "\n";
  }
  out += "};\nconst unsigned int " + symbol + "_len = " + std::to_string(bytes.size()) + ";\n";
  return put_text(file, out) ? ERR_NONE : ERR_WRITE;
}

FontError wrt_conv_cheader(std::FILE* file, const ConvFont& font, const std::string& symbol,
                           const std::string& attribute) {
  long long size = fontx2_size(font);
  std::string guard = guard_of(symbol);
  std::string out = c_comment(font, symbol, size);
  out += "#ifndef " + guard + "\n#define " + guard + "\n\n";
  out += "#ifdef __cplusplus\nextern \"C\" {\n#endif\n\n";
  // The array is declared without its size, so users take the length from the _len constant. The
  // attribute goes on the array alone, as in the source file.
  out += "extern " + with_attribute(attribute) + "const unsigned char " + symbol + "[];\n";
  out += "extern const unsigned int " + symbol + "_len;\n\n";
  out += "#ifdef __cplusplus\n}\n#endif\n\n#endif  /* " + guard + " */\n";
  return put_text(file, out) ? ERR_NONE : ERR_WRITE;
}
