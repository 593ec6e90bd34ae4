// The charsets of charsets.h in the browser: charsets, code page 932 among
// them, through the browser's own decoders (TextDecoder, the Encoding
// standard's charsets, whose shift_jis is code page 932). The converter and
// the viewer of the page link this file.
#include <emscripten.h>

#include <cstring>
#include <map>
#include <string>

#include "common.h"
#include "text/ascii.h"
#include "text/charsets.h"

namespace {

[[maybe_unused]] const char HEADER_KEYWORD[] = "$Header: src/text/charsets_web.cpp 1.1 $";
[[maybe_unused]] const char REVISION_KEYWORD[] = "$Revision: 1.1 $";

// Whether the browser has a decoder for the label.
EM_JS(int, web_has_decoder, (const char* label), {
  try {
    new TextDecoder(UTF8ToString(label), {fatal : true});
    return 1;
  } catch (e) {
    return 0;
  }
});

// The one character the `length` bytes at `bytes` decode to with the
// decoder of `label`, or -1 when they are not exactly one character. The
// decoders are made once, on first use.
EM_JS(int, web_decode, (const char* label, const char* bytes, int length), {
  const name = UTF8ToString(label);
  const decoders = Module.vindrelDecoders || (Module.vindrelDecoders = new Map());
  let decoder = decoders.get(name);
  if (decoder === undefined) {
    decoder = new TextDecoder(name, {fatal : true});
    decoders.set(name, decoder);
  }
  let text;
  try {
    text = decoder.decode(HEAPU8.slice(bytes, bytes + length));
  } catch (e) {
    return -1;
  }
  const code_point = text.codePointAt(0);
  if (code_point === undefined || String.fromCodePoint(code_point).length != text.length) return -1;
  return code_point;
});

// What stands for ISO-8859-1, which browsers read as windows-1252: the
// first 256 characters of Unicode, one byte each, decoded here. No decoder
// has this label.
const char FIRST_256[] = "first 256 code points";

// The Encoding standard's label of a charset named as iconv names it (in
// upper case), FIRST_256 for ISO-8859-1, and empty for one the browser does
// not decode.
std::string label_of(const std::string& name) {
  std::string label;
  if (name == "ISO-8859-1") return FIRST_256;
  if (name == "CP932") {
    label = "shift_jis";
  } else if (name == "CP866") {
    label = "ibm866";
  } else if (name.rfind("CP", 0) == 0 && name.size() == 6 && name.compare(2, 3, "125") == 0) {
    label = "windows-" + name.substr(2);
  } else if (name == "CP874") {
    label = "windows-874";
  } else if (name.rfind("ISO-8859-", 0) == 0) {
    label = "iso-8859-" + name.substr(9);
  } else if (name == "KOI8-R" || name == "KOI8-U") {
    label = name == "KOI8-R" ? "koi8-r" : "koi8-u";
  }
  return !label.empty() && web_has_decoder(label.c_str()) ? label : "";
}

// The label of `charset`, found once for each charset asked for.
const std::string& cached_label(const char* charset) {
  static std::map<std::string, std::string> labels;
  const std::string name = to_ascii_upper(charset);
  auto found = labels.find(name);
  if (found == labels.end()) found = labels.emplace(name, label_of(name)).first;
  return found->second;
}

}  // namespace

bool has_charset(const char* charset) { return !cached_label(charset).empty(); }

bool decode_charset(const char* charset, const char* bytes, std::size_t length,
                    std::uint32_t& code_point) {
  const std::string& label = cached_label(charset);
  if (label == FIRST_256) {
    if (length != 1) return false;
    code_point = static_cast<unsigned char>(bytes[0]);
    return true;
  }
  if (label.empty() || length == 0 || length > 4) return false;
  int decoded = web_decode(label.c_str(), bytes, static_cast<int>(length));
  if (decoded < 0) return false;
  code_point = static_cast<std::uint32_t>(decoded);
  return true;
}

bool decode_cp932(const char* bytes, std::size_t length, std::uint32_t& code_point) {
  return decode_charset("CP932", bytes, length, code_point);
}

// The browser has no Shift-JIS encoder: the code of a character is the first
// code, in ascending order, that decodes to it, leaving out the NEC-selected
// IBM extensions (ED40-EEFC), which code page 932 writes as IBM's (FA40-FC4B).
bool encode_cp932(std::uint32_t code_point, char* bytes, std::size_t& length) {
  for (unsigned code = 0; code <= 0xFFFF; ++code) {
    if (code >= 0xED40 && code <= 0xEEFC) continue;
    const std::size_t size = code > 0xFF ? 2 : 1;
    if (size == 2 && !is_sjis_lead(static_cast<unsigned char>(code >> 8))) continue;
    const char two[2] = {static_cast<char>(code >> 8), static_cast<char>(code & 0xFF)};
    std::uint32_t back = 0;
    if (decode_cp932(two + 2 - size, size, back) && back == code_point) {
      length = size;
      std::memcpy(bytes, two + 2 - size, size);
      return true;
    }
  }
  return false;
}
