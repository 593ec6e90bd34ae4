// C source of a converted font: its FONTX2 bytes as an array for firmware,
// and the header that declares them.
#include "conv/output/csource_writer.h"

#include <algorithm>
#include <cctype>
#include <iterator>

#include "conv/output/output.h"
#include "conv/output/writers.h"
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

// The entries vfontx.h's index takes beyond one an area: its table by a
// code's high byte (VFX_LEAD_ENTRIES).
constexpr std::size_t LEAD_ENTRIES = 32;

// The macros of the .h that size what firmware reads the font with, as
// vfontx.h names them: the code areas, the index's entries,
// VFX_INDEX_ENTRIES() of the areas (a single-byte font has none and needs
// no index: 0 both), and the bytes of a glyph.
std::string size_macros(const ConvFont& font, const std::string& symbol) {
  const FontHeader& h = font.header;
  const std::string name = to_ascii_upper(symbol);
  const bool double_byte = h.font_type == FONT_TYPE_DOUBLE;
  const std::size_t areas = double_byte ? font.areas.size() : 0;
  const std::size_t entries = double_byte ? areas + LEAD_ENTRIES : 0;
  return "/* Sizes for vfontx.h: the code areas, the index's entries,\n"
         " * VFX_INDEX_ENTRIES(" + name + "_AREAS) (0: no index needed), and the\n"
         " * bytes of a glyph. */\n"
         "#define " + name + "_AREAS " + std::to_string(areas) + "\n"
         "#define " + name + "_INDEX_ENTRIES " + std::to_string(entries) + "\n"
         "#define " + name + "_GLYPH_BYTES " + std::to_string((h.x_size + 7) / 8 * h.y_size) +
         "\n\n";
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
  return names_progmem(attribute) ? C_PROGMEM_PRELUDE : "";
}

std::string with_attribute(const std::string& attribute) {
  return attribute.empty() ? "" : attribute + " ";
}

// The declarations of the array and its length, with C linkage in C++ too,
// so that C and C++ units alike link to the same names.
std::string declarations(const std::string& symbol, const std::string& attribute) {
  return "#include <stdint.h>\n\n#ifdef __cplusplus\nextern \"C\" {\n#endif\n\n"
         "extern " + with_attribute(attribute) + "const unsigned char " + symbol + "[];\n" +
         "extern const uint32_t " + symbol + "_len;\n\n" +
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
         put_text(file, "};\nconst uint32_t " + symbol + "_len = " + std::to_string(size) +
                            ";\n");
}

bool wrt_c_header(std::FILE* file, const CArray& array, const std::string& symbol,
                  const std::string& attribute) {
  std::string guard = guard_of(symbol);
  std::string out = progmem_prelude(attribute) + array.comment(symbol);
  out += "#ifndef " + guard + "\n#define " + guard + "\n\n";
  if (array.macros) out += array.macros(symbol);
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
  array.macros = [&](const std::string& symbol) { return size_macros(font, symbol); };
  array.bytes = [&](const std::function<bool(const unsigned char*, std::size_t)>& put) {
    return put_conv_fontx2_parts(font, put);
  };
  return put_c_array_files(settings, array, written, error);
}

namespace {

bool set_symbol(std::string_view value, OutputSettings& settings, std::string& error) {
  bool valid = !value.empty() && !std::isdigit(static_cast<unsigned char>(value[0]));
  for (char c : value) valid = valid && (std::isalnum(static_cast<unsigned char>(c)) || c == '_');
  if (!valid) return refuse_option("symbol", value, "give a C identifier", error);
  if (is_c_keyword(value)) return refuse_option("symbol", value, "a keyword of C or C++", error);
  settings.c.symbol = value;
  return true;
}

bool set_attribute(std::string_view value, OutputSettings& settings, std::string& error) {
  if (value.find_first_of("\n\r") != std::string_view::npos) {
    error = "bad --attribute: give it on one line";
    return false;
  }
  settings.c.attribute = value;
  return true;
}

bool set_header(std::string_view, OutputSettings& settings, std::string&) {
  settings.c.header = true;
  return true;
}

bool put_c_source(const OutputJob& job, long long& written, std::string& error) {
  return put_c_files(get_c_settings(job, false), *job.font, written, error);
}

bool put_c_header(const OutputJob& job, long long& written, std::string& error) {
  return put_c_files(get_c_settings(job, true), *job.font, written, error);
}

}  // namespace

const WriterOption C_SOURCE_OPTIONS[3] = {
    {"symbol", "NAME", "the C array's name (default: from OUTPUT)", true, set_symbol},
    {"attribute", "TEXT", "a qualifier before the C array, such as PROGMEM", true, set_attribute},
    {"header", nullptr, "with OUTPUT.c, also write OUTPUT.h", true, set_header},
};

CSourceSettings get_c_settings(const OutputJob& job, bool header_alone) {
  CSourceSettings settings = job.settings.c;
  settings.output = job.output;
  settings.header_alone = header_alone;
  return settings;
}

extern const Writer C_SOURCE_WRITER{
    "c", "C source of the FONTX2 bytes (OUTPUT.c, OUTPUT.h)", {".c"}, false,
    {Encoding::SJIS, false, false, false}, true, true, C_SOURCE_OPTIONS, put_c_source};
extern const Writer C_HEADER_WRITER{"h", nullptr, {".h"}, false,
                                    {Encoding::SJIS, false, false, false}, true, false,
                                    C_SOURCE_OPTIONS, put_c_header};
