// --text: a text's characters as codes of the output.
#include "conv/conv_text.h"

#include <unordered_map>

#include "text/code_runs.h"

namespace {

[[maybe_unused]] const char HEADER_KEYWORD[] = "$Header: src/conv/conv_text.cpp 1.1 $";
[[maybe_unused]] const char REVISION_KEYWORD[] = "$Revision: 1.1 $";

}  // namespace

bool add_text_codes(const std::string& path, Encoding encoding, std::vector<CodeRange>& codes,
                    TextCharList& missing, std::string& error) {
  std::vector<bool> found(0x10000);
  // Each character's code asked of the converter once: -1 for none.
  std::unordered_map<std::uint32_t, std::int32_t> code_of;
  auto take = [&](const TextChar& c) {
    auto known = code_of.find(c.code_point);
    if (known == code_of.end()) {
      std::uint16_t code = 0;
      std::uint32_t lookalike = 0;  // a WAVE DASH takes its look-alike's code
      std::int32_t got = -1;
      if (encoding == Encoding::UNICODE ? c.code_point <= 0xFFFF
                                        : get_cp932_draw_code(c.code_point, code, lookalike))
        got = encoding == Encoding::UNICODE ? static_cast<std::int32_t>(c.code_point) : code;
      known = code_of.emplace(c.code_point, got).first;
    }
    if (known->second >= 0)
      found[static_cast<std::size_t>(known->second)] = true;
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
