// The charsets of charsets.h on POSIX systems: charsets, code page 932
// among them, through iconv. The converter and the viewer link this file;
// the merge needs no iconv.
#include <iconv.h>

#include <map>
#include <string>

#include "text/charsets.h"

namespace {

[[maybe_unused]] const char HEADER_KEYWORD[] = "$Header: src/text/charsets_posix.cpp 1.1 $";
[[maybe_unused]] const char REVISION_KEYWORD[] = "$Revision: 1.1 $";

const iconv_t NO_CONVERTER = reinterpret_cast<iconv_t>(-1);

// The converters from charsets to UTF-32LE, each opened on first use and
// closed at exit.
class Converters {
 public:
  Converters() = default;
  Converters(const Converters&) = delete;
  Converters& operator=(const Converters&) = delete;
  ~Converters() {
    for (const auto& [name, converter] : open_)
      if (converter != NO_CONVERTER) iconv_close(converter);
  }

  // The converter from `charset`; NO_CONVERTER when iconv has no such
  // charset.
  iconv_t of(const char* charset) {
    auto found = open_.find(charset);
    if (found == open_.end()) found = open_.emplace(charset, iconv_open("UTF-32LE", charset)).first;
    return found->second;
  }

 private:
  std::map<std::string, iconv_t> open_;
};

iconv_t converter_of(const char* charset) {
  static Converters converters;
  return converters.of(charset);
}

}  // namespace

bool has_charset(const char* charset) { return converter_of(charset) != NO_CONVERTER; }

bool decode_charset(const char* charset, const char* bytes, std::size_t length,
                    std::uint32_t& code_point) {
  iconv_t converter = converter_of(charset);
  if (converter == NO_CONVERTER) return false;
  iconv(converter, nullptr, nullptr, nullptr, nullptr);
  char* in = const_cast<char*>(bytes);
  unsigned char out[8];
  char* out_at = reinterpret_cast<char*>(out);
  std::size_t in_left = length, out_left = sizeof out;
  if (iconv(converter, &in, &in_left, &out_at, &out_left) == static_cast<std::size_t>(-1) ||
      in_left != 0 || sizeof out - out_left != 4)
    return false;
  // A charset whose characters may combine keeps the last one back until
  // the end of the input.
  if (iconv(converter, nullptr, nullptr, &out_at, &out_left) == static_cast<std::size_t>(-1) ||
      sizeof out - out_left != 4)
    return false;
  code_point = out[0] | (out[1] << 8) | (out[2] << 16) | (static_cast<std::uint32_t>(out[3]) << 24);
  return true;
}

bool decode_cp932(const char* bytes, std::size_t length, std::uint32_t& code_point) {
  return decode_charset("CP932", bytes, length, code_point);
}

bool encode_cp932(std::uint32_t code_point, char* bytes, std::size_t& length) {
  // One converter, opened on first use and closed at exit.
  struct Encoder {
    iconv_t converter = iconv_open("CP932", "UTF-32LE");
    ~Encoder() {
      if (converter != NO_CONVERTER) iconv_close(converter);
    }
  };
  static Encoder encoder;
  if (encoder.converter == NO_CONVERTER) return false;
  iconv(encoder.converter, nullptr, nullptr, nullptr, nullptr);
  char in_bytes[4] = {static_cast<char>(code_point & 0xFF), static_cast<char>(code_point >> 8 & 0xFF),
                      static_cast<char>(code_point >> 16 & 0xFF),
                      static_cast<char>(code_point >> 24 & 0xFF)};
  char out[8];
  char *in = in_bytes, *out_at = out;
  std::size_t in_left = sizeof in_bytes, out_left = sizeof out;
  if (iconv(encoder.converter, &in, &in_left, &out_at, &out_left) == static_cast<std::size_t>(-1) ||
      iconv(encoder.converter, nullptr, nullptr, &out_at, &out_left) == static_cast<std::size_t>(-1))
    return false;
  length = sizeof out - out_left;
  if (length < 1 || length > 2) return false;
  bytes[0] = out[0];
  if (length == 2) bytes[1] = out[1];
  return true;
}
