// Writing an output file: put in place only when it is complete, alone or
// as a pair. The writers (writers.h) write through it.
#ifndef VINDREL_CONV_OUTPUT_OUTPUT_H_
#define VINDREL_CONV_OUTPUT_OUTPUT_H_

#include <cstdio>
#include <functional>
#include <string>


// Version keywords of this header.
inline constexpr char OUTPUT_H_HEADER_KEYWORD[] = "$Header: src/conv/output/output.h 1.1 $";
inline constexpr char OUTPUT_H_REVISION_KEYWORD[] = "$Revision: 1.1 $";

/// Writes a file through `write` to `path`, by way of a new file beside it
/// that takes its place only when complete (a link is followed to its file,
/// whose owner and mode the new file keeps); "-" writes to standard output.
/// Sets `bytes` to the size written (-1 on standard output). Returns false
/// and fills in `error`, naming `path` and the system's reason, on failure.
bool put_conv_output(const std::string& path, const std::function<bool(std::FILE*)>& write,
                     long long& bytes, std::string& error);

/// Writes the files `first` and `second` through `write_first` and
/// `write_second` as a pair that takes their places only whole: each is
/// written beside its place (through a link, beside its file, whose owner
/// and mode it keeps), and only when both are complete are they renamed,
/// the first, then the second, a copy of the old first file kept until the
/// second is in place and renamed back should it fail (see
/// replace_pair_with_new_files()); so the first should be the smaller.
/// Sets `first_bytes` and `second_bytes` to the sizes written. Returns
/// false and fills in `error`, naming the file that failed and, when it is
/// the second, how the first was left.
bool put_conv_pair(const std::string& first, const std::function<bool(std::FILE*)>& write_first,
                   long long& first_bytes, const std::string& second,
                   const std::function<bool(std::FILE*)>& write_second, long long& second_bytes,
                   std::string& error);

/// Writes `text` to `file`. Returns false on a failed write.
bool put_text(std::FILE* file, const std::string& text);

#endif  // VINDREL_CONV_OUTPUT_OUTPUT_H_
