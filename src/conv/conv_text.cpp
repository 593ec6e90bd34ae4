// --text: a text's characters as codes of the output.
#include "conv/conv_text.h"

#include "text/code_runs.h"

namespace {

[[maybe_unused]] const char HEADER_KEYWORD[] = "$Header: src/conv/conv_text.cpp 1.1 $";
[[maybe_unused]] const char REVISION_KEYWORD[] = "$Revision: 1.1 $";

}  // namespace

bool add_text_codes(const std::string& path, Encoding encoding, std::vector<CodeRange>& codes,
                    std::vector<TextChar>& missing, std::string& error) {
  std::vector<bool> found(0x10000);
  auto take = [&](const TextChar& c) {
    std::uint16_t code = 0;
    if (encoding == Encoding::UNICODE ? c.code_point <= 0xFFFF
                                      : get_cp932_code(c.code_point, code)) {
      found[encoding == Encoding::UNICODE ? c.code_point : code] = true;
    } else {
      missing.push_back(c);
    }
    return true;
  };
  if (!read_text_chars(path, take, error)) return false;
  std::vector<CodeRange> runs;
  for (std::uint32_t code = 0; code < found.size(); ++code)
    if (found[code]) add_code_to_runs(runs, static_cast<std::uint16_t>(code));
  codes.insert(codes.end(), runs.begin(), runs.end());
  return true;
}
