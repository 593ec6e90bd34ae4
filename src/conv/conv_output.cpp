// Writing the output, through the replace that the merge uses too.
#include "conv_output.h"

#include "conv_bdf.h"
#include "conv_csource.h"
#include "conv_sheet.h"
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
    if (standard_output_was_closed()) {
      error = "standard output: write error: it is closed";
      return false;
    }
    set_binary_mode(stdout);
    if (!write(stdout) || std::fflush(stdout) != 0) {
      error = "standard output: write error: " + last_system_error();
      return false;
    }
    bytes = -1;  // a pipe has no size to ask for
    return true;
  }
  std::string target, reason;
  if (!resolve_output(path.c_str(), target, reason)) {
    error = path + ": " + reason;
    return false;
  }
  // A merge into the same font, or another conversion, goes first: the old
  // file is locked, as the merge locks its second font, until this output
  // has taken its place.
  Lock lock = NO_LOCK;
  std::FILE* old = open_locked_font(target.c_str(), lock);
  if (old != nullptr) close_file(old);  // the lock stays
  bool ok = replace_with_new_file(
      target, "~vindrel-conv", target,
      [&](std::FILE* file) {
        if (!write(file)) return false;
        bytes = std::ftell(file);
        return bytes >= 0;
      },
      &reason);
  release_lock(lock);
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
    case OutputFormat::MAP:  // put_map_output() writes maps, of no font
      error = options.output + ": a map goes with --map";
      return false;
  }
  return false;
}
