// A converted font as a FONTX2 file: its bytes made whole in memory, then
// written in one call.
#include "conv/output/fontx2_writer.h"

#include <string>

#include "conv/output/output.h"
#include "conv/output/writers.h"

namespace {

[[maybe_unused]] const char HEADER_KEYWORD[] = "$Header: src/conv/output/fontx2_writer.cpp 1.1 $";
[[maybe_unused]] const char REVISION_KEYWORD[] = "$Revision: 1.1 $";

}  // namespace

bool wrt_conv_fontx2(std::FILE* file, const ConvFont& font) {
  std::string bytes;
  put_conv_fontx2(bytes, font);
  return std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
}

namespace {

bool put_fontx2(const OutputJob& job, long long& written, std::string& error) {
  const ConvFont& font = *job.font;
  if (!put_conv_output(job.output, [&](std::FILE* f) { return wrt_conv_fontx2(f, font); },
                       written, error))
    return false;
  if (written < 0) written = get_fontx2_size(font);  // standard output: the size it took
  return true;
}

}  // namespace

//   name, help, extensions, map, codes (encoding, wide codes, mixed widths, keeps areas),
//   fontx2_form, pairs_header, options, write
extern const Writer FONTX2_WRITER{
    "fontx2", "a FONTX2 font (OUTPUT.fnt, or - for standard output)", {".fnt", "-"}, false,
    {Encoding::SJIS, false, false, false}, true, false, {}, put_fontx2};
