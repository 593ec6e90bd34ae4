// C source of a converted font: its FONTX2 bytes as an array for firmware,
// and the header that declares them.
#include "conv_csource.h"

#include <algorithm>
#include <cctype>

#include "conv_output.h"

namespace {

// Renders a font as C text, built whole in a string and then handed to the stream in one write.
// put_c_files drives the work: it settles the symbol once, so that the array, the length constant,
// the include guard and the heading comment agree, and passes the writers to put_conv_output as
// callbacks. For a source it first encodes the FONTX2 bytes in memory. A header that is asked for
// goes out before the source that includes it, and a failure there returns before the source is
// begun.
[[maybe_unused]] const char HEADER_KEYWORD[] = "$Header: src/conv/conv_csource.cpp 1.1 $";
[[maybe_unused]] const char REVISION_KEYWORD[] = "$Revision: 1.1 $";

// A short count from fwrite means failure; empty text compares 0 with 0 and succeeds.
bool put_text(std::FILE* file, const std::string& text) {
  return std::fwrite(text.data(), 1, text.size(), file) == text.size();
}

const char* const C_KEYWORDS[] = {
    "auto", "break", "case", "char", "const", "continue", "default", "do", "double", "else",
    "enum", "extern", "float", "for", "goto", "if", "inline", "int", "long", "register",
    "restrict", "return", "short", "signed", "sizeof", "static", "struct", "switch", "typedef",
    "union", "unsigned", "void", "volatile", "while", "bool", "true", "false"};

// The comment that heads the C files: the font, its size, type and areas.
std::string c_comment(const ConvFont& font, const std::string& symbol, long long size) {
  const FontHeader& h = font.header;
  // Counts the slots of the file form, blank ones included, so a single-byte font reports 256
  // glyphs however many were added to it.
  std::size_t glyphs = get_fontx2_codes(font).size();
  std::string out = "/* " + symbol + ": the FONTX2 font \"" + one_line(h.font_name) + "\", " +
                    std::to_string(h.x_size) + " x " + std::to_string(h.y_size) + " dots, " +
                    (h.font_type == FONT_TYPE_DOUBLE ? "double-byte" : "single-byte") + ", " +
                    std::to_string(glyphs) + " glyphs, " + std::to_string(size) + " bytes.\n";
  if (h.font_type == FONT_TYPE_DOUBLE) {
    out += " * " + std::to_string(font.areas.size()) + " code areas:";
    for (std::size_t i = 0; i < font.areas.size(); ++i) {
      // A piece such as " 8140-817E" takes ten characters and a NUL, which fits the 16.
      char area[16];
      std::snprintf(area, sizeof area, " %04X-%04X", font.areas[i].start_code, font.areas[i].end_code);
      // Breaking before areas 0, 6, 12 and so on puts the first area on the line below the count
      // and leaves no empty line after a full row.
      if (i % 6 == 0) out += "\n *";
      out += area;
    }
    out += "\n";
  }
  return out + " * Made by vindrel-conv. */\n";
}

std::string guard_of(const std::string& symbol) {
  std::string guard;
  // The cast keeps a negative char out of toupper, where it would be undefined; font_8x16 gives
  // FONT_8X16_H_.
  for (char c : symbol) guard += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return guard + "_H_";
}

std::string with_attribute(const std::string& attribute) {
  return attribute.empty() ? "" : attribute + " ";
}

}  // namespace

std::string c_symbol_of(const std::string& path) {
  // The colon covers a drive prefix with no slash after it, as in c:font.c.
  std::size_t slash = path.find_last_of("/\\:");
  std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  std::size_t dot = name.find('.');
  if (dot != std::string::npos) name.resize(dot);
  for (char& c : name)
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_') c = '_';
  // Comes after the replacement, so it judges the final characters: 8x16 becomes font_8x16, and an
  // empty name becomes font_.
  if (name.empty() || std::isdigit(static_cast<unsigned char>(name[0]))) name = "font_" + name;
  // switch becomes switch_font; no entry of the table ends in _font, so the rest of the loop
  // cannot append a second time.
  for (const char* keyword : C_KEYWORDS)
    if (name == keyword) name += "_font";
  return name;
}

bool wrt_conv_csource(std::FILE* file, const ConvFont& font, const std::string& bytes,
                      const std::string& symbol, const std::string& attribute,
                      const std::string& include) {
  std::string out = c_comment(font, symbol, static_cast<long long>(bytes.size()));
  // Including the header ahead of the definitions lets the compiler check them against the extern
  // declarations, which in C++ also give the const objects external linkage.
  if (!include.empty()) out += "#include \"" + include + "\"\n";
  out += "\n" + with_attribute(attribute) + "const unsigned char " + symbol + "[] = {\n";
  static const char HEX[] = "0123456789abcdef";
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    auto b = static_cast<unsigned char>(bytes[i]);
    // Twelve bytes a row: the first gets the indent, the others one space. With 13 bytes the rows
    // hold 12 and 1, and the last still ends in a single newline.
    out += i % 12 == 0 ? "  " : " ";
    out += "0x";
    // High nibble first: A5 indexes entries 10 and 5 and prints 0xa5.
    out += HEX[b >> 4];
    out += HEX[b & 0xF];
    out += i + 1 < bytes.size() ? "," : "";
    if (i % 12 == 11 || i + 1 == bytes.size()) out += "\n";
  }
  out += "};\nconst unsigned int " + symbol + "_len = " + std::to_string(bytes.size()) + ";\n";
  return put_text(file, out);
}

bool wrt_conv_cheader(std::FILE* file, const ConvFont& font, const std::string& symbol,
                      const std::string& attribute) {
  // Worked out from the font because no encoded bytes are passed in here.
  long long size = get_fontx2_size(font);
  std::string guard = guard_of(symbol);
  std::string out = c_comment(font, symbol, size);
  out += "#ifndef " + guard + "\n#define " + guard + "\n\n";
  out += "#ifdef __cplusplus\nextern \"C\" {\n#endif\n\n";
  out += "extern " + with_attribute(attribute) + "const unsigned char " + symbol + "[];\n";
  out += "extern const unsigned int " + symbol + "_len;\n\n";
  out += "#ifdef __cplusplus\n}\n#endif\n\n#endif  /* " + guard + " */\n";
  return put_text(file, out);
}

bool put_c_files(const ConvOptions& options, const ConvFont& font, long long& written,
                 std::string& error) {
  std::string symbol = options.symbol.empty() ? c_symbol_of(options.output) : options.symbol;
  if (options.format == OutputFormat::C_HEADER)
    return put_conv_output(
        options.output,
        [&](std::FILE* f) { return wrt_conv_cheader(f, font, symbol, options.attribute); }, written,
        error);
  std::string bytes;
  put_conv_fontx2(bytes, font);
  // Only the last character changes, out/font.c to out/font.h, so the output name must not be
  // empty and must end in its one-letter extension.
  std::string header_path = options.output;
  header_path.back() = 'h';
  std::string include;
  if (options.header) {
    std::size_t slash = header_path.find_last_of("/\\");
    include = header_path.substr(slash == std::string::npos ? 0 : slash + 1);
    // Kept apart from `written`, which counts the bytes of the source alone.
    long long header_bytes = 0;
    if (!put_conv_output(
            header_path,
            [&](std::FILE* f) { return wrt_conv_cheader(f, font, symbol, options.attribute); },
            header_bytes, error))
      return false;
  }
  return put_conv_output(options.output,
                         [&](std::FILE* f) {
                           return wrt_conv_csource(f, font, bytes, symbol, options.attribute,
                                                   include);
                         },
                         written, error);
}
