// Writing the output, through the replace that the merge uses too.
#include "conv_output.h"

#include "conv_bdf.h"
#include "conv_csource.h"
#include "conv_sheet.h"
#include "conv_yaff.h"
#include "platform.h"
#include "replace.h"

namespace {

[[maybe_unused]] const char HEADER_KEYWORD[] = "$Header: src/conv/conv_output.cpp 1.1 $";
[[maybe_unused]] const char REVISION_KEYWORD[] = "$Revision: 1.1 $";

bool wrt_conv_fontx2(std::FILE* file, const ConvFont& font) {
  std::string bytes;
  put_conv_fontx2(bytes, font);
  return std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
}

}  // namespace

bool put_conv_output(const std::string& path, const std::function<bool(std::FILE*)>& write,
                     long long& bytes, std::string& error) {
  if (path == "-") {
    set_binary_mode(stdout);
    if (!write(stdout) || std::fflush(stdout) != 0) {
      error = "standard output: write error";
      return false;
    }
    bytes = -1;  // a pipe has no size to ask for
    return true;
  }
  std::string target = resolve_links(path.c_str());
  std::FILE* old = open_font(target.c_str());
  std::string reason;
  bool ok = replace_with_new_file(
      target, "~vindrel-conv", old,
      [&](std::FILE* file) {
        if (!write(file)) return false;
        bytes = std::ftell(file);
        return bytes >= 0;
      },
      &reason);
  if (old != nullptr) close_file(old);
  if (!ok) error = path + ": " + reason;
  return ok;
}

bool put_output(const ConvOptions& options, const CodePlan& plan, const ConvFont& font,
                long long& written, std::string& error) {
  switch (options.format) {
    case OutputFormat::FONTX2:
      if (!put_conv_output(options.output, [&](std::FILE* f) { return wrt_conv_fontx2(f, font); },
                           written, error))
        return false;
      if (written < 0) written = get_fontx2_size(font);
      return true;
    case OutputFormat::BDF:
      return put_conv_output(options.output, [&](std::FILE* f) { return wrt_conv_bdf(f, font); },
                             written, error);
    case OutputFormat::YAFF:
      return put_conv_output(
          options.output, [&](std::FILE* f) { return wrt_conv_yaff(f, font, plan.encoding); },
          written, error);
    case OutputFormat::PNG: {
      SheetFont sheet = make_sheet(font, options.columns, plan.whole_rows, plan.shown);
      return put_conv_output(
          options.output,
          [&](std::FILE* f) { return wrt_conv_sheet(f, sheet, options.columns, options.scale); },
          written, error);
    }
    case OutputFormat::C_SOURCE:
    case OutputFormat::C_HEADER:
      return put_c_files(options, font, written, error);
  }
  return false;
}
