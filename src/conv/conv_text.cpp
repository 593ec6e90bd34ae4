// --text: a text's characters as codes of the output.
#include "conv/conv_text.h"

#include <set>

#include "text/code_runs.h"

namespace {

[[maybe_unused]] const char HEADER_KEYWORD[] = "$Header: src/conv/conv_text.cpp 1.1 $";
[[maybe_unused]] const char REVISION_KEYWORD[] = "$Revision: 1.1 $";

}  // namespace

bool add_text_codes(const std::string& bytes, Encoding encoding, std::vector<CodeRange>& codes,
                    std::vector<TextChar>& missing, std::string& error) {
  std::vector<TextChar> chars;
  if (!read_utf8_text(bytes, chars, error)) return false;
  std::set<std::uint16_t> found;
  for (const TextChar& c : chars) {
    std::uint16_t code = 0;
    if (encoding == Encoding::UNICODE ? c.code_point <= 0xFFFF
                                      : get_cp932_code(c.code_point, code)) {
      found.insert(encoding == Encoding::UNICODE ? static_cast<std::uint16_t>(c.code_point)
                                                 : code);
    } else {
      missing.push_back(c);
    }
  }
  std::vector<CodeRange> runs;
  for (std::uint16_t code : found) add_code_to_runs(runs, code);
  codes.insert(codes.end(), runs.begin(), runs.end());
  return true;
}
