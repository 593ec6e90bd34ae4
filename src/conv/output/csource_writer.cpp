// C source of a converted font: its FONTX2 bytes as an array for firmware,
// and the header that declares them.
#include "conv/output/csource_writer.h"

#include <algorithm>
#include <cctype>
#include <iterator>

#include "conv/output/output.h"
#include "platform/files.h"
#include "text/ascii.h"

namespace {

[[maybe_unused]] const char HEADER_KEYWORD[] = "$Header: src/conv/output/csource_writer.cpp 1.1 $";
[[maybe_unused]] const char REVISION_KEYWORD[] = "$Revision: 1.1 $";

// The comment that heads the C files: the font, its size, type and areas.
std::string c_comment(const ConvFont& font, const std::string& symbol, long long size) {
  const FontHeader& h = font.header;
  std::size_t glyphs = get_fontx2_codes(font).size();
  std::string out = "/* " + symbol + ": the FONTX2 font \"" + c_comment_name(h.font_name) + "\", " +
                    std::to_string(h.x_size) + " x " + std::to_string(h.y_size) + " dots, " +
                    (h.font_type == FONT_TYPE_DOUBLE ? "double-byte" : "single-byte") + ", " +
                    std::to_string(glyphs) + " glyphs, " + std::to_string(size) + " bytes.\n";
  if (h.font_type == FONT_TYPE_DOUBLE) {
    out += " * " + std::to_string(font.areas.size()) + " code areas:";
    for (std::size_t i = 0; i < font.areas.size(); ++i) {
      char area[16];
      std::snprintf(area, sizeof area, " %04X-%04X", font.areas[i].start_code, font.areas[i].end_code);
      if (i % 6 == 0) out += "\n *";
      out += area;
    }
    out += "\n";
  }
  return out + " * Made by vindrel-conv. */\n";
}

std::string guard_of(const std::string& symbol) { return to_ascii_upper(symbol) + "_H_"; }

// Whether `attribute` names PROGMEM, as a word of its own.
bool names_progmem(const std::string& attribute) {
  auto is_word = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; };
  for (std::size_t at = attribute.find("PROGMEM"); at != std::string::npos;
       at = attribute.find("PROGMEM", at + 1))
    if ((at == 0 || !is_word(attribute[at - 1])) &&
        (at + 7 == attribute.size() || !is_word(attribute[at + 7])))
      return true;
  return false;
}

// What a file of an attribute naming PROGMEM starts with: AVR's header,
// which defines it, where there is one; elsewhere (a Cortex-M) nothing, the
// array a plain const one, in flash all the same.
std::string progmem_prelude(const std::string& attribute) {
  return names_progmem(attribute) ? "#ifdef __AVR__\n#include <avr/pgmspace.h>\n#endif\n"
                                    "#ifndef PROGMEM\n#define PROGMEM\n#endif\n"
                                  : "";
}

std::string with_attribute(const std::string& attribute) {
  return attribute.empty() ? "" : attribute + " ";
}

// The declarations of the array and its length, with C linkage in C++ too,
// so that C and C++ units alike link to the same names.
std::string declarations(const std::string& symbol, const std::string& attribute) {
  return "#ifdef __cplusplus\nextern \"C\" {\n#endif\n\n"
         "extern " + with_attribute(attribute) + "const unsigned char " + symbol + "[];\n" +
         "extern const unsigned long " + symbol + "_len;\n\n" +
         "#ifdef __cplusplus\n}\n#endif\n";
}


bool wrt_c_source(std::FILE* file, const CArray& array, const std::string& symbol,
                  const std::string& attribute, const std::string& include) {
  std::string head = progmem_prelude(attribute) + array.comment(symbol);
  // Declared before it is defined, the array has external linkage in C++
  // too, where a const object would otherwise be the unit's own.
  if (include.empty())
    head += "\n" + declarations(symbol, attribute);
  else
    head += "#include \"" + include + "\"\n";
  head += "\n" + with_attribute(attribute) + "const unsigned char " + symbol + "[] = {\n";
  if (!put_text(file, head)) return false;
  // The bytes as they come, twelve a line, each line written as soon as it
  // is full: the text is never held whole.
  static const char HEX[] = "0123456789abcdef";
  char line[12 * 6 + 4];
  std::size_t used = 0;
  long long at = 0;
  const long long size = array.size;
  bool written = array.bytes([&](const unsigned char* bytes, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i, ++at) {
      line[used++] = ' ';
      if (at % 12 == 0) line[used++] = ' ';
      line[used++] = '0';
      line[used++] = 'x';
      line[used++] = HEX[bytes[i] >> 4];
      line[used++] = HEX[bytes[i] & 0xF];
      if (at + 1 < size) line[used++] = ',';
      if (at % 12 == 11 || at + 1 == size) {
        line[used++] = '\n';
        if (std::fwrite(line, 1, used, file) != used) return false;
        used = 0;
      }
    }
    return true;
  });
  return written && at == size &&
         put_text(file, "};\nconst unsigned long " + symbol + "_len = " + std::to_string(size) +
                            ";\n");
}

bool wrt_c_header(std::FILE* file, const CArray& array, const std::string& symbol,
                  const std::string& attribute) {
  std::string guard = guard_of(symbol);
  std::string out = progmem_prelude(attribute) + array.comment(symbol);
  out += "#ifndef " + guard + "\n#define " + guard + "\n\n";
  out += declarations(symbol, attribute);
  out += "\n#endif  /* " + guard + " */\n";
  return put_text(file, out);
}

}  // namespace

bool put_c_array_files(const CSourceSettings& settings, const CArray& array, long long& written,
                       std::string& error) {
  const std::string& output = settings.output;
  const std::string& attribute = settings.attribute;
  std::string symbol = settings.symbol.empty() ? c_symbol_of(output) : settings.symbol;
  auto write_header = [&](std::FILE* f) { return wrt_c_header(f, array, symbol, attribute); };
  if (settings.header_alone) return put_conv_output(output, write_header, written, error);
  if (!settings.header)
    return put_conv_output(
        output, [&](std::FILE* f) { return wrt_c_source(f, array, symbol, attribute, ""); },
        written, error);
  // The .h beside the .c, included by its name in the folder they share.
  std::string header_path = output;
  header_path.back() = 'h';
  std::string include = header_path.substr(folder_of(header_path).size());
  if (!chk_include_name(include, error)) {
    error = header_path + ": " + error;
    return false;
  }
  long long header_bytes = 0;
  return put_conv_pair(
      header_path, write_header, header_bytes, output,
      [&](std::FILE* f) { return wrt_c_source(f, array, symbol, attribute, include); }, written,
      error);
}

bool put_c_files(const CSourceSettings& settings, const ConvFont& font, long long& written,
                 std::string& error) {
  CArray array;
  array.size = get_fontx2_size(font);
  array.comment = [&](const std::string& symbol) { return c_comment(font, symbol, array.size); };
  array.bytes = [&](const std::function<bool(const unsigned char*, std::size_t)>& put) {
    return put_conv_fontx2_parts(font, put);
  };
  return put_c_array_files(settings, array, written, error);
}
