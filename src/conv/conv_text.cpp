// --text: a text's characters as codes of the output.
#include "conv/conv_text.h"

#include <algorithm>
#include <functional>
#include <unordered_map>
#include <vector>

#include "text/code_runs.h"

namespace {

[[maybe_unused]] const char HEADER_KEYWORD[] = "$Header: src/conv/conv_text.cpp 1.1 $";
[[maybe_unused]] const char REVISION_KEYWORD[] = "$Revision: 1.1 $";

}  // namespace

bool add_text_codes(const std::string& path, Encoding encoding, std::vector<CodeRange>& codes,
                    TextCharList& missing, std::string& error) {
  std::vector<std::uint16_t> found;  // each code once for each character that has it
  auto ask = [&](std::uint32_t code_point) {
    std::uint16_t code = 0;
    std::uint32_t lookalike = 0;  // a WAVE DASH takes its look-alike's code
    if (encoding == Encoding::UNICODE ? code_point <= 0xFFFF
                                      : get_cp932_draw_code(code_point, code, lookalike)) {
      found.push_back(encoding == Encoding::UNICODE ? static_cast<std::uint16_t>(code_point)
                                                    : code);
      return true;
    }
    return false;
  };
  // Each character's code is asked of the converter once. What the basic
  // plane's characters had is kept by code point, and the loop of the
  // reading passes over those that have a code; the rest are in a map.
  enum : unsigned char { NOT_ASKED, HAS_CODE, NO_CODE };
  std::vector<unsigned char> plane(0x10000, NOT_ASKED);
  std::unordered_map<std::uint32_t, bool> has_code;
  auto known = [plane_at = plane.data()](std::uint32_t code_point) {
    return code_point <= 0xFFFF && plane_at[code_point] == HAS_CODE;
  };
  // The rest, few calls in a text of few distinct characters, through a
  // call of its own, which keeps the loop of the reading small.
  const std::function<bool(const TextChar&)> take = [&](const TextChar& c) {
    bool has = false;
    if (c.code_point <= 0xFFFF) {
      unsigned char& state = plane[c.code_point];
      if (state == NOT_ASKED) state = ask(c.code_point) ? HAS_CODE : NO_CODE;
      has = state == HAS_CODE;
    } else {
      auto asked = has_code.find(c.code_point);
      if (asked == has_code.end()) asked = has_code.emplace(c.code_point, ask(c.code_point)).first;
      has = asked->second;
    }
    if (!has) add_text_char(missing, c);
    return true;
  };
  if (!read_text_chars(path, known, take, error)) return false;
  std::sort(found.begin(), found.end());  // two characters may share a code
  found.erase(std::unique(found.begin(), found.end()), found.end());
  std::vector<CodeRange> runs;
  for (const std::uint16_t code : found) add_code_to_runs(runs, code);
  codes.insert(codes.end(), runs.begin(), runs.end());
  return true;
}
