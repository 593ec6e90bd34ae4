// Gives the converter's command-line parser arbitrary arguments (the input
// split at its zero bytes) and checks what it accepts: two files, a known
// output format (a row of the writers' table of the kind asked for), sizes
// within 1 to 255 and code ranges that run upward.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "conv/conv_options.h"
#include "conv/output/writers.h"

namespace {

[[maybe_unused]] const char HEADER_KEYWORD[] = "$Header: fuzz/fuzz_conv_options.cpp 1.1 $";
[[maybe_unused]] const char REVISION_KEYWORD[] = "$Revision: 1.1 $";

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::vector<std::string> args = {"vindrel-conv"};
  std::string current;
  for (std::size_t i = 0; i < size; ++i) {
    if (data[i] == 0) {
      args.push_back(current);
      current.clear();
    } else {
      current += static_cast<char>(data[i]);
    }
  }
  args.push_back(current);
  std::vector<char*> argv;
  for (std::string& arg : args) argv.push_back(arg.data());
  ConvOptions options;
  std::string error;
  if (!chk_conv_options(static_cast<int>(argv.size()), argv.data(), options, error)) {
    if (error.empty() || error.find('\n') != std::string::npos) std::abort();  // one line
    return 0;
  }
  if (options.help || options.version) return 0;
  if (options.input.empty() || options.output.empty()) std::abort();
  if (options.writer == nullptr || options.writer->map != options.map) std::abort();
  if (options.cell_width < 0 || options.cell_width > 255 || options.cell_height < 0 ||
      options.cell_height > 255 || (options.cell_width == 0) != (options.cell_height == 0))
    std::abort();
  for (const CodeRange& range : options.codes)
    if (range.start_code > range.end_code) std::abort();
  if (options.name.size() > 8) std::abort();
  return 0;
}
