// --text: a text's characters as codes of the output.
#include "conv/conv_text.h"

#include <unordered_map>
#include <vector>

#include "text/code_runs.h"

namespace {

[[maybe_unused]] const char HEADER_KEYWORD[] = "$Header: src/conv/conv_text.cpp 1.1 $";
[[maybe_unused]] const char REVISION_KEYWORD[] = "$Revision: 1.1 $";

}  // namespace

bool add_text_codes(const std::string& path, Encoding encoding, std::vector<CodeRange>& codes,
                    TextCharList& missing, std::string& error) {
  std::vector<bool> found(0x10000);
  // Each character's code asked of the converter once: -1 for none. The
  // basic plane's in a table by code point, the rest in a map.
  constexpr std::int32_t NOT_ASKED = -2;
  std::vector<std::int32_t> plane_code(0x10000, NOT_ASKED);
  std::unordered_map<std::uint32_t, std::int32_t> code_of;
  auto ask = [&](std::uint32_t code_point) {
    std::uint16_t code = 0;
    std::uint32_t lookalike = 0;  // a WAVE DASH takes its look-alike's code
    if (encoding == Encoding::UNICODE ? code_point <= 0xFFFF
                                      : get_cp932_draw_code(code_point, code, lookalike))
      return encoding == Encoding::UNICODE ? static_cast<std::int32_t>(code_point) : code;
    return std::int32_t{-1};
  };
  auto take = [&](const TextChar& c) {
    std::int32_t got;
    if (c.code_point < plane_code.size()) {
      std::int32_t& known = plane_code[c.code_point];
      if (known == NOT_ASKED) known = ask(c.code_point);
      got = known;
    } else {
      auto known = code_of.find(c.code_point);
      if (known == code_of.end()) known = code_of.emplace(c.code_point, ask(c.code_point)).first;
      got = known->second;
    }
    if (got >= 0)
      found[static_cast<std::size_t>(got)] = true;
    else
      add_text_char(missing, c);
    return true;
  };
  if (!read_text_chars(path, take, error)) return false;
  std::vector<CodeRange> runs;
  for (std::uint32_t code = 0; code < found.size(); ++code)
    if (found[code]) add_code_to_runs(runs, static_cast<std::uint16_t>(code));
  codes.insert(codes.end(), runs.begin(), runs.end());
  return true;
}
