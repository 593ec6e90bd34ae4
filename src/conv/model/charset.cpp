// The charsets of input codes; their rules are listed in charset.h.
#include "conv/model/charset.h"

#include <vector>

#include "common.h"
#include "conv/model/conv_codes.h"
#include "text/ascii.h"
#include "text/charsets.h"

namespace {

[[maybe_unused]] const char HEADER_KEYWORD[] = "$Header: src/conv/model/charset.cpp 1.1 $";
[[maybe_unused]] const char REVISION_KEYWORD[] = "$Revision: 1.1 $";

// The names the system's converter may know an XLFD charset by, the most
// likely first; none for a name with characters no charset name has.
std::vector<std::string> converter_names(const std::string& registry, const std::string& encoding) {
  for (char c : registry + encoding)
    if (!((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '_' || c == '-'))
      return {};
  std::vector<std::string> names;
  if (registry == "ISO8859") names.push_back("ISO-8859-" + encoding);
  if ((registry == "MICROSOFT" || registry == "IBM") && encoding.starts_with("CP"))
    names.push_back(encoding);
  if (registry == "MAC" && encoding == "ROMAN") names.push_back("MACINTOSH");
  names.push_back(registry + "-" + encoding);
  return names;
}

// Whether the converter's name `name` is of an encoding of 16- or 32-bit
// units (UTF-16, UTF-32, UCS-2, UCS-4, in either byte order) or UTF-7: the
// system converts their byte strings, but a glyph's code is no such string.
bool is_unit_encoding(std::string_view name) {
  std::string bare;
  for (char c : name)
    if (c != '-' && c != '_') bare += c;
  for (const char* units : {"UTF16", "UTF32", "UCS2", "UCS4", "UTF7"})
    if (bare.starts_with(units)) return true;
  return false;
}

// The ZX Spectrum's characters: ASCII, but for the up arrow at 5E, the
// pound sign at 60 and the copyright sign at 7F.
std::uint32_t zx_spectrum_char(std::uint32_t code) {
  switch (code) {
    case 0x5E: return 0x2191;
    case 0x60: return 0x00A3;
    case 0x7F: return 0x00A9;
    default: return code >= 0x20 && code <= 0x7E ? code : 0;
  }
}

// Charsets of bytes that the system's converter does not know, by this
// tool's own tables: each code's character, 0 for none.
const struct {
  const char* name;  // as converter_names() gives it
  std::uint32_t (*char_of)(std::uint32_t code);
} OWN_CHARSETS[] = {
    {"ZX-SPECTRUM", zx_spectrum_char},
};

// The table of the charset the converter's name `name` names; nullptr for
// one of the system's converter.
std::uint32_t (*own_charset(const std::string& name))(std::uint32_t) {
  for (const auto& own : OWN_CHARSETS)
    if (name == own.name) return own.char_of;
  return nullptr;
}

}  // namespace

Charset get_xlfd_charset(std::string_view registry_name, std::string_view encoding_name) {
  const std::string registry = to_ascii_upper(registry_name);
  const std::string encoding = to_ascii_upper(encoding_name);
  if (registry.empty()) return {};
  if (registry == "MICROSOFT" && encoding == "CP932") return {CharsetKind::SHIFT_JIS, ""};
  if ((registry.starts_with("JISX0208.") || registry == "JISC6226.1978") && encoding == "0")
    return {CharsetKind::JIS_X0208, ""};
  if (registry.starts_with("JISX0213.") && encoding == "1") return {CharsetKind::JIS_X0213, ""};
  // JIS X 0201 has one set of codes; xfonts-kappa20's bold font of it
  // calls it encoding 1.
  if (registry.starts_with("JISX0201.") && (encoding == "0" || encoding == "1"))
    return {CharsetKind::JIS_X0201, ""};
  for (const std::string& name : converter_names(registry, encoding))
    if (!is_unit_encoding(name) && (own_charset(name) != nullptr || has_charset(name.c_str())))
      return {CharsetKind::CONVERTER, name};
  return {};
}

Charset get_source_charset(const SourceInfo& info) {
  if (info.sjis_as_stored) return {CharsetKind::SHIFT_JIS, ""};
  if (info.unicode) return {CharsetKind::UNICODE, ""};
  if (!info.characters.empty()) return {CharsetKind::LISTED, ""};
  return get_xlfd_charset(info.charset_registry, info.charset_encoding);
}

bool get_charset_sjis(const Charset& charset, std::uint32_t code, std::uint16_t& sjis) {
  switch (charset.kind) {
    case CharsetKind::SHIFT_JIS:
      if (code > 0xFFFF) return false;
      sjis = static_cast<std::uint16_t>(code);
      return true;
    case CharsetKind::JIS_X0208:
    case CharsetKind::JIS_X0213:
      return jis_to_sjis(code, sjis);
    case CharsetKind::JIS_X0201:
      if (!is_sjis_single(code)) return false;
      sjis = static_cast<std::uint16_t>(code);
      return true;
    default:
      return false;
  }
}

bool get_charset_char(const Charset& charset, std::uint32_t code, std::uint32_t& code_point) {
  switch (charset.kind) {
    case CharsetKind::UNICODE:
      code_point = code;
      return true;
    case CharsetKind::CONVERTER: {
      if (auto char_of = own_charset(charset.converter); char_of != nullptr) {
        code_point = code <= 0xFF ? char_of(code) : 0;
        return code_point != 0;
      }
      const char byte = static_cast<char>(code);
      return code <= 0xFF && decode_charset(charset.converter.c_str(), &byte, 1, code_point);
    }
    case CharsetKind::UNKNOWN:
    case CharsetKind::LISTED:
      return false;
    default:
      break;
  }
  std::uint16_t sjis = 0;
  if (!get_charset_sjis(charset, code, sjis)) return false;
  if (charset.kind != CharsetKind::JIS_X0213) return get_cp932_char(sjis, code_point);
  const std::uint32_t row = (code >> 8) - 0x20;
  if ((row <= 8 || (row >= 16 && row <= 84)) && get_cp932_char(sjis, code_point)) return true;
  const char bytes[2] = {static_cast<char>(sjis >> 8), static_cast<char>(sjis & 0xFF)};
  return decode_charset("SHIFT_JISX0213", bytes, 2, code_point);
}
